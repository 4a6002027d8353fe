#include "core/GameState.h"

#include "core/AdmobHelper.h"

namespace game::state {

float scale_view = 1.0f;
int get_rateus_item = 1;
int FullScreen_ad = 0;
bool is_music_on = true;
int LanguageID = 0;
::game::Setting_Playarea* Setting_Playarea = nullptr;

eng::SettingsStore* set_language = nullptr;
eng::SettingsStore* temp_lang = nullptr;
eng::SettingsStore* chack_lock = nullptr;
eng::SettingsStore* temp = nullptr;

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

#define GF_UNLOCK(flag, key)                                                                                 \
    UnlockEntry {                                                                                            \
#flag, &flag, key                                                                                    \
    }

const std::array<UnlockEntry, 16> kUnlockTable{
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

// Indices into kUnlockTable, so each flag stays paired with its key in one place.
const std::array<std::size_t, 16> kRewardOrder{0, 1, 3, 2, 4, 5, 6, 7, 8, 9, 10, 11, 14, 12, 13, 15};

#undef GF_UNLOCK

void reset_process_state() {
    scale_view = 1.0f;
    get_rateus_item = 1;
    FullScreen_ad = 0;
    is_music_on = true;
    LanguageID = 0;
    Setting_Playarea = nullptr;
    set_language = nullptr;
    temp_lang = nullptr;
    chack_lock = nullptr;
    temp = nullptr;
    for (const UnlockEntry& e : kUnlockTable) {
        e.flag->store(0);
    }
    AdmobHelper::isAdShowing = true;
}

} // namespace game::state
