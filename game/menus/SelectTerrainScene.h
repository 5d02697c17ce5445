#pragma once

#include "engine/scene/Layer.h"

namespace engine {
class LabelBMFont;
class Menu;
class Ref;
class Scene;
class Sprite;
}  // namespace engine
class CorvaneSoundMenuItemImage;

/// The area-selection screen: three area cards side by side, one of which leads to the track
/// selection of that area; the close button and the back key lead back to the main menu.
class SelectTerrainScene : public engine::Layer {
public:
    /// A new scene holding a new area-selection layer, or null when the layer cannot be built.
    static engine::Scene* scene();
    static SelectTerrainScene* create();
    bool init() override;
    ~SelectTerrainScene() override;
    /// Places and scales the cards, the title, the close button and the picture for the current
    /// visible size: at creation and again whenever it changes.
    void layOutScreen();
    void onEnter() override;
    void onExit() override;
    void keyBackClicked() override;

    /// Selects the sender's area (its tag) and goes to its tracks; ignored once a transition has started.
    void menuSelectLevelCallback(engine::Ref* sender);
    /// Back to the main menu; ignored once a transition has started.
    void menuMainMenuCallback(engine::Ref* sender);

    bool getIsBusy() const { return isBusy; }
    /// The card of area `index` (0 to 2), or null.
    CorvaneSoundMenuItemImage* getAreaButton(unsigned index) const;
    const engine::LabelBMFont* getTitle() const { return title; }

    static constexpr unsigned kAreaCount = 3;
    static constexpr float kTransitionSeconds = 0.15f;

private:
    void startTransition(engine::Scene* next);
    void visibleSizeChanged(engine::Ref*);

    bool isBusy = false;
    CorvaneSoundMenuItemImage* areaButtons[kAreaCount] = {};
    engine::Menu* areaMenu = nullptr;
    engine::LabelBMFont* title = nullptr;
    CorvaneSoundMenuItemImage* closeButton = nullptr;
    engine::Sprite* background = nullptr;
};
