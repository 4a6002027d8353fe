// Shared set-up for engine tests: a fresh runtime with a running scene.
#pragma once

#include <engine/Director.h>
#include <engine/Layer.h>
#include <engine/Runtime.h>
#include <gtest/gtest.h>

namespace enginetest {

class EngineTest : public ::testing::Test {
  protected:
    void SetUp() override {
        auto scene = eng::Scene::create();
        scene_ = scene.get();
        eng::director().runWithScene(std::move(scene));
    }

    // Runs n frames of 1/60 s.
    static void frames(int n) {
        for (int i = 0; i < n; ++i) {
            eng::director().stepFrame(1.0 / 60.0);
        }
    }

    eng::Runtime runtime_{{}};
    eng::Scene* scene_ = nullptr;
};

} // namespace enginetest
