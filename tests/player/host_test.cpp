/*
 * Drives the desktop host and the SDL loop from both ends: as the game calling host methods, and
 * as a user clicking, touching and pressing keys. Game calls look up a static method by class,
 * name and signature and then run it, which may open an overlay, raise a notice or return a value
 * on the host. Input takes the other way: events are pushed onto SDL's queue, the loop's
 * pumpEvents() gives them to an open overlay or to the game, and a director step follows before
 * the listeners' records are read. The host is the shared state between the two, so many tests
 * open an overlay by a call and then check who gets the next click or key.
 */
#include "DesktopApp.h"
#include "backend_fixture.h"

#include <atomic>
#include <core/HostMethods.h>
#include <engine/Application.h>
#include <engine/Host.h>
#include <engine/Runtime.h>
#include <engine/Settings.h>
#include <engine/Sprite.h>
#include <optional>
#include <sdl/DesktopHost.h>
#include <sdl/Loop.h>
#include <sim_harness.h>
#include <thread>

namespace {

using eng::sdl::DesktopHost;
using Overlay = DesktopHost::Overlay;

constexpr const char* kActivity = game::AppActivityClassName;

// Calls a host method the way the game's bridge does.
bool callVoid(const char* name, const char* sig = "()V") {
    // The method is found by class, name and signature together, so a right name with a wrong
    // signature gives false here. On success the lookup leaves a class reference in info, which is
    // given back after the call; on failure nothing is called or released.
    eng::host::StaticMethodInfo info;
    if (!eng::host::getStaticMethodInfo(info, kActivity, name, sig)) {
        return false;
    }
    info.env->CallStaticVoidMethod(info.classID, info.methodID, {});
    info.env->DeleteLocalRef(info.classID);
    return true;
}

// Feeds the host directly, without a window or a loop: clicks go to mousePressed() and
// mouseReleased(), and time passes only by the seconds given to update(). The runtime gets a
// pointer to host_, so host_ has to be declared first: members are built in order and destroyed in
// reverse.
class HostTest : public ::testing::Test {
  protected:
    // Ends the runtime while the host it points to is still there.
    void TearDown() override { runtime_.reset(); }
    SDL_FPoint centre(const SDL_FRect& r) { return {r.x + r.w / 2, r.y + r.h / 2}; }
    // Both halves land on the same point and with the same output size. The host judges press and
    // release together, so a test of a drag from one button to another has to call the two itself.
    void click(SDL_FPoint p) {
        host_.mousePressed(p, kOut);
        host_.mouseReleased(p, kOut);
    }
    // The output size in pixels. The same value goes to layout() and to the mouse calls, so that
    // the button rectangles a test aims at are the ones the host checks the click against.
    static constexpr SDL_Point kOut{576, 768};
    // The scale is the answer the first test expects from getScaleLevel; it differs from 1 so that
    // a fixed answer of 1 would show.
    DesktopHost host_ = player::makeHost(0.9f);
    std::optional<eng::Runtime> runtime_{eng::RuntimeDef{.host = &host_}};
};

TEST_F(HostTest, AnswersEveryMethodOfTheBridgeAndNoOther) {
    // Goes through the host's own table, so a row added there is covered without a change here.
    for (const auto& m : host_.methods()) {
        eng::host::StaticMethodInfo info;
        EXPECT_TRUE(eng::host::getStaticMethodInfo(info, kActivity, m.name, m.signature)) << m.name;
    }
    eng::host::StaticMethodInfo info;
    EXPECT_FALSE(eng::host::getStaticMethodInfo(info, kActivity, "noSuchMethod", "()V"));
    // The name exists but returns a float: with "()V" it must not be found, with "()F" on the next
    // line it must.
    EXPECT_FALSE(eng::host::getStaticMethodInfo(info, kActivity, "getScaleLevel", "()V"));
    ASSERT_TRUE(eng::host::getStaticMethodInfo(info, kActivity, "getScaleLevel", "()F"));
    EXPECT_FLOAT_EQ(info.env->CallStaticFloatMethod(info.classID, info.methodID, {}), 0.9f);
    EXPECT_TRUE(host_.bannerShown());
}

// Opens the video twice: the first is closed and must give nothing, the second is watched and must
// give one reward, so the final count of 1 belongs to the second alone.
TEST_F(HostTest, RewardedVideoCallsBackOnAThreadOfItsOwnOnlyWhenWatched) {
    std::atomic<int> rewards{0};
    std::thread::id callbackThread;
    eng::host::registerNative("callCppMethod", [&] {
        // The thread id is stored before the atomic counter goes up. A test thread that reads the
        // new count is therefore also sure to see the id, which is a plain variable.
        callbackThread = std::this_thread::get_id();
        ++rewards;
    });
    ASSERT_TRUE(callVoid("callRewardedVideo"));
    EXPECT_EQ(host_.overlay(), Overlay::RewardedVideo);
    click(centre(DesktopHost::layout(Overlay::RewardedVideo, kOut).secondary)); // "Close"
    EXPECT_EQ(host_.overlay(), Overlay::None);
    EXPECT_EQ(rewards, 0);

    ASSERT_TRUE(callVoid("callRewardedVideo"));
    click(centre(DesktopHost::layout(Overlay::RewardedVideo, kOut).primary)); // "Watch to the end"
    EXPECT_EQ(host_.overlay(), Overlay::None);
    EXPECT_EQ(rewards, 1); // returned before the click was handled
    EXPECT_NE(callbackThread, std::this_thread::get_id());
}

// Each of the three calls leads to the same overlay. The first update stops 0.1 s short of
// kAdvertSeconds and the advert must still be up; the second brings the total to the limit and it
// must be gone. The last part closes one with the mouse, without any time passing.
TEST_F(HostTest, AdvertsCloseOnAClickOrAfterTheirTime) {
    for (const char* name : {"displayVideoAds", "AppLovin_FullAd", "showFullAd"}) {
        ASSERT_TRUE(callVoid(name));
        EXPECT_EQ(host_.overlay(), Overlay::Advert) << name;
        host_.update(DesktopHost::kAdvertSeconds - 0.1);
        EXPECT_EQ(host_.overlay(), Overlay::Advert) << name;
        host_.update(0.1);
        EXPECT_EQ(host_.overlay(), Overlay::None) << name;
    }
    ASSERT_TRUE(callVoid("showFullAd"));
    // A press outside and a release elsewhere is a click on the advert too.
    click({10, 10});
    EXPECT_EQ(host_.overlay(), Overlay::None);
}

// Goes through "No", then a press and release on different buttons, then "Yes". The dialog is not
// opened again before the last click, so the mixed press and release must also have left it open.
TEST_F(HostTest, ExitDialogQuitsOnlyOnYes) {
    // The lookup takes the name exactly as written; game::HostMethod spells it the same way.
    ASSERT_TRUE(callVoid("extiDialog"));
    const auto l = DesktopHost::layout(Overlay::ExitDialog, kOut);
    click(centre(l.secondary));
    EXPECT_FALSE(host_.quitRequested());
    ASSERT_TRUE(callVoid("extiDialog"));
    // Pressed on "Yes", released on "No": no answer.
    host_.mousePressed(centre(l.primary), kOut);
    host_.mouseReleased(centre(l.secondary), kOut);
    EXPECT_FALSE(host_.quitRequested());
    click(centre(l.primary));
    EXPECT_TRUE(host_.quitRequested());
}

// The three calls are made one after the other, and each notice has to run out before the next, so
// a text left over from the call before can't pass for a new one.
TEST_F(HostTest, PagesAPhoneWouldOpenShowANotice) {
    for (const char* name : {"rateUs", "shareApp", "moreGames"}) {
        ASSERT_TRUE(callVoid(name));
        EXPECT_FALSE(host_.notice().empty()) << name;
        EXPECT_EQ(host_.overlay(), Overlay::None) << name;
        // One step of the full duration is enough to clear the text; it need not be reached in
        // small frames.
        host_.update(DesktopHost::kNoticeSeconds);
        EXPECT_TRUE(host_.notice().empty()) << name;
    }
    // A notice does not take the mouse; no overlay, no capture.
    EXPECT_FALSE(host_.mousePressed({100, 100}, kOut));
    // The record holds exactly the three calls in the order made: neither update() nor the mouse
    // press adds an entry, and nor does starting the runtime.
    EXPECT_EQ(host_.calls(), (std::vector<std::string>{"rateUs", "shareApp", "moreGames"}));
}

// The game asks for the scale level every frame: the record of an hours-long
// session stays within its window, the counts stay exact.
TEST_F(HostTest, CallRecordStaysBoundedOverLongSessions) {
    // Four full windows of getScaleLevel and one rateUs. Were kRecentCalls 100, this would be 401:
    // the loop runs while i + 1 < 401, so 400 times, and the call after it is the last. The record
    // would then hold 99 getScaleLevel and rateUs at the back, while the counts still say 400 and
    // 1.
    constexpr std::size_t kCalls = DesktopHost::kRecentCalls * 4 + 1;
    for (std::size_t i = 0; i + 1 < kCalls; ++i) {
        eng::host::StaticMethodInfo info;
        ASSERT_TRUE(eng::host::getStaticMethodInfo(info, kActivity, "getScaleLevel", "()F"));
        info.env->CallStaticFloatMethod(info.classID, info.methodID, {});
        // Every round looks the class up anew and gives its reference back, or a long run would
        // pile them up.
        info.env->DeleteLocalRef(info.classID);
    }
    ASSERT_TRUE(callVoid("rateUs"));
    const auto calls = host_.calls();
    ASSERT_EQ(calls.size(), DesktopHost::kRecentCalls);
    EXPECT_EQ(calls.front(), "getScaleLevel");
    EXPECT_EQ(calls.back(), "rateUs");
    EXPECT_EQ(host_.callCount("getScaleLevel"), kCalls - 1);
    EXPECT_EQ(host_.callCount("rateUs"), 1u);
}

// The result tells whether the host used the key: false with nothing open, so that the caller can
// pass it on to the game, and true when it closed an overlay.
TEST_F(HostTest, BackKeyClosesAnOverlay) {
    EXPECT_FALSE(host_.backPressed());
    ASSERT_TRUE(callVoid("displayVideoAds"));
    EXPECT_TRUE(host_.backPressed());
    EXPECT_EQ(host_.overlay(), Overlay::None);
}

// --- the loop's input -------------------------------------------------------------

class CountingApp final : public eng::Application {
  public:
    bool onLaunch() override { return true; }
    void onEnterBackground() override { ++background; }
    void onEnterForeground() override { ++foreground; }
    int background = 0, foreground = 0;
};

// Puts a listening node into the scene and records what arrives there, so a test can compare the
// events it pushed with what the game got. The usual order is frame(), push, pumpEvents(), then a
// director step before the vectors are read. The vectors are not cleared between steps, so counts
// add up over a test.
class LoopTest : public playertest::BackendTest {
  protected:
    void SetUp() override {
        BackendTest::SetUp();
        // The runtime is started with host_, so that a call made through callVoid() and the loop
        // built below meet in the same host.
        start({.renderer = &platform_->sceneRenderer(), .host = &host_});
        eng::director().setView(std::make_unique<eng::View>("test"));
        loop_ = std::make_unique<eng::sdl::Loop>(*platform_, host_);
        auto* n = scene_->addChild(eng::Node::create());
        eng::TouchListener l;
        // Returning true claims the touch; the tests rely on its moves and its end coming to the
        // same listener.
        l.began = [this](const eng::Touch& t) {
            began.push_back(t.location());
            return true;
        };
        l.moved = [this](const eng::Touch& t) { moved.push_back(t.location()); };
        l.ended = [this](const eng::Touch& t) { ended.push_back(t.location()); };
        n->setTouchListener(l);
        n->setKeyListener({[this](eng::KeyCode k) { keys.push_back(k); }});
    }
    // The loop was built on *platform_ and host_, so it goes before the base class takes its part
    // down.
    void TearDown() override {
        loop_.reset();
        BackendTest::TearDown();
    }
    // Type decides which member of the SDL_Event union is filled. A motion carries the left button
    // as held, which makes it a drag and not a pointer passing over the window. The `which` field
    // stays 0, so the event counts as a real mouse and not as a finger's twin. SDL copies the
    // event into its queue, so the local one may go.
    static void push(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
            e.motion.state = SDL_BUTTON_LMASK;
        } else {
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
        }
        SDL_PushEvent(&e);
    }
    // Only the release is pushed, and the tests get their key from it: the loop acts on the key
    // coming up.
    static void pushKey(SDL_Keycode k) {
        SDL_Event e{};
        e.type = SDL_KEYUP;
        e.key.keysym.sym = k;
        SDL_PushEvent(&e);
    }
    static void pushWindow(Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        SDL_PushEvent(&e);
    }
    // A touch screen's finger at a fraction of the window.
    static void pushFinger(Uint32 type, SDL_FingerID finger, float x, float y) {
        SDL_Event e{};
        e.type = type;
        // All fingers are on one device, so only fingerId tells them apart.
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = finger;
        e.tfinger.x = x;
        e.tfinger.y = y;
        SDL_PushEvent(&e);
    }
    static void pushType(Uint32 type) {
        SDL_Event e{};
        e.type = type;
        SDL_PushEvent(&e);
    }
    // Draws nothing: it collects what the video driver has waiting and throws the window events
    // away. It has to run before the test pushes window events of its own, or it would drop those
    // too, and a stray focus event from the driver could upset the background counts.
    void frame() {
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_WINDOWEVENT, SDL_WINDOWEVENT); // the driver's own, not ours
    }

    DesktopHost host_ = player::makeHost(1.0f);
    // Declared after host_, which the loop uses, so it is also destroyed before it.
    std::unique_ptr<eng::sdl::Loop> loop_;
    std::vector<eng::Vec2> began, moved, ended;
    std::vector<eng::KeyCode> keys;
};

// SDL counts y from the top and the design from the bottom, so y is turned over: 1024 - 24 = 1000
// for the press and 1024 - 224 = 800 for the release, while x stays as it is.
TEST_F(LoopTest, MouseIsTheTouchScreenInDesignCoordinates) {
    frame();
    // The window is 768 x 1024 here: window (100, 24) is design (100, 1000).
    push(SDL_MOUSEBUTTONDOWN, 100, 24);
    push(SDL_MOUSEMOTION, 200, 124);
    push(SDL_MOUSEBUTTONUP, 300, 224);
    loop_->pumpEvents();
    eng::director().stepFrame(1.0 / 60);
    ASSERT_EQ(began.size(), 1u);
    ASSERT_EQ(moved.size(), 1u);
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_NEAR(began[0].x, 100, 0.01);
    EXPECT_NEAR(began[0].y, 1000, 0.01);
    EXPECT_NEAR(ended[0].x, 300, 0.01);
    EXPECT_NEAR(ended[0].y, 800, 0.01);
}

TEST_F(LoopTest, ResizedWindowKeepsTheMappingRight) {
    frame();
    // The resize comes after frame(), which would otherwise discard the very window event the loop
    // needs to learn the new size.
    SDL_SetWindowSize(platform_->window(), 384, 512);
    SDL_PumpEvents();
    loop_->pumpEvents();
    // The numbers below hold only at this size, so the test stops if the window didn't take it.
    ASSERT_EQ(platform_->windowSize().x, 384);
    EXPECT_EQ(eng::director().view()->frameSize(), (eng::Size{384, 512}));
    // The window is now half the design size, so one window pixel is two design units: x is 192 *
    // 2 = 384 and y is (512 - 128) * 2 = 768.
    push(SDL_MOUSEBUTTONDOWN, 192, 128);
    push(SDL_MOUSEBUTTONUP, 192, 128);
    loop_->pumpEvents();
    eng::director().stepFrame(1.0 / 60);
    ASSERT_EQ(began.size(), 1u);
    EXPECT_NEAR(began[0].x, 384, 0.01);
    EXPECT_NEAR(began[0].y, 768, 0.01);
}

// A release belongs to whoever got its press. Had the advert taken the first release, the game
// would hold a touch that never ends and ended would be 0; had the click at (50, 50) leaked
// through, began would be 2. The advert must be gone as well, which shows that the click did reach
// it.
TEST_F(LoopTest, AnOverlayTakesTheMouseButNotATouchAlreadyDown) {
    frame();
    push(SDL_MOUSEBUTTONDOWN, 100, 100);
    loop_->pumpEvents();
    ASSERT_TRUE(callVoid("displayVideoAds")); // opened by that touch
    push(SDL_MOUSEBUTTONUP, 100, 100);        // still the game's
    push(SDL_MOUSEBUTTONDOWN, 50, 50);        // the overlay's
    push(SDL_MOUSEBUTTONUP, 50, 50);
    loop_->pumpEvents();
    eng::director().stepFrame(1.0 / 60);
    EXPECT_EQ(began.size(), 1u);
    EXPECT_EQ(ended.size(), 1u);
    EXPECT_EQ(host_.overlay(), Overlay::None);
}

// Each of the two keys gives a Back of its own, and the letter gives none, so the list has exactly
// two entries.
TEST_F(LoopTest, EscapeAndBackspaceAreTheBackKey) {
    frame();
    pushKey(SDLK_ESCAPE);
    pushKey(SDLK_BACKSPACE);
    pushKey(SDLK_a);
    loop_->pumpEvents();
    eng::director().stepFrame(1.0 / 60);
    EXPECT_EQ(keys, (std::vector<eng::KeyCode>{eng::KeyCode::Back, eng::KeyCode::Back}));
}

// The system may report one change by two events. The loop runs a hook only when its own state
// changes, so each pair counts once, whichever event comes first.
TEST_F(LoopTest, FocusAndMinimiseAreBackgroundAndForeground) {
    // Constructing the application is enough for the loop to reach its hooks; it has to exist
    // before the events are pumped.
    CountingApp app;
    frame();
    pushWindow(SDL_WINDOWEVENT_FOCUS_LOST);
    pushWindow(SDL_WINDOWEVENT_MINIMIZED); // already in the background
    loop_->pumpEvents();
    EXPECT_EQ(app.background, 1);
    EXPECT_TRUE(loop_->inBackground());
    pushWindow(SDL_WINDOWEVENT_RESTORED);
    pushWindow(SDL_WINDOWEVENT_FOCUS_GAINED);
    loop_->pumpEvents();
    EXPECT_EQ(app.foreground, 1);
    EXPECT_FALSE(loop_->inBackground());
}

// What a phone sends and a desktop does not.

TEST_F(LoopTest, TheFirstFingerIsTheTouchAndTheFingersMouseTwinIsIgnored) {
    frame();
    // (0.25, 0.5) of the 768 x 1024 window is design (192, 512).
    pushFinger(SDL_FINGERDOWN, 7, 0.25f, 0.5f);
    {
        // SDL reports the same finger as a mouse too: not a second touch.
        SDL_Event twin{};
        twin.type = SDL_MOUSEBUTTONDOWN;
        // This id is how SDL marks a mouse event it made from a touch, and it is all that sets the
        // twin apart from a real click.
        twin.button.which = SDL_TOUCH_MOUSEID;
        twin.button.button = SDL_BUTTON_LEFT;
        twin.button.x = 192;
        twin.button.y = 512;
        SDL_PushEvent(&twin);
    }
    pushFinger(SDL_FINGERDOWN, 8, 0.9f, 0.9f);   // a second finger
    pushFinger(SDL_FINGERMOTION, 8, 0.8f, 0.8f); // not the game's
    // Finger 7 is still the touch although finger 8 moved in between: (0.5, 0.25) is x 0.5 * 768 =
    // 384 and y 1024 - 0.25 * 1024 = 768.
    pushFinger(SDL_FINGERMOTION, 7, 0.5f, 0.25f);
    // The second finger is lifted first and must not end the touch that finger 7 holds.
    pushFinger(SDL_FINGERUP, 8, 0.8f, 0.8f);
    pushFinger(SDL_FINGERUP, 7, 0.5f, 0.25f);
    loop_->pumpEvents();
    eng::director().stepFrame(1.0 / 60);
    ASSERT_EQ(began.size(), 1u);
    ASSERT_EQ(moved.size(), 1u);
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_NEAR(began[0].x, 192, 0.01);
    EXPECT_NEAR(began[0].y, 512, 0.01);
    EXPECT_NEAR(moved[0].x, 384, 0.01);
    EXPECT_NEAR(moved[0].y, 768, 0.01);
    // The next finger down is a new touch.
    pushFinger(SDL_FINGERDOWN, 9, 0.5f, 0.5f);
    pushFinger(SDL_FINGERUP, 9, 0.5f, 0.5f);
    loop_->pumpEvents();
    eng::director().stepFrame(1.0 / 60);
    EXPECT_EQ(began.size(), 2u);
    EXPECT_EQ(ended.size(), 2u);
}

TEST_F(LoopTest, APhonesBackKeyIsTheBackKey) {
    frame();
    pushKey(SDLK_AC_BACK);
    loop_->pumpEvents();
    eng::director().stepFrame(1.0 / 60);
    EXPECT_EQ(keys, (std::vector<eng::KeyCode>{eng::KeyCode::Back}));
}

// Unlike a lost focus on a desktop, the app event also marks the surface as gone, and the matching
// one marks it as back. The focus events that come with them find the state already changed and
// run no hook again.
TEST_F(LoopTest, APhoneAppSentToTheBackgroundAndBackRunsTheHooksOnce) {
    CountingApp app;
    frame();
    pushType(SDL_APP_WILLENTERBACKGROUND);
    pushWindow(SDL_WINDOWEVENT_FOCUS_LOST); // the same change, seen twice
    loop_->pumpEvents();
    EXPECT_EQ(app.background, 1);
    EXPECT_TRUE(loop_->surfaceGone());
    pushType(SDL_APP_DIDENTERFOREGROUND);
    pushWindow(SDL_WINDOWEVENT_FOCUS_GAINED);
    loop_->pumpEvents();
    EXPECT_EQ(app.foreground, 1);
    EXPECT_FALSE(loop_->inBackground());
    EXPECT_FALSE(loop_->surfaceGone());
}

// A phone may kill an app in the background without notice: what it
// flushed before (here its launch, before any frame) is on the disk once it
// is there.
TEST_F(LoopTest, AnAppSentToTheBackgroundHasWhatItFlushedOnTheDisk) {
    // Locals go before TearDown() runs, so the runtime that saves into this folder is ended by
    // hand at the bottom of the test, while the folder is still there.
    const supporttest::ScratchDir dir("loop-store");
    const std::filesystem::path store = dir.path() / "store.txt";
    start({.renderer = &platform_->sceneRenderer(), .host = &host_, .settingsPath = store});
    eng::settings().setInt("temp2", 1);
    eng::settings().flush();
    // flush() alone has not written the file yet; it is the pumped background event that puts it
    // on the disk.
    EXPECT_FALSE(std::filesystem::exists(store));
    frame();
    pushType(SDL_APP_WILLENTERBACKGROUND);
    loop_->pumpEvents();
    EXPECT_NE(supporttest::readFile(store).find("int temp2 1\n"), std::string::npos);
    runtime_.reset();
}

// A lost device takes every texture; a phone short of memory asks for
// them back. Either way pictures and labels go, and are made again as they
// are next drawn.
TEST_F(LoopTest, LostTexturesAndLowMemoryDropPicturesAndLabelsWhichAreMadeAgain) {
    const auto font = eng::sdl::Fonts::defaultPath();
    if (!std::filesystem::exists(font)) {
        GTEST_SKIP() << "no font at " << font;
    }
    // The loop was built on the platform in place now. It is dropped before open() and made again
    // after start(), so that the new one works with the platform and runtime that then exist.
    loop_.reset();
    open(font);
    start({.renderer = &platform_->sceneRenderer(), .host = &host_});
    loop_ = std::make_unique<eng::sdl::Loop>(*platform_, host_);
    scene_->addChild(eng::Sprite::create("red.png"))->setPosition(200, 200);
    scene_->addChild(eng::Sprite::create("cap.png"))->setPosition(500, 500); // labelled "Hello"
    eng::sdl::SdlRenderer& renderer = platform_->sceneRenderer();
    // Both events go through the same round: draw, drop, draw again. The second round starts from
    // what the first has made anew, so it also shows that a reload leaves the renderer in working
    // order.
    for (const Uint32 event : {Uint32{SDL_RENDER_DEVICE_RESET}, Uint32{SDL_APP_LOWMEMORY}}) {
        draw();
        const std::vector<Uint32> before = pixels_;
        const int made = painter_->texturesMade();
        ASSERT_EQ(renderer.texturesHeld(), 2u) << event;
        ASSERT_EQ(renderer.labelsHeld(), 1u) << event;
        frame();
        pushType(event);
        loop_->pumpEvents();
        // Checked before the next draw: the loop drops them while it handles the event, not when
        // they are next needed.
        EXPECT_EQ(renderer.texturesHeld(), 0u) << event;
        EXPECT_EQ(renderer.labelsHeld(), 0u) << event;
        draw();
        // A running total that never goes back: the two pictures add 2, so 2 would become 4. The
        // label is not in this count and has its own check.
        EXPECT_EQ(painter_->texturesMade(), made + 2) << event;
        EXPECT_EQ(renderer.labelsHeld(), 1u) << event;
        EXPECT_EQ(pixels_, before) << event;
    }
}

} // namespace

namespace {

// The desktop host is made from the game's host table: it answers every
// row and no other method or class, with one response per row, and what a
// device shows the desktop shows (the ones named here).
TEST(DesktopHostTable, AnswersEveryRowOfTheGamesTableWithItsResponse) {
    ASSERT_EQ(player::hostResponses().size(), game::kHostMethods.size());
    DesktopHost host = player::makeHost(1.0f);
    // The same address, not just equal rows: the host refers to the game's table and keeps no copy
    // that could drift from it.
    EXPECT_EQ(host.methods().data(), game::kHostMethods.data());
    eng::host::ClassRef cls = host.FindClass(game::AppActivityClassName);
    ASSERT_NE(cls, nullptr);
    EXPECT_EQ(host.FindClass("org/example/AppActivity"), nullptr);
    for (const auto& row : game::kHostMethods) {
        EXPECT_NE(host.GetStaticMethodID(cls, row.name, row.signature), nullptr) << row.name;
        const DesktopHost::Response r = host.response(row);
        // Works both ways: a notice response must have a text, and a response with any other
        // effect must have none.
        EXPECT_EQ(r.effect == DesktopHost::Effect::Notice, r.notice != nullptr) << row.name;
    }
    EXPECT_EQ(host.GetStaticMethodID(cls, "noSuchMethod", "()V"), nullptr);
    const auto effect = [&](game::HostMethod m) { return host.response(game::host_method(m)).effect; };
    EXPECT_EQ(effect(game::HostMethod::callRewardedVideo), DesktopHost::Effect::Rewarded);
    EXPECT_EQ(effect(game::HostMethod::getScaleLevel), DesktopHost::Effect::ScaleLevel);
    EXPECT_EQ(effect(game::HostMethod::extiDialog), DesktopHost::Effect::Exit);
    EXPECT_EQ(effect(game::HostMethod::showFullAd), DesktopHost::Effect::Advert);
    EXPECT_EQ(effect(game::HostMethod::Submit_Score), DesktopHost::Effect::Nothing);
}

} // namespace

namespace {

// The window shows the app's name, which the player hands the backend.
TEST(DesktopWindow, ShowsTheAppsTitle) {
    eng::sdl::WindowOptions o;
    o.width = 96;
    o.height = 128;
    o.offscreen = true;
    o.font.clear();
    o.title = player::kWindowTitle;
    eng::sdl::Platform platform(o);
    // Compared with the literal, not with kWindowTitle, so a change of the constant has to be made
    // here on purpose too.
    EXPECT_STREQ(SDL_GetWindowTitle(platform.window()), "Glimmerfall");
}

} // namespace

namespace {

// Writes down what the loop hands on, in order.
struct ObserverLog final : eng::sdl::LoopObserver {
    void touchBegan(eng::Vec2 p) override { add("began", p); }
    void touchMoved(eng::Vec2 p) override { add("moved", p); }
    void touchEnded(eng::Vec2 p) override { add("ended", p); }
    void backKey() override { seen.push_back("back"); }
    void enteredBackground() override { seen.push_back("background"); }
    void enteredForeground() override { seen.push_back("foreground"); }
    void rewardWatched() override { seen.push_back("reward"); }
    void add(const char* what, eng::Vec2 p) {
        seen.push_back(std::string(what) + " " + std::to_string(static_cast<int>(p.x)) + " " +
                       std::to_string(static_cast<int>(p.y)));
    }
    std::vector<std::string> seen;
};

// The order of log.seen is the order of pumping. Escape is pressed twice but "back" appears once,
// as the second one closes the video; of three videos only the watched one leaves "reward".
TEST_F(LoopTest, AnObserverHearsWhatReachesTheGameAndNothingTheHostTakes) {
    CountingApp app;
    ObserverLog log;
    std::atomic<int> rewarded{0};
    eng::host::registerNative("callCppMethod", [&] { ++rewarded; });
    // The loop gets the address of a local, so it is taken back at the end of the test, before log
    // goes and while the loop still lives.
    loop_->setObserver(&log);
    frame();
    push(SDL_MOUSEBUTTONDOWN, 100, 24);
    push(SDL_MOUSEMOTION, 200, 124);
    push(SDL_MOUSEBUTTONUP, 300, 224);
    pushKey(SDLK_ESCAPE);
    pushWindow(SDL_WINDOWEVENT_FOCUS_LOST);
    pushWindow(SDL_WINDOWEVENT_FOCUS_GAINED);
    loop_->pumpEvents();

    // A rewarded video: "Close" and the back key are the host's; "Watch to
    // the end" is a watched video.
    const SDL_Point out = platform_->outputSize();
    const auto centre = [](const SDL_FRect& r) {
        return std::pair{static_cast<int>(r.x + r.w / 2), static_cast<int>(r.y + r.h / 2)};
    };
    const auto layout = DesktopHost::layout(Overlay::RewardedVideo, out);
    ASSERT_TRUE(callVoid("callRewardedVideo"));
    const auto [cx, cy] = centre(layout.secondary);
    push(SDL_MOUSEBUTTONDOWN, cx, cy);
    push(SDL_MOUSEBUTTONUP, cx, cy);
    loop_->pumpEvents();
    ASSERT_TRUE(callVoid("callRewardedVideo"));
    pushKey(SDLK_ESCAPE);
    loop_->pumpEvents();
    ASSERT_TRUE(callVoid("callRewardedVideo"));
    const auto [wx, wy] = centre(layout.primary);
    push(SDL_MOUSEBUTTONDOWN, wx, wy);
    push(SDL_MOUSEBUTTONUP, wx, wy);
    loop_->pumpEvents();

    EXPECT_EQ(rewarded.load(), 1);
    // The observer's points are the window's, with y from the top: the press pushed at (100, 24)
    // is logged as 100 24, where the game's listener gets (100, 1000).
    EXPECT_EQ(log.seen, (std::vector<std::string>{"began 100 24", "moved 200 124", "ended 300 224", "back",
                                                  "background", "foreground", "reward"}));
    loop_->setObserver(nullptr);
}

} // namespace
