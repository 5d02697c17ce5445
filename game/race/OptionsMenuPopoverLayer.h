#pragma once

#include <vector>

#include "engine/base/Geometry.h"
#include "engine/scene/FocusSource.h"
#include "engine/scene/Layer.h"

namespace engine {
class LabelBMFont;
class Ref;
class Sprite;
class Touch;
}  // namespace engine

/// The full-screen modal panel of the player's options (volumes, tilt sensitivity, tilt or touch
/// balance). The game manager adds it to the running scene and takes it away again
/// (CorvaneGameManager::showOptionsPopoverInActiveScene). The exit button saves the options file;
/// the volumes reach the audio at once while their sliders are dragged. Its tilt, touch and exit
/// buttons take the keyboard's focus, and nothing beneath the panel does while it is shown.
class OptionsMenuPopoverLayer : public engine::Layer, public engine::FocusSource {
public:
    static OptionsMenuPopoverLayer* create();
    bool init() override;
    ~OptionsMenuPopoverLayer() override;
    /// Places and scales the panel, the sliders (knobs at their values), the balance buttons and the
    /// exit button for the current visible size: at creation and again whenever it changes.
    void layOutPopover();

    static constexpr const char* kOptionsFileName = "optionsConfig.plist";
    static constexpr const char* kOptionsSoundEffectGain = "kOptionsSoundEffectGain";
    static constexpr const char* kOptionsMusicGain = "kOptionsMusicGain";
    static constexpr const char* kOptionsTiltSensitivity = "kOptionsTiltSensitivity";
    static constexpr const char* kTouchControlEnabled = "kTouchControlEnabled";
    /// Every slider's value without an options file, and for a value that is not a number.
    static constexpr float kDefaultSliderValue = 0.5f;
    /// Ahead of the menus (-128) and the HUD, so the panel keeps every touch while it is shown.
    static constexpr int kTouchPriority = -200;

    /// Selects balance by tilting and plays the click; nothing when tilt is already selected.
    void tiltBalanceSelected();
    /// Selects balance by the touch buttons and plays the click; nothing when already selected.
    void touchBalanceSelected();
    /// Moves the slider under `location` (screen points) or picks the balance button there.
    void updateSlidersWithTouchLocaiton(const engine::Vec2& location);
    /// Saves the options file and closes the popover; only the first call does anything.
    void exitButtonTapped();

    void appendFocusTargets(std::vector<engine::FocusTarget>& targets) override;
    bool isFocusModal() const override { return true; }

    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchMoved(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch*) override {}
    void onTouchCancelled(engine::Touch*) override {}

    /// Slider values, 0 to 1.
    float getEffectGainValue() const { return effectGainValue; }
    float getMusicGainValue() const { return musicGainValue; }
    float getTiltSensitivityValue() const { return tiltSensitivityValue; }
    bool getIsTouchBalanceSelected() const { return isTouchBalanceSelected; }
    bool getIsClosing() const { return isClosing; }
    /// The layout unit in points: half the visible width over the panel image's width.
    float getPopoverUnit() const { return popoverUnit; }
    /// The x of value 0 and of value 1, in points.
    float getSliderMinX() const { return sliderMinX; }
    float getSliderMaxX() const { return sliderMaxX; }
    engine::Sprite* getEffectKnob() const { return effectKnob; }
    engine::Sprite* getMusicKnob() const { return musicKnob; }
    engine::Sprite* getTiltKnob() const { return tiltKnob; }
    engine::Sprite* getEffectBar() const { return effectBar; }
    engine::Sprite* getMusicBar() const { return musicBar; }
    engine::Sprite* getTiltBar() const { return tiltBar; }
    const engine::Rect& getTiltButtonRect() const { return tiltButtonRect; }
    const engine::Rect& getTouchButtonRect() const { return touchButtonRect; }
    const engine::Rect& getExitButtonRect() const { return exitButtonRect; }
    /// Which sprite of each balance button shows.
    bool isTiltButtonShowingSelected() const;
    bool isTouchButtonShowingSelected() const;

private:
    void visibleSizeChanged(engine::Ref*);
    void createPanel();
    void createSliders();
    void layOutSliders(float top);
    void createBalanceButtons();
    void layOutBalanceButtons(float top);
    void readOptions();
    void showBalanceChoice();
    void placeKnob(engine::Sprite* knob, const engine::Sprite* bar, float value);
    /// Moves `knob` to the touch and returns true when x lies strictly inside the slider's range.
    bool dragKnob(engine::Sprite* knob, float x, float& value);
    void playClick();

    float effectGainValue = 0;
    float musicGainValue = 0;
    float tiltSensitivityValue = 0;
    bool isTouchBalanceSelected = false;
    bool isClosing = false;

    engine::Rect tiltButtonRect;
    engine::Rect touchButtonRect;
    engine::Rect exitButtonRect;

    engine::Sprite* panel = nullptr;
    engine::Sprite* exitButton = nullptr;
    engine::LabelBMFont* sliderLabels[3] = {nullptr, nullptr, nullptr};
    engine::LabelBMFont* balanceLabels[3] = {nullptr, nullptr, nullptr};
    engine::Sprite* effectBar = nullptr;
    engine::Sprite* musicBar = nullptr;
    engine::Sprite* tiltBar = nullptr;
    engine::Sprite* effectKnob = nullptr;
    engine::Sprite* musicKnob = nullptr;
    engine::Sprite* tiltKnob = nullptr;
    engine::Sprite* tiltButtonNormal = nullptr;
    engine::Sprite* tiltButtonSelected = nullptr;
    engine::Sprite* touchButtonNormal = nullptr;
    engine::Sprite* touchButtonSelected = nullptr;

    float popoverUnit = 1;
    float sliderMinX = 40;
    float sliderMaxX = 240;
    float sliderRange = 200;
};
