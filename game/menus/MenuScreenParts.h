#pragma once

#include <string>

#include "engine/base/Geometry.h"
#include "engine/scene/MenuItem.h"

namespace engine {
class LabelBMFont;
class Node;
class Sprite;
}  // namespace engine
class CorvaneSoundMenuItemImage;

/// The pieces the selection screens and the main menu share: the bitmap font by content scale, the
/// title, the close button in the top-right corner and full-screen pictures.
class MenuScreenParts {
public:
    /// "corvaneFont-hd.fnt" above content scale 1.99, otherwise "corvaneFont.fnt".
    static std::string bitmapFontName();
    /// A title label in the bitmap font at 60 % of the screen's width, at (W x 0.5 + ox,
    /// (H - k x label height x heightShare) x 0.9) where k is its scale, added at z-order 1. Null
    /// (nothing added) when the font cannot be loaded.
    static engine::LabelBMFont* addTitle(engine::Node* layer, const std::string& text, float heightShare);
    /// Scales and places a title of addTitle for the current visible size (null: nothing).
    static void layOutTitle(engine::LabelBMFont* title, float heightShare);
    /// The "buttonX.png" button at the top-right corner, scaled by H / 400 (growing 20 % while
    /// pressed), in a menu of its own at z-order 1.
    static CorvaneSoundMenuItemImage* addCloseButton(engine::Node* layer, engine::MenuItem::Callback callback);
    /// Scales and places a close button of addCloseButton for the current visible size (null: nothing).
    static void layOutCloseButton(CorvaneSoundMenuItemImage* button);
    template <class T>
    static CorvaneSoundMenuItemImage* addCloseButton(engine::Node* layer, T* target,
                                                     void (T::*selector)(engine::Ref*)) {
        return addCloseButton(layer, [target, selector](engine::Ref* sender) { (target->*selector)(sender); });
    }
    /// Centres the picture on the visible screen and scales it in x and y to cover it exactly.
    static void fillScreen(engine::Sprite* picture, const engine::Size& visibleSize, const engine::Vec2& origin);
    /// The visible screen's height divided by 400: the unit of the screens' buttons.
    static float buttonUnit();
    /// The width the menus size their cards, titles and panels by: the visible width, but no more
    /// than 16:9 of the visible height, so a wider window keeps everything on screen and apart.
    static float layoutWidth();
};
