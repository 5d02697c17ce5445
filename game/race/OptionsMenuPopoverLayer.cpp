/*
 * Builds an options panel from sprites and labels, lets touches or focus actions change three
 * slider values and one tilt-or-touch choice, and writes them to a plist on exit. Creation and
 * layout are separate steps: the create methods make the nodes once, and the layout methods place
 * them again on each change of visible size. Layout fills in the slider range and the button
 * rectangles that knob placement and hit testing read, so it has to run before the options are
 * read or a touch is handled. The values live in members, from which the knobs are placed, the
 * audio gains set and the file written.
 */
#include "game/race/OptionsMenuPopoverLayer.h"

#include <algorithm>
#include <cmath>

#include "engine/action/CompositeActions.h"
#include "engine/action/IntervalActions.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Log.h"
#include "engine/base/NotificationCenter.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/base/String.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/Touch.h"
#include "engine/scene/LabelBMFont.h"
#include "engine/scene/Sprite.h"
#include "game/audio/CorvaneGameAudio.h"
#include "game/data/CorvaneGameUtility.h"
#include "game/menus/MenuScreenParts.h"
#include "game/shell/CorvaneGameManager.h"

namespace {

constexpr const char* kClickSound = "buttonClick_1.wav";
constexpr uint8_t kPanelOpacity = 200;
// Multiplied by the popover unit at layout, as are the offsets there, so text grows with the rest
// of the panel.
constexpr float kLabelSize = 16;
constexpr int kLabelZOrder = 10;
const engine::Color3B kLabelColour(235, 245, 255);
constexpr float kIconScale = 0.8f;
// The turn to each side of upright, so a full swing from one side to the other covers 60 degrees.
constexpr float kIconRockDegrees = 30;
constexpr float kIconRockSeconds = 1;

// Fetched anew at each use and possibly null, so callers test it; without audio the panel still
// works, only silently.
CorvaneGameAudio* gameAudio() { return CorvaneGameManager::sharedManager()->getGameAudioPtr(); }

// A value from the options file for a slider. A number beyond 0..1 is held at the nearer end, as the
// audio and the HUD read it, so the knob shows what the player hears; a value that is no number at
// all (or a missing key) says nothing about the player's wish and takes the default.
float sliderValueFromOptions(const engine::Dictionary* options, const char* key) {
    if (!options->objectForKey(key)) {
        engine::log("OptionsMenuPopoverLayer: \"%s\" has no %s; using %.2f", OptionsMenuPopoverLayer::kOptionsFileName,
                    key, OptionsMenuPopoverLayer::kDefaultSliderValue);
        return OptionsMenuPopoverLayer::kDefaultSliderValue;
    }
    const float value = options->valueForKey(key)->floatValue();
    // Has to come before the clamp: comparisons with NaN are false, so the clamp would let it
    // through to the knob's position. An infinity also takes the default here instead of being
    // held at an end.
    if (!std::isfinite(value)) {
        engine::log("OptionsMenuPopoverLayer: %s in \"%s\" is not a number; using %.2f", key,
                    OptionsMenuPopoverLayer::kOptionsFileName, OptionsMenuPopoverLayer::kDefaultSliderValue);
        return OptionsMenuPopoverLayer::kDefaultSliderValue;
    }
    // For example, 1.4 becomes 1 and -0.2 becomes 0, which keeps the knob within its range.
    return std::clamp(value, 0.0f, 1.0f);
}

// A button whose picture is missing has an empty rectangle, which must not catch the corner point.
bool hits(const engine::Rect& area, const engine::Vec2& point) {
    return area.getMaxX() > area.getMinX() && area.containsPoint(point);
}

// The form in which a slider value is saved: 0.4567 is written as "0.46", so a reopened panel can
// show a knob up to half a hundredth away from where it was left.
engine::String* twoDecimals(float value) {
    return engine::String::create(CorvaneGameUtility::stringWithFormat("%.2f", static_cast<double>(value)));
}

}  // namespace

OptionsMenuPopoverLayer* OptionsMenuPopoverLayer::create() {
    return engine::createAutoreleased<OptionsMenuPopoverLayer>();
}

// The order matters. The nodes must exist before they are laid out, and the layout must set the
// slider range before readOptions places the knobs with it. Input is enabled last, when the values
// and rectangles are ready.
bool OptionsMenuPopoverLayer::init() {
    if (!Layer::init()) return false;
    createPanel();
    layOutPopover();
    readOptions();
    setTouchPriority(kTouchPriority);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    engine::NotificationCenter::getInstance()->addObserver(this, &OptionsMenuPopoverLayer::visibleSizeChanged,
                                                           engine::kEventVisibleSizeChanged);
    return true;
}

OptionsMenuPopoverLayer::~OptionsMenuPopoverLayer() {
    // The registration made in init refers to this object, so it has to end with it; a later size
    // change would otherwise call into a destroyed layer.
    engine::NotificationCenter::getInstance()->removeAllObservers(this);
}

void OptionsMenuPopoverLayer::visibleSizeChanged(engine::Ref*) { layOutPopover(); }

void OptionsMenuPopoverLayer::createPanel() {
    panel = CorvaneGameUtility::sprite("blankPanel.png");
    // layOutPopover divides by both dimensions, so a picture without a size is treated like a
    // missing one. From here on, a null panel means that one unit is one point.
    if (panel && panel->getContentSize().width > 0 && panel->getContentSize().height > 0) {
        panel->setOpacity(kPanelOpacity);
        addChild(panel, 0);
    } else {
        engine::log("OptionsMenuPopoverLayer: no \"blankPanel.png\"; laying out in plain points");
        panel = nullptr;
    }
    createSliders();
    createBalanceButtons();
    exitButton = CorvaneGameUtility::sprite("buttonX.png");
    if (exitButton) addChild(exitButton, 0);
}

void OptionsMenuPopoverLayer::layOutPopover() {
    engine::Director* director = engine::Director::getInstance();
    const engine::Size visible = director->getVisibleSize();
    const engine::Vec2 origin = director->getVisibleOrigin();

    // Set anew on every layout, so the result depends only on the current size and not on an
    // earlier unit.
    popoverUnit = 1;
    if (panel) {
        // Wider than 16:9 the unit follows the height instead, or the lower rows would leave the screen.
        popoverUnit = 0.5f * MenuScreenParts::layoutWidth() / panel->getContentSize().width;
        panel->setPosition(origin.x + 0.5f * visible.width, origin.y + 0.5f * visible.height);
        // The picture is stretched separately in x and y to cover the visible area, while the
        // controls use the single unit u and keep their proportions.
        panel->setScaleX(visible.width / panel->getContentSize().width);
        panel->setScaleY(visible.height / panel->getContentSize().height);
    }
    const float u = popoverUnit;
    // These three belong together: the range is the maximum less the minimum. They must be set
    // before layOutSliders, which places the knobs through them.
    sliderMinX = 40 * u;
    sliderMaxX = 240 * u;
    sliderRange = 200 * u;

    // The height from which both columns hang. With the origin at 0 and a visible height of 320,
    // top is 250.
    float top = 0.78125f * (origin.y + visible.height);
    if (top > visible.height) top = visible.height - 16 * u - 5;
    layOutSliders(top);
    layOutBalanceButtons(top);

    if (exitButton) {
        exitButton->setPosition(origin.x + visible.width - 25 * u, origin.y + visible.height - 25 * u);
        exitButton->setScale(u);
        // Measured after the position and scale are set, since touches and the focus target use
        // this stored rectangle rather than the sprite.
        exitButtonRect = CorvaneGameUtility::getRectForNode(exitButton);
    }
}

void OptionsMenuPopoverLayer::createSliders() {
    const char* titles[3] = {"Sound Effect Volume", "Music Volume", "Tilt Sensitivity"};
    // Pointers to the members let one loop fill them all. The order effect, music, tilt must match
    // the titles here and the arrays in layOutSliders, or a label would stand over the wrong
    // slider.
    engine::Sprite** bars[3] = {&effectBar, &musicBar, &tiltBar};
    engine::Sprite** knobs[3] = {&effectKnob, &musicKnob, &tiltKnob};
    for (int i = 0; i < 3; ++i) {
        sliderLabels[i] = CorvaneGameUtility::createLabelWithString(titles[i], kLabelSize);
        if (engine::LabelBMFont* label = sliderLabels[i]) {
            label->setAnchorPoint({0, 0});
            label->setColor(kLabelColour);
            addChild(label, kLabelZOrder);
        }
        engine::Sprite* bar = CorvaneGameUtility::sprite("sliderBar.png");
        if (bar) {
            // Anchored at the middle of its left edge, so the bar's position is its left end and
            // scaling extends it to the right.
            bar->setAnchorPoint({0, 0.5f});
            addChild(bar, 2);
        }
        engine::Sprite* knob = CorvaneGameUtility::sprite("sliderCircle.png");
        if (knob) addChild(knob, 5);
        *bars[i] = bar;
        *knobs[i] = knob;
    }
}

void OptionsMenuPopoverLayer::layOutSliders(float top) {
    const engine::Vec2 origin = engine::Director::getInstance()->getVisibleOrigin();
    const float u = popoverUnit;
    engine::Sprite* bars[3] = {effectBar, musicBar, tiltBar};
    engine::Sprite* knobs[3] = {effectKnob, musicKnob, tiltKnob};
    const float values[3] = {effectGainValue, musicGainValue, tiltSensitivityValue};
    for (int i = 0; i < 3; ++i) {
        // Rows are 70 units apart, with bar and knob 30 below their label. With u = 1, top = 250
        // and the origin at 0, the labels stand at 250, 180 and 110 and the bars at 220, 150 and
        // 80.
        const float labelY = origin.y + top - 70 * u * static_cast<float>(i);
        if (engine::LabelBMFont* label = sliderLabels[i]) {
            CorvaneGameUtility::setLabelSize(label, kLabelSize * u);
            label->setPosition(origin.x + 20 * u, labelY);
        }
        if (bars[i]) {
            bars[i]->setPosition(20 * u, labelY - 30 * u);
            bars[i]->setScale(0.5f * u);
        }
        if (knobs[i]) {
            // Gives the knob its height first, because placeKnob keeps the knob's own y when there
            // is no bar to take it from.
            knobs[i]->setPosition(sliderMinX, labelY - 30 * u);
            knobs[i]->setScale(0.5f * u);
            // Puts the knob back at its current value, so a size change while the panel is open
            // does not lose the setting.
            placeKnob(knobs[i], bars[i], values[i]);
        }
    }
}

void OptionsMenuPopoverLayer::createBalanceButtons() {
    const char* captions[3] = {"Balance Control", "Tilt", "Touch"};
    for (int i = 0; i < 3; ++i) {
        balanceLabels[i] = CorvaneGameUtility::createLabelWithString(captions[i], kLabelSize);
        if (engine::LabelBMFont* label = balanceLabels[i]) {
            // Anchored at the lower right, so captions of different lengths line up along the
            // right edge.
            label->setAnchorPoint({1, 0});
            label->setColor(kLabelColour);
            addChild(label, kLabelZOrder);
        }
    }

    auto makeButton = [this](const char* image) {
        engine::Sprite* sprite = CorvaneGameUtility::sprite(image);
        if (sprite) addChild(sprite, kLabelZOrder);
        return sprite;
    };
    auto icon = [](engine::Sprite* owner, int zOrder) {
        engine::Sprite* android = CorvaneGameUtility::sprite("android.png");
        // The cast gives both returns the same type, which the lambda's deduced return type
        // requires.
        if (!owner || !android) return static_cast<engine::Sprite*>(nullptr);
        // Placed in the owner's own coordinates and added as its child, so the icon follows the
        // button's position, scale and visibility without any layout of its own.
        android->setPosition(0.5f * owner->getContentSize().width, 0.5f * owner->getContentSize().height);
        android->setScale(kIconScale);
        owner->addChild(android, zOrder);
        return android;
    };

    // Each button is a pair of sprites laid on the same centre; showBalanceChoice shows one of the
    // pair and hides the other.
    tiltButtonNormal = makeButton("buttonWhiteNormal.png");
    tiltButtonSelected = makeButton("buttonWhiteSelected.png");
    touchButtonNormal = makeButton("buttonWhiteNormal.png");
    touchButtonSelected = makeButton("buttonWhiteSelected.png");

    // The phone on the tilt button rocks to show what tilting means; the touch button's phone stays
    // still under a pointing hand.
    for (engine::Sprite* sprite : {tiltButtonNormal, tiltButtonSelected}) {
        if (engine::Sprite* android = icon(sprite, 0)) {
            // The first second turns the icon from upright to 30 degrees; after that it swings
            // between -30 and 30, one second each way.
            android->runAction(engine::RepeatForever::create(
                engine::Sequence::create({engine::RotateTo::create(kIconRockSeconds, kIconRockDegrees),
                                          engine::RotateTo::create(kIconRockSeconds, -kIconRockDegrees)})));
        }
    }
    for (engine::Sprite* sprite : {touchButtonNormal, touchButtonSelected}) {
        // The icon is added before the check for the hand, so a missing hand picture still leaves
        // the phone on the button.
        icon(sprite, 5);
        engine::Sprite* hand = CorvaneGameUtility::sprite("hand.png");
        if (!sprite || !hand) continue;
        // The hand's upper left corner sits on the point set below, and its z-order of 10 draws it
        // over the phone at 5.
        hand->setAnchorPoint({0, 1});
        hand->setPosition(0.7f * sprite->getContentSize().width, 0.35f * sprite->getContentSize().height);
        sprite->addChild(hand, 10);
    }
}

void OptionsMenuPopoverLayer::layOutBalanceButtons(float top) {
    engine::Director* director = engine::Director::getInstance();
    const engine::Size visible = director->getVisibleSize();
    const engine::Vec2 origin = director->getVisibleOrigin();
    const float u = popoverUnit;
    const float right = origin.x + visible.width;
    // Drops below top for the heading and the two button captions. With u = 1, top = 250 and the
    // origin at 0, they stand at 250, 230 and 134, above button centres at 190 and 95.
    const float captionDrops[3] = {0, 20, 116};
    for (int i = 0; i < 3; ++i) {
        if (engine::LabelBMFont* label = balanceLabels[i]) {
            CorvaneGameUtility::setLabelSize(label, kLabelSize * u);
            label->setPosition(right - 20 * u, origin.y + top - captionDrops[i] * u);
        }
    }

    const engine::Vec2 tiltCentre(right - 80 * u, origin.y + top - 60 * u);
    const engine::Vec2 touchCentre(right - 80 * u, origin.y + top - 155 * u);
    const struct {
        engine::Sprite* sprite;
        engine::Vec2 centre;
    } buttons[] = {{tiltButtonNormal, tiltCentre},
                   {tiltButtonSelected, tiltCentre},
                   {touchButtonNormal, touchCentre},
                   {touchButtonSelected, touchCentre}};
    for (const auto& button : buttons) {
        if (!button.sprite) continue;
        button.sprite->setPosition(button.centre);
        button.sprite->setScale(0.65f * u);
    }
    // One rectangle serves both sprites of a pair, so hit testing does not depend on which of them
    // is showing.
    tiltButtonRect = CorvaneGameUtility::getRectForNode(tiltButtonNormal);
    touchButtonRect = CorvaneGameUtility::getRectForNode(touchButtonNormal);
}

void OptionsMenuPopoverLayer::readOptions() {
    effectGainValue = musicGainValue = tiltSensitivityValue = 0;
    isClosing = false;
    engine::Dictionary* options = CorvaneGameUtility::createCCDictionaryWithContentsOfFile(kOptionsFileName);
    if (options) {
        effectGainValue = sliderValueFromOptions(options, kOptionsSoundEffectGain);
        musicGainValue = sliderValueFromOptions(options, kOptionsMusicGain);
        tiltSensitivityValue = sliderValueFromOptions(options, kOptionsTiltSensitivity);
        // The gains are applied on opening too, so the sound agrees with the knobs before any
        // slider is touched.
        if (CorvaneGameAudio* audio = gameAudio()) {
            audio->setEffectGain(effectGainValue);
            audio->setMusicGain(musicGainValue);
        }
        // A missing key counts as tilt, whereas a missing file selects touch in the branch below.
        const bool touch =
            options->objectForKey(kTouchControlEnabled) && options->valueForKey(kTouchControlEnabled)->intValue() != 0;
        // Start from the other choice so that selecting it shows the buttons and plays the click.
        isTouchBalanceSelected = !touch;
        if (touch) {
            touchBalanceSelected();
        } else {
            tiltBalanceSelected();
        }
    } else {
        // Cleared first because touchBalanceSelected returns at once when touch is already
        // selected, which would leave both sprites of each button visible.
        isTouchBalanceSelected = false;
        touchBalanceSelected();
        effectGainValue = musicGainValue = tiltSensitivityValue = kDefaultSliderValue;
    }
    // The layout in init ran while the values were still 0, so the knobs have to be moved to what
    // was just read.
    placeKnob(effectKnob, effectBar, effectGainValue);
    placeKnob(musicKnob, musicBar, musicGainValue);
    placeKnob(tiltKnob, tiltBar, tiltSensitivityValue);
}

// Maps 0..1 onto the slider's range, the inverse of dragKnob: with u = 1, a value of 0.25 gives x
// = 40 + 0.25 * 200 = 90.
void OptionsMenuPopoverLayer::placeKnob(engine::Sprite* knob, const engine::Sprite* bar, float value) {
    if (!knob) return;
    knob->setPosition(sliderMinX + value * sliderRange, bar ? bar->getPositionY() : knob->getPositionY());
}

void OptionsMenuPopoverLayer::showBalanceChoice() {
    if (tiltButtonNormal) tiltButtonNormal->setVisible(isTouchBalanceSelected);
    if (tiltButtonSelected) tiltButtonSelected->setVisible(!isTouchBalanceSelected);
    if (touchButtonNormal) touchButtonNormal->setVisible(!isTouchBalanceSelected);
    if (touchButtonSelected) touchButtonSelected->setVisible(isTouchBalanceSelected);
}

// Answers from the sprites themselves, not from the flag. A missing normal sprite counts as
// hidden, while a missing selected sprite makes the answer false.
bool OptionsMenuPopoverLayer::isTiltButtonShowingSelected() const {
    return tiltButtonSelected && tiltButtonSelected->isVisible() &&
           !(tiltButtonNormal && tiltButtonNormal->isVisible());
}

bool OptionsMenuPopoverLayer::isTouchButtonShowingSelected() const {
    return touchButtonSelected && touchButtonSelected->isVisible() &&
           !(touchButtonNormal && touchButtonNormal->isVisible());
}

void OptionsMenuPopoverLayer::playClick() {
    if (CorvaneGameAudio* audio = gameAudio()) audio->playEffect(kClickSound);
}

void OptionsMenuPopoverLayer::tiltBalanceSelected() {
    // Touch moves arrive here repeatedly while a finger rests on the button; without this return
    // each of them would play the click again.
    if (!isTouchBalanceSelected) return;
    isTouchBalanceSelected = false;
    showBalanceChoice();
    playClick();
}

void OptionsMenuPopoverLayer::touchBalanceSelected() {
    if (isTouchBalanceSelected) return;
    isTouchBalanceSelected = true;
    showBalanceChoice();
    playClick();
}

// Changes `value` only when it returns true, so callers pass a change on to the audio only then.
// The knob must not be null.
bool OptionsMenuPopoverLayer::dragKnob(engine::Sprite* knob, float x, float& value) {
    // Both ends are excluded, yet they can still be saved through rounding: with u = 1, x = 239.5
    // gives 0.9975, which is written as "1.00". An x that is NaN fails the test as well.
    if (!(x > sliderMinX && x < sliderMaxX)) return false;
    knob->setPositionX(x);
    value = (x - sliderMinX) / sliderRange;
    return true;
}

// No slider is remembered between touches: each call picks the control anew from the location, so
// a finger that leaves one row and enters another begins to move the second slider.
void OptionsMenuPopoverLayer::updateSlidersWithTouchLocaiton(const engine::Vec2& location) {
    enum class Slider { Effect, Music, Tilt };
    const struct {
        engine::Sprite* area;
        Slider slider;
    } sliderAreas[] = {
        {effectKnob, Slider::Effect}, {musicKnob, Slider::Music}, {tiltKnob, Slider::Tilt},
        {effectBar, Slider::Effect},  {musicBar, Slider::Music},  {tiltBar, Slider::Tilt},
    };
    for (const auto& candidate : sliderAreas) {
        // Measured at each call because the knobs move with the touch; the balance buttons stay
        // put between layouts and use stored rectangles.
        if (!candidate.area || !CorvaneGameUtility::getRectForNode(candidate.area).containsPoint(location)) continue;
        switch (candidate.slider) {
            case Slider::Effect:
                // A touch on the bar can arrive without a knob to move, and dragKnob does not
                // check for null.
                if (effectKnob && dragKnob(effectKnob, location.x, effectGainValue)) {
                    if (CorvaneGameAudio* audio = gameAudio()) audio->setEffectGain(effectGainValue);
                }
                break;
            case Slider::Music:
                if (musicKnob && dragKnob(musicKnob, location.x, musicGainValue)) {
                    if (CorvaneGameAudio* audio = gameAudio()) audio->setMusicGain(musicGainValue);
                }
                break;
            case Slider::Tilt:
                // Nothing is applied while dragging; the new sensitivity stays in the member until
                // the exit saves it.
                if (tiltKnob) dragKnob(tiltKnob, location.x, tiltSensitivityValue);
                break;
        }
        // The first area hit ends the search even if dragKnob refused the position, so a single
        // touch cannot move two sliders or also press a balance button.
        return;
    }
    if (hits(touchButtonRect, location)) {
        touchBalanceSelected();
    } else if (hits(tiltButtonRect, location)) {
        tiltBalanceSelected();
    }
}

void OptionsMenuPopoverLayer::exitButtonTapped() {
    if (isClosing) return;
    // Built from the members alone with these four entries; nothing is carried over from the
    // existing file.
    engine::Dictionary* options = engine::Dictionary::create();
    options->setObject(twoDecimals(effectGainValue), kOptionsSoundEffectGain);
    options->setObject(twoDecimals(musicGainValue), kOptionsMusicGain);
    options->setObject(twoDecimals(tiltSensitivityValue), kOptionsTiltSensitivity);
    options->setObject(engine::String::create(isTouchBalanceSelected ? "1" : "0"), kTouchControlEnabled);
    // A file that is there but cannot be read is kept aside before it is replaced.
    const bool unreadable = !CorvaneGameUtility::createCCDictionaryWithContentsOfFile(kOptionsFileName);
    // If the unreadable file cannot be moved, the save is skipped so that the file is not
    // overwritten. The panel closes in either case.
    if (unreadable && !CorvaneGameUtility::moveUnreadableFileAside(kOptionsFileName, "OptionsMenuPopoverLayer")) {
        engine::log("OptionsMenuPopoverLayer: the options are not saved");
    } else if (!CorvaneGameUtility::saveDictionaryToFile(options, kOptionsFileName)) {
        engine::log("OptionsMenuPopoverLayer: could not write \"%s\"; the options are not saved", kOptionsFileName);
    }
    // Set before the manager is called, so that a second call finds the flag already set. The call
    // may drop the last reference to this layer, which is why the callers here hold one and no
    // member is used after it.
    isClosing = true;
    CorvaneGameManager::sharedManager()->showOptionsPopoverInActiveScene(false);
}

// Targets hold pointers to the rectangle members, so a new layout updates them in place, but they
// and the captured `this` are valid only while the layer lives. The sliders are not offered as
// targets.
void OptionsMenuPopoverLayer::appendFocusTargets(std::vector<engine::FocusTarget>& targets) {
    // Each balance button is drawn by whichever of its two sprites shows the choice.
    auto shown = [](engine::Sprite* selected, engine::Sprite* normal) -> engine::Node* {
        return selected && selected->isVisible() ? selected : normal;
    };
    if (engine::Node* tilt = shown(tiltButtonSelected, tiltButtonNormal)) {
        targets.push_back({&tiltButtonRect, tilt, [this] { tiltBalanceSelected(); }});
    }
    if (engine::Node* touch = shown(touchButtonSelected, touchButtonNormal)) {
        targets.push_back({&touchButtonRect, touch, [this] { touchBalanceSelected(); }});
    }
    if (exitButton) {
        targets.push_back({&exitButtonRect, exitButton, [this] {
                               // The exit takes this layer off the scene.
                               engine::RefPtr<OptionsMenuPopoverLayer> self(this);
                               exitButtonTapped();
                           }});
    }
}

bool OptionsMenuPopoverLayer::onTouchBegan(engine::Touch* touch) {
    const engine::Vec2 location = touch->getLocation();
    // The exit button takes this layer off the scene; it must outlive the rest of this touch.
    engine::RefPtr<OptionsMenuPopoverLayer> self(this);
    if (hits(exitButtonRect, location)) exitButtonTapped();
    updateSlidersWithTouchLocaiton(location);
    // Every touch is claimed, even one that hits no control: its moves then come to onTouchMoved,
    // and with swallowing on, it goes no further.
    return true;
}

void OptionsMenuPopoverLayer::onTouchMoved(engine::Touch* touch) {
    // The exit button is not tested here, so sliding onto it does not close the panel; it has to
    // be touched directly.
    updateSlidersWithTouchLocaiton(touch->getLocation());
}
