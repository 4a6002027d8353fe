// A menu with a callback: a button that counts its taps. The taps are made
// here as a backend makes them from the mouse or a finger, in view points.
#include <cstdio>
#include <engine/Director.h>
#include <engine/Layer.h>
#include <engine/Menu.h>
#include <engine/Runtime.h>

namespace {

// A tap on the middle of node, delivered with the next frame.
void tap(const eng::Node& node) {
    const eng::Rect box = node.worldBoundingBox();
    const eng::Vec2 middle{box.origin.x + box.size.width / 2.0f, box.origin.y + box.size.height / 2.0f};
    const eng::Vec2 at = eng::director().engineToView(middle);
    eng::director().events().queueTouchBegan(at);
    eng::director().events().queueTouchEnded(at);
    eng::director().stepFrame(1.0 / 60.0);
}

} // namespace

int main() {
    eng::Runtime runtime({.assetSearchPaths = {GF_EXAMPLE_ASSETS}});

    int taps = 0;
    // The item shows its second picture while the finger is on it; the
    // callback runs when the touch ends on it.
    auto button = eng::MenuItem::create("button.png", "button-pressed.png", [&taps](eng::MenuItem* sender) {
        ++taps;
        std::printf("%s tapped, %d so far\n", sender->name().c_str(), taps);
    });
    button->setName("play");
    // A menu sits in the middle of the screen; its items are placed from there.
    auto menu = eng::Menu::create(std::move(button));
    auto scene = eng::Scene::create();
    eng::Menu* shown = scene->addChild(std::move(menu));
    eng::director().runWithScene(std::move(scene));

    tap(*shown->children().front());
    tap(*shown->children().front());
    shown->setEnabled(false); // a disabled menu lets the touch through
    tap(*shown->children().front());
    std::printf("%d taps reached the callback\n", taps);
    return taps == 2 ? 0 : 1;
}
