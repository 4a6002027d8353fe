/*
 * Defines the shared game variables and can put them back to their start values. Those values
 * stand twice, in the definitions and in reset_process_state, so a new or changed variable needs
 * both edited. The video flags are reset through kUnlockTable, whose entries point at them.
 */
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

// A category must be listed here to be rewarded, since callCppMethod visits only these entries.
// The values index kUnlockTable: the third, makeup_eyebrow, is 3 in the enum and so finds
// get_free_eyebrow_video with the key makeupeyebrow.
const std::array<Unlock, 16> kRewardOrder{
    Unlock::makeup_lens,   Unlock::makeup_lash,    Unlock::makeup_eyebrow,
    Unlock::makeup_shadow, Unlock::makeup_hair,    Unlock::makeup_lips,
    Unlock::makeup_blush,  Unlock::makeup_earring, Unlock::makeup_necklace,
    Unlock::dress,         Unlock::hair,           Unlock::bracelet,
    Unlock::prop,          Unlock::earring,        Unlock::necklace,
    Unlock::tail,
};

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
    // Clears only the requests; unlock keys already in the settings store stay.
    for (const UnlockEntry& e : kUnlockTable) {
        e.flag->store(0);
    }
    AdmobHelper::isAdShowing = true;
}

} // namespace game::state
