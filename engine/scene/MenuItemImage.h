#pragma once

#include <string>

#include "engine/scene/MenuItemSprite.h"

namespace engine {

class SpriteFrame;

/// A MenuItemSprite whose images are sprites made from image files or sprite frames.
class MenuItemImage : public MenuItemSprite {
public:
    /// An item without images; set them with the setters.
    static MenuItemImage* create();
    /// Images are resource names; an empty name means no such image. Null (with a log line) when the
    /// normal image cannot be loaded; a selected or disabled image that cannot be loaded is logged
    /// and left out.
    static MenuItemImage* create(const std::string& normalImage, const std::string& selectedImage,
                                 Callback callback = nullptr);
    static MenuItemImage* create(const std::string& normalImage, const std::string& selectedImage,
                                 const std::string& disabledImage, Callback callback = nullptr);
    /// The same with names of the sprite-frame cache's frames.
    static MenuItemImage* createWithSpriteFrameNames(const std::string& normalFrame, const std::string& selectedFrame,
                                                     const std::string& disabledFrame = std::string(),
                                                     Callback callback = nullptr);
    bool init() override;
    bool init(const std::string& normalImage, const std::string& selectedImage, const std::string& disabledImage,
              Callback callback);

    /// Each setter shows the frame as a new sprite (null removes the image).
    void setNormalSpriteFrame(SpriteFrame* frame);
    void setSelectedSpriteFrame(SpriteFrame* frame);
    void setDisabledSpriteFrame(SpriteFrame* frame);
};

}  // namespace engine
