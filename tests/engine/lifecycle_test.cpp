// The app's way between the foreground and the background: its hooks run
// once per change, and what it flushed on its way out is on disk at once.
#include <engine/Application.h>
#include <engine/Lifecycle.h>
#include <engine/Runtime.h>
#include <engine/Settings.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Saves a key as the game does on its way out: a write and a flush.
class SavingApp final : public eng::Application {
  public:
    bool onLaunch() override { return true; }
    void onEnterBackground() override {
        ++backgrounds;
        eng::settings().setInt("left", backgrounds);
        eng::settings().flush();
    }
    void onEnterForeground() override { ++foregrounds; }

    int backgrounds = 0;
    int foregrounds = 0;
};

std::string fileText(const fs::path& p) {
    std::ifstream in(p);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(LifecycleTest, HooksRunOncePerChangeAndTheWayOutIsDurable) {
    const fs::path dir = fs::temp_directory_path() / ("gf-lifecycle-test-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path store = dir / "store.txt";
    {
        eng::Runtime runtime(
            {.settingsPath = store, .application = [] { return std::make_unique<SavingApp>(); }});
        auto& app = static_cast<SavingApp&>(*runtime.application());
        eng::Lifecycle life;

        // Coming back from where the app never went does nothing.
        EXPECT_FALSE(life.enterForeground());
        EXPECT_EQ(app.foregrounds, 0);

        // Still inside the launch's batch, which would hold the flush back
        // until the first frame: the way out writes it at once.
        EXPECT_TRUE(life.enterBackground());
        EXPECT_FALSE(life.enterBackground()); // a platform that says so twice
        EXPECT_TRUE(life.inBackground());
        EXPECT_EQ(app.backgrounds, 1);
        EXPECT_NE(fileText(store).find("int left 1\n"), std::string::npos) << fileText(store);

        EXPECT_TRUE(life.enterForeground());
        EXPECT_FALSE(life.enterForeground());
        EXPECT_FALSE(life.inBackground());
        EXPECT_EQ(app.foregrounds, 1);

        EXPECT_TRUE(life.enterBackground());
        EXPECT_EQ(app.backgrounds, 2);
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
}

// Without an application (a loop that starts before the game does) the
// place is still kept.
TEST(LifecycleTest, WithoutAnApplicationThePlaceIsStillKept) {
    eng::Runtime runtime({});
    eng::Lifecycle life;
    EXPECT_TRUE(life.enterBackground());
    EXPECT_TRUE(life.inBackground());
    EXPECT_TRUE(life.enterForeground());
}

} // namespace
