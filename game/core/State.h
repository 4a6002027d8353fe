// The game's shared state: every variable the screens share, with the value
// it takes when the application starts. One State lives in the application
// object (Game_app), so a new application starts as a fresh process does.
// None of it is saved; what must survive a restart lives in the settings
// store (keys below).
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <engine/Settings.h>
#include <string_view>

namespace game {

class Setting_Playarea;

struct State {
    State() = default;
    State(const State&) = delete;
    State& operator=(const State&) = delete;

    // Vertical share of the screen the game may use; the host's first answer
    // other than 1.0 stays for the rest of the process.
    float scale_view = 1.0f;
    // The hub's third tile: 1 locked (a tap opens the rate-us popup), 2 open.
    int get_rateus_item = 1;
    // Items applied since the last full-screen advertisement.
    int FullScreen_ad = 0;
    // The sound switch of this process (not persisted).
    bool is_music_on = true;
    // Language picked in this process, 0-based; the persistent choice is "set_language".
    int LanguageID = 0;
    // Outcome of the host bridge's last showAd / hideAd request
    // (AdmobHelper::isAdShowing).
    bool isAdShowing = true;
    // The spa screen's own settings panel while the spa runs; null once it has
    // gone (the panel clears it when it exits).
    ::game::Setting_Playarea* Setting_Playarea = nullptr;

    // Each points at the settings store right before the write that goes through it.
    eng::SettingsStore* set_language = nullptr;
    eng::SettingsStore* temp_lang = nullptr;
    eng::SettingsStore* chack_lock = nullptr;
    eng::SettingsStore* temp = nullptr;

    // Video-requested flags: set to 1 on the main thread when the player asks
    // for a rewarded video, read by the reward callback on the host's thread.
    // Atomic so that the callback never reads a torn or stale value while a
    // tap writes.
    std::atomic<int> get_free_lens_video{0};
    std::atomic<int> get_free_lash_video{0};
    std::atomic<int> get_free_shadow_video{0};
    std::atomic<int> get_free_eyebrow_video{0};
    std::atomic<int> get_free_makeuphair_video{0};
    std::atomic<int> get_free_lips_video{0};
    std::atomic<int> get_free_blush_video{0};
    std::atomic<int> get_free_makeupearing_video{0};
    std::atomic<int> get_free_makeupneckless_video{0};
    std::atomic<int> get_free_dress_video{0};
    std::atomic<int> get_free_hair_video{0};
    std::atomic<int> get_free_Braclate_video{0};
    std::atomic<int> get_free_earing_video{0};
    std::atomic<int> get_free_neckless_video{0};
    std::atomic<int> get_free_prop_video{0};
    std::atomic<int> get_free_tail_video{0};
};

// The state of the running application. Throws std::logic_error when no
// game application exists (every screen runs inside one).
State& state();

// One lockable item category: its flag (by name and as a member of State)
// and the settings-store key that unlocks items 6 to 10 for good.
struct UnlockEntry {
    std::string_view flag_name;
    std::atomic<int> State::*flag;
    std::string_view unlock_key;

    std::atomic<int>& flag_in(State& s) const { return s.*flag; }
};

// The entries of kUnlockTable by the category they unlock. The catalogue rows
// point at their entry, so each flag is paired with its key in one place only.
enum class Unlock : std::size_t {
    makeup_lens,
    makeup_lash,
    makeup_shadow,
    makeup_eyebrow,
    makeup_hair,
    makeup_lips,
    makeup_blush,
    makeup_earring,
    makeup_necklace,
    dress,
    hair,
    bracelet,
    earring,
    necklace,
    prop,
    tail,
};

#define GF_UNLOCK(flag, key)                                                                                 \
    UnlockEntry {                                                                                            \
#flag, &State::flag, key                                                                             \
    }

// In the order of the unlock reset at the first launch.
inline constexpr std::array<UnlockEntry, 16> kUnlockTable{
    GF_UNLOCK(get_free_lens_video, "makeuplens"),
    GF_UNLOCK(get_free_lash_video, "makeuplash"),
    GF_UNLOCK(get_free_shadow_video, "makeupshadow"),
    GF_UNLOCK(get_free_eyebrow_video, "makeupeyebrow"),
    GF_UNLOCK(get_free_makeuphair_video, "makeuphair"),
    GF_UNLOCK(get_free_lips_video, "makeuplips"),
    GF_UNLOCK(get_free_blush_video, "makeupblush"),
    GF_UNLOCK(get_free_makeupearing_video, "makeupearing"),
    GF_UNLOCK(get_free_makeupneckless_video, "makeupneckless"),
    GF_UNLOCK(get_free_dress_video, "dress"),
    GF_UNLOCK(get_free_hair_video, "hair"),
    GF_UNLOCK(get_free_Braclate_video, "braclate"),
    GF_UNLOCK(get_free_earing_video, "earing"),
    GF_UNLOCK(get_free_neckless_video, "neckless"),
    GF_UNLOCK(get_free_prop_video, "prop"),
    GF_UNLOCK(get_free_tail_video, "tail"),
};

#undef GF_UNLOCK

constexpr const UnlockEntry& unlock_entry(Unlock u) {
    return kUnlockTable[static_cast<std::size_t>(u)];
}

// The order in which the reward callback walks the flags (eyebrow before
// shadow, prop before earring and necklace).
inline constexpr std::array<Unlock, 16> kRewardOrder{
    Unlock::makeup_lens,   Unlock::makeup_lash,    Unlock::makeup_eyebrow,
    Unlock::makeup_shadow, Unlock::makeup_hair,    Unlock::makeup_lips,
    Unlock::makeup_blush,  Unlock::makeup_earring, Unlock::makeup_necklace,
    Unlock::dress,         Unlock::hair,           Unlock::bracelet,
    Unlock::prop,          Unlock::earring,        Unlock::necklace,
    Unlock::tail,
};

// Settings-store keys.
namespace keys {
inline constexpr const char* kFirstRun = "temp2";
inline constexpr const char* kUnlockReset = "temp";
inline constexpr const char* kLanguage = "set_language";
inline constexpr const char* kRateLevel = "chack_lock_level";
} // namespace keys

// Tag of the game's debug lines.
inline constexpr const char* kLogTag = "glimmerfall";

} // namespace game
