// The process-wide game state: every variable the screens share, with the
// value it takes at every process start. None of it is saved; what must
// survive a restart lives in the settings store (keys below).
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <engine/Settings.h>
#include <string_view>

namespace game {

class Setting_Playarea;

namespace state {

// Vertical share of the screen the game may use; the host's first answer
// other than 1.0 stays for the rest of the process.
extern float scale_view;
// The hub's third tile: 1 locked (a tap opens the rate-us popup), 2 open.
extern int get_rateus_item;
// Items applied since the last full-screen advertisement.
extern int FullScreen_ad;
// The sound switch of this process (not persisted).
extern bool is_music_on;
// Language picked in this process, 0-based; the persistent choice is "set_language".
extern int LanguageID;
// The spa screen's own settings panel while the spa runs; null once it has
// gone (the panel clears it when it exits).
extern ::game::Setting_Playarea* Setting_Playarea;

// Each points at the settings store right before the write that goes through it.
extern eng::SettingsStore* set_language;
extern eng::SettingsStore* temp_lang;
extern eng::SettingsStore* chack_lock;
extern eng::SettingsStore* temp;

// Video-requested flags: set to 1 on the main thread when the player asks for
// a rewarded video, read by the reward callback on the host's thread. Atomic
// so that the callback never reads a torn or stale value while a tap writes.
extern std::atomic<int> get_free_lens_video;
extern std::atomic<int> get_free_lash_video;
extern std::atomic<int> get_free_shadow_video;
extern std::atomic<int> get_free_eyebrow_video;
extern std::atomic<int> get_free_makeuphair_video;
extern std::atomic<int> get_free_lips_video;
extern std::atomic<int> get_free_blush_video;
extern std::atomic<int> get_free_makeupearing_video;
extern std::atomic<int> get_free_makeupneckless_video;
extern std::atomic<int> get_free_dress_video;
extern std::atomic<int> get_free_hair_video;
extern std::atomic<int> get_free_Braclate_video;
extern std::atomic<int> get_free_earing_video;
extern std::atomic<int> get_free_neckless_video;
extern std::atomic<int> get_free_prop_video;
extern std::atomic<int> get_free_tail_video;

// One lockable item category: its flag (by name and by reference) and the
// settings-store key that unlocks items 6 to 10 for good.
struct UnlockEntry {
    std::string_view flag_name;
    std::atomic<int>* flag;
    std::string_view unlock_key;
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
#flag, &flag, key                                                                                    \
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
extern const std::array<Unlock, 16> kRewardOrder;

// Puts every variable back to its process-start value (tests).
void reset_process_state();

} // namespace state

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
