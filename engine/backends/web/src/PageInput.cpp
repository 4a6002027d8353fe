/*
 * Brings touches and the back key from the web page into the engine's event queue. Making a
 * PageInput starts the page's listeners and destroying it stops them; the events come in through
 * the exported C functions, which call static handlers and so need no object.
 */
#include "web/PageInput.h"

#include "engine/Director.h"

#include <emscripten.h>

namespace eng::web {
namespace {

// clang-format off
EM_JS(void, gf_input_start, (), {
    Module.gfInput.start();
});
EM_JS(void, gf_input_stop, (), {
    Module.gfInput.stop();
});
// clang-format on

} // namespace

PageInput::PageInput() {
    gf_input_start();
}

PageInput::~PageInput() {
    gf_input_stop();
}

void PageInput::touch(int kind, float x, float y, float width, float height) {
    View* view = director().view();
    // Written as !(width > 0) so that NaN is turned away along with zero and negative sizes.
    if (!view || !(width > 0.0f) || !(height > 0.0f)) {
        return;
    }
    if (view->frameSize().width != width || view->frameSize().height != height) {
        view->setFrameSize(Size{width, height});
    }
    EventDispatcher& events = director().events();
    const Vec2 p{x, y};
    switch (kind) {
    case 0:
        events.queueTouchBegan(p);
        break;
    case 1:
        events.queueTouchMoved(p);
        break;
    // Every kind other than 0 and 1 ends the touch.
    default:
        events.queueTouchEnded(p);
        break;
    }
}

void PageInput::backKey() {
    director().events().queueKeyReleased(KeyCode::Back);
}

} // namespace eng::web

// What the page's listeners hand on (the JavaScript half, js/input.js).
extern "C" {
EMSCRIPTEN_KEEPALIVE void gf_web_touch(int kind, float x, float y, float width, float height) {
    eng::web::PageInput::touch(kind, x, y, width, height);
}
EMSCRIPTEN_KEEPALIVE void gf_web_back_key() {
    eng::web::PageInput::backKey();
}
}
