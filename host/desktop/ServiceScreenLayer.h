#pragma once

#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/scene/FocusSource.h"
#include "engine/scene/LayerColor.h"

namespace engine {
class LabelTTF;
class Menu;
class MenuItem;
class Ref;
class Touch;
}  // namespace engine

namespace host {

/// A screen of the desktop's game services laid over whatever the game shows (the records, the
/// achievements), standing in for the screens the online service draws on a phone. It dims the
/// scene, keeps every touch from it, and closes with its close button or the back key, which the
/// scene beneath does not hear while the screen is up; nor do the scene's buttons take the
/// keyboard's focus then.
class ServiceScreenLayer : public engine::LayerColor, public engine::FocusSource {
public:
    /// The screen's tag and z-order on the scene: above the game's own popovers.
    static constexpr int kTag = 7300;
    static constexpr int kZOrder = 10000;
    /// Before the game's menus (-128) and anything else of the scene; the close button before this.
    static constexpr int kTouchPriority = -1024;
    static constexpr const char* kFontName = "Arial";

    /// Lays `screen` over the running scene in place of a service screen already there. False when
    /// there is no screen or no running scene (a run without scenes, as in some tests).
    static bool showOnRunningScene(ServiceScreenLayer* screen);

    /// Takes the screen off its scene; the screen itself lives until the end of the frame, since
    /// its own close button may be what is calling.
    void close();
    engine::MenuItem* getCloseItem() const { return closeItem_; }
    engine::LabelTTF* getTitleLabel() const { return title_; }

    ~ServiceScreenLayer() override;
    /// Places every line and the close button for the window's size: each line as it is added,
    /// and all of them again whenever the visible size changes.
    void layOutScreen();

    /// Every touch is the screen's.
    bool onTouchBegan(engine::Touch* touch) override;
    void keyBackClicked() override;
    void onEnter() override;
    bool isFocusModal() const override { return true; }

protected:
    bool initScreen(const std::string& title, const std::string& summary);
    /// A label centred `top` points below the window's top edge, at `widthShare` of the window's
    /// width from its left edge (0.5: the middle), tagged; it keeps that place when the window changes.
    engine::LabelTTF* addLabel(const std::string& text, float fontSize, float widthShare, float top,
                               const engine::Color3B& colour, int tag = -1);

    static constexpr engine::Color3B kTextColour{235, 240, 250};
    static constexpr engine::Color3B kDimColour{130, 138, 150};
    static constexpr engine::Color3B kHighlightColour{255, 214, 92};

private:
    struct Placement {
        engine::LabelTTF* label;
        float widthShare;
        float top;
    };
    void place(const Placement& placement);
    void visibleSizeChanged(engine::Ref*);

    engine::MenuItem* closeItem_ = nullptr;
    engine::Menu* closeMenu_ = nullptr;
    engine::LabelTTF* title_ = nullptr;
    std::vector<Placement> placements_;
};

}  // namespace host
