/*
 * Turns touches into button presses. The menu's listener picks an item when a touch begins, moves
 * the selection as the finger slides, and on release runs the callback of the item still under it.
 * selectedItem_ carries the choice from one touch call to the next, and the item's own flag
 * decides which picture it shows.
 */
#include "engine/Menu.h"

#include "engine/Director.h"

namespace eng {

std::unique_ptr<MenuItem> MenuItem::create(const std::string& normalFile, const std::string& selectedFile,
                                           MenuCallback callback) {
    auto item = std::make_unique<MenuItem>();
    item->setAnchorPoint({0.5f, 0.5f});
    item->setNormalImage(normalFile);
    item->setSelectedImage(selectedFile);
    item->callback_ = std::move(callback);
    return item;
}

void MenuItem::setNormalImage(const std::string& file) {
    normalFile_ = file;
    normal_ = TextureCache::get().texture(file);
    // The normal picture alone sets the size, so a selected picture of another size is drawn
    // stretched into the same box.
    setContentSize(normal_->size);
}

void MenuItem::setSelectedImage(const std::string& file) {
    selectedFile_ = file;
    selectedTex_ = file.empty() ? nullptr : TextureCache::get().texture(file);
}

const Texture* MenuItem::shownTexture() const {
    return selected_ && selectedTex_ ? selectedTex_ : normal_;
}

void MenuItem::selected() {
    selected_ = true;
}
void MenuItem::unselected() {
    selected_ = false;
}

void MenuItem::activate() {
    if (enabled_ && callback_) {
        // Copy: the callback may replace itself.
        MenuCallback cb = callback_;
        cb(this);
    }
}

Menu::Menu() {
    setIgnoreAnchorForPosition(true);
    setAnchorPoint({0.5f, 0.5f});
    const Size vs = director().visibleSize();
    setContentSize(vs);
    // As the anchor is ignored, this puts the menu's lower-left corner mid-screen: with a visible
    // size of 576 x 768, an item at (0, 0) appears at (288, 384) if the parent sits at the origin.
    setPosition(vs.width / 2, vs.height / 2);
    TouchListener l;
    l.swallow = true;
    l.began = [this](const Touch& t) { return began(t); };
    l.moved = [this](const Touch& t) { moved(t); };
    l.ended = [this](const Touch& t) { ended(t); };
    l.cancelled = [this](const Touch& t) { cancelled(t); };
    setTouchListener(std::move(l));
}

std::unique_ptr<Menu> Menu::create() {
    return std::make_unique<Menu>();
}

std::unique_ptr<Menu> Menu::create(std::unique_ptr<MenuItem> item) {
    auto m = std::make_unique<Menu>();
    m->addChild(std::move(item));
    return m;
}

MenuItem* Menu::itemAt(Vec2 worldPoint) const {
    // Items' bounding boxes are in the menu's space, so the touch point must be brought there
    // first.
    const Vec2 local = convertToNodeSpace(worldPoint);
    const auto& kids = children();
    // The item drawn last is asked first.
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(it->get());
        if (item && item->isVisible() && item->isEnabled() && rectContainsPoint(item->boundingBox(), local)) {
            return item;
        }
    }
    return nullptr;
}

bool Menu::began(const Touch& t) {
    // While one touch holds an item, a second one is refused; it would otherwise overwrite the
    // selection.
    if (!enabled_ || !isVisibleInTree() || selectedItem_) {
        return false;
    }
    selectedItem_ = itemAt(t.location());
    if (!selectedItem_) {
        return false;
    }
    selectedItem_->selected();
    return true;
}

void Menu::moved(const Touch& t) {
    MenuItem* now = itemAt(t.location());
    if (now == selectedItem_) {
        return;
    }
    if (selectedItem_) {
        selectedItem_->unselected();
    }
    // Null once the finger slides off every item; sliding back, or onto another item, selects
    // again.
    selectedItem_ = now;
    if (selectedItem_) {
        selectedItem_->selected();
    }
}

void Menu::ended(const Touch& t) {
    MenuItem* item = selectedItem_;
    // Cleared before the callback runs, so code reached from activate() finds no selection left
    // over.
    selectedItem_ = nullptr;
    if (!item) {
        return;
    }
    item->unselected();
    // Only a touch that ends on the item it selected activates it.
    if (itemAt(t.location()) == item) {
        item->activate();
    }
}

void Menu::cancelled(const Touch&) {
    if (selectedItem_) {
        selectedItem_->unselected();
    }
    selectedItem_ = nullptr;
}

} // namespace eng
