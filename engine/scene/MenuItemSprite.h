#pragma once

#include "engine/scene/MenuItem.h"

namespace engine {

/// A menu item drawn by up to three images (usually sprites), held as its children: the normal one,
/// shown while the item is neither selected nor disabled; the selected one, shown while the finger
/// is on it; the disabled one, shown while it is disabled. A missing selected or disabled image
/// leaves the normal one showing. The item's content size is that of the normal image. Children the
/// caller adds (icons, labels) are drawn over the images, and the item's colour and opacity cascade
/// to all of them.
class MenuItemSprite : public MenuItem {
public:
    /// An item without images; set them with the setters.
    static MenuItemSprite* create();
    /// Null when `normal` is null; `selected` and `disabled` may be null.
    static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled = nullptr, Callback callback = nullptr);
    bool init() override;
    bool init(Node* normal, Node* selected, Node* disabled, Callback callback);

    /// Each setter replaces the image it names (null removes it); the image becomes a child of the
    /// item, at its lower-left corner.
    void setNormalImage(Node* image);
    void setSelectedImage(Node* image);
    void setDisabledImage(Node* image);
    Node* getNormalImage() const { return normalImage_; }
    Node* getSelectedImage() const { return selectedImage_; }
    Node* getDisabledImage() const { return disabledImage_; }

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildren(bool cleanup = true) override;

    /// The images sit below every child the caller adds.
    static constexpr int kImageZOrder = -(1 << 30);

private:
    void replaceImage(Node*& slot, Node* image);
    void updateImagesVisibility();

    Node* normalImage_ = nullptr;
    Node* selectedImage_ = nullptr;
    Node* disabledImage_ = nullptr;
};

}  // namespace engine
