/*
 * Answers the game's static host calls on the desktop by showing simple overlays, a notice and a
 * banner strip. A call's method id is looked up in the method table, the matching response gives
 * an effect, and the effect changes state that draw() paints on the next frame. Mouse, back key
 * and update() close what was opened. That overlay state is guarded by one mutex, which has to be
 * free whenever the game's native callback runs, since the callback may call back into the host.
 */
#include "sdl/DesktopHost.h"

#include "engine/Log.h"
#include "sdl/Text.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <thread>

namespace eng::sdl {
namespace {

// Edges count as inside on all four sides, so a point exactly on a button's border hits it.
bool inside(const SDL_FRect& r, SDL_FPoint p) {
    return p.x >= r.x && p.x <= r.x + r.w && p.y >= r.y && p.y <= r.y + r.h;
}

// The blend mode is set here because the dimming (alpha 150) and the notice box (alpha 210) must
// let the game show through; without it they would paint solid.
void fill(SDL_Renderer* r, const SDL_FRect& rect, SDL_Color c) {
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(r, c.r, c.g, c.b, c.a);
    SDL_RenderFillRectF(r, &rect);
}

// Draws nested one-pixel outlines growing inwards, so the border never exceeds rect: width 3 gives
// k = 0, 1 and 2, the last one 4 pixels narrower and lower than rect.
void frame(SDL_Renderer* r, const SDL_FRect& rect, SDL_Color c, float width) {
    SDL_SetRenderDrawColor(r, c.r, c.g, c.b, c.a);
    for (float k = 0; k < width; k += 1.0f) {
        const SDL_FRect e{rect.x + k, rect.y + k, rect.w - 2 * k, rect.h - 2 * k};
        SDL_RenderDrawRectF(r, &e);
    }
}

// Centred in box; wrapped to the box's width.
void text(SDL_Renderer* r, Fonts* fonts, std::string_view s, int points, SDL_Color c, const SDL_FRect& box) {
    if (!fonts) {
        return;
    }
    // The 8 pixels leave a margin of about 4 on each side, clear of the frame that button() draws.
    // A box of 8 pixels or less gives a wrap width of 0 or below, which means no wrapping.
    SurfacePtr surface = fonts->render(s, points, c, static_cast<int>(box.w) - 8);
    if (!surface) {
        return;
    }
    TexturePtr t(SDL_CreateTextureFromSurface(r, surface.get()));
    if (!t) {
        return;
    }
    const SDL_FRect at{box.x + (box.w - static_cast<float>(surface->w)) / 2.0f,
                       box.y + (box.h - static_cast<float>(surface->h)) / 2.0f,
                       static_cast<float>(surface->w), static_cast<float>(surface->h)};
    SDL_RenderCopyF(r, t.get(), nullptr, &at);
}

void button(SDL_Renderer* r, Fonts* fonts, const SDL_FRect& rect, std::string_view label, SDL_Color c,
            int points) {
    fill(r, rect, c);
    frame(r, rect, SDL_Color{30, 30, 30, 255}, 3.0f);
    text(r, fonts, label, points, SDL_Color{20, 20, 20, 255}, rect);
}

} // namespace

// Responses are matched to methods by position: entry i answers the table's method i. They are
// held as a span, so the caller's array has to outlive this host.
DesktopHost::DesktopHost(host::HostClass cls, std::span<const Response> responses, float scaleLevel)
    : table_(cls, kRecentCalls), responses_(responses), scale_(scaleLevel) {}

DesktopHost::~DesktopHost() = default;

std::span<const host::MethodRow> DesktopHost::methods() const {
    return table_.methods();
}

DesktopHost::Response DesktopHost::response(const host::MethodRow& method) const {
    const std::size_t i = table_.index(method);
    // The response list may be shorter than the method table; methods past its end get a default
    // Response.
    return i < responses_.size() ? responses_[i] : Response{};
}

DesktopHost::Overlay DesktopHost::overlay() const {
    std::lock_guard lock(mutex_);
    return overlay_;
}

std::string DesktopHost::notice() const {
    std::lock_guard lock(mutex_);
    return notice_;
}

bool DesktopHost::bannerShown() const {
    std::lock_guard lock(mutex_);
    // A scale of 1 or more leaves no strip below the game, so a banner that is switched on still
    // counts as not shown. draw() uses the same test.
    return banner_ && scale_ < 1.0f;
}

bool DesktopHost::quitRequested() const {
    std::lock_guard lock(mutex_);
    return quit_;
}

std::vector<std::string> DesktopHost::calls() const {
    std::vector<std::string> out;
    for (const host::MethodTable::Call& c : table_.recent()) {
        out.emplace_back(c.method->name);
    }
    return out;
}

std::uint64_t DesktopHost::callCount(std::string_view name) const {
    return table_.count(name);
}

// Takes no lock: the caller must already hold mutex_. Clearing pressed_ matters as much as the
// overlay itself, because a press begun on one overlay must not complete a click on the next.
void DesktopHost::open(Overlay o) {
    overlay_ = o;
    overlayAge_ = 0.0;
    pressed_ = 0;
}

// Like open(), expects mutex_ to be held. A new notice replaces the old one and restarts its time;
// an empty string takes the notice away.
void DesktopHost::showNotice(std::string s) {
    notice_ = std::move(s);
    noticeAge_ = 0.0;
}

// Only adverts and notices run out with time; the rewarded video and the exit dialog stay until
// input closes them.
void DesktopHost::update(double seconds) {
    std::lock_guard lock(mutex_);
    if (overlay_ == Overlay::Advert) {
        overlayAge_ += seconds;
        // The small tolerance absorbs rounding in the summed frame times: ten steps of 0.1 add up
        // to just under 1.0, and an exact comparison would keep the advert up one frame longer.
        if (overlayAge_ >= kAdvertSeconds - 1e-6) {
            open(Overlay::None);
        }
    }
    if (!notice_.empty()) {
        noticeAge_ += seconds;
        if (noticeAge_ >= kNoticeSeconds - 1e-6) {
            notice_.clear();
        }
    }
}

// Both draw() and the mouse methods take their rectangles from here, so buttons are hit where they
// are painted as long as both pass the same view size. For a 1000 x 1000 view the dialog panel is
// 800 x 360 at (100, 300), with buttons 336 wide starting at x = 140 and x = 524.
DesktopHost::Layout DesktopHost::layout(Overlay o, SDL_Point out) {
    Layout l;
    const auto w = static_cast<float>(out.x);
    const auto h = static_cast<float>(out.y);
    if (o == Overlay::Advert) {
        // An advert has no buttons, so only its panel is set; mouseReleased() closes it on a click
        // wherever that lands.
        l.panel = {w * 0.06f, h * 0.12f, w * 0.88f, h * 0.76f};
        return l;
    }
    l.panel = {w * 0.1f, h * 0.3f, w * 0.8f, h * 0.36f};
    const float bw = l.panel.w * 0.42f;
    const float bh = l.panel.h * 0.24f;
    const float by = l.panel.y + l.panel.h - bh - l.panel.h * 0.1f;
    l.primary = {l.panel.x + l.panel.w * 0.05f, by, bw, bh};
    l.secondary = {l.panel.x + l.panel.w * 0.95f - bw, by, bw, bh};
    return l;
}

// Returns true for a press anywhere while an overlay is open, which makes the overlay modal: Loop
// then keeps the whole touch from the game.
bool DesktopHost::mousePressed(SDL_FPoint p, SDL_Point output) {
    std::lock_guard lock(mutex_);
    if (overlay_ == Overlay::None) {
        return false;
    }
    const Layout l = layout(overlay_, output);
    // 1 is the primary button, 2 the secondary, 3 anywhere else. 0 is kept for "no press", so a
    // release that had no press under this overlay can never match.
    pressed_ = inside(l.primary, p) ? 1 : inside(l.secondary, p) ? 2 : 3;
    return true;
}

bool DesktopHost::mouseReleased(SDL_FPoint p, SDL_Point output) {
    // The overlay and the hit are copied out of the locked block because open() may have changed
    // overlay_ by the time they are needed below.
    Overlay o;
    int hit = 0;
    {
        std::lock_guard lock(mutex_);
        if (overlay_ == Overlay::None) {
            return false;
        }
        o = overlay_;
        const Layout l = layout(o, output);
        const int now = inside(l.primary, p) ? 1 : inside(l.secondary, p) ? 2 : 3;
        // A click is a press and a release on the same button.
        hit = pressed_ == now ? now : 0;
        pressed_ = 0;
        // Pressing and releasing beside the panel gives hit 3, which closes an advert but leaves
        // the two dialogs open.
        if (o == Overlay::Advert && hit != 0) {
            open(Overlay::None);
        } else if (o == Overlay::ExitDialog && hit == 1) {
            quit_ = true;
            open(Overlay::None);
        } else if (hit == 2) {
            open(Overlay::None);
        }
    }
    // Runs after the lock is released, since completeRewardedVideo() locks mutex_ itself and then
    // waits for a callback that may need it too. It also closes the overlay, which is why the
    // block above leaves this case alone.
    if (o == Overlay::RewardedVideo && hit == 1) {
        completeRewardedVideo();
    }
    return true;
}

// Back dismisses the overlay without a reward or a quit. True means the key was used up; on false
// Loop passes it on to the game.
bool DesktopHost::backPressed() {
    std::lock_guard lock(mutex_);
    if (overlay_ == Overlay::None) {
        return false;
    }
    open(Overlay::None);
    return true;
}

std::uint64_t DesktopHost::rewardsCompleted() const {
    std::lock_guard lock(mutex_);
    return rewards_;
}

// Can also be called with no video showing: the reward counts all the same, and a different
// overlay stays open. The count rises even if no callback is registered; the result tells whether
// one was found.
bool DesktopHost::completeRewardedVideo() {
    {
        // The lock ends with this block, before the thread starts. Held across the join, it would
        // deadlock as soon as the callback made a host call that locks mutex_ on the other thread.
        std::lock_guard lock(mutex_);
        if (overlay_ == Overlay::RewardedVideo) {
            open(Overlay::None);
        }
        ++rewards_;
    }
    // A device's host calls back on a thread of its own. Waiting for it keeps
    // the game's callback from running alongside the frame loop, which reads
    // the same flags and store keys without locks.
    bool found = false;
    std::thread hostThread([&found] { found = host::callNative("callCppMethod"); });
    hostThread.join();
    if (!found) {
        log::warn("desktop host: the game registered no callCppMethod");
    }
    return found;
}

// The class reference is the table itself: there is one class.
host::ClassRef DesktopHost::FindClass(const char* classPath) {
    return table_.isClass(classPath) ? &table_ : nullptr;
}

host::MethodId DesktopHost::GetStaticMethodID(host::ClassRef cls, const char* name, const char* signature) {
    // A class reference that did not come from FindClass() yields no method.
    return cls == &table_ ? table_.find(name, signature) : nullptr;
}

void DesktopHost::CallStaticVoidMethod(host::ClassRef, host::MethodId id, std::span<const host::Value> args) {
    // The id alone decides the method; the class reference is ignored. An id unknown to the table
    // gives null and changes nothing.
    const host::MethodRow* m = table_.record(id, args);
    if (!m) {
        log::warn("desktop host: call with a method id it never issued ignored");
        return;
    }
    const Response r = response(*m);
    std::lock_guard lock(mutex_);
    switch (r.effect) {
    case Effect::Rewarded:
        open(Overlay::RewardedVideo);
        break;
    case Effect::Advert:
        open(Overlay::Advert);
        break;
    case Effect::Exit:
        open(Overlay::ExitDialog);
        break;
    case Effect::Notice:
        // A response without notice text clears the notice now showing.
        showNotice(r.notice ? r.notice : "");
        break;
    case Effect::BannerOn:
        banner_ = true;
        break;
    case Effect::BannerOff:
        banner_ = false;
        break;
    // The scale is a return value, handed out by CallStaticFloatMethod(); a void call has nothing
    // to do for it.
    case Effect::ScaleLevel:
    case Effect::Nothing:
        break;
    }
}

float DesktopHost::CallStaticFloatMethod(host::ClassRef, host::MethodId id,
                                         std::span<const host::Value> args) {
    const host::MethodRow* m = table_.record(id, args);
    if (!m) {
        log::warn("desktop host: call with a method id it never issued ignored");
        return 0.0f;
    }
    // Methods with any other effect are still recorded but answer 0, and their effect is not
    // carried out here.
    return response(*m).effect == Effect::ScaleLevel ? scale_ : 0.0f;
}

void DesktopHost::DeleteLocalRef(host::ClassRef) {}

// Paints from back to front: banner, notice, dimming, panel. The banner and notice are therefore
// dimmed too while an overlay is open. The lock is held throughout, so one frame shows one
// consistent state.
void DesktopHost::draw(SDL_Renderer* r, Fonts* fonts) const {
    std::lock_guard lock(mutex_);
    // The game's view: the overlay is drawn into its box, not over the letterbox.
    SDL_Rect view{};
    SDL_RenderGetViewport(r, &view);
    const int ow = view.w;
    const int oh = view.h;
    const auto w = static_cast<float>(view.w);
    const auto h = static_cast<float>(view.h);
    // Text sizes follow the view's height, with a floor for legibility: a height of 768 gives 17
    // and 29 points, a height of 300 gives 10 and 14.
    const int small = std::max(10, oh / 45);
    const int large = std::max(14, oh / 26);

    if (banner_ && scale_ < 1.0f) {
        // The strip takes the share of the height that the scale leaves free: 0.9 on a height of
        // 1000 gives 100 pixels. A negative scale counts as 0, so the strip never grows taller
        // than the view.
        const float strip = std::round(h * (1.0f - std::max(0.0f, scale_)));
        const SDL_FRect bar{0.0f, h - strip, w, strip};
        fill(r, bar, SDL_Color{245, 245, 235, 255});
        frame(r, bar, SDL_Color{90, 90, 90, 255}, 2.0f);
        text(r, fonts, "Banner advertisement", small, SDL_Color{60, 60, 60, 255}, bar);
    }
    if (!notice_.empty()) {
        // A toast near the top, as small as its text: the game keeps its
        // titles there rather than its buttons.
        int tw = 0, th = 0;
        if (TTF_Font* f = fonts ? fonts->at(small) : nullptr) {
            TTF_SizeUTF8(f, notice_.c_str(), &tw, &th);
        }
        // Without a font nothing can be measured; a bar half the view wide still shows that a
        // notice came.
        if (tw <= 0) {
            tw = ow / 2;
            th = small;
        }
        const float bw = std::min(w * 0.94f, static_cast<float>(tw + 2 * small));
        const SDL_FRect box{(w - bw) / 2.0f, h * 0.015f, bw, static_cast<float>(th + small)};
        fill(r, box, SDL_Color{20, 20, 20, 210});
        text(r, fonts, notice_, small, SDL_Color{255, 255, 255, 255}, box);
    }
    if (overlay_ == Overlay::None) {
        return;
    }
    // The game behind dims, as under a device's modal window.
    fill(r, SDL_FRect{0.0f, 0.0f, w, h}, SDL_Color{0, 0, 0, 150});
    const Layout l = layout(overlay_, SDL_Point{ow, oh});
    const SDL_FRect title{l.panel.x, l.panel.y, l.panel.w, l.panel.h * 0.55f};
    switch (overlay_) {
    case Overlay::Advert: {
        fill(r, l.panel, SDL_Color{40, 60, 120, 255});
        frame(r, l.panel, SDL_Color{255, 255, 255, 255}, 4.0f);
        text(r, fonts, "Advertisement", large, SDL_Color{255, 255, 255, 255}, title);
        // Rounded up, so 2.3 seconds left reads as 3.
        const int left = static_cast<int>(std::ceil(kAdvertSeconds - overlayAge_));
        const SDL_FRect hint{l.panel.x, l.panel.y + l.panel.h * 0.6f, l.panel.w, l.panel.h * 0.2f};
        text(r, fonts, "Click to close (closes by itself in " + std::to_string(std::max(left, 0)) + " s)",
             small, SDL_Color{230, 230, 230, 255}, hint);
        break;
    }
    case Overlay::RewardedVideo:
        fill(r, l.panel, SDL_Color{250, 240, 200, 255});
        frame(r, l.panel, SDL_Color{120, 80, 20, 255}, 4.0f);
        text(r, fonts, "Rewarded video", large, SDL_Color{60, 40, 10, 255}, title);
        button(r, fonts, l.primary, "Watch to the end", SDL_Color{140, 220, 120, 255}, small);
        button(r, fonts, l.secondary, "Close", SDL_Color{230, 160, 150, 255}, small);
        break;
    case Overlay::ExitDialog:
        fill(r, l.panel, SDL_Color{235, 235, 245, 255});
        frame(r, l.panel, SDL_Color{60, 60, 90, 255}, 4.0f);
        text(r, fonts, "Exit?", large, SDL_Color{30, 30, 50, 255}, title);
        button(r, fonts, l.primary, "Yes", SDL_Color{230, 160, 150, 255}, small);
        button(r, fonts, l.secondary, "No", SDL_Color{170, 210, 240, 255}, small);
        break;
    case Overlay::None:
        break;
    }
}

} // namespace eng::sdl
