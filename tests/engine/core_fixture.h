// Shared set-up for engine tests: a fresh director with a running scene.
#pragma once

#include <engine/Director.h>
#include <engine/Layer.h>
#include <gtest/gtest.h>

namespace enginetest {

class EngineTest : public ::testing::Test {
  protected:
    void SetUp() override {
        eng::director().reset();
        auto scene = eng::Scene::create();
        scene_ = scene.get();
        eng::director().runWithScene(std::move(scene));
    }
    void TearDown() override { eng::director().reset(); }

    // Runs n frames of 1/60 s.
    static void frames(int n) {
        for (int i = 0; i < n; ++i) {
            eng::director().stepFrame(1.0 / 60.0);
        }
    }

    eng::Scene* scene_ = nullptr;
};

} // namespace enginetest
