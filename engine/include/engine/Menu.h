// Menus of image items.
//
// A menu claims and swallows a touch whose starting point lies in one of its
// items, provided the menu is enabled and visible, all its ancestors are
// visible, and the item is enabled and visible. The item shows its selected
// image while the finger is on it; when the touch ends on the selected item,
// its callback runs with the item as sender.
#pragma once

#include "engine/Node.h"
#include "engine/Texture.h"

#include <functional>
#include <memory>
#include <string>

namespace eng {

class MenuItem;
using MenuCallback = std::function<void(MenuItem* sender)>;

class MenuItem : public Node {
  public:
    // Anchor (0.5, 0.5); content size of the normal image.
    static std::unique_ptr<MenuItem> create(const std::string& normalFile, const std::string& selectedFile,
                                            MenuCallback callback);

    const char* typeName() const override { return "MenuItem"; }
    std::string pictureName() const override { return normalFile_; }
    void draw(Painter& painter, const Transform& world) const override;

    void setCallback(MenuCallback cb) { callback_ = std::move(cb); }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool e) { enabled_ = e; }
    bool isSelected() const { return selected_; }

    // The item takes the new normal image's size.
    void setNormalImage(const std::string& file);
    void setSelectedImage(const std::string& file);
    const std::string& normalImage() const { return normalFile_; }
    const std::string& selectedImage() const { return selectedFile_; }
    // The picture currently shown (selected image while selected).
    const Texture* shownTexture() const;

    void selected();
    void unselected();
    // Runs the callback with this item as sender.
    void activate();

  private:
    std::string normalFile_;
    std::string selectedFile_;
    const Texture* normal_ = nullptr;
    const Texture* selectedTex_ = nullptr;
    MenuCallback callback_;
    bool enabled_ = true;
    bool selected_ = false;
};

class Menu : public Node {
  public:
    // At the centre of the visible area, with the visible size.
    Menu();
    static std::unique_ptr<Menu> create();
    static std::unique_ptr<Menu> create(std::unique_ptr<MenuItem> item);

    const char* typeName() const override { return "Menu"; }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool e) { enabled_ = e; }

  private:
    MenuItem* itemAt(Vec2 worldPoint) const;
    bool began(const Touch& t);
    void moved(const Touch& t);
    void ended(const Touch& t);
    void cancelled(const Touch& t);

    bool enabled_ = true;
    MenuItem* selectedItem_ = nullptr;
};

} // namespace eng
