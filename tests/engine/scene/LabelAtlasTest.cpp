/*
 * Builds digit labels from a small fixture map and checks their size, their quads and what they
 * log. The fixture points the file search at the test images and undoes that afterwards. Tests
 * create a label, change it through its setters, then pass it to a recorder whose captured quads
 * are compared with numbers worked out from the 4 x 6 cell. Characters map to cells by their
 * distance from the start character '.', so the expected values depend on the order of the cells
 * in the image.
 */
#include "engine/scene/LabelAtlas.h"

#include <string>
#include <vector>

#include "EngineTest.h"
#include "QuadRecorder.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"

using namespace engine;

namespace {

// digits.png: one row of 12 cells of 4 x 6 pixels holding ".", "/", "0" ... "9"; digits-hd.png the
// same at twice the pixels.
class LabelAtlasTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Read before the next line replaces the paths, because TearDown has to put these back for
        // the tests that follow.
        savedSearchPaths_ = FileUtils::getInstance()->getSearchPaths();
        FileUtils::getInstance()->setSearchPaths({std::string(WINTROVALE_FIXTURES) + "/engine/labels"});
    }
    void TearDown() override {
        FileUtils::getInstance()->setSearchPaths(savedSearchPaths_);
        // The cache would keep the fixture pages for the whole run; labels still using them keep theirs.
        TextureCache::getInstance()->removeAllTextures();
        EngineTest::TearDown();
    }

    static std::vector<Quad> drawn(LabelAtlas* label) {
        QuadRecorder recorder;
        label->draw(recorder);
        return recorder.allQuads();
    }

private:
    std::vector<std::string> savedSearchPaths_;
};

}  // namespace

TEST_F(LabelAtlasTest, EachCharacterTakesOneCellOfTheMap) {
    LabelAtlas* label = LabelAtlas::create("0.00", "digits.png", 4, 6, '.');
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getCapacity(), 12u);
    EXPECT_EQ(label->getContentSize(), Size(16, 6));
    const std::vector<Quad> quads = drawn(label);
    ASSERT_EQ(quads.size(), 4u);
    // 12 cells of 4 pixels make the map 48 pixels wide, so one cell spans 1/12 of the u range.
    const float cellU = 4.0f / 48;
    const int cells[] = {2, 0, 2, 2};  // "0" is the third cell, "." the first
    for (size_t i = 0; i < quads.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(quads[i].bl.x, 4.0f * i);
        EXPECT_FLOAT_EQ(quads[i].tr.x, 4.0f * i + 4);
        EXPECT_FLOAT_EQ(quads[i].bl.y, 0);
        EXPECT_FLOAT_EQ(quads[i].tr.y, 6);
        // For "0" in cell 2 the quad runs from u = 8/48 to u = 12/48. The map is a single row, so
        // v covers the full 0 to 1.
        EXPECT_NEAR(quads[i].tl.u, cells[i] * cellU, 1e-6);
        EXPECT_NEAR(quads[i].tr.u, (cells[i] + 1) * cellU, 1e-6);
        EXPECT_FLOAT_EQ(quads[i].tl.v, 0);
        EXPECT_FLOAT_EQ(quads[i].bl.v, 1);
    }

    label->setString("83.46");
    EXPECT_EQ(label->getString(), "83.46");
    EXPECT_EQ(label->getContentSize(), Size(20, 6));
    EXPECT_EQ(drawn(label).size(), 5u);
}

TEST_F(LabelAtlasTest, CharactersOutsideTheMapDrawNothingAndAreLoggedOnce) {
    struct Row {
        const char* text;
        size_t quads;
    };
    const Row rows[] = {
        {"1a2", 2},  // after the map's last character
        {"- 9", 1},  // before its first
        {":", 0},    // just past "9"
        {"/", 1},    // the second cell
    };
    // One capture spans the four rows, so "a", "-", the space and ":" together may produce just
    // one line from this label.
    LogCapture capture;
    LabelAtlas* label = LabelAtlas::create("", "digits.png", 4, 6, '.');
    ASSERT_NE(label, nullptr);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        label->setString(row.text);
        EXPECT_EQ(drawn(label).size(), row.quads);
        // A character without a cell still takes its 4 points of width: "1a2" is 12 wide although
        // two quads are drawn.
        EXPECT_FLOAT_EQ(label->getContentSize().width, 4.0f * std::string(row.text).size());
    }
    EXPECT_EQ(capture.lineCount(), 1) << capture.text();
    EXPECT_TRUE(capture.contains("LabelAtlas"));
}

TEST_F(LabelAtlasTest, HighResolutionMapKeepsThePointSizeAtScaleTwo) {
    LabelAtlas* normal = LabelAtlas::create("12.5", "digits.png", 4, 6, '.');
    // The cell size is given in points, so at factor 2 the same 4 x 6 cell covers 8 x 12 pixels,
    // and 96 / 8 gives 12 cells again.
    director()->setContentScaleFactor(2);
    LabelAtlas* hd = LabelAtlas::create("12.5", "digits-hd.png", 4, 6, '.');
    ASSERT_NE(normal, nullptr);
    ASSERT_NE(hd, nullptr);
    EXPECT_EQ(hd->getCapacity(), 12u);
    EXPECT_EQ(hd->getContentSize(), normal->getContentSize());
    const std::vector<Quad> a = drawn(normal), b = drawn(hd);
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_FLOAT_EQ(b[i].tr.x, a[i].tr.x);
        EXPECT_FLOAT_EQ(b[i].tr.y, a[i].tr.y);
        EXPECT_FLOAT_EQ(b[i].tl.u, a[i].tl.u);
        EXPECT_FLOAT_EQ(b[i].br.v, a[i].br.v);
    }
}

TEST_F(LabelAtlasTest, MissingMapOrOneSmallerThanACellGivesNoLabel) {
    struct Row {
        const char* file;
        float itemWidth, itemHeight;
    };
    // The last two rows ask for a cell wider than the 48 pixel map and one taller than its 6
    // pixels, so not even one cell fits.
    const Row rows[] = {{"nowhere.png", 4, 6}, {"digits.png", 60, 6}, {"digits.png", 4, 7}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.file);
        LogCapture capture;
        EXPECT_EQ(LabelAtlas::create("0", row.file, row.itemWidth, row.itemHeight, '.'), nullptr);
        EXPECT_TRUE(capture.contains("LabelAtlas")) << capture.text();
    }
}

TEST_F(LabelAtlasTest, DrawsWithTheMapTextureAndTheDisplayedColour) {
    LabelAtlas* label = LabelAtlas::create("00", "digits.png", 4, 6, '.');
    ASSERT_NE(label, nullptr);
    label->setColor(Color3B(0, 255, 0));
    // Colours are premultiplied: green 255 at opacity 51 becomes 255 * 51 / 255 = 51.
    label->setOpacity(51);
    QuadRecorder recorder;
    label->draw(recorder);
    ASSERT_EQ(recorder.calls.size(), 1u);
    EXPECT_EQ(recorder.calls[0].texture, label->getTexture());
    EXPECT_EQ(recorder.calls[0].quads[1].tr.color, Color4B(0, 51, 0, 51));
}
