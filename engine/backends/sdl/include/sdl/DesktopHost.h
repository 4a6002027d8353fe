// The host a desktop player runs inside: answers every host method the game
// calls and shows on screen what a device would (an advert, a rewarded video,
// the exit dialog, a short notice for pages a phone would open).
//
// Overlays are drawn over the game and take the mouse while they are shown.
// The host keeps its own clock (update), so adverts close after their time
// also while the game's frame loop is stopped.
#pragma once

#include "engine/Geometry.h"
#include "engine/Host.h"
#include "engine/HostMethods.h"
#include "sdl/Handles.h"
#include "sdl/ScreenOverlay.h"

#include <cstdint>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace eng::sdl {

class Fonts;

class DesktopHost final : public host::HostVM, public host::HostEnv, public ScreenOverlay {
  public:
    enum class Overlay { None, RewardedVideo, Advert, ExitDialog };

    // What a host method does on the desktop.
    enum class Effect { Rewarded, Advert, Notice, Exit, ScaleLevel, BannerOn, BannerOff, Nothing };
    struct Response {
        Effect effect = Effect::Nothing;
        const char* notice = nullptr; // Notice: the text shown
    };

    static constexpr double kAdvertSeconds = 3.0;
    static constexpr double kNoticeSeconds = 2.5;

    // cls is the host class with the methods it knows, the program's table;
    // responses[i] is what its i-th method does (a method past the end of
    // responses does nothing). Both outlive the host. The method whose
    // response is ScaleLevel answers scaleLevel; below 1 a banner strip of
    // (1 - scaleLevel) of the height is drawn at the bottom.
    DesktopHost(host::HostClass cls, std::span<const Response> responses, float scaleLevel = 1.0f);
    // Waits for a callback thread still running. Installed through
    // eng::RuntimeDef::host; outlives the runtime.
    ~DesktopHost() override;
    DesktopHost(const DesktopHost&) = delete;
    DesktopHost& operator=(const DesktopHost&) = delete;

    // Every method this host knows.
    std::span<const host::MethodRow> methods() const;
    // What the method does here.
    Response response(const host::MethodRow& method) const;

    // --- what is shown -----------------------------------------------------
    Overlay overlay() const;
    // The notice on screen, empty when none.
    std::string notice() const;
    bool bannerShown() const;
    float scaleLevel() const { return scale_; }
    // The player asked to quit (the exit dialog's "Yes").
    bool quitRequested() const override;
    // Names of the most recent host methods called, oldest first: at most
    // kRecentCalls, so that hours of play keep memory flat.
    static constexpr std::size_t kRecentCalls = 256;
    std::vector<std::string> calls() const;
    // Calls of the method NAME since the host was made.
    std::uint64_t callCount(std::string_view name) const;

    // Host time: closes adverts and notices whose time is up.
    void update(double seconds) override;
    // The mouse, in output pixels of an output of the given size. Returns
    // true when an overlay took the event (the game must not see it).
    bool mousePressed(SDL_FPoint p, SDL_Point output) override;
    bool mouseReleased(SDL_FPoint p, SDL_Point output) override;
    // The back key while an overlay is shown closes it (as on a device);
    // returns true when it did.
    bool backPressed() override;
    // Draws the banner strip, the notice and the overlay over the frame.
    void draw(SDL_Renderer* renderer, Fonts* fonts) const override;

    // Rewarded videos completed so far, by a click or by completeRewardedVideo.
    std::uint64_t rewardsCompleted() const override;

    // A rewarded video watched to the end: calls the game's native
    // "callCppMethod" on a thread of this host, as a device's host does, and
    // waits for it to return. Closes the video overlay. False when the game
    // registered no such native.
    bool completeRewardedVideo();

    // --- HostVM / HostEnv ----------------------------------------------------
    host::HostEnv* AttachCurrentThread() override { return this; }
    host::ClassRef FindClass(const char* classPath) override;
    host::MethodId GetStaticMethodID(host::ClassRef cls, const char* name, const char* signature) override;
    void CallStaticVoidMethod(host::ClassRef cls, host::MethodId method,
                              std::span<const host::Value> args) override;
    float CallStaticFloatMethod(host::ClassRef cls, host::MethodId method,
                                std::span<const host::Value> args) override;
    void DeleteLocalRef(host::ClassRef ref) override;

    // Button areas of the overlay shown, in output pixels (tests click them).
    struct Layout {
        SDL_FRect panel{};
        SDL_FRect primary{};   // "Watch to the end" / "Yes"
        SDL_FRect secondary{}; // "Close" / "No"
    };
    static Layout layout(Overlay overlay, SDL_Point output);

  private:
    void open(Overlay o);
    void showNotice(std::string text);

    mutable std::mutex mutex_;
    host::MethodTable table_;
    const std::span<const Response> responses_;
    const float scale_;
    Overlay overlay_ = Overlay::None;
    double overlayAge_ = 0.0;
    std::string notice_;
    double noticeAge_ = 0.0;
    bool banner_ = true;
    bool quit_ = false;
    // The overlay button under a press, so that a click is press and release on it.
    int pressed_ = 0;
    std::uint64_t rewards_ = 0;
};

} // namespace eng::sdl
