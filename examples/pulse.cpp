// A sprite that pulses: the smallest program on the engine. One runtime, one
// scene, one sprite with an action that runs for ever, and the frame loop.
#include <cstdio>
#include <engine/Action.h>
#include <engine/Director.h>
#include <engine/Layer.h>
#include <engine/Runtime.h>
#include <engine/Sprite.h>

int main() {
    // The runtime holds everything the engine has and puts it back when it
    // goes. Given no renderer, sound or host, it draws, plays and asks
    // nothing: a backend's program would hand its own in here.
    eng::Runtime runtime({.assetSearchPaths = {GF_EXAMPLE_ASSETS}});

    auto scene = eng::Scene::create();
    // A picture missing from the asset folders takes its size from the
    // folder's pictures.tsv, so the example needs no art.
    auto star = eng::Sprite::create("star.png");
    star->setPosition(384.0f, 512.0f); // the middle of the 768 x 1024 design space
    // Grow to 1.2 in half a second, back to 1.0 in the next, for ever.
    using namespace eng::act;
    star->runAction(repeatForever(seq(scaleTo(0.5, 1.2f), scaleTo(0.5, 1.0f))));
    const eng::Sprite* shown = scene->addChild(std::move(star)); // the scene owns it now
    eng::director().runWithScene(std::move(scene));

    // A backend steps the frames sixty times a second; here, two seconds of them.
    for (int frame = 1; frame <= 120; ++frame) {
        eng::director().stepFrame(1.0 / 60.0);
        if (frame % 15 == 0) {
            std::printf("%.2f s: scale %.3f\n", frame / 60.0, static_cast<double>(shown->scaleX()));
        }
    }
    return 0;
}
