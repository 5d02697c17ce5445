// The desktop game in its real window, under SDL's offscreen video driver: SDL events pushed into
// the window's queue go through the window platform's key and button tables to the race's controls,
// its pause, its race menu and the background and foreground handlers.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "TestFileSystem.h"
#include "app/desktop/DesktopApplication.h"
#include "app/desktop/DesktopControls.h"
#include "engine/base/FileUtils.h"
#include "engine/base/NotificationCenter.h"
#include "engine/base/RefPtr.h"
#include "engine/platform/WindowPlatform.h"
#include "engine/render/TextureCache.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "game/menus/CorvaneSoundMenuItemImage.h"
#include "game/race/HudLayer.h"
#include "game/selection/RaceSelection.h"
#include "game/shell/CorvaneGameManager.h"

namespace {

/// The HUD controls the keys and the pad press.
enum class Control { Gas, Brake, Forward, Back };

// Gas and brake are separate flags, but forward and back are the two ends of one balance value.
// The 0.5 thresholds leave a band around zero where neither counts as pressed, so a released
// control reads as false for both.
bool isPressed(const HudLayer* hud, Control control) {
    switch (control) {
        case Control::Gas: return hud->getIsGasPressed();
        case Control::Brake: return hud->getIsBrakePressed();
        case Control::Forward: return hud->getBalanceInput() > 0.5f;
        case Control::Back: return hud->getBalanceInput() < -0.5f;
    }
    return false;
}

/// The desktop game, counting the platform's calls into it.
class CountingApplication : public DesktopApplication {
public:
    explicit CountingApplication(bool inRace) : DesktopApplication(inRace) {}
    // Counts first and then hands on to the real handler, so the tests see the game's own reaction
    // as well as the number of calls.
    void applicationDidEnterBackground() override {
        ++backgrounds;
        DesktopApplication::applicationDidEnterBackground();
    }
    void applicationWillEnterForeground() override {
        ++foregrounds;
        DesktopApplication::applicationWillEnterForeground();
    }
    int backgrounds = 0;
    int foregrounds = 0;
};

// Gives each test its own window, data folder and application, while the director, caches and
// selection are singletons that outlive a test and must be put back. A test calls start or
// startRace, pushes events, and then runs frames to have them handled.
class DesktopWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A window without a display: SDL draws it offscreen through EGL.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        // Clears what an earlier test in this process left in the shared director before a new
        // window is attached.
        engine::Director::getInstance()->reset();
        ASSERT_FALSE(dataFolder.path().empty());
        engine::FileUtils* files = engine::FileUtils::getInstance();
        files->setWritablePath(dataFolder.path());
        // The fixture tracks, then the game's artwork and level scripts, as the game finds them.
        files->setSearchPaths(
            {std::string(WINTROVALE_FIXTURES) + "/e2e", WINTROVALE_TEST_ARTWORK_DIR, WINTROVALE_ASSETS_DIR});
        // GTEST_SKIP returns from SetUp and the test body is not run, but TearDown still is, here
        // with no platform or application yet.
        if (!files->isFileExist(files->fullPathForFilename("bSmallNormal.png"))) {
            GTEST_SKIP() << "no generated artwork in " << WINTROVALE_TEST_ARTWORK_DIR << " (a build without assets)";
        }
        // The foreground handler asks for the remote configuration: let it be refused at once.
        CorvaneGameManager::setConfigServerUrl("http://127.0.0.1:9/config");
        // Chosen before the application starts, because the race takes its track from this shared
        // selection. TearDown sets both numbers back to 0.
        RaceSelection::setTerrainNumber(9);
        RaceSelection::setLevelNumber(0);
        engine::PlatformOptions options;
        options.windowSizeInPoints = {1280, 720};
        options.contentScaleFactor = 1;
        // Without a cap and with a fixed step, game time follows the number of frames and not the
        // machine's speed: 60 frames are one second of play, however fast they are drawn.
        options.uncapped = true;
        options.fixedFrameSeconds = 1.0f / 60.0f;
        // One call of run then ends after one drawn frame, which is what frames() counts on.
        options.maxFrames = 1;
        platform = std::make_unique<engine::WindowPlatform>();
        if (!platform->open(options)) {
            // Dropped at once, so TearDown finds a null pointer and not a platform that failed to
            // open.
            platform.reset();
            GTEST_SKIP() << "SDL's offscreen video driver gives no OpenGL ES 2.0 window on this machine";
        }
        DesktopControls::bind(platform->getInput());
    }

    // The order matters: the application and its scenes go first, then the cached frames and
    // textures, and the platform last, because deleting textures needs its OpenGL context.
    // Resetting a null pointer is harmless, so this also works after a skipped SetUp.
    void TearDown() override {
        application.reset();
        engine::Director::getInstance()->reset();
        // What the race loaded stays cached for the next one; the window's context goes now.
        engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
        engine::TextureCache::getInstance()->removeAllTextures();
        platform.reset();
        // The focus test's handler holds a reference to a local variable of the test body, which
        // is gone by now, so it must not stay registered.
        engine::NotificationCenter::getInstance()->removeAllObservers(observer.get());
        RaceSelection::setTerrainNumber(0);
        RaceSelection::setLevelNumber(0);
        engine::FileUtils::getInstance()->setSearchPaths({});
    }

    void start(bool inRace) {
        application = std::make_unique<CountingApplication>(inRace);
        // A fatal assertion in a helper leaves just the helper. Callers notice a failed launch by
        // what they check next, such as a null HUD.
        ASSERT_TRUE(application->applicationDidFinishLaunching());
        frames(2);
    }

    /// Starts the race on the fixture track and runs its countdown out.
    HudLayer* startRace() {
        start(true);
        HudLayer* hud = DesktopControls::runningRaceHud();
        // The limit of 400 frames is about 6.7 seconds of game time, so a countdown that never
        // ends gives null and not an endless loop. Callers must check for null before they use the
        // HUD.
        for (int i = 0; i < 400 && hud && !hud->getIsRaceStarted(); ++i) frames(1);
        return hud && hud->getIsRaceStarted() ? hud : nullptr;
    }

    void frames(int count) {
        for (int i = 0; i < count; ++i) platform->run();
    }

    // SDL_PushEvent returns 1 when the event was queued, 0 when a filter dropped it and a negative
    // number on an error, so just 1 will do.
    static void push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }

    static void pushKey(SDL_Keycode key, bool down) {
        SDL_Event event{};
        event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        // The key is given by its keycode and no scancode is set, so the window's key table has to
        // work from the keycode.
        event.key.keysym.sym = key;
        push(event);
    }

    /// A key pressed and let go, one frame each.
    void tapKey(SDL_Keycode key) {
        // The frame between press and release lets the game see the key held. With both events in
        // one frame, a control polled once per frame could miss the tap.
        pushKey(key, true);
        frames(1);
        pushKey(key, false);
        frames(1);
    }

    static void pushWindowEvent(SDL_WindowEventID what) {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = what;
        push(event);
    }

    /// The window goes out of sight: nothing is drawn until it is back, so the frame loop is ended
    /// by hand once the event has been handled.
    void leaveWindow(SDL_WindowEventID how) {
        pushWindowEvent(how);
        // Queued behind the window event, so that one is handled first. The frame limit can't end
        // the loop here because it counts drawn frames. The tests go on running frames on the same
        // platform afterwards.
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        push(quit);
        platform->run();
    }

    // Declared first and so destroyed last: the folder outlives the platform and application that
    // may still use it.
    TempDirectory dataFolder;
    std::unique_ptr<engine::WindowPlatform> platform;
    std::unique_ptr<CountingApplication> application;
    /// Observes the foreground notification.
    engine::RefPtr<engine::Node> observer{engine::Node::create()};
};

TEST_F(DesktopWindowTest, EachKeyOfTheTablePressesItsControlOnTheHudWhileHeld) {
    HudLayer* hud = startRace();
    ASSERT_NE(hud, nullptr);
    const struct {
        const char* what;
        SDL_Keycode key;
        Control control;
    } rows[] = {
        {"Right", SDLK_RIGHT, Control::Gas}, {"D", SDLK_d, Control::Gas},       {"Left", SDLK_LEFT, Control::Brake},
        {"A", SDLK_a, Control::Brake},       {"Up", SDLK_UP, Control::Forward}, {"W", SDLK_w, Control::Forward},
        {"Down", SDLK_DOWN, Control::Back},  {"S", SDLK_s, Control::Back},
    };
    auto pressed = [hud](Control control) { return isPressed(hud, control); };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        pushKey(row.key, true);
        frames(1);
        EXPECT_TRUE(pressed(row.control));
        // The other three controls must stay untouched, which catches a key bound to two controls
        // or to the wrong end of the balance.
        for (Control other : {Control::Gas, Control::Brake, Control::Forward, Control::Back}) {
            if (other != row.control) {
                EXPECT_FALSE(pressed(other));
            }
        }
        // The sprite may be absent, and then the look is not checked. Otherwise the gas button has
        // its held opacity in the Right and D rows and its normal one in the other six.
        if (engine::Sprite* gas = hud->getGasButtonSprite()) {
            EXPECT_EQ(gas->getOpacity(),
                      row.control == Control::Gas ? HudLayer::kHeldControlOpacity : HudLayer::kControlOpacity);
        }
        pushKey(row.key, false);
        frames(1);
        EXPECT_FALSE(pressed(row.control)) << "let go with the key";
    }
    EXPECT_FALSE(hud->getIsGamePaused()) << "driving keys never pause";
}

TEST_F(DesktopWindowTest, EscapeAndBackspacePauseAndResumeAndEnterPressesTheRaceMenusFocusedButton) {
    HudLayer* hud = startRace();
    ASSERT_NE(hud, nullptr);
    // The first tap pauses and the second resumes, so the race is running again when the next key
    // has its turn.
    for (SDL_Keycode back : {SDLK_ESCAPE, SDLK_BACKSPACE}) {
        SCOPED_TRACE(SDL_GetKeyName(back));
        tapKey(back);
        EXPECT_TRUE(hud->getIsGamePaused());
        EXPECT_TRUE(hud->getContinueButton()->isVisible()) << "the race menu shows";
        tapKey(back);
        EXPECT_FALSE(hud->getIsGamePaused());
    }
    // On the race menu the arrows move the focus: Left comes in on the rightmost button, continue.
    tapKey(SDLK_ESCAPE);
    tapKey(SDLK_LEFT);
    EXPECT_EQ(platform->getInput().getFocus().getFocusedNode(), hud->getContinueButton());
    // A driving key would show up as an active touch on the HUD, so zero proves that the arrow
    // went to the menu alone.
    EXPECT_EQ(platform->getInput().getActiveTouchCount(), 0u) << "on a menu Left is not the brake";
    tapKey(SDLK_LEFT);
    EXPECT_EQ(platform->getInput().getFocus().getFocusedNode(), hud->getMainMenuButton());
    // The second Left moved the focus to the main menu button. Right brings it back to continue,
    // otherwise Return would leave the race.
    tapKey(SDLK_RIGHT);
    tapKey(SDLK_RETURN);
    EXPECT_FALSE(hud->getIsGamePaused()) << "Return pressed continue";
    // The focus is checked after one more frame, which gives the input time to notice that the
    // menu has gone.
    frames(1);
    EXPECT_FALSE(platform->getInput().getFocus().hasFocus()) << "the focus went with the race menu";
}

TEST_F(DesktopWindowTest, RRestartsTheRaceWhileItRunsAndFromThePausedMenu) {
    HudLayer* hud = startRace();
    ASSERT_NE(hud, nullptr);
    // The first round restarts a running race, and the second pauses the new race before it
    // restarts that one.
    for (bool paused : {false, true}) {
        SCOPED_TRACE(paused ? "paused" : "racing");
        if (paused) tapKey(SDLK_ESCAPE);
        ASSERT_EQ(hud->getIsGamePaused(), paused);
        tapKey(SDLK_r);
        EXPECT_EQ(DesktopControls::runningRaceHud(), nullptr) << "the old race is leaving";
        // Twenty frames are a third of a second, comfortably more than the fade.
        frames(20);  // the 0.15 s cross-fade
        HudLayer* next = DesktopControls::runningRaceHud();
        ASSERT_NE(next, nullptr);
        EXPECT_FALSE(next->getIsRaceStarted()) << "a new race, counting down";
        EXPECT_FALSE(next->getIsGamePaused());
        // Runs the countdown out so that the next round begins in a started race, as the first one
        // did.
        for (int i = 0; i < 400 && !next->getIsRaceStarted(); ++i) frames(1);
        // The old HUD belongs to the race that was left, so the next round must work with the new
        // one.
        hud = next;
    }
}

TEST_F(DesktopWindowTest, LosingTheFocusPausesTheRaceWhichStaysPausedWhenTheFocusComesBack) {
    HudLayer* hud = startRace();
    ASSERT_NE(hud, nullptr);
    // Counts the foreground notifications through the fixture's observer, separately from the
    // application's own handler calls.
    int foregroundPosts = 0;
    engine::NotificationCenter::getInstance()->addObserver(
        observer.get(), [&foregroundPosts](engine::Ref*) { ++foregroundPosts; }, engine::kEventComeToForeground);
    for (SDL_WindowEventID how : {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_MINIMIZED}) {
        SCOPED_TRACE(how == SDL_WINDOWEVENT_FOCUS_LOST ? "focus lost" : "minimised");
        // Remembered for each round because the counters run on: the second round starts from the
        // first one's totals.
        const int backgrounds = application->backgrounds;
        const int foregrounds = application->foregrounds;
        leaveWindow(how);
        EXPECT_EQ(application->backgrounds, backgrounds + 1);
        EXPECT_TRUE(hud->getIsGamePaused()) << "paused as by the pause button";
        EXPECT_TRUE(hud->getContinueButton()->isVisible());
        EXPECT_FALSE(hud->getPauseButton()->isVisible());
        EXPECT_FALSE(engine::Director::getInstance()->isAnimating());

        // Each way out has its own way back: focus lost goes with focus gained, minimised with
        // restored.
        pushWindowEvent(how == SDL_WINDOWEVENT_FOCUS_LOST ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_RESTORED);
        frames(1);
        EXPECT_EQ(application->foregrounds, foregrounds + 1) << "the foreground handler ran";
        EXPECT_TRUE(engine::Director::getInstance()->isAnimating());
        EXPECT_TRUE(hud->getIsGamePaused()) << "it waits for the player";
        // Half a second of game time, enough to show that the race doesn't resume by itself a
        // little later.
        frames(30);
        EXPECT_TRUE(hud->getIsGamePaused());
        // The player continues with the keyboard.
        tapKey(SDLK_LEFT);
        // Left put the focus on continue, so Return resumes. The next round needs a running race
        // to pause.
        tapKey(SDLK_RETURN);
        EXPECT_FALSE(hud->getIsGamePaused());
    }
    // One notification for each of the two rounds: a handler that posted twice, or not at all,
    // would show here.
    EXPECT_EQ(foregroundPosts, 2);
}

TEST_F(DesktopWindowTest, OnTheMenusLosingTheFocusPausesNothingAndTheKeysWalkIntoARace) {
    start(false);
    leaveWindow(SDL_WINDOWEVENT_FOCUS_LOST);
    // This application is new and nothing has happened to it before, so the plain count can be
    // compared.
    EXPECT_EQ(application->backgrounds, 1);
    pushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    frames(1);
    EXPECT_EQ(application->foregrounds, 1);
    EXPECT_EQ(DesktopApplication::runningSceneName(), "MainMenu");
    // Down comes in on play, Return presses it; the first area, its first track.
    tapKey(SDLK_DOWN);
    tapKey(SDLK_RETURN);
    // A third of a second for the change of scene, since the name is read from the scene that is
    // then running.
    frames(20);
    EXPECT_EQ(DesktopApplication::runningSceneName(), "SelectTerrainScene");
    tapKey(SDLK_RIGHT);
    // Space has to press the focused item just as Return did on the main menu.
    tapKey(SDLK_SPACE);
    frames(20);
    EXPECT_EQ(DesktopApplication::runningSceneName(), "SelectLevelScene");
    // SetUp had chosen terrain 9, so a 0 here shows that pressing the area really wrote the
    // selection.
    EXPECT_EQ(RaceSelection::getTerrainNumber(), 0);
    tapKey(SDLK_ESCAPE);  // the back key leads back to the areas
    frames(20);
    EXPECT_EQ(DesktopApplication::runningSceneName(), "SelectTerrainScene");
}

TEST_F(DesktopWindowTest, AGamepadPluggedInDuringPlayDrivesWithItsButtonsAndPausesWithStart) {
    HudLayer* hud = startRace();
    ASSERT_NE(hud, nullptr);
    // Makes sure that the connection seen later comes from the virtual pad and not from a real one
    // on this machine.
    ASSERT_FALSE(platform->getInput().isGamepadConnected());
    // SDL hears a pad only while one of its windows has the keyboard's focus, which nothing gives
    // an offscreen window.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    // A pad SDL knows as a game controller, plugged in now.
    const int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                 SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(device, 0) << SDL_GetError();
    // Lets the platform receive SDL's device event and open the pad before it is asked about it.
    frames(2);
    if (!platform->getInput().isGamepadConnected()) {
        // Detached before the skip, because GTEST_SKIP returns at once and the pad would stay
        // attached for later tests.
        SDL_JoystickDetachVirtual(device);
        GTEST_SKIP() << "this SDL does not report a virtual pad as a game controller";
    }
    // The test's own handle, needed to set the virtual buttons and axes. SDL counts the openings
    // of a joystick, so closing this one leaves the platform's in place.
    SDL_Joystick* pad = SDL_JoystickOpen(device);
    ASSERT_NE(pad, nullptr);
    // The triggers rest let go (a virtual pad's raw axes start half way).
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERLEFT, SDL_JOYSTICK_AXIS_MIN);
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, SDL_JOYSTICK_AXIS_MIN);
    frames(1);
    // Sets the raw state and runs one frame, since SDL turns a virtual pad's state into events
    // when it next updates its joysticks.
    auto button = [&](SDL_GameControllerButton which, bool down) {
        SDL_JoystickSetVirtualButton(pad, which, down ? 1 : 0);
        frames(1);
    };
    // Goes from one end of the axis to the other, -32768 for let go and 32767 for pulled, so the
    // result doesn't hang on where the threshold lies.
    auto trigger = [&](SDL_GameControllerAxis which, bool down) {
        SDL_JoystickSetVirtualAxis(pad, which, down ? SDL_JOYSTICK_AXIS_MAX : SDL_JOYSTICK_AXIS_MIN);
        frames(1);
    };
    const struct {
        const char* what;
        SDL_GameControllerButton button;
        Control control;
    } rows[] = {
        {"south (A)", SDL_CONTROLLER_BUTTON_A, Control::Gas},
        {"D-pad right", SDL_CONTROLLER_BUTTON_DPAD_RIGHT, Control::Gas},
        {"D-pad left", SDL_CONTROLLER_BUTTON_DPAD_LEFT, Control::Brake},
        {"north (Y)", SDL_CONTROLLER_BUTTON_Y, Control::Forward},
        {"D-pad up", SDL_CONTROLLER_BUTTON_DPAD_UP, Control::Forward},
        {"west (X)", SDL_CONTROLLER_BUTTON_X, Control::Back},
        {"D-pad down", SDL_CONTROLLER_BUTTON_DPAD_DOWN, Control::Back},
    };
    auto pressed = [hud](Control control) { return isPressed(hud, control); };
    // Each button is let go before the next row, so two that share a control, such as A and D-pad
    // right, are proved one by one.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        button(row.button, true);
        EXPECT_TRUE(pressed(row.control));
        button(row.button, false);
        EXPECT_FALSE(pressed(row.control));
    }
    const struct {
        const char* what;
        SDL_GameControllerAxis trigger;
        Control control;
    } triggers[] = {{"right trigger", SDL_CONTROLLER_AXIS_TRIGGERRIGHT, Control::Gas},
                    {"left trigger", SDL_CONTROLLER_AXIS_TRIGGERLEFT, Control::Brake}};
    for (const auto& row : triggers) {
        SCOPED_TRACE(row.what);
        trigger(row.trigger, true);
        EXPECT_TRUE(pressed(row.control));
        trigger(row.trigger, false);
        EXPECT_FALSE(pressed(row.control));
    }
    // Start pauses; on the race menu the D-pad moves the focus and south presses it; B is the back key.
    button(SDL_CONTROLLER_BUTTON_START, true);
    button(SDL_CONTROLLER_BUTTON_START, false);
    EXPECT_TRUE(hud->getIsGamePaused());
    // In the race this button was the brake. With the menu showing it must move the focus, coming
    // in on continue as the Left key does.
    button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
    button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, false);
    EXPECT_EQ(platform->getInput().getFocus().getFocusedNode(), hud->getContinueButton());
    button(SDL_CONTROLLER_BUTTON_A, true);
    button(SDL_CONTROLLER_BUTTON_A, false);
    EXPECT_FALSE(hud->getIsGamePaused()) << "south pressed continue";
    // South is gas while racing, and the race resumes on this very press, so the press must be
    // used up by the menu.
    EXPECT_FALSE(hud->getIsGasPressed()) << "and was not the gas";
    // With no menu open the back key pauses, as Escape does on the keyboard.
    button(SDL_CONTROLLER_BUTTON_B, true);
    button(SDL_CONTROLLER_BUTTON_B, false);
    EXPECT_TRUE(hud->getIsGamePaused());

    SDL_JoystickClose(pad);
    SDL_JoystickDetachVirtual(device);
    // The removal reaches the platform as an event, so it needs frames to be handled before the
    // connection is checked. The paused race doesn't stop that.
    frames(2);
    EXPECT_FALSE(platform->getInput().isGamepadConnected()) << "unplugged";
}

}  // namespace
