/*
 * Checks what LevelStaticObjects builds around the start and finish lines: the light poles and
 * their countdown, the banners, and the scoreboard with its title, names and times. build() lays a
 * straight track and creates the world from it, with a settings dictionary if the test wants a
 * board; the tests then read positions, depths, colours and texts back from the scene objects.
 * Tint, level number and settings take effect while the world is created, so they have to be set
 * before that. Results enter through updateScoreBoard(), and the order of those calls decides the
 * places. The title, the time format and the shipped settings are checked without a world.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TrackWorld.h"
#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Log.h"
#include "engine/base/Number.h"
#include "engine/base/String.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/LayerGradient.h"
#include "engine/scene/Sprite.h"
#include "game/level/LevelVertices.h"
#include "game/menus/SelectLevelScene.h"
#include "game/race/LevelContainer.h"
#include "game/track/LevelStaticObjects.h"
#include "game/track/ScoreBoardSettings.h"

namespace {

using engine::Point;

// Points 200 apart from x 0 on, so the last lies at 200 x (n - 1): 50 points end at 9800, and that
// end is where the scoreboard stands.
std::vector<Point> straight(int n, float y) {
    std::vector<Point> cover;
    for (int i = 0; i < n; ++i) cover.emplace_back(200.0f * static_cast<float>(i), y);
    return cover;
}

engine::Dictionary* line(const std::string& text, float fontSize, float x, float y) {
    engine::Dictionary* entry = engine::Dictionary::create();
    entry->setObject(engine::String::create(text), "text");
    entry->setObject(engine::Float::create(fontSize), "fontSize");
    entry->setObject(engine::Float::create(x), "x");
    entry->setObject(engine::Float::create(y), "y");
    entry->setObject(engine::Float::create(0.5f), "anchor_x");
    entry->setObject(engine::Float::create(0.25f), "anchor_y");
    // The fraction shows that colour parts are cut and not rounded: 250.9 has to come out as 250
    // on the label.
    entry->setObject(engine::Float::create(250.9f), "fontColor_r");
    entry->setObject(engine::Float::create(100), "fontColor_g");
    entry->setObject(engine::Float::create(7), "fontColor_b");
    return entry;
}

/// A board of seven lines: title, then the three names and the three times.
engine::Dictionary* sevenLineBoard() {
    engine::Dictionary* settings = engine::Dictionary::create();
    settings->setObject(engine::String::create("true"), "enabled");
    // The board's own values are stored as text while those of a line are floats, so the reader
    // has to cope with both.
    settings->setObject(engine::String::create("400"), "signDisplayRect_width");
    settings->setObject(engine::String::create("200"), "signDisplayRect_height");
    // The board adds 1.5 to each scale: 2 and 3 here become 3.5 and 4.5 on the board and its
    // labels. The post takes them as they stand.
    settings->setObject(engine::String::create("2"), "scale_x");
    settings->setObject(engine::String::create("3"), "scale_y");
    const char* names[] = {"firstPlaceNameArrayIndex", "secondPlaceNameArrayIndex", "thirdPlaceNameArrayIndex"};
    const char* times[] = {"firstPlaceScoreArrayIndex", "secondPlaceScoreArrayIndex", "thirdPlaceScoreArrayIndex"};
    for (int i = 0; i < 3; ++i) {
        settings->setObject(engine::String::create(std::to_string(1 + i)), names[i]);
        settings->setObject(engine::String::create(std::to_string(4 + i)), times[i]);
    }
    engine::Array* lines = engine::Array::create();
    lines->addObject(line("title", 40, 200, 300));
    // The "-" stays on the board until a result replaces it, which lets a test see that a line is
    // untouched.
    for (int i = 0; i < 6; ++i) lines->addObject(line("-", 20, 10.0f * i, 50.0f * i));
    settings->setObject(lines, "scoreBoardLines");
    return settings;
}

class StartFinishTest : public TrackWorldTest {
protected:
    /// A straight from x 0 to 9800 at y 100; start at 1000, finish at 8000.
    void build(engine::Dictionary* scoreBoard = nullptr) {
        // The cover comes first because the poles, banners and board are placed from it during
        // createWorld().
        setCover(straight(50, 100), Point(1000, 100), Point(8000, 100));
        createWorld(scoreBoard);
    }
    // Goes through pole 1 and then pole 2, each in the order of its keys, so expected lists must
    // be written in that order. A lamp that does not exist is left out like a hidden one.
    std::vector<std::string> visibleLamps() const {
        std::vector<std::string> visible;
        for (int pole = 1; pole <= 2; ++pole) {
            for (const std::string& key : LevelStaticObjects::startLightKeys(pole)) {
                const engine::Sprite* lamp = statics()->getStartLight(key);
                if (lamp && lamp->isVisible()) visible.push_back(key);
            }
        }
        return visible;
    }
    std::string lineText(unsigned index) const {
        // A null label turns into a readable text, so the check fails with a message instead of
        // crashing. An index past the last label makes at() throw.
        const engine::LabelTTF* label = statics()->getScoreBoardLabels().at(index);
        return label ? label->getString() : "(no label)";
    }
};

TEST_F(StartFinishTest, PolesStandBeyondTheStartWithFiveLampsEach) {
    // Set before build(), as the poles take the tint when they are made.
    container->getLookSettings().vehicleTint = {250, 240, 230};
    build();
    struct Row {
        int pole;
        float depth, lampDepth;
        int zOrder;
    };
    // Pole 1 stands further back than pole 2, and the lamps of each lie a little in front of their
    // own pole: -48 against -50, and 1 against -10.
    const Row rows[] = {{1, -50, -48, -50}, {2, -10, 1, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.pole);
        const engine::Sprite* pole = statics()->getStartLightPole(row.pole);
        ASSERT_NE(pole, nullptr);
        // From the start at (1000, 100) that is 1050 further along and 20 up.
        EXPECT_EQ(pole->getPosition(), engine::Vec2(2050, 120));
        EXPECT_EQ(pole->getAnchorPoint(), engine::Vec2(0.5f, 0));
        EXPECT_FLOAT_EQ(pole->getScaleX(), 6);
        EXPECT_FLOAT_EQ(pole->getScaleY(), 6);
        EXPECT_FLOAT_EQ(pole->getVertexZ(), row.depth);
        EXPECT_EQ(pole->getZOrder(), row.zOrder);
        EXPECT_EQ(pole->getColor(), engine::Color3B(250, 240, 230));
        const std::vector<std::string> keys = LevelStaticObjects::startLightKeys(row.pole);
        // From green at the top to red at the bottom, in the order of the keys. Lamps are children
        // of the pole, so these are the pole's own units: at scale 6, the 189 of the green lamp is
        // 1134 above the foot.
        const float lampY[] = {189, 154, 118, 82, 45};
        ASSERT_EQ(keys.size(), 5u);
        for (size_t i = 0; i < keys.size(); ++i) {
            SCOPED_TRACE(keys[i]);
            const engine::Sprite* lamp = statics()->getStartLight(keys[i]);
            ASSERT_NE(lamp, nullptr);
            EXPECT_EQ(lamp->getParent(), pole);
            EXPECT_EQ(lamp->getPosition(), engine::Vec2(15, lampY[i]));
            EXPECT_FLOAT_EQ(lamp->getVertexZ(), row.lampDepth);
            EXPECT_EQ(lamp->getZOrder(), 1);
        }
    }
    EXPECT_EQ(LevelStaticObjects::startLightKeys(1),
              (std::vector<std::string>{"green1", "yellow1_1", "yellow1_2", "yellow1_3", "red1"}));
    EXPECT_EQ(LevelStaticObjects::startLightKeys(2),
              (std::vector<std::string>{"green2", "yellow2_1", "yellow2_2", "yellow2_3", "red2"}));
}

TEST_F(StartFinishTest, TheCountdownClimbsThePolesOneLampAtATime) {
    build();
    // Before the first countdown step all lamps show; the first valid step hides all but one on
    // each pole.
    EXPECT_EQ(visibleLamps().size(), 10u);
    struct Row {
        int step;
        std::vector<std::string> visible;
    };
    // The rows run on one world, so their order matters. A step from 5 down to 1 shows the key at
    // index step - 1: step 4 gives index 3, yellow1_3 and yellow2_3. The steps 0, 6 and -1 have to
    // leave what the row before showed, which is why each follows a valid step or another ignored
    // one.
    const Row rows[] = {
        {5, {"red1", "red2"}},           {0, {"red1", "red2"}},  // not a step: unchanged
        {6, {"red1", "red2"}},           {4, {"yellow1_3", "yellow2_3"}}, {3, {"yellow1_2", "yellow2_2"}},
        {2, {"yellow1_1", "yellow2_1"}}, {1, {"green1", "green2"}},       {-1, {"green1", "green2"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.step);
        statics()->setStartLight(row.step);
        EXPECT_EQ(visibleLamps(), row.visible);
    }
}

TEST_F(StartFinishTest, BannersMarkBothLinesInFrontOfAndBehindTheTrack) {
    build();
    const std::vector<engine::Sprite*>& banners = statics()->getBanners();
    ASSERT_EQ(banners.size(), 4u);
    struct Row {
        engine::Vec2 position;
        float depth;
        int zOrder;
    };
    // Front and back banner of the start, then front and back of the finish. The front ones draw
    // over the track at order 10, the back ones behind it at -50; the finish pair lies further
    // apart in depth, 5 and -55 against 0 and -40.
    const Row rows[] = {{{1000, 100}, 0, 10}, {{1000, 100}, -40, -50}, {{8000, 100}, 5, 10}, {{8000, 100}, -55, -50}};
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(banners[i]->getPosition(), rows[i].position);
        EXPECT_FLOAT_EQ(banners[i]->getVertexZ(), rows[i].depth);
        EXPECT_EQ(banners[i]->getZOrder(), rows[i].zOrder);
        EXPECT_EQ(banners[i]->getAnchorPoint(), engine::Vec2(0.5f, 0));
        EXPECT_FLOAT_EQ(banners[i]->getScaleY(), 6);
    }
}

TEST_F(StartFinishTest, TheBoardItsFrameAndPostStandAtTheScoreBoardPoint) {
    // The scoreboard point is the last cover point: (9800, 100), at depth -50.
    build(sevenLineBoard());
    ASSERT_TRUE(statics()->hasScoreBoard());
    const engine::LayerGradient* board = statics()->getScoreBoard();
    const engine::LayerGradient* frame = statics()->getScoreBoardFrame();
    const engine::Sprite* post = statics()->getScoreBoardPost();
    ASSERT_TRUE(board && frame && post);

    // x is 9800 - 350 = 9450, and y is 1200 above the point's 100. The frame and the labels are
    // placed from this corner.
    EXPECT_EQ(board->getPosition(), engine::Vec2(9800 - 250 - 100, 1300));
    EXPECT_EQ(board->getContentSize(), engine::Size(400, 200));
    EXPECT_FLOAT_EQ(board->getScaleX(), 3.5f);
    EXPECT_FLOAT_EQ(board->getScaleY(), 4.5f);
    // 35 in front of the scoreboard point's depth of -50; the frame, at -25, lies between the two.
    EXPECT_FLOAT_EQ(board->getVertexZ(), -15);
    EXPECT_EQ(board->getZOrder(), -15);
    EXPECT_EQ(board->getStartColor(), engine::Color3B(55, 55, 55));
    EXPECT_EQ(board->getEndColor(), engine::Color3B(15, 15, 15));

    // The frame is 10 larger than the board each way. It starts 22.5 lower, which is half of that
    // 10 at scale 4.5, so the rim shows evenly above and below.
    EXPECT_EQ(frame->getPosition(), engine::Vec2(9450 - 10, 1300 - 22.5f));
    EXPECT_EQ(frame->getContentSize(), engine::Size(410, 210));
    EXPECT_FLOAT_EQ(frame->getVertexZ(), -25);
    EXPECT_EQ(frame->getZOrder(), -25);
    EXPECT_EQ(frame->getStartColor(), engine::Color3B(255, 255, 255));
    EXPECT_EQ(frame->getEndColor(), engine::Color3B(155, 155, 155));

    // 1000 beyond the point and 500 below it, at the plain scale of the settings without the added
    // 1.5.
    EXPECT_EQ(post->getPosition(), engine::Vec2(10800, -400));
    EXPECT_FLOAT_EQ(post->getScaleX(), 2);
    EXPECT_FLOAT_EQ(post->getScaleY(), 3);
    EXPECT_FLOAT_EQ(post->getVertexZ(), -70);
    EXPECT_EQ(post->getZOrder(), -70);
    EXPECT_EQ(post->getParent(), container);

    // Half the 320-point post at scale 3 above the point, less 2500.
    const CorvanePoint target = statics()->getScoreBoardCameraTarget();
    EXPECT_FLOAT_EQ(target.x, 9800);
    EXPECT_FLOAT_EQ(target.y, 100 + 480 - 2500);
    EXPECT_FLOAT_EQ(target.z, -50);
}

TEST_F(StartFinishTest, EveryLineIsALabelOnTheBoardAndLineZeroIsTheTitle) {
    // Level numbers count from 0, so 1 is shown as track 2. It has to be set before build(), which
    // writes the title over the text given in the settings.
    SelectLevelScene::setLevelNumber(1);
    build(sevenLineBoard());
    ASSERT_EQ(statics()->getScoreBoardLineCount(), 7u);
    ASSERT_EQ(statics()->getScoreBoardLabels().size(), 7u);
    EXPECT_EQ(lineText(0), "Canterbury 2 Race Times");

    const engine::LabelTTF* title = statics()->getScoreBoardLabels()[0];
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->getFontSize(), 32);
    EXPECT_FLOAT_EQ(title->getScaleX(), 3.5f);
    EXPECT_FLOAT_EQ(title->getScaleY(), 4.5f);
    EXPECT_EQ(title->getAnchorPoint(), engine::Vec2(0.5f, 0.25f));
    // (200 x 3.5 + board x, 300 x 4.5 + board y - 1800)
    EXPECT_EQ(title->getPosition(), engine::Vec2(700 + 9450, 1350 + 1300 - 1800));
    EXPECT_EQ(title->getColor(), engine::Color3B(250, 100, 7));
    // 100 in front of the board's -15, so the text is not hidden by it.
    EXPECT_FLOAT_EQ(title->getVertexZ(), 85);
    EXPECT_EQ(title->getZOrder(), -10);
    // Labels hang on the container and not on the board. Their positions and scales therefore have
    // to include the board's own, as the sums above do; moving the board later would not take them
    // along.
    EXPECT_EQ(title->getParent(), container);
    const engine::LabelTTF* small = statics()->getScoreBoardLabels()[3];
    ASSERT_NE(small, nullptr);
    // Sizes are worked into the scale, with 40 as factor 1: the title keeps 3.5, and a line of
    // size 20 gets 3.5 x 0.5 = 1.75.
    EXPECT_FLOAT_EQ(small->getScaleX(), 3.5f * 0.5f);
}

TEST(ScoreBoardTitleTest, TerrainNameTrackNumberAndRaceTimesWithSingleBlanks) {
    EXPECT_EQ(LevelStaticObjects::scoreBoardTitle("Canterbury", 1), "Canterbury 2 Race Times");
    EXPECT_EQ(LevelStaticObjects::scoreBoardTitle("Buffalo River", 9), "Buffalo River 10 Race Times");
    EXPECT_EQ(LevelStaticObjects::scoreBoardTitle("", 0), " 1 Race Times");
}

TEST(ScoreBoardTimeTest, TimesAreShownToTheHundredth) {
    // Times are rounded, not cut: 83.456 gives 83.46. The last row looks like an exception, but
    // the float nearest to 59.995 lies slightly below it, at about 59.994999, so 59.99 is right.
    const std::pair<float, const char*> rows[] = {
        {83.456f, "83.46"}, {3.0f, "3.00"}, {0.004f, "0.00"}, {3000.0f, "3000.00"}, {59.995f, "59.99"}};
    for (const auto& [time, text] : rows) {
        SCOPED_TRACE(text);
        EXPECT_EQ(LevelStaticObjects::formatScoreTime(time), text);
    }
}

TEST_F(StartFinishTest, PlacesFillInFinishingOrderWhateverTheTimes) {
    build(sevenLineBoard());
    // The times are out of order on purpose: 40.0 is the fastest but arrives last, so it has to
    // take third place. The board trusts the order of the calls and does not sort.
    statics()->updateScoreBoard(61.5f, "Black Computer");
    statics()->updateScoreBoard(83.456f, "Me");
    statics()->updateScoreBoard(40.0f, "Red Computer");
    const char* expected[7] = {
        "Canterbury 1 Race Times", "Black Computer", "Me", "Red Computer", "61.50", "83.46", "40.00"};
    for (unsigned i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(lineText(i), expected[i]);
    }
    // Places count from 0, so 1 is the second.
    EXPECT_EQ(statics()->getPlaceName(1), "Me");
    EXPECT_FLOAT_EQ(statics()->getPlaceTime(1), 83.456f);

    // Anyone later takes the third place over.
    statics()->updateScoreBoard(12.0f, "Late");
    EXPECT_EQ(lineText(3), "Late");
    EXPECT_EQ(lineText(6), "12.00");
    EXPECT_EQ(lineText(1), "Black Computer");
    // This counts results, not filled places. It can pass 3, so it is no valid place index by
    // itself.
    EXPECT_EQ(statics()->getResultCount(), 4u);
}

TEST_F(StartFinishTest, EmptyPlacesHaveNoNameAndTheNoFinishTime) {
    build(sevenLineBoard());
    for (int place = 0; place < 3; ++place) {
        EXPECT_EQ(statics()->getPlaceName(place), "");
        // 3000 stands for a place nobody has taken yet. The board itself does not show it: the
        // time line keeps its text from the settings until a result comes.
        EXPECT_FLOAT_EQ(statics()->getPlaceTime(place), 3000.0f);
    }
    EXPECT_EQ(lineText(4), "-");
}

/// Settings files that give no board, or a board with lines that do not exist.
TEST_F(StartFinishTest, MissingOrDisabledSettingsGiveNoBoardAndResultsChangeNothing) {
    struct Row {
        const char* what;
        engine::Dictionary* settings;
    };
    // Leaving the key out has to work like switching the board off, even though all other settings
    // are there.
    engine::Dictionary* withoutEnabled = sevenLineBoard();
    withoutEnabled->removeObjectForKey("enabled");
    const Row rows[] = {
        {"empty, as a missing file leaves it", engine::Dictionary::create()},
        {"disabled", engine::Dictionary::createWithContentsOfFile(trackFixtures() + "scoreBoard-disabled.plist")},
        {"no enabled key", withoutEnabled},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ASSERT_NE(row.settings, nullptr);
        // Each row gets a container of its own, so nothing built for one row can be seen in the
        // next.
        LevelContainer* other = LevelContainer::create();
        ASSERT_NE(other, nullptr);
        other->initWorldUsingOpenGLCustomDrawing();
        LevelVertices* vertices = other->getLevelVerticesPtr();
        vertices->groundCoverVerts = straight(10, 0);
        // The count is kept apart from the vector, so both have to be set, and before
        // createWorldForGamePlay().
        vertices->groundCoverVertsCount = 10;
        LevelStaticObjects* objects = other->getLevelStaticObjectsPtr();
        objects->setScoreBoardConfiguration(row.settings);
        objects->createWorldForGamePlay();
        EXPECT_FALSE(objects->hasScoreBoard());
        EXPECT_EQ(objects->getScoreBoard(), nullptr);
        EXPECT_TRUE(objects->getScoreBoardLabels().empty());
        // Without a board a result is dropped altogether: the count stays 0 and the place stays
        // empty, not just the labels.
        objects->updateScoreBoard(50, "Me");
        EXPECT_EQ(objects->getResultCount(), 0u);
        EXPECT_EQ(objects->getPlaceName(0), "");
    }
}

TEST_F(StartFinishTest, LineIndicesOutsideTheLinesAreIgnoredWithALogLine) {
    // Has to exist before build(), since the messages are logged while the settings are read.
    engine::LogCapture log;
    engine::Dictionary* settings =
        engine::Dictionary::createWithContentsOfFile(trackFixtures() + "scoreBoard-bad-indices.plist");
    ASSERT_NE(settings, nullptr);
    build(settings);
    ASSERT_TRUE(statics()->hasScoreBoard());
    const ScoreBoardSettings& read = statics()->getScoreBoardSettings();
    // Each index is judged alone, so a bad one does not cost the place its other line: first place
    // keeps its name line and second its time line. With three lines the valid indices are 0 to 2,
    // so 3 is just past the end. 4000000000 does not fit a 32-bit int and must not wrap round into
    // something that looks valid.
    EXPECT_EQ(read.nameLineIndex[0], 1);
    EXPECT_EQ(read.scoreLineIndex[0], ScoreBoardSettings::kNoLine);
    EXPECT_EQ(read.nameLineIndex[1], ScoreBoardSettings::kNoLine);
    EXPECT_EQ(read.scoreLineIndex[1], 2);
    EXPECT_EQ(read.nameLineIndex[2], ScoreBoardSettings::kNoLine);
    EXPECT_EQ(read.scoreLineIndex[2], ScoreBoardSettings::kNoLine);
    EXPECT_TRUE(log.contains("\"firstPlaceScoreArrayIndex\" is 3, not one of the 3 lines"));
    EXPECT_TRUE(log.contains("\"secondPlaceNameArrayIndex\" is -1"));
    EXPECT_TRUE(log.contains("\"thirdPlaceNameArrayIndex\" is 4000000000"));
    EXPECT_TRUE(log.contains("no \"thirdPlaceScoreArrayIndex\""));

    for (const char* name : {"Black Computer", "Me", "Red Computer"}) statics()->updateScoreBoard(10.5f, name);
    EXPECT_EQ(lineText(0), "Canterbury 1 Race Times");
    EXPECT_EQ(lineText(1), "Black Computer");
    EXPECT_EQ(lineText(2), "10.50");
    // Third place has no line at all, yet its result is still recorded.
    EXPECT_EQ(statics()->getPlaceName(2), "Red Computer");
}

TEST(ScoreBoardSettingsTest, TheShippedBoardNamesSixDistinctLinesThatLieOnTheBoard) {
    engine::Dictionary* file = engine::Dictionary::createWithContentsOfFile(gameAssets() + "scoreBoard.plist");
    ASSERT_NE(file, nullptr);
    const ScoreBoardSettings settings = ScoreBoardSettings::fromDictionary(file);
    ASSERT_TRUE(settings.enabled);
    std::vector<int> used = {0};  // the title
    for (int place = 0; place < ScoreBoardSettings::kPlaces; ++place) {
        used.push_back(settings.nameLineIndex[place]);
        used.push_back(settings.scoreLineIndex[place]);
    }
    for (size_t i = 0; i < used.size(); ++i) {
        ASSERT_NE(used[i], ScoreBoardSettings::kNoLine);
        // Two entries on one line would overwrite each other's text, so every pair is compared.
        for (size_t j = 0; j < i; ++j) EXPECT_NE(used[i], used[j]);
    }
    // A line's anchor lands on the board: y x board scale - 1800 within the board's height.
    const float scaleY = settings.scale_y + 1.5f;
    for (const ScoreBoardSettings::Line& line : settings.lines) {
        SCOPED_TRACE(line.text);
        EXPECT_GT(line.fontSize, 0);
        // x is compared with the unscaled width, because board and line are stretched by the same
        // factor.
        EXPECT_GE(line.x, 0);
        EXPECT_LE(line.x, settings.signDisplayRect_width);
        // For example, at scale 4.5 and height 200, y has to lie between 400 and 600: 400 x 4.5 -
        // 1800 is 0, the lower edge, and 600 x 4.5 - 1800 is 900, the upper one.
        const float above = line.y * scaleY - 1800;
        EXPECT_GT(above, 0);
        EXPECT_LT(above, settings.signDisplayRect_height * scaleY);
    }
}

}  // namespace
