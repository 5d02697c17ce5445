/*
 * Runs the main menu, area and track screens under a real director, with generated pictures of
 * known size, and checks layout, navigation and track locks. Expected positions are worked out
 * from the same size constants that the pictures are written with. Navigation tests start a
 * cross-fade, press again while it runs, and then let it finish to see where the game lands. The
 * terrain and level numbers, the main menu's scale and column position, and the game manager are
 * shared by all screens, so tests set or restore what they depend on. Loops that build several
 * screens reset the director before each one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LayoutSnapshot.h"
#include "engine/base/Dictionary.h"
#include "engine/base/String.h"
#include "engine/render/PixelBuffer.h"
#include "engine/runtime/DeviceDispatchers.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/TransitionCrossFade.h"
#include "engine/scene/LabelBMFont.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "game/audio/CorvaneGameAudio.h"
#include "game/data/CorvaneGameUtility.h"
#include "game/menus/CorvaneSoundMenuItemImage.h"
#include "game/menus/MainMenu.h"
#include "game/menus/SelectLevelScene.h"
#include "game/menus/SelectTerrainScene.h"
#include "game/race/GamePlayScene.h"
#include "game/shell/CorvaneGameManager.h"
#include "race/HudTestSupport.h"

namespace {

// Sizes in picture pixels before any scaling. They go into the files and into the expected
// positions, so changing one here changes both sides together.
constexpr float kSmallButtonWidth = 120, kSmallButtonHeight = 100;
constexpr float kCardWidth = 150, kCardHeight = 120;
constexpr float kCloseSize = 24;

// Returns void because ASSERT_TRUE needs that. A failure ends this helper but not its caller, so
// the test carries on without the picture.
void writePicture(const std::string& path, float width, float height) {
    engine::PixelBuffer pixels;
    pixels.width = static_cast<int>(width);
    pixels.height = static_cast<int>(height);
    pixels.rgba.assign(static_cast<size_t>(pixels.width) * pixels.height * 4, 255);
    ASSERT_TRUE(pixels.writePng(path)) << path;
}

/// The layer of the scene the director runs or is fading to, as a T, or null.
template <class T>
T* layerOf(engine::Scene* scene) {
    // A transition holds the screen it is bringing in, so that one is looked at instead. The
    // screen's layer is expected to be the first child; a layer of another type gives null.
    if (auto* fade = dynamic_cast<engine::TransitionScene*>(scene)) scene = fade->getInScene();
    if (!scene || scene->getChildren().empty()) return nullptr;
    return dynamic_cast<T*>(scene->getChildren().front());
}

}  // namespace

/// The menu screens on a running scene, with stand-in pictures of known sizes.
class MenuScreensTest : public HudTest {
protected:
    void SetUp() override {
        HudTest::SetUp();
        // The artwork goes in first and the pictures of known size after it, all before any screen
        // is built. The names are appended straight to the folder, so its path has to end in a
        // separator.
        installArtwork();
        const std::string folder = files.resources();
        for (const char* name : {"bSmallNormal.png", "bSmallSelected.png", "bSmallDisabled.png"}) {
            writePicture(folder + name, kSmallButtonWidth, kSmallButtonHeight);
        }
        for (const char* name : {"play.png", "configure.png", "highScores.png", "achievements.png"}) {
            writePicture(folder + name, 40, 40);
        }
        for (const char* name : {"t1.png", "t2.png", "t3.png"}) writePicture(folder + name, kCardWidth, kCardHeight);
        writePicture(folder + "buttonX.png", kCloseSize, kCloseSize);
        for (const char* name : {"menuBackground1024x768.jpg", "selectT1.jpg", "selectT2.jpg", "selectT3.jpg"}) {
            // PNG bytes under the JPEG name: the image reader goes by the content.
            writePicture(folder + name, 64, 48);
        }
    }

    /// Runs `scene` as the only scene, entered and on screen.
    template <class T>
    T* show(engine::Scene* screen) {
        // This method returns a value, so it can't use ASSERT. It records the failure and hands
        // back null, which callers check for themselves.
        EXPECT_NE(screen, nullptr);
        if (!screen) return nullptr;
        director()->runWithScene(screen);
        driver.step();
        return layerOf<T>(screen);
    }

    // Twice the 0.15 s that a cross-fade lasts, so the incoming scene is surely the running one
    // afterwards.
    void finishTransition() { runSeconds(0.3f); }
    void pressBackKey() { director()->getKeypadDispatcher()->dispatchBackClicked(); }
    void writeProgress(const std::string& bytes) {
        ASSERT_TRUE(TestFiles::writeFile(files.writable() + RaceSelection::kLevelProgressSavePlistName, bytes));
    }
    // A node's position is given in its parent's space, so the parent does the conversion. The
    // node must therefore have a parent.
    static engine::Vec2 worldCentre(const engine::Node* node) {
        return node->getParent()->convertToWorldSpace(node->getPosition());
    }
};

TEST_F(MenuScreensTest, MainMenuButtonsScaleWithTheScreenHeight) {
    setScreen(800, 480);
    MainMenu* menu = show<MainMenu>(MainMenu::scene());
    ASSERT_NE(menu, nullptr);
    EXPECT_FLOAT_EQ(MainMenu::menuScale, 0.48f);
    for (CorvaneSoundMenuItemImage* button :
         {menu->getPlayButton(), menu->getSettingsButton(), menu->getHighScoresButton(), menu->getAchievementsButton(),
          menu->getMoreButton()}) {
        ASSERT_NE(button, nullptr);
        EXPECT_FLOAT_EQ(button->getScale(), 0.48f);
    }
    // The column on the right, centred vertically; more games its mirror on the left.
    const engine::Vec2 column = menu->getPlayMenu()->getPosition();
    // 800 - 0.48 * 120 / 2 - 10 = 761.2: half a scaled button plus a 10-point margin in from the
    // right edge. The mirrored menu on the left then stands at 38.8.
    EXPECT_NEAR(column.x, 800 - 0.48f * kSmallButtonWidth * 0.5f - 10, 1e-3f);
    EXPECT_NEAR(column.y, 240, 1e-3f);
    EXPECT_NEAR(menu->getMoreMenu()->getPositionX(), 800 - column.x, 1e-3f);
    EXPECT_NEAR(menu->getMoreMenu()->getPositionY(), column.y, 1e-3f);
    // Top to bottom: play, settings, high scores, achievements, with no gap.
    const float step = kSmallButtonHeight * 0.48f;
    EXPECT_NEAR(menu->getPlayButton()->getPositionY() - menu->getSettingsButton()->getPositionY(), step, 1e-3f);
    EXPECT_NEAR(menu->getHighScoresButton()->getPositionY() - menu->getAchievementsButton()->getPositionY(), step,
                1e-3f);
    ASSERT_NE(menu->getTitleLabel(), nullptr);
    EXPECT_EQ(menu->getTitleLabel()->getString(), MainMenu::kTitle);
    // The title stays clear of the button column on the right and of the screen's left edge.
    const engine::LabelBMFont* title = menu->getTitleLabel();
    // The content size leaves out the label's own scale, so it is multiplied in. The anchor then
    // tells how much of that width lies left of the position.
    const float titleWidth = title->getContentSize().width * title->getScale();
    const float titleLeft = title->getPositionX() - titleWidth * title->getAnchorPoint().x;
    const float columnLeft = column.x - 0.48f * kSmallButtonWidth * 0.5f;
    // More than 400 points, so a title shrunk to almost nothing can't pass the clearance checks
    // below.
    EXPECT_GT(titleWidth, 800 * 0.5f);
    EXPECT_GE(titleLeft, 0.0f);
    EXPECT_LE(titleLeft + titleWidth, columnLeft);
}

TEST_F(MenuScreensTest, MainMenuPlaysOnceAndThenIgnoresPlayAndSettings) {
    MainMenu* menu = show<MainMenu>(MainMenu::scene());
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(menu->getIsBusy());
    // The first press is a real tap. The later ones call the callbacks directly, which shows that
    // the screen itself refuses them while busy, whatever the menu does with touches.
    tap(worldCentre(menu->getPlayButton()));
    EXPECT_TRUE(menu->getIsBusy());
    auto* fade = dynamic_cast<engine::TransitionCrossFade*>(director()->getNextScene());
    ASSERT_NE(fade, nullptr);
    EXPECT_FLOAT_EQ(fade->getDuration(), 0.15f);
    EXPECT_NE(layerOf<SelectTerrainScene>(fade), nullptr);

    menu->menuPlayCallback(nullptr);
    // The same pointer means the queued transition was not replaced by a new one.
    EXPECT_EQ(director()->getNextScene(), fade) << "a second play during the cross-fade starts nothing";
    menu->menuSettingsCallback(nullptr);
    EXPECT_FALSE(CorvaneGameManager::sharedManager()->getIsOptionsPopoverShowing());
    finishTransition();
    EXPECT_NE(layerOf<SelectTerrainScene>(director()->getRunningScene()), nullptr);
}

TEST_F(MenuScreensTest, MainMenuSettingsOpenTheOptionsPopover) {
    MainMenu* menu = show<MainMenu>(MainMenu::scene());
    ASSERT_NE(menu, nullptr);
    tap(worldCentre(menu->getSettingsButton()));
    EXPECT_TRUE(CorvaneGameManager::sharedManager()->getIsOptionsPopoverShowing());
    EXPECT_FALSE(menu->getIsBusy());
    // The manager is shared between tests, so the popover is closed again before this one ends.
    CorvaneGameManager::sharedManager()->showOptionsPopoverInActiveScene(false);
}

TEST_F(MenuScreensTest, AreaCardsFillNinetyPercentOfTheWidth) {
    SelectTerrainScene* areas = show<SelectTerrainScene>(SelectTerrainScene::scene());
    ASSERT_NE(areas, nullptr);
    // The gap is 2 % of a card, 3 points, and the scale is 576 / (450 + 6), about 1.263. The gap
    // itself is not scaled, so card centres are 189.47 + 3 = 192.47 points apart.
    const float m = kCardWidth * 0.02f;
    const float e = 640 * 0.9f / (3 * kCardWidth + 2 * m);
    for (unsigned i = 0; i < SelectTerrainScene::kAreaCount; ++i) {
        SCOPED_TRACE(i);
        CorvaneSoundMenuItemImage* card = areas->getAreaButton(i);
        ASSERT_NE(card, nullptr);
        EXPECT_FLOAT_EQ(card->getScale(), e);
        EXPECT_FLOAT_EQ(card->getSelectedScale(), e * 1.2f);
        EXPECT_EQ(card->getTag(), static_cast<int>(i));
    }
    EXPECT_NEAR(worldCentre(areas->getAreaButton(1)).x, 320, 1e-3f);
    EXPECT_NEAR(worldCentre(areas->getAreaButton(2)).x - worldCentre(areas->getAreaButton(1)).x, kCardWidth * e + m,
                1e-3f);
    // There are three areas, so index 3 is the first one past the end and has to give null, not a
    // stray button.
    EXPECT_EQ(areas->getAreaButton(3), nullptr);
}

TEST_F(MenuScreensTest, AnAreaTapSelectsItsTerrainOnceDuringTheCrossFade) {
    // The terrain number is static and may hold a value from an earlier test. Starting from 0
    // means that the 2 below can only come from the tap.
    SelectLevelScene::setTerrainNumber(0);
    SelectTerrainScene* areas = show<SelectTerrainScene>(SelectTerrainScene::scene());
    ASSERT_NE(areas, nullptr);
    tap(worldCentre(areas->getAreaButton(2)));
    EXPECT_TRUE(areas->getIsBusy());
    EXPECT_EQ(SelectLevelScene::getTerrainNumber(), 2u);
    engine::Scene* next = director()->getNextScene();
    EXPECT_NE(layerOf<SelectLevelScene>(next), nullptr);
    // Another area and the way back to the main menu are both tried while the fade runs; neither
    // may change the terrain or the next scene.
    areas->menuSelectLevelCallback(areas->getAreaButton(1));
    areas->menuMainMenuCallback(nullptr);
    EXPECT_EQ(SelectLevelScene::getTerrainNumber(), 2u) << "taps during the cross-fade are ignored";
    EXPECT_EQ(director()->getNextScene(), next);
    finishTransition();
    EXPECT_NE(layerOf<SelectLevelScene>(director()->getRunningScene()), nullptr);
}

TEST_F(MenuScreensTest, TheBackKeyTwiceDuringTheCrossFadeStillLandsOnThePreviousScreen) {
    struct Row {
        const char* screen;
        // Plain function pointers are enough, as the lambdas in the table capture nothing.
        engine::Scene* (*make)();
        bool (*isPrevious)(engine::Scene*);
    };
    const Row rows[] = {
        {"areas", &SelectTerrainScene::scene, [](engine::Scene* s) { return layerOf<MainMenu>(s) != nullptr; }},
        {"tracks", &SelectLevelScene::scene,
         [](engine::Scene* s) { return layerOf<SelectTerrainScene>(s) != nullptr; }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.screen);
        director()->reset();
        show<engine::Layer>(row.make());
        pressBackKey();
        ASSERT_NE(dynamic_cast<engine::TransitionCrossFade*>(director()->getNextScene()), nullptr);
        // One frame passes between presses, which keeps the second and third well inside the nine
        // frames of a 0.15 s fade.
        driver.step();
        pressBackKey();
        driver.step();
        pressBackKey();
        finishTransition();
        EXPECT_TRUE(row.isPrevious(director()->getRunningScene()));
        // Looks for a plain scene, since a further press that had started another fade could leave
        // a transition running here.
        EXPECT_EQ(dynamic_cast<engine::TransitionScene*>(director()->getRunningScene()), nullptr);
    }
}

TEST_F(MenuScreensTest, TracksAreUnlockedByTheProgressFile) {
    const std::string plistHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n";
    const std::string plistTail = "</dict>\n</plist>\n";
    const auto key = [](const char* name) { return std::string("<key>") + name + "</key><string>1</string>\n"; };
    // A row gives the file either as raw bytes, for broken input, or as a body to be wrapped in a
    // valid plist. With null bytes and an empty body there is no file at all, while empty bytes
    // still create an empty one.
    struct Row {
        const char* what;
        const char* bytes;  // null: no file
        std::string body;
        unsigned terrain;
        unsigned unlocked;  // bit i: track i enabled
    };
    // Track 0 is open in all rows, with or without a key. In a key the first number is the terrain
    // and the second the track, so 0_5 must not open anything on terrain 1, and 1_12 must not be
    // taken for track 1 or 2. Bits 0 and 3 together make 9, which means tracks 0 and 3 are
    // enabled.
    const Row rows[] = {
        {"no file", nullptr, "", 1, 1u << 0},
        {"empty file", "", "", 1, 1u << 0},
        {"corrupt file", "<plist><dict><key>kLevelProgressUnlockedLevel1_3", "", 1, 1u << 0},
        {"track 0 and 3 of terrain 1", nullptr,
         key("kLevelProgressUnlockedLevel1_0") + key("kLevelProgressUnlockedLevel1_3") +
             key("kLevelProgressUnlockedLevel0_5"),
         1, (1u << 0) | (1u << 3)},
        {"keys of tracks that do not exist", nullptr,
         key("kLevelProgressUnlockedLevel1_12") + key("kLevelProgressUnlockedLevel7_2") + key("nonsense") +
             key("kLevelProgressUnlockedLevel1_9"),
         1, (1u << 0) | (1u << 9)},
        {"an area outside the three", nullptr, key("kLevelProgressUnlockedLevel5_1"), 5, (1u << 0) | (1u << 1)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        director()->reset();
        // Clears away the previous row's file; otherwise the "no file" case and any leftover
        // unlocks would depend on the order of the rows. Removing a file that isn't there does no
        // harm.
        std::remove((files.writable() + RaceSelection::kLevelProgressSavePlistName).c_str());
        if (row.bytes) writeProgress(row.bytes);
        if (!row.body.empty()) writeProgress(plistHead + row.body + plistTail);
        // Has to come before the scene is made, because the screen reads the terrain number to
        // choose its keys and its background.
        SelectLevelScene::setTerrainNumber(row.terrain);
        SelectLevelScene* tracks = show<SelectLevelScene>(SelectLevelScene::scene());
        ASSERT_NE(tracks, nullptr);
        for (unsigned i = 0; i < SelectLevelScene::kTrackCount; ++i) {
            SCOPED_TRACE(i);
            CorvaneSoundMenuItemImage* button = tracks->getTrackButton(i);
            ASSERT_NE(button, nullptr);
            // With a mask of 9, shifting by 3 leaves 1, so track 3 is enabled; shifting by 1
            // leaves 4, whose lowest bit is 0, so track 1 is not.
            const bool enabled = (row.unlocked >> i) & 1u;
            EXPECT_EQ(button->isEnabled(), enabled);
            // Only an open track shows its number.
            const auto* number = button->getChildren().empty()
                                     ? nullptr
                                     : dynamic_cast<engine::LabelBMFont*>(button->getChildren().back());
            // The number is looked for as the button's last child. Its presence has to agree with
            // the enabled state in both directions, and its text counts from 1 while the index
            // counts from 0.
            EXPECT_EQ(number != nullptr, enabled);
            if (number) {
                EXPECT_EQ(number->getString(), std::to_string(i + 1));
            }
        }
        // No background picture of its own for an area outside the three.
        bool hasBackground = false;
        // Looks at the layer's direct children only, so sprites deeper inside the menus don't
        // count as a background.
        for (engine::Node* child : tracks->getChildren())
            hasBackground |= dynamic_cast<engine::Sprite*>(child) != nullptr;
        EXPECT_EQ(hasBackground, row.terrain < 3);
    }
    // Puts the static terrain number back so that later tests don't start on area 5.
    SelectLevelScene::setTerrainNumber(0);
}

TEST_F(MenuScreensTest, TrackButtonsSitInTwoRowsOfFive) {
    SelectLevelScene* tracks = show<SelectLevelScene>(SelectLevelScene::scene());
    ASSERT_NE(tracks, nullptr);
    // The gap is 2.4 points and the scale 576 / 609.6 * 0.7, about 0.661, which makes a button
    // about 79.4 wide and 66.1 high on the 640 x 360 screen.
    const float m = kSmallButtonWidth * 0.02f;
    const float s = (640 * 0.9f) / (5 * kSmallButtonWidth + 4 * m) * 0.7f;
    const float bw = kSmallButtonWidth * s, bh = kSmallButtonHeight * s;
    for (unsigned i = 0; i < SelectLevelScene::kTrackCount; ++i) {
        SCOPED_TRACE(i);
        CorvaneSoundMenuItemImage* button = tracks->getTrackButton(i);
        EXPECT_FLOAT_EQ(button->getScale(), s);
        // Runs from -2 to 2, so the middle column stands at x = 320. Track 7 gives 7 % 5 - 2 = 0
        // and lies in the lower row, at 180 - 2.4 - 33.07, about 144.5.
        const float column = static_cast<float>(i % 5) - 2;
        EXPECT_NEAR(button->getPositionX(), 320 + column * (m + bw), 1e-3f);
        EXPECT_NEAR(button->getPositionY(), i < 5 ? 180 + m + bh / 2 : 180 - m - bh / 2, 1e-3f);
    }
}

TEST_F(MenuScreensTest, CloseButtonSitsInTheTopRightCornerAtTheButtonUnit) {
    SelectTerrainScene* areas = show<SelectTerrainScene>(SelectTerrainScene::scene());
    ASSERT_NE(areas, nullptr);
    const float u = 360.0f / 400;
    const CorvaneSoundMenuItemImage* close = nullptr;
    // The screen is searched for a menu with a single child, which tells the close button's menu
    // from the one with three cards. If several matched, the last would win.
    for (engine::Node* child : areas->getChildren()) {
        auto* menu = dynamic_cast<engine::Menu*>(child);
        if (!menu || menu->getChildren().size() != 1) continue;
        close = dynamic_cast<CorvaneSoundMenuItemImage*>(menu->getChildren().front());
    }
    ASSERT_NE(close, nullptr);
    EXPECT_FLOAT_EQ(close->getScale(), u);
    EXPECT_FLOAT_EQ(close->getSelectedScale(), u * 1.2f);
    // The inset is 0.9 * 24 * 0.6 = 12.96 points. That is also half the button's size when
    // pressed, 0.9 * 1.2 * 24 / 2, so the grown button just reaches the screen edge without
    // crossing it.
    EXPECT_NEAR(close->getPositionX(), 640 - u * kCloseSize * 0.6f, 1e-3f);
    EXPECT_NEAR(close->getPositionY(), 360 - u * kCloseSize * 0.6f, 1e-3f);
}

TEST_F(MenuScreensTest, ATrackTapSelectsItsTrackOnceAndStartsTheRace) {
    SelectLevelScene::setTerrainNumber(0);
    // With the level number at 0 and track 0 chosen below, a later change to 3 by the refused
    // press would show.
    SelectLevelScene::setLevelNumber(0);
    SelectLevelScene* tracks = show<SelectLevelScene>(SelectLevelScene::scene());
    ASSERT_NE(tracks, nullptr);
    // A disabled track does nothing.
    tap(worldCentre(tracks->getTrackButton(4)));
    EXPECT_FALSE(tracks->getIsBusy());
    EXPECT_EQ(director()->getNextScene(), nullptr);

    tracks->menuPlayGameCallback(tracks->getTrackButton(0));
    EXPECT_TRUE(tracks->getIsBusy());
    engine::Scene* next = director()->getNextScene();
    ASSERT_NE(dynamic_cast<engine::TransitionCrossFade*>(next), nullptr);
    // The race layer must already hang in the scene that is fading in, not in one that is made
    // after the fade.
    EXPECT_EQ(CorvaneGameManager::sharedManager()->getGamePlayScenePtr()->getParent(),
              static_cast<engine::TransitionScene*>(next)->getInScene());
    tracks->menuPlayGameCallback(tracks->getTrackButton(3));
    tracks->menuBackButtonCallback(nullptr);
    EXPECT_EQ(SelectLevelScene::getLevelNumber(), 0u);
    EXPECT_EQ(director()->getNextScene(), next);
    // The test stops before the race is played, so the HUD and the level container are destroyed
    // here through the shared manager.
    CorvaneGameManager::sharedManager()->destroyHud();
    CorvaneGameManager::sharedManager()->destroyLevelContainer();
}

TEST_F(MenuScreensTest, ReturningToTheMainMenuPlaysTheNextSongOnceTheCrossFadeIsOver) {
    CorvaneGameAudio* audio = CorvaneGameManager::sharedManager()->getGameAudioPtr();
    ASSERT_NE(audio, nullptr);
    SelectTerrainScene* areas = show<SelectTerrainScene>(SelectTerrainScene::scene());
    ASSERT_NE(areas, nullptr);
    const unsigned before = audio->getSongIndex();
    areas->menuMainMenuCallback(nullptr);
    // One frame puts the test inside the cross-fade, where the song must not have changed yet.
    driver.step();
    EXPECT_EQ(audio->getSongIndex(), before) << "not while the cross-fade runs";
    finishTransition();
    EXPECT_NE(layerOf<MainMenu>(director()->getRunningScene()), nullptr);
    // Songs count from 1 to 18 and wrap round: 5 is followed by 6, and 18 % 18 + 1 gives 1 again.
    // An exact match also rules out a song being skipped by a double advance.
    EXPECT_EQ(audio->getSongIndex(), before % 18 + 1);
}

TEST_F(MenuScreensTest, EveryScreenLaidOutAgainAfterAResizeMatchesOneBuiltAtTheNewSize) {
    // Two tracks open, so the track screen shows numbered and plain buttons.
    writeProgress(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
        "<key>kLevelProgressUnlockedLevel0_1</key><string>1</string></dict></plist>");
    const struct {
        const char* name;
        engine::Scene* (*make)();
    } screens[] = {
        {"main menu", &MainMenu::scene},
        {"area selection", &SelectTerrainScene::scene},
        {"track selection", &SelectLevelScene::scene},
    };
    const engine::Size sizes[] = {{1100, 450}, {400, 700}, {800, 600}, {1920, 1080}};
    // Each screen goes through the twelve ordered pairs of different sizes, so growing, shrinking
    // and turning from wide to tall are all covered.
    for (const auto& screen : screens) {
        for (const engine::Size& from : sizes) {
            for (const engine::Size& to : sizes) {
                if (from == to) continue;
                SCOPED_TRACE(std::string(screen.name) + " from " + std::to_string(static_cast<int>(from.width)) + "x" +
                             std::to_string(static_cast<int>(from.height)) + " to " +
                             std::to_string(static_cast<int>(to.width)) + "x" +
                             std::to_string(static_cast<int>(to.height)));
                director()->reset();
                setScreen(from.width, from.height);
                engine::Scene* resized = screen.make();
                ASSERT_NE(show<engine::Layer>(resized), nullptr);
                const std::vector<NodeLayout> before = layoutOf(resized);
                // Changes the window under the running screen, unlike setScreen, which is used
                // here before a screen is built. The layout is recorded once before and once
                // after, because the nodes themselves are moved.
                director()->setFrameSize(to);
                const std::vector<NodeLayout> after = layoutOf(resized);
                // These two are static, and building the second main menu below writes them again,
                // so the resized values have to be copied now.
                const float menuScaleAfter = MainMenu::menuScale;
                const engine::Vec2 columnAfter = MainMenu::playMenuPostition;

                director()->reset();
                setScreen(to.width, to.height);
                engine::Scene* built = screen.make();
                ASSERT_NE(show<engine::Layer>(built), nullptr);
                const std::vector<NodeLayout> expected = layoutOf(built);
                // A fatal check, because the node lists are compared entry by entry and index 0 is
                // read next.
                ASSERT_EQ(before.size(), expected.size());
                // Shows that the two sizes really give different layouts. Without it, a screen
                // that ignored the window size would match itself and pass.
                EXPECT_NE(before[0].contentSize, expected[0].contentSize);
                expectSameLayout(after, expected);
                if (std::string(screen.name) == "main menu") {
                    expectSameNumber(menuScaleAfter, MainMenu::menuScale, "menu scale");
                    expectSameNumber(columnAfter.x, MainMenu::playMenuPostition.x, "column x");
                    expectSameNumber(columnAfter.y, MainMenu::playMenuPostition.y, "column y");
                }
            }
        }
    }
}

TEST_F(MenuScreensTest, TheSelectionTitlesStandAboveTheirButtonsInWideWindows) {
    const engine::Size sizes[] = {{640, 360}, {1280, 720}, {1100, 450}, {1600, 500}, {2400, 1080}};
    // The titles may touch the buttons' top edge, as they always have; their middle never reaches it.
    auto middleOf = [](const engine::LabelBMFont* title) {
        // Moves from the anchor to the middle of the text: an anchor of 0.5 adds nothing, 0 adds
        // half the scaled height and 1 takes it away. The result is in the space of the title's
        // parent but is compared with world heights, so that parent has to sit unscaled at the
        // origin.
        return title->getPositionY() +
               title->getContentSize().height * title->getScale() * (0.5f - title->getAnchorPoint().y);
    };
    auto topOf = [](const CorvaneSoundMenuItemImage* button) {
        // Takes the button's position as its centre and adds half its drawn height. The scale is
        // the resting one, since nothing is pressed here.
        return worldCentre(button).y + button->getContentSize().height * button->getScale() * 0.5f;
    };
    for (const engine::Size& size : sizes) {
        SCOPED_TRACE(std::to_string(static_cast<int>(size.width)) + "x" +
                     std::to_string(static_cast<int>(size.height)));
        director()->reset();
        // The size is set after the reset and before the scene is made, so the screen is laid out
        // for this window from the start.
        setScreen(size.width, size.height);
        SelectTerrainScene* areas = show<SelectTerrainScene>(SelectTerrainScene::scene());
        ASSERT_NE(areas, nullptr);
        ASSERT_NE(areas->getTitle(), nullptr);
        for (unsigned i = 0; i < SelectTerrainScene::kAreaCount; ++i)
            EXPECT_LE(topOf(areas->getAreaButton(i)), middleOf(areas->getTitle()) + 1e-3f) << "area " << i;

        director()->reset();
        setScreen(size.width, size.height);
        SelectLevelScene* tracks = show<SelectLevelScene>(SelectLevelScene::scene());
        ASSERT_NE(tracks, nullptr);
        ASSERT_NE(tracks->getTitle(), nullptr);
        // Tracks 0 to 4 are the upper row. The other five lie below them and can't come closer to
        // the title.
        for (unsigned i = 0; i < 5; ++i)
            EXPECT_LE(topOf(tracks->getTrackButton(i)), middleOf(tracks->getTitle()) + 1e-3f) << "track " << i;
    }
}

TEST_F(MenuScreensTest, TheMainMenuTitleKeepsClearOfTheButtonColumnInEveryWindow) {
    // Includes windows taller than they are wide, where buttons scaled by height take up a large
    // share of the width and leave the title the least room.
    const engine::Size sizes[] = {{800, 480}, {1280, 720}, {1100, 450}, {800, 600}, {400, 700}, {300, 1000}};
    for (const engine::Size& size : sizes) {
        SCOPED_TRACE(std::to_string(static_cast<int>(size.width)) + "x" +
                     std::to_string(static_cast<int>(size.height)));
        director()->reset();
        setScreen(size.width, size.height);
        MainMenu* menu = show<MainMenu>(MainMenu::scene());
        ASSERT_NE(menu, nullptr);
        const engine::LabelBMFont* title = menu->getTitleLabel();
        ASSERT_NE(title, nullptr);
        const float titleWidth = title->getContentSize().width * title->getScale();
        const float titleLeft = title->getPositionX() - titleWidth * title->getAnchorPoint().x;
        // Reads the statics that the menu built just above has set, so this must stay after
        // show(). The column's position is its centre, hence the half button width.
        const float columnLeft = MainMenu::playMenuPostition.x - MainMenu::menuScale * kSmallButtonWidth * 0.5f;
        EXPECT_GT(titleWidth, 0.0f);
        // At 800 points wide the limit is 560 and at 300 it is 210. The small allowance covers
        // float rounding when the title is scaled to exactly the limit.
        EXPECT_LE(titleWidth, size.width * 0.7f + 1e-3f) << "never wider than 70 % of the window";
        EXPECT_GE(titleLeft, 0.0f);
        EXPECT_LE(titleLeft + titleWidth, columnLeft);
        // The title's position stays at 45 % of the width, 360 of 800, so a narrow window has to
        // be met by a smaller scale and not by moving the title aside.
        EXPECT_NEAR(title->getPositionX(), size.width * 0.45f, 1e-3f);
    }
}
