// A change of scene: a title scene gives way to the play scene after two
// seconds, as a game's loading screen gives way to its menu. The runtime's
// trace sink shows what the engine does; here each scene as it is entered.
#include <cstdio>
#include <engine/Director.h>
#include <engine/Layer.h>
#include <engine/Runtime.h>
#include <memory>
#include <string>
#include <string_view>

namespace {

std::unique_ptr<eng::Scene> playScene() {
    auto scene = eng::Scene::create();
    scene->setTraceName("play");
    return scene;
}

std::unique_ptr<eng::Scene> titleScene() {
    auto scene = eng::Scene::create();
    scene->setTraceName("title");
    eng::Layer* layer = scene->addChild(eng::Layer::create());
    // A callback scheduled on a node runs only while the node is in the
    // running scene, and goes with it.
    layer->scheduleOnce(
        "next", [](float) { eng::director().replaceScene(playScene()); }, 2.0);
    return scene;
}

} // namespace

int main() {
    eng::Runtime runtime({.trace = [](std::string_view kind, std::string_view detail) {
        std::printf("%.2f s: %s %s\n", eng::director().totalTime(), std::string(kind).c_str(),
                    std::string(detail).c_str());
    }});
    eng::director().runWithScene(titleScene());
    for (int frame = 0; frame < 180; ++frame) {
        eng::director().stepFrame(1.0 / 60.0); // the new scene takes over at the end of a frame
    }
    return eng::director().runningScene()->traceName() == "play" ? 0 : 1;
}
