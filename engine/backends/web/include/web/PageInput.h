// The page's input, as a phone's: the canvas's pointer is the touch screen
// and Escape, Backspace and the browser's back button are the back key.
//
// One touch at a time, as the game plays: the first finger down (or the
// mouse's main button) is the touch until it is lifted; other fingers, and
// the mouse while a finger is down, are not the game's. A touch is followed
// outside the canvas until it ends (pointer capture); a touch the browser
// cancels ends where it was. Points reach the game as view points of the
// canvas as it is laid out on the page (CSS pixels), which the director maps
// onto the design space with exact fit; the page keeps the canvas at the
// design's portrait shape.
//
// The browser's back button: the page keeps one history entry of its own,
// so a press of the button stays on the page and is the game's back key.
// Before the game gets a back key the page may take it (Module.takesBack(),
// true when it did: its host closing an overlay), as a device's host closes
// its own window first.
#pragma once

namespace eng::web {

class PageInput {
  public:
    // Listens to Module.canvas and the window from now on.
    PageInput();
    ~PageInput();
    PageInput(const PageInput&) = delete;
    PageInput& operator=(const PageInput&) = delete;

    // What the JavaScript half hands on (kinds: 0 began, 1 moved, 2 ended),
    // at (x, y) in a canvas of width x height on the page.
    static void touch(int kind, float x, float y, float width, float height);
    static void backKey();
};

} // namespace eng::web
