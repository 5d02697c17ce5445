#pragma once

#include "engine/base/Geometry.h"
#include "engine/scene/Layer.h"

namespace engine {
class LabelBMFont;
class Menu;
class Ref;
class Scene;
class Sprite;
}  // namespace engine
class CorvaneSoundMenuItemImage;

/// The first screen and the one every other returns to: a column of four buttons on the right
/// (play, settings, high scores, achievements), a more-games button mirrored on the left, the
/// game's title and a full-screen picture.
class MainMenu : public engine::Layer {
public:
    /// A new scene holding a new main-menu layer, or null when the layer cannot be built.
    static engine::Scene* scene();
    static MainMenu* create();
    bool init() override;
    ~MainMenu() override;
    void onEnterTransitionDidFinish() override;
    /// Places and scales the buttons, the title and the picture for the current visible size: at
    /// creation and again whenever it changes.
    void layOutMenu();

    /// To the area selection; ignored once a transition has started.
    void menuPlayCallback(engine::Ref* sender);
    /// Opens the options popover, unless play has started a transition.
    void menuSettingsCallback(engine::Ref* sender);
    void menuHighScoresCallback(engine::Ref* sender);
    void menuAchievementsCallback(engine::Ref* sender);
    /// Has the host open the more-games address.
    void menuMoreCallback(engine::Ref* sender);

    bool getIsBusy() const { return isBusy; }
    CorvaneSoundMenuItemImage* getPlayButton() const { return playButton; }
    CorvaneSoundMenuItemImage* getSettingsButton() const { return settingsButton; }
    CorvaneSoundMenuItemImage* getHighScoresButton() const { return highScoresButton; }
    CorvaneSoundMenuItemImage* getAchievementsButton() const { return achievementsButton; }
    CorvaneSoundMenuItemImage* getMoreButton() const { return moreButton; }
    engine::Menu* getPlayMenu() const { return playMenu; }
    engine::Menu* getMoreMenu() const { return moreMenu; }
    engine::LabelBMFont* getTitleLabel() const { return titleLabel; }

    /// The scale of every main-menu button: the visible height x 0.4 / 400, set by each new menu.
    static float menuScale;
    /// Where the last menu put its play column; the more-games button mirrors it.
    static engine::Vec2 playMenuPostition;

    static constexpr float kTransitionSeconds = 0.15f;
    static constexpr const char* kTitle = "Wintrovale";

private:
    void visibleSizeChanged(engine::Ref*);
    void setupPlayMenu();
    void setupMoreMenu();
    CorvaneSoundMenuItemImage* createButton(const char* icon, void (MainMenu::*callback)(engine::Ref*));

    bool isBusy = false;
    CorvaneSoundMenuItemImage* playButton = nullptr;
    CorvaneSoundMenuItemImage* settingsButton = nullptr;
    CorvaneSoundMenuItemImage* highScoresButton = nullptr;
    CorvaneSoundMenuItemImage* achievementsButton = nullptr;
    CorvaneSoundMenuItemImage* moreButton = nullptr;
    engine::Menu* playMenu = nullptr;
    engine::Menu* moreMenu = nullptr;
    engine::LabelBMFont* titleLabel = nullptr;
    engine::Sprite* background = nullptr;
};
