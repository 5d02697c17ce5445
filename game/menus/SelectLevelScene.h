#pragma once

#include <string>

#include "engine/base/Geometry.h"
#include "engine/scene/Layer.h"
#include "game/selection/RaceSelection.h"

namespace engine {
class Dictionary;
class LabelBMFont;
class Ref;
class Scene;
class Sprite;
}  // namespace engine
class CorvaneSoundMenuItemImage;

/// The track-selection screen: the ten tracks of the current area, those the player has unlocked
/// enabled, one of which starts the race. Its static members name the process-wide race selection
/// (kept in RaceSelection, which the race sees without seeing the menus).
class SelectLevelScene : public engine::Layer {
public:
    /// 0 "Canterbury", 1 "Spirit Mountain", 2 "Buffalo River". Not validated.
    static void setTerrainNumber(unsigned terrain) { RaceSelection::setTerrainNumber(terrain); }
    static unsigned getTerrainNumber() { return RaceSelection::getTerrainNumber(); }
    /// Track index 0 to 9 within the terrain (shown as index + 1). Not validated.
    static void setLevelNumber(unsigned level) { RaceSelection::setLevelNumber(level); }
    static unsigned getLevelNumber() { return RaceSelection::getLevelNumber(); }
    /// The current terrain's name; 3 and 4 give "", any other number "Canterbury".
    static std::string getTerrainName() { return RaceSelection::getTerrainName(); }

    /// A new scene holding a new track-selection layer, or null when the layer cannot be built.
    static engine::Scene* scene();
    static SelectLevelScene* create();
    bool init() override;
    ~SelectLevelScene() override;
    /// Places and scales the track buttons, the title, the close button and the picture for the
    /// current visible size: at creation and again whenever it changes.
    void layOutScreen();
    void onEnter() override;
    void onExit() override;
    void keyBackClicked() override;

    /// Starts the race on the sender's track (its tag); ignored once a transition has started.
    void menuPlayGameCallback(engine::Ref* sender);
    /// Back to the area selection; ignored once a transition has started.
    void menuBackButtonCallback(engine::Ref* sender);

    bool getIsBusy() const { return isBusy; }
    /// The button of track `index` (0 to 9), or null.
    CorvaneSoundMenuItemImage* getTrackButton(unsigned index) const;
    const engine::LabelBMFont* getTitle() const { return title; }
    /// Whether track `track` of terrain `terrain` is open by `progress` (may be null): track 0
    /// always, others when the progress holds their unlock key, whatever its value.
    static bool isTrackUnlocked(const engine::Dictionary* progress, unsigned terrain, unsigned track);

    static constexpr unsigned kTrackCount = 10;
    static constexpr float kTransitionSeconds = 0.15f;

private:
    void startTransition(engine::Scene* next);
    void visibleSizeChanged(engine::Ref*);

    bool isBusy = false;
    CorvaneSoundMenuItemImage* trackButtons[kTrackCount] = {};
    engine::Size unscaledButtonSize;
    engine::LabelBMFont* title = nullptr;
    CorvaneSoundMenuItemImage* closeButton = nullptr;
    engine::Sprite* background = nullptr;
};
