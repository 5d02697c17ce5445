// The desktop's records and achievements screens, built from a local profile and laid over a
// running scene headless: what their lines say, and how they take input and close.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LayoutSnapshot.h"
#include "TestFileSystem.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/platform/HeadlessDriver.h"
#include "engine/runtime/DeviceDispatchers.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/GLView.h"
#include "engine/runtime/Touch.h"
#include "engine/runtime/TouchDispatcher.h"
#include "engine/scene/FocusNavigator.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/Scene.h"
#include "game/contract/GameServiceIds.h"
#include "host/desktop/AchievementsLayer.h"
#include "host/desktop/DesktopGameServices.h"
#include "host/desktop/RecordsLayer.h"
#include "host/desktop/ServiceScreenLayer.h"

using host::AchievementsLayer;
using host::DesktopGameServices;
using host::RecordsLayer;
using host::ServiceScreenLayer;

namespace ids = contract::gameServiceIds;

namespace {

/// Stands for the game's screen beneath: hears every touch it is given and the back key.
class SceneLayer : public engine::Layer {
public:
    // The node comes back autoreleased, so SetUp adds it to the scene at once to keep it alive
    // past the frame's pool.
    static SceneLayer* create() { return engine::createAutoreleased<SceneLayer>(); }
    bool init() override {
        if (!Layer::init()) return false;
        // Both inputs have to be switched on here. A layer that listened to neither would keep its
        // counters at zero, and the checks that it heard nothing would then prove nothing.
        setTouchEnabled(true);
        setKeypadEnabled(true);
        return true;
    }
    // Claims the touch by returning true and counts only its beginning, so one tap that gets
    // through adds exactly one.
    bool onTouchBegan(engine::Touch*) override {
        ++touches;
        return true;
    }
    void keyBackClicked() override { ++backs; }
    int touches = 0;
    int backs = 0;
};

// A missing child and a child that is not a LabelTTF both give "(no label)", so a wrong tag fails
// as a readable text mismatch instead of a null dereference.
std::string labelText(const engine::Node* screen, int tag) {
    const auto* label = dynamic_cast<const engine::LabelTTF*>(screen->getChildByTag(tag));
    return label ? label->getString() : std::string("(no label)");
}

// A missing label counts as black, so two missing labels would compare equal. The callers check
// the row's text as well, which catches that.
engine::Color3B labelColour(const engine::Node* screen, int tag) {
    const engine::Node* label = screen->getChildByTag(tag);
    return label ? label->getColor() : engine::Color3B(0, 0, 0);
}

// Runs a scene holding one SceneLayer and gives each test its own profile file. Tests open a
// screen through services, look it up with openScreen, and send input straight to the director's
// dispatchers, reading the layer's counters to see what got past the screen.
class ServiceScreensTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The director is a singleton shared with the other tests in the process, so it is reset
        // both before and after each one.
        engine::Director::getInstance()->reset();
        scene = engine::Scene::create();
        beneath = SceneLayer::create();
        scene->addChild(beneath);
        engine::Director::getInstance()->runWithScene(scene);
        driver.step();
    }
    void TearDown() override { engine::Director::getInstance()->reset(); }

    // Searches the running scene's children by tag and gives null when no screen is up, so it
    // serves as the test for both open and closed.
    ServiceScreenLayer* openScreen() {
        return dynamic_cast<ServiceScreenLayer*>(scene->getChildByTag(ServiceScreenLayer::kTag));
    }
    // Begins and ends the same touch at one point with no frame in between, so whatever a tap
    // closes must already be gone when this returns. The point is in world coordinates.
    void tap(const engine::Vec2& at) {
        touch->begin(1, at);
        engine::TouchDispatcher* touches = engine::Director::getInstance()->getTouchDispatcher();
        touches->touchesBegan({touch.get()});
        touches->touchesEnded({touch.get()});
    }
    void pressBack() { engine::Director::getInstance()->getKeypadDispatcher()->dispatchBackClicked(); }

    // Must stay declared before services, whose initialiser takes its file path from it. Members
    // are destroyed in reverse, so the folder also outlives services.
    TempDirectory dir;
    DesktopGameServices services{dir.file("gameServices.txt")};
    // Plain pointers: the running scene is held by the director and the layer by the scene, so
    // neither is to be used after TearDown's reset.
    engine::Scene* scene = nullptr;
    SceneLayer* beneath = nullptr;
    engine::RefPtr<engine::Touch> touch = engine::RefPtr<engine::Touch>::adopt(new engine::Touch());
    engine::HeadlessDriver driver;
};

}  // namespace

TEST(RecordsLayer, FormatsTimesAndRaceCounts) {
    struct Row {
        int64_t milliseconds;
        const char* time;
    };
    // Minutes are not carried into hours, so 3600000 gives 60:00.000, and a negative time is shown
    // as zero. For 754321, twelve minutes take 720000 and the remaining 34321 reads 34.321.
    const Row rows[] = {{0, "0:00.000"},        {83456, "1:23.456"}, {59999, "0:59.999"},  {60000, "1:00.000"},
                        {3600000, "60:00.000"}, {-5, "0:00.000"},    {754321, "12:34.321"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.milliseconds);
        EXPECT_EQ(RecordsLayer::formatTime(row.milliseconds), row.time);
    }
    const int64_t best = 83456;
    // The track index counts from zero and is shown one higher. A null best time means the track
    // has not been raced, and only a count of 1 takes the singular "race".
    EXPECT_EQ(RecordsLayer::rowText(2, &best, 1), "Track 3   1:23.456   1 race");
    EXPECT_EQ(RecordsLayer::rowText(9, &best, 12), "Track 10   1:23.456   12 races");
    EXPECT_EQ(RecordsLayer::rowText(0, nullptr, 0), "Track 1   not raced yet");
}

TEST_F(ServiceScreensTest, TheRecordsScreenShowsEachTracksBestTimeAndRaces) {
    // Three posts to one board: the lowest, 81000, must become the best time (1:21.000) although
    // it comes last, while the slower 90000 still counts towards the 3 races.
    services.postScore(ids::kLeaderboardIds[0][0], 83456);
    services.postScore(ids::kLeaderboardIds[0][0], 90000);
    services.postScore(ids::kLeaderboardIds[0][0], 81000);
    services.postScore(ids::kLeaderboardIds[2][9], 125004);
    // An id outside kLeaderboardIds gets no row of its own; it only feeds the "other leaderboard"
    // line checked at the end.
    services.postScore("someOtherBoard", 5);
    RecordsLayer* records = RecordsLayer::create(services);
    ASSERT_NE(records, nullptr);
    struct Row {
        unsigned terrain, track;
        const char* text;
        bool raced;
    };
    const Row rows[] = {
        {0, 0, "Track 1   1:21.000   3 races", true},
        {0, 1, "Track 2   not raced yet", false},
        {1, 4, "Track 5   not raced yet", false},
        {2, 9, "Track 10   2:05.004   1 race", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        const int tag = RecordsLayer::rowTag(row.terrain, row.track);
        EXPECT_EQ(labelText(records, tag), row.text);
        // Terrain 0, track 1 has no score, so its colour is the reference for an unraced row. A
        // raced row has to differ from it and an unraced one has to match, without naming either
        // colour.
        EXPECT_EQ(labelColour(records, tag) == labelColour(records, RecordsLayer::rowTag(0, 1)), !row.raced);
    }
    // The table above samples four rows; this makes sure that each terrain and track pair has a
    // child under its tag, raced or not.
    for (unsigned terrain = 0; terrain < ids::kTerrainCount; ++terrain) {
        for (unsigned track = 0; track < ids::kTracksPerTerrain; ++track) {
            EXPECT_NE(records->getChildByTag(RecordsLayer::rowTag(terrain, track)), nullptr);
        }
    }
    EXPECT_EQ(labelText(records, RecordsLayer::kOtherLeaderboardsTag), "1 other leaderboard in this profile");
}

TEST_F(ServiceScreensTest, TheRecordsScreenOfAnEmptyOrDamagedProfileShowsNoRecords) {
    // An empty file, a file with a good first line followed by broken entries, and bytes that are
    // not text. Each must still give a screen, with the first track unraced.
    const char* files[] = {"", "wintrovale game services 1\nscore zz\x01 5\nraces\n", "\xff\xfe garbage"};
    for (const char* bytes : files) {
        SCOPED_TRACE(bytes);
        // A new folder for each row, so no profile can pick up what an earlier row wrote.
        TempDirectory folder;
        writeFile(folder.file("gameServices.txt"), bytes);
        DesktopGameServices profile(folder.file("gameServices.txt"));
        engine::LogCapture quiet;
        RecordsLayer* records = RecordsLayer::create(profile);
        ASSERT_NE(records, nullptr);
        EXPECT_EQ(labelText(records, RecordsLayer::rowTag(0, 0)), "Track 1   not raced yet");
        // With nothing to count the line is left out altogether, rather than saying there are 0
        // others.
        EXPECT_EQ(records->getChildByTag(RecordsLayer::kOtherLeaderboardsTag), nullptr);
    }
}

TEST_F(ServiceScreensTest, TheAchievementsScreenMarksThoseEarned) {
    services.postAchievement(ids::kFirstRaceAchievementId, " ");
    services.postAchievement(ids::kAreaCompleteAchievementIds[1], " ");
    services.postAchievement("notOneOfOurs", " ");
    AchievementsLayer* screen = AchievementsLayer::create(services);
    ASSERT_NE(screen, nullptr);
    // Stops the test when an entry is added or removed, because the list of posted ids further
    // down has to change with it.
    ASSERT_EQ(AchievementsLayer::kEntryCount, 6u);
    for (size_t i = 0; i < AchievementsLayer::kEntryCount; ++i) {
        const AchievementsLayer::Entry& entry = AchievementsLayer::kEntries[i];
        SCOPED_TRACE(entry.name);
        // Wrapping one side in std::string compares the characters; two const char pointers would
        // compare addresses.
        const bool earned = entry.id == std::string(ids::kFirstRaceAchievementId) ||
                            entry.id == std::string(ids::kAreaCompleteAchievementIds[1]);
        EXPECT_EQ(labelText(screen, AchievementsLayer::rowTag(i)),
                  std::string(entry.name) + (earned ? "   earned" : "   not yet"));
        const engine::Color3B gold(255, 214, 92);
        // The gold colour must appear exactly when the entry is earned, so this fails both for an
        // earned row left plain and for an unearned one in gold.
        EXPECT_EQ(labelColour(screen, AchievementsLayer::rowTag(i)) == gold, earned);
    }
    EXPECT_EQ(labelText(screen, AchievementsLayer::kOtherAchievementsTag), "1 other achievement in this profile");
    // Every achievement the game posts has a line.
    const char* posted[] = {ids::kFirstRaceAchievementId,        ids::kTenRacesAchievementId,
                            ids::kHundredRacesAchievementId,     ids::kAreaCompleteAchievementIds[0],
                            ids::kAreaCompleteAchievementIds[1], ids::kAreaCompleteAchievementIds[2]};
    // The loop above starts from the screen's entries and would not notice an id that has none, so
    // this one goes the other way, from the ids to the entries.
    for (const char* id : posted) {
        SCOPED_TRACE(id);
        bool shown = false;
        for (size_t i = 0; i < AchievementsLayer::kEntryCount; ++i)
            shown |= AchievementsLayer::kEntries[i].id == std::string(id);
        EXPECT_TRUE(shown);
    }
}

TEST_F(ServiceScreensTest, TheShowMethodsLayAScreenOverTheRunningSceneAndTheBackKeyClosesItAlone) {
    struct Row {
        const char* name;
        void (DesktopGameServices::*show)();
        bool records;
    };
    const Row rows[] = {
        {"leaderboards", &DesktopGameServices::showLeaderboards, true},
        {"achievements", &DesktopGameServices::showAchievements, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        engine::LogCapture capture;
        (services.*row.show)();
        ServiceScreenLayer* screen = openScreen();
        ASSERT_NE(screen, nullptr);
        // The two screens share a base class and a tag, so the cast is what shows that the right
        // one was opened.
        EXPECT_EQ(dynamic_cast<RecordsLayer*>(screen) != nullptr, row.records);
        EXPECT_EQ(screen->getZOrder(), ServiceScreenLayer::kZOrder);
        EXPECT_EQ(capture.lineCount(), 1);
        pressBack();
        EXPECT_EQ(openScreen(), nullptr);
        EXPECT_EQ(beneath->backs, 0) << "the scene beneath does not hear the back key that closes the screen";
        // The frame lets the closed screen be released. Only then does the second press have to
        // reach the layer beneath.
        driver.step();
        pressBack();
        EXPECT_EQ(beneath->backs, 1) << "with the screen gone the scene hears it again";
        // The layer is shared by both rows, so its count goes back to zero for the next one.
        beneath->backs = 0;
    }
}

TEST_F(ServiceScreensTest, AScreenShownTwiceReplacesTheFirst) {
    services.showLeaderboards();
    services.showAchievements();
    size_t screens = 0;
    // Counts by type over all the children, since a lookup by tag returns a single node and would
    // hide a second screen. Each match adds 1.
    for (engine::Node* child : scene->getChildren()) screens += dynamic_cast<ServiceScreenLayer*>(child) != nullptr;
    EXPECT_EQ(screens, 1u);
    EXPECT_NE(dynamic_cast<AchievementsLayer*>(openScreen()), nullptr);
    // One press has to be enough: a first screen left behind would still be found, and a press
    // that leaked through would show in backs.
    pressBack();
    EXPECT_EQ(openScreen(), nullptr);
    EXPECT_EQ(beneath->backs, 0);
}

TEST_F(ServiceScreensTest, TouchesGoToTheScreenAndItsCloseButtonClosesIt) {
    services.showLeaderboards();
    ServiceScreenLayer* screen = openScreen();
    ASSERT_NE(screen, nullptr);
    engine::MenuItem* close = screen->getCloseItem();
    ASSERT_NE(close, nullptr);
    const engine::Size size = close->getContentSize();
    // The item's centre is in its own space, while taps are in world space, so it is converted
    // before use.
    const engine::Vec2 closeCentre = close->convertToWorldSpace({size.width / 2, size.height / 2});
    const engine::Size window = engine::Director::getInstance()->getWinSize();
    ASSERT_GT(closeCentre.x, window.width / 2) << "the close button sits at the top right";
    ASSERT_GT(closeCentre.y, window.height / 2);

    // The last point shares the close button's x but lies near the bottom edge, so a hit test that
    // ignored height would fail here.
    const engine::Vec2 elsewhere[] = {{10, 10}, {window.width / 2, window.height / 2}, {closeCentre.x, 20}};
    for (const engine::Vec2& at : elsewhere) {
        SCOPED_TRACE(std::to_string(at.x) + "," + std::to_string(at.y));
        tap(at);
        EXPECT_EQ(openScreen(), screen) << "a tap off the close button leaves the screen up";
    }
    EXPECT_EQ(beneath->touches, 0) << "the scene beneath hears none of them";

    tap(closeCentre);
    EXPECT_EQ(openScreen(), nullptr);
    EXPECT_EQ(beneath->touches, 0);
    driver.step();  // the screen goes with the frame's pool; nothing is left holding it
    // The same point that the open screen kept to itself now reaches the layer, which shows that
    // the zero counts above came from the screen and not from a deaf layer.
    tap({10, 10});
    EXPECT_EQ(beneath->touches, 1);
}

TEST_F(ServiceScreensTest, AScreenLaidOutAgainAfterAResizeMatchesOneOpenedAtTheNewSize) {
    // One raced track and one unknown board, so the records screen has a raced row and its extra
    // line to lay out as well.
    services.postScore(ids::kLeaderboardIds[1][3], 61000);
    services.postScore("someOtherBoard", 5);
    engine::GLView view(engine::Size(1280, 720));
    engine::Director::getInstance()->setOpenGLView(&view);
    struct Row {
        const char* name;
        void (DesktopGameServices::*show)();
    };
    const Row rows[] = {
        {"leaderboards", &DesktopGameServices::showLeaderboards},
        {"achievements", &DesktopGameServices::showAchievements},
    };
    const engine::Size sizes[] = {{1100, 450}, {400, 700}, {800, 600}, {1920, 1080}};
    for (const Row& row : rows) {
        for (const engine::Size& size : sizes) {
            SCOPED_TRACE(std::string(row.name) + " at " + std::to_string(static_cast<int>(size.width)) + "x" +
                         std::to_string(static_cast<int>(size.height)));
            // Every round opens at 1280 x 720, so each size in the table is a real change for the
            // screen under test.
            engine::Director::getInstance()->setFrameSize(engine::Size(1280, 720));
            (services.*row.show)();
            // Holds the first screen after the second show takes it off the scene. Its layout
            // stays readable, and its address cannot be reused, which the pointer comparison below
            // depends on.
            engine::RefPtr<ServiceScreenLayer> resized(openScreen());
            ASSERT_TRUE(resized);
            const std::vector<NodeLayout> before = layoutOf(resized.get());
            engine::Director::getInstance()->setFrameSize(size);
            const std::vector<NodeLayout> after = layoutOf(resized.get());
            (services.*row.show)();
            const std::vector<NodeLayout> opened = layoutOf(openScreen());
            ASSERT_NE(openScreen(), resized.get());
            // Guards the comparison that follows: if the root's size did not depend on the window,
            // two equal layouts would say nothing about the resize.
            EXPECT_NE(before[0].contentSize, opened[0].contentSize);
            expectSameLayout(after, opened);
            pressBack();
        }
    }
    engine::Director::getInstance()->setOpenGLView(nullptr);
}

TEST_F(ServiceScreensTest, TheKeyboardsFocusHasOnlyTheCloseButtonWhileAScreenIsUp) {
    // A menu of the scene beneath, which the keys reach until a screen is laid over it.
    engine::MenuItem* below = engine::MenuItem::create([](engine::Ref*) {});
    below->setContentSize({100, 50});
    engine::Menu* menu = engine::Menu::create(below);
    beneath->addChild(menu);
    // The baseline: the one target is the scene's own button. The count is 1 again once the screen
    // is up, so there the node itself has to be compared.
    EXPECT_EQ(engine::FocusNavigator::collectTargets().size(), 1u);
    services.showAchievements();
    ServiceScreenLayer* screen = openScreen();
    ASSERT_NE(screen, nullptr);
    const std::vector<engine::FocusTarget> targets = engine::FocusNavigator::collectTargets();
    ASSERT_EQ(targets.size(), 1u);
    EXPECT_EQ(targets[0].node, screen->getCloseItem());
    engine::FocusNavigator focus;
    focus.move(engine::FocusDirection::Down);
    EXPECT_TRUE(focus.activate()) << "Enter on the close button";
    EXPECT_EQ(openScreen(), nullptr);
    driver.step();
    // The navigator last focused the close button, which is gone with its screen; update is what
    // makes it drop that focus.
    focus.update();
    EXPECT_FALSE(focus.hasFocus());
    EXPECT_EQ(engine::FocusNavigator::collectTargets().size(), 1u) << "the scene's button is back in reach";
}

TEST(ServiceScreenLayer, WithoutARunningSceneTheShowMethodsOnlyLog) {
    // This test has no fixture, so it clears any running scene itself before asking for a screen.
    engine::Director::getInstance()->reset();
    TempDirectory dir;
    DesktopGameServices services(dir.file("gameServices.txt"));
    engine::LogCapture capture;
    services.showLeaderboards();
    services.showAchievements();
    // One line from each call, and neither needs a scene to return normally.
    EXPECT_EQ(capture.lineCount(), 2);
    EXPECT_FALSE(ServiceScreenLayer::showOnRunningScene(nullptr));
    engine::Director::getInstance()->reset();
}
