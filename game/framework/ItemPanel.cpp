/*
 * Turns touches on the item panel into changes of its nodes, by rules read from a style and a
 * catalogue. A touch runs from handle_touch to opening a category, turning a page or selecting an
 * item; a selection ends in either an unlock request or an applied item with praise. The open
 * flags, the page counter and the node table are shared by these steps, and the show and hide
 * helpers choose between scaling and moving. Set the factors before adding nodes, since positions
 * are computed with them at that moment. Nodes the activity leaves out stay null and are skipped.
 */
#include "framework/ItemPanel.h"

#include "core/AdmobHelper.h"
#include "core/State.h"
#include "framework/Naming.h"

#include <engine/Action.h>
#include <engine/Audio.h>
#include <engine/Director.h>
#include <engine/Log.h>
#include <engine/Random.h>
#include <engine/Settings.h>

namespace game {

// With 3, "a%d_%d" becomes "a3_%d". A pattern without "%d" comes back unchanged, so a fixed file
// name works too.
std::string item_picture(std::string_view pattern, int index) {
    const auto at = pattern.find("%d");
    if (at == std::string_view::npos) {
        return std::string(pattern);
    }
    std::string out(pattern.substr(0, at));
    out += std::to_string(index);
    // Skips the two characters of "%d" itself.
    out += pattern.substr(at + 2);
    return out;
}

// The step after the reset leaves the counter at 1, not 0. Counting from 0, the first request
// therefore needs 16 calls, and each later one 15 more.
void full_screen_ad_step() {
    State& s = state();
    if (s.FullScreen_ad == 15) {
        s.FullScreen_ad = 0;
        AdmobHelper::AppLovin_FullAd();
    }
    s.FullScreen_ad += 1;
}

// The style is held by reference and the catalogue as a span, so both must outlive the panel. The
// three vectors get their size here, one entry per category, and are indexed by c without a range
// check.
ItemPanel::ItemPanel(eng::Node& screen, const PanelStyle& style, std::span<const ItemCategory> catalogue,
                     Lockout lockout)
    : screen_(screen), style_(style), catalogue_(catalogue), lockout_(std::move(lockout)),
      nodes_(catalogue.size()), category_open_(catalogue.size(), 0), last_item_(catalogue.size(), 0) {}

// Affects later calculations only; nodes already placed are not moved or rescaled.
void ItemPanel::set_factors(float sx, float sy) {
    sx_ = sx;
    sy_ = sy;
}

// ---- building ---------------------------------------------------------------

eng::Sprite* ItemPanel::add_named(std::unique_ptr<eng::Sprite> sprite, std::string name, eng::Vec2 design_pos,
                                  float scale_x, float scale_y, int z) {
    // Only the position is multiplied by the layout factors. The caller must already have worked
    // them into the scales.
    sprite->setPosition(design(design_pos));
    sprite->setScale(scale_x, scale_y);
    // The qualifier is needed: inside the class, the plain name finds this member, which hides the
    // namespace function. Ownership of the sprite moves on here, and the panel keeps plain
    // pointers.
    return game::add_named(screen_, std::move(sprite), std::move(name), z);
}

eng::Sprite* ItemPanel::add_thumbnail(int c, int i, eng::Vec2 design_pos, float scale, int z) {
    const ItemCategory& row = category(c);
    auto* s = add_named(eng::Sprite::create(item_picture(row.thumbnail_pattern, i)),
                        field_name("thumbnails", row.key, i), design_pos, scale, scale, z);
    // i runs from 1 to 10 and is used directly as the index, which is why entry 0 stays empty.
    // Adding the same c and i again only replaces the pointer in the table.
    nodes_[idx(c)].thumbnails[static_cast<std::size_t>(i)] = s;
    return s;
}

// Marker k (1 to 5) belongs to item k + 5. The two share a slot height on the second page: marker
// 2 and item 7 both use page1_y[1].
eng::Sprite* ItemPanel::add_lock_marker(int c, int k, std::string_view picture, eng::Vec2 design_pos,
                                        float scale_x, float scale_y, int z) {
    auto* s = add_named(eng::Sprite::create(std::string(picture)),
                        field_name("lock_markers", category(c).key, k), design_pos, scale_x, scale_y, z);
    nodes_[idx(c)].lock_markers[static_cast<std::size_t>(k)] = s;
    return s;
}

eng::Sprite* ItemPanel::add_worn_sprite(int c, eng::Vec2 design_pos, float scale_x, float scale_y, int z) {
    const ItemCategory& row = category(c);
    auto* s = add_named(eng::Sprite::create(std::string(row.worn_picture_at_creation)),
                        field_name("worn_sprite", row.key), design_pos, scale_x, scale_y, z);
    nodes_[idx(c)].worn_sprite = s;
    return s;
}

eng::Sprite* ItemPanel::add_side_panel(std::string_view picture, eng::Vec2 design_pos, float scale_x,
                                       float scale_y, int z) {
    side_panel_ =
        add_named(eng::Sprite::create(std::string(picture)), "side_panel", design_pos, scale_x, scale_y, z);
    return side_panel_;
}

eng::Sprite* ItemPanel::add_next_arrow(std::string_view picture, eng::Vec2 design_pos, float scale_x,
                                       float scale_y, int z) {
    next_arrow_ =
        add_named(eng::Sprite::create(std::string(picture)), "next_arrow", design_pos, scale_x, scale_y, z);
    return next_arrow_;
}

eng::Sprite* ItemPanel::add_prev_arrow(std::string_view picture, eng::Vec2 design_pos, float scale_x,
                                       float scale_y, int z) {
    prev_arrow_ =
        add_named(eng::Sprite::create(std::string(picture)), "prev_arrow", design_pos, scale_x, scale_y, z);
    return prev_arrow_;
}

// ---- state ------------------------------------------------------------------

int ItemPanel::category_index(std::string_view key) const {
    for (int c = 0; c < category_count(); ++c) {
        if (category(c).key == key) {
            return c;
        }
    }
    return -1;
}

// open_category leaves exactly one flag at 1, so the first match is the only one.
int ItemPanel::open_category_index() const {
    for (int c = 0; c < category_count(); ++c) {
        if (category_open_[idx(c)] == 1) {
            return c;
        }
    }
    return -1;
}

// Reads the settings store on each call, so a change there counts from the next tap or frame on. A
// row without an unlock entry counts as locked.
bool ItemPanel::is_unlocked(int c) const {
    const UnlockEntry* unlock = category(c).unlock;
    return unlock != nullptr && eng::settings().getBool(unlock->unlock_key);
}

void ItemPanel::play(std::string_view sound) const {
    if (!sound.empty()) {
        eng::audio().playEffect(std::string(sound));
    }
}

// ---- show and hide ----------------------------------------------------------

void ItemPanel::show_thumbnail(int c, int i, PanelEvent why) {
    eng::Sprite* t = nodes_[idx(c)].thumbnails[static_cast<std::size_t>(i)];
    if (t == nullptr) {
        return;
    }
    const ItemCategory& row = category(c);
    if (style_.show_hide == ShowHide::Scale) {
        const bool opening = why == PanelEvent::Open;
        const float scale = opening ? row.scale.open_scale : row.scale.page_scale;
        // The target is an absolute scale, used as it stands in the catalogue; the layout factors
        // are not applied here.
        t->runAction(eng::act::seq(eng::act::wait(opening ? style_.show_delay_open : style_.show_delay_page),
                                   eng::act::scaleTo(style_.show_time, scale)));
        return;
    }
    // Maps both pages onto the same five slots: items 2 and 7 both give slot 1. Items 6-10 have
    // one set of heights, while items 1-5 have separate ones for opening and paging back.
    const auto slot = static_cast<std::size_t>((i - 1) % kSlots);
    const float y = i > kFreeItems                ? row.move.page1_y[slot]
                    : why == PanelEvent::PageBack ? row.move.page0_back_y[slot]
                                                  : row.move.page0_open_y[slot];
    t->runAction(eng::act::moveTo(style_.slide_time, design(style_.slot_x, y)));
}

// opening is the category being opened, compared with jump_when_opens; the page turns pass -1
// because no category opens then.
void ItemPanel::hide_thumbnail(int c, int i, PanelEvent why, int opening) {
    eng::Sprite* t = nodes_[idx(c)].thumbnails[static_cast<std::size_t>(i)];
    if (t == nullptr) {
        return;
    }
    if (style_.show_hide == ShowHide::Scale) {
        t->runAction(
            eng::act::seq(eng::act::wait(style_.hide_delay), eng::act::scaleTo(style_.hide_time, 0.0f)));
        return;
    }
    const MoveLook& look = category(c).move;
    // Only x is a design value that needs scaling. The y below is read from the node and is
    // already in screen units, so the thumbnail leaves sideways at its present height.
    const float x = (why == PanelEvent::PageBack && i > kFreeItems ? look.back_park_x : style_.park_x) * sx_;
    const eng::Vec2 park{x, t->positionY()};
    // Page turns never jump; they slide whatever the catalogue says.
    const bool jump = why == PanelEvent::Open &&
                      (look.jump_when_other_opens || (!look.jump_when_opens.empty() && opening >= 0 &&
                                                      category(opening).key == look.jump_when_opens));
    if (jump) {
        t->setPosition(park);
    } else {
        t->runAction(eng::act::moveTo(style_.slide_time, park));
    }
}

void ItemPanel::show_marker(int c, int k) {
    eng::Sprite* m = nodes_[idx(c)].lock_markers[static_cast<std::size_t>(k)];
    if (m == nullptr) {
        return;
    }
    const ItemCategory& row = category(c);
    if (style_.show_hide == ShowHide::Scale) {
        m->runAction(eng::act::seq(eng::act::wait(style_.show_delay_page),
                                   eng::act::scaleTo(style_.show_time, row.scale.marker_scale)));
        return;
    }
    // Markers count from 1 and the height table from 0.
    m->runAction(eng::act::moveTo(style_.slide_time,
                                  design(style_.slot_x, row.move.page1_y[static_cast<std::size_t>(k - 1)])));
}

void ItemPanel::hide_marker(int c, int k, PanelEvent why) {
    eng::Sprite* m = nodes_[idx(c)].lock_markers[static_cast<std::size_t>(k)];
    if (m == nullptr) {
        return;
    }
    if (style_.show_hide == ShowHide::Scale) {
        m->runAction(
            eng::act::seq(eng::act::wait(style_.hide_delay), eng::act::scaleTo(style_.hide_time, 0.0f)));
        return;
    }
    // Opening another category puts the marker on its park point at once; paging back slides it
    // out at its present height.
    if (why == PanelEvent::Open) {
        m->setPosition(design(style_.marker_park_on_open));
    } else {
        m->runAction(eng::act::moveTo(style_.slide_time, {style_.marker_back_park_x * sx_, m->positionY()}));
    }
}

// ---- operations -------------------------------------------------------------

namespace {

// A null node counts as a miss. The point must be in the same coordinates as the node's bounding
// box.
bool hit(const eng::Node* node, eng::Vec2 p) {
    return node != nullptr && eng::rectContainsPoint(node->boundingBox(), p);
}

} // namespace

void ItemPanel::handle_touch(eng::Vec2 p) {
    if (hit(next_arrow_, p)) {
        page_forward();
    }
    if (hit(prev_arrow_, p)) {
        page_back();
    }
    for (int c = 0; c < category_count(); ++c) {
        // Skipping the open category keeps a tap on its own button from resetting the page counter
        // while its second page is showing.
        if (category_open_[idx(c)] == 0 && hit(nodes_[idx(c)].button, p)) {
            open_category(c);
        }
    }
    // Neither the open flag nor the page is checked here. A hidden thumbnail is out of reach only
    // through its scale or its parked place, so the hide helpers must really shrink or move it.
    for (int c = 0; c < category_count(); ++c) {
        for (int i = 1; i <= kItemsPerCategory; ++i) {
            if (hit(nodes_[idx(c)].thumbnails[static_cast<std::size_t>(i)], p)) {
                select_item(c, i);
            }
        }
    }
}

void ItemPanel::open_category(int c) {
    const ItemCategory& row = category(c);
    if (!row.open_debug_line.empty()) {
        // The length is passed along because a string_view need not end in a null character.
        eng::log::debug(kLogTag, "%.*s", static_cast<int>(row.open_debug_line.size()),
                        row.open_debug_line.data());
    }
    for (int o = 0; o < category_count(); ++o) {
        category_open_[idx(o)] = o == c ? 1 : 0;
    }
    input_lockout(style_.open_lockout);
    play(row.open_sound);
    if (style_.button_turn != 0.0f && nodes_[idx(c)].button != nullptr) {
        nodes_[idx(c)].button->runAction(eng::act::rotateBy(style_.button_turn_time, style_.button_turn));
    }
    // page_forward switches pages only when its step lands on 1, so each category must start from
    // 0.
    side_page_ = 0;
    if (side_panel_ != nullptr) {
        side_panel_->runAction(eng::act::moveTo(style_.arrow_time, design(style_.side_panel_open)));
    }
    if (next_arrow_ != nullptr) {
        next_arrow_->runAction(
            eng::act::moveTo(style_.arrow_time, design(style_.next_arrow_open_x, row.next_arrow_rest_y)));
    }
    if (prev_arrow_ != nullptr) {
        prev_arrow_->runAction(eng::act::moveTo(style_.arrow_time, design(style_.prev_arrow_off_open)));
    }
    for (int i = 1; i <= kFreeItems; ++i) {
        show_thumbnail(c, i, PanelEvent::Open);
    }
    // Items 6-10 and the markers of c itself are hidden already: only the
    // open category ever shows them.
    for (int o = 0; o < category_count(); ++o) {
        if (o == c) {
            continue;
        }
        for (int k = 1; k <= kSlots; ++k) {
            hide_marker(o, k, PanelEvent::Open);
        }
        for (int i = 1; i <= kItemsPerCategory; ++i) {
            hide_thumbnail(o, i, PanelEvent::Open, c);
        }
    }
}

// The arrows move, the counter steps and the sound plays even when no category is open; only the
// exchange of items depends on the check below.
void ItemPanel::page_forward() {
    if (next_arrow_ != nullptr) {
        next_arrow_->runAction(eng::act::moveTo(style_.arrow_time, design(style_.next_arrow_off)));
    }
    if (prev_arrow_ != nullptr) {
        prev_arrow_->runAction(eng::act::moveTo(style_.arrow_time, design(style_.prev_arrow_on)));
    }
    side_page_ += 1;
    play(style_.page_forward_sound);
    const int c = open_category_index();
    // A counter, not a page number: a second tap before the arrow has gone
    // raises it to 2 and switches nothing.
    if (c < 0 || side_page_ != 1) {
        return;
    }
    for (int i = kFreeItems + 1; i <= kItemsPerCategory; ++i) {
        show_thumbnail(c, i, PanelEvent::PageForward);
    }
    for (int k = 1; k <= kSlots; ++k) {
        show_marker(c, k);
    }
    for (int i = 1; i <= kFreeItems; ++i) {
        hide_thumbnail(c, i, PanelEvent::PageForward, -1);
    }
}

void ItemPanel::page_back() {
    if (prev_arrow_ != nullptr) {
        prev_arrow_->runAction(eng::act::moveTo(style_.arrow_time, design(style_.prev_arrow_off_back)));
    }
    if (next_arrow_ != nullptr) {
        next_arrow_->runAction(eng::act::moveTo(style_.arrow_time, design(style_.next_arrow_back)));
    }
    side_page_ -= 1;
    play(style_.page_back_sound);
    const int c = open_category_index();
    // Mirrors page_forward: after two taps forward the counter is 2, so the first tap back gives 1
    // and switches nothing, and the second gives 0 and brings items 1-5 back.
    if (c < 0 || side_page_ != 0) {
        return;
    }
    for (int i = 1; i <= kFreeItems; ++i) {
        show_thumbnail(c, i, PanelEvent::PageBack);
    }
    for (int i = kFreeItems + 1; i <= kItemsPerCategory; ++i) {
        hide_thumbnail(c, i, PanelEvent::PageBack, -1);
    }
    for (int k = 1; k <= kSlots; ++k) {
        hide_marker(c, k, PanelEvent::PageBack);
    }
}

void ItemPanel::select_item(int c, int i) {
    const ItemCategory& row = category(c);
    if (!row.select_debug_line.empty()) {
        eng::log::debug(kLogTag, "%.*s", static_cast<int>(row.select_debug_line.size()),
                        row.select_debug_line.data());
    }
    // Recorded before the lock is checked, so last_item also names a locked item that was tapped
    // but not applied.
    last_item_[idx(c)] = i;
    if (style_.praise_at_worn_sprite && nodes_[idx(c)].worn_sprite != nullptr) {
        // Taken at the tap and kept for finel_particle. The position is in screen units already,
        // so 321.9 is stored as 321 with no layout factor.
        const eng::Vec2 at = nodes_[idx(c)].worn_sprite->position();
        // Truncation toward zero, as an int conversion does.
        praise_point_ = {static_cast<int>(at.x), static_cast<int>(at.y)};
    }
    // Items 1-5 are applied whether or not the category is unlocked. Item 7 is applied only once
    // is_unlocked says so, and otherwise leads to the video request.
    if (!is_unlocked(c) && i > kFreeItems) {
        request_unlock(c, i);
    } else {
        apply_item(c, i);
    }
}

// The item number only reaches the log: the flag belongs to the whole category, and nothing is
// applied here.
void ItemPanel::request_unlock(int c, int i) {
    eng::log::debug(kLogTag, "videos%d", i);
    AdmobHelper::hint_rewarded();
    if (const UnlockEntry* unlock = category(c).unlock) {
        unlock->flag_in(state()).store(1);
    }
}

void ItemPanel::apply_item(int c, int i) {
    const ItemCategory& row = category(c);
    CategoryNodes& n = nodes_[idx(c)];
    full_screen_ad_step();
    play(style_.apply_sound);
    if (eng::Sprite* t = n.thumbnails[static_cast<std::size_t>(i)]) {
        // The catalogue's bounce factors are relative to the layout: with sx 1.2 and sy 0.8, m is
        // 1.0, and a factor of 0.5 gives scale 0.5. The thumbnail stays at the second scale after
        // the bounce.
        const float m = (sx_ + sy_) / 2.0f;
        t->runAction(eng::act::seq(eng::act::scaleTo(0.2, row.bounce_f1 * m),
                                   eng::act::scaleTo(0.2, row.bounce_f2 * m)));
    }
    if (n.worn_sprite != nullptr) {
        if (row.show_worn_on_apply) {
            n.worn_sprite->setVisible(true);
        }
        // Only the texture changes: the worn sprite keeps the size of its
        // first picture.
        n.worn_sprite->setTexture(item_picture(row.worn_pattern, i));
    }
    // The argument is ignored, so the praise starts at once and not after 0.1 seconds.
    finel_particle(0.1f);
}

void ItemPanel::finel_particle(float /*unused*/) {
    input_lockout(style_.praise_lockout);
    struct Praise {
        const char* line;
        const char* sound;
        const char* particle;
    };
    static constexpr std::array<Praise, 3> kPraise{{
        {"case1", "pretty.mp3", "like.plist"},
        {"case2", "ohwow.mp3", "ToolCompleteParticle.plist"},
        {"case3", "Perfect.mp3", "dress.plist"},
    }};
    // The remainder is 0, 1 or 2, so one draw picks a matching line, sound and particle.
    const Praise& p = kPraise[eng::random32() % kPraise.size()];
    eng::log::debug(kLogTag, "%s", p.line);
    eng::audio().playEffect(p.sound);
    auto particle = eng::ParticleSystem::create(p.particle);
    // Without a particle the lock-out and the sound have still happened, and praise_particle_
    // keeps its earlier value.
    if (!particle) {
        return;
    }
    // The recorded point is in screen units and is used as it is; the fixed point is a design
    // point and has to be scaled.
    const eng::Vec2 at = style_.praise_at_worn_sprite ? eng::Vec2{static_cast<float>(praise_point_[0]),
                                                                  static_cast<float>(praise_point_[1])}
                                                      : design(style_.praise_point);
    particle->setPosition(at);
    particle->setScale(sx_, sy_);
    praise_particle_ = game::add_named(screen_, std::move(particle), "praise_particle", style_.praise_z);
}

// show_marker does not ask whether the category is unlocked, so paging forward still starts its
// markers. Repeating this each frame is what sends them away again, and it also makes a new unlock
// visible without reopening the category.
void ItemPanel::lock_open(float /*unused*/) {
    for (int c = 0; c < category_count(); ++c) {
        if (!is_unlocked(c)) {
            continue;
        }
        for (int k = 1; k <= kSlots; ++k) {
            if (eng::Sprite* m = nodes_[idx(c)].lock_markers[static_cast<std::size_t>(k)]) {
                m->setPosition(style_.unlocked_marker_place);
            }
        }
    }
}

void ItemPanel::VideoADS_clicked() {
    play(style_.video_sound);
    AdmobHelper::showVideo();
    input_lockout(style_.video_lockout);
}

void ItemPanel::input_lockout(float seconds) {
    // Calling an empty std::function throws, so a panel built without a lock-out callback simply
    // does nothing here.
    if (lockout_) {
        lockout_(seconds);
    }
}

void ItemPanel::dump_state(Json& screen) const {
    Json& open = screen["category_open"];
    for (int c = 0; c < category_count(); ++c) {
        open[category(c).key] = category_open_[idx(c)];
    }
    screen["side_page"] = side_page_;
    Json& last = screen["last_item"];
    for (int c = 0; c < category_count(); ++c) {
        // 0 means that no item of this category has been tapped yet.
        last[category(c).key] = last_item_[idx(c)];
    }
    // Left out for a fixed praise point, because select_item then never writes praise_point_ and
    // it stays at 0, 0.
    if (style_.praise_at_worn_sprite) {
        screen["praise_point"] = Json::array({praise_point_[0], praise_point_[1]});
    }
}

} // namespace game
