/*
 * Checks the pictures and frame sheets that the build's generator wrote, mostly against tables of
 * names and sizes the game relies on. Sheets are read as a pair, a frames file and its texture, at
 * normal size and at the doubled -hd size, and checkSheet ties the four together. Further tests
 * look at the pixels themselves: poses that must differ, mountain edges that must tile, and digit
 * cells that must not touch. The last test runs the generator again and compares its output with
 * the build's files.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "AssetGenerator.h"
#include "GeneratedAssets.h"
#include "OutputFolder.h"

using assetgen_test::FrameRect;
using assetgen_test::FramesFile;
using assetgen_test::generatedFile;
using assetgen_test::generatedImage;
using assetgen_test::readFramesFile;

namespace {

// One expected frame of a sheet, measured on the normal size. The -hd size is not listed, because
// checkSheet expects exactly twice the normal one.
struct FrameRow {
    const char* name;
    int w, h;  ///< content size in points; 0 where only presence matters
};

// Every frame the game takes from the vehicle sheet. Sizes are the ones the vehicle code, the
// ragdoll and the HUD lay out against (body and track attachment points, ski anchor, rider seat,
// limb boxes, lamp positions on the pole, the 4 x 4 marker).
// clang-format off
const FrameRow kVehicleFrames[] = {
    {"fullVehicleBodyLong.png", 300, 100}, {"frontSki.png", 200, 44},        {"frontSuspension.png", 24, 130},
    {"snowmobileTrack1.png", 340, 100},    {"snowmobileTrack2.png", 340, 100}, {"smallWheel.png", 40, 40},
    {"blank4x4.png", 4, 4},
    {"rider_1.png", 180, 210}, {"rider_2.png", 180, 210}, {"rider_3.png", 180, 210}, {"rider_4.png", 180, 210},
    {"rider_5.png", 180, 210}, {"rider_6.png", 180, 210}, {"rider_7.png", 180, 210}, {"rider_8.png", 180, 210},
    {"rider_9.png", 180, 210},
    {"bearRagDoll-head.png", 84, 76},     {"bearRagDoll-torso.png", 60, 125},   {"bearRagDoll-upperArm.png", 24, 80},
    {"bearRagDoll-lowerArm.png", 24, 82}, {"bearRagDoll-upperLeg.png", 30, 70}, {"bearRagDoll-lowerLeg.png", 36, 76},
    {"startLightTall.png", 30, 215}, {"startLightGreen.png", 28, 28}, {"startLightRed.png", 28, 28},
    {"startFinishSign.png", 60, 200}, {"scoreBoardPost.png", 48, 320},
    {"gasButton.png", 128, 128}, {"brakeButton.png", 128, 128}, {"tiltForwardButton.png", 128, 128},
    {"tiltBackwardButton.png", 128, 128}, {"btn-pause-normal.png", 96, 96}, {"btn-pause-selected.png", 96, 96},
    {"play.png", 120, 120}, {"configure.png", 120, 120}, {"redo.png", 120, 120},
    {"star.png", 32, 32},
    // Track-side signs for the level scripts (listed in assets/README.md).
    {"signArrowRight.png", 64, 48}, {"signArrowLeft.png", 64, 48}, {"signJump.png", 56, 56},
    {"signDanger.png", 56, 56}, {"signCrevasse.png", 56, 56}, {"signSlow.png", 56, 56},
    {"signSteepHill.png", 56, 56}, {"signFinishAhead.png", 72, 44}, {"signWintrovale.png", 96, 44},
    {"signBearCrossing.png", 56, 56},
    {"signPostWood.png", 12, 100}, {"signPostMetal.png", 8, 110}, {"signPostStriped.png", 10, 90},
};
// clang-format on

const FrameRow kMountainFrames[] = {{"front.png", 1020, 320}, {"middle.png", 1020, 320}, {"back.png", 1020, 320}};

// Standalone pictures the menus, the HUD and the popover load by file name (each with an -hd twin).
// clang-format off
const char* const kImages[] = {
    "menuBackground1024x768.jpg", "selectT1.jpg", "selectT2.jpg", "selectT3.jpg", "t1.png", "t2.png", "t3.png",
    "bSmallNormal.png", "bSmallSelected.png", "bSmallDisabled.png", "buttonX.png", "blankPanel.png",
    "sliderBar.png", "sliderCircle.png", "buttonWhiteNormal.png", "buttonWhiteSelected.png", "android.png",
    "hand.png", "tiltToBalance.png", "gpsMap.png", "play.png", "configure.png", "redo.png", "highScores.png",
    "achievements.png", "star.png", "number_fonts.png",
};
// clang-format on

std::string hdOf(const std::string& name) { return assetgen::hdName(name); }

// Checks one sheet at both sizes, first the listed frames by name and then the placement of every
// frame in the file. A failed ASSERT leaves only this function, so a caller looping over several
// sheets still goes on to the next.
void checkSheet(const std::string& base, const FrameRow* rows, size_t count) {
    const FramesFile normal = readFramesFile(base + ".plist");
    const FramesFile hd = readFramesFile(base + "-hd.plist");
    ASSERT_TRUE(normal.ok) << base << ".plist is missing or not a frames file";
    ASSERT_TRUE(hd.ok) << base << "-hd.plist is missing or not a frames file";
    EXPECT_EQ(normal.texture, base + ".png");
    EXPECT_EQ(hd.texture, base + "-hd.png");
    const assetgen::Image texture = generatedImage(normal.texture);
    const assetgen::Image hdTexture = generatedImage(hd.texture);
    ASSERT_GT(texture.width, 0) << normal.texture << " does not decode";
    ASSERT_GT(hdTexture.width, 0) << hd.texture << " does not decode";
    // Compared as text, so the frames file must write the size without spaces, as in {1024,512}.
    EXPECT_EQ(normal.size, "{" + std::to_string(texture.width) + "," + std::to_string(texture.height) + "}");
    EXPECT_EQ(hdTexture.width, 2 * texture.width);
    EXPECT_EQ(hdTexture.height, 2 * texture.height);
    // Only the listed names are looked up. A sheet may hold further frames, which then face just
    // the placement checks below.
    for (size_t i = 0; i < count; ++i) {
        SCOPED_TRACE(base + ": " + rows[i].name);
        auto found = normal.frames.find(rows[i].name);
        auto foundHd = hd.frames.find(rows[i].name);
        // Must stop here when the name is missing, since the iterators are dereferenced next.
        ASSERT_NE(found, normal.frames.end());
        ASSERT_NE(foundHd, hd.frames.end());
        EXPECT_EQ(found->second.w, rows[i].w);
        EXPECT_EQ(found->second.h, rows[i].h);
        const FrameRect& r = found->second;
        const FrameRect& h = foundHd->second;
        // rider_1.png is 180 x 210, so its -hd frame must be 360 x 420.
        EXPECT_EQ(h.w, 2 * r.w);
        EXPECT_EQ(h.h, 2 * r.h);
    }
    // Every frame lies inside its texture and no two overlap, at both sizes.
    for (const FramesFile* file : {&normal, &hd}) {
        const assetgen::Image& tex = file == &normal ? texture : hdTexture;
        // An -hd file with a frame too many or too few is caught here, even when that frame is not
        // in the table.
        EXPECT_EQ(file->frames.size(), normal.frames.size());
        for (auto a = file->frames.begin(); a != file->frames.end(); ++a) {
            SCOPED_TRACE(file->texture + ": " + a->first);
            const FrameRect& r = a->second;
            // The right and bottom edges are exclusive, so a frame may end exactly at the
            // texture's border.
            EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.w > 0 && r.h > 0 && r.x + r.w <= tex.width &&
                        r.y + r.h <= tex.height);
            // Starting after a visits each pair once and never compares a frame with itself.
            for (auto b = std::next(a); b != file->frames.end(); ++b) {
                const FrameRect& s = b->second;
                // Two rectangles are apart when one ends before the other begins on either axis.
                // Touching is allowed: a frame at x 0 that is 40 wide and one at x 40 give 40 <=
                // 40.
                const bool apart = r.x + r.w <= s.x || s.x + s.w <= r.x || r.y + r.h <= s.y || s.y + s.h <= r.y;
                EXPECT_TRUE(apart) << "overlaps " << b->first;
            }
        }
    }
}

TEST(GeneratedSheets, VehicleSheetHoldsEveryFrameTheGameUsesAtBothSizes) {
    checkSheet("vehicle1", kVehicleFrames, std::size(kVehicleFrames));
}

// The three sheets share one table, as each must hold the same layer names at the same size.
TEST(GeneratedSheets, MountainSheetsHoldTheirThreeLayersAtBothSizes) {
    for (const char* base : {"mountain1", "mountain2", "mountain3"}) {
        SCOPED_TRACE(base);
        checkSheet(base, kMountainFrames, std::size(kMountainFrames));
    }
}

TEST(GeneratedSheets, RiderPosesAndTrackFramesDiffer) {
    // Nine lean poses and two track frames are only worth their names if they are distinct pictures.
    const FramesFile file = readFramesFile("vehicle1.plist");
    const assetgen::Image texture = generatedImage("vehicle1.png");
    ASSERT_TRUE(file.ok);
    // Cuts a frame out of the sheet as raw RGBA bytes. It copies row by row because the rows of a
    // frame are not contiguous in the wider texture. A rider of 180 x 210 gives 151200 bytes.
    auto pixels = [&](const std::string& name) {
        const FrameRect& r = file.frames.at(name);
        std::string bytes;
        for (int y = r.y; y < r.y + r.h; ++y)
            bytes.append(reinterpret_cast<const char*>(texture.pixel(r.x, y)), static_cast<size_t>(r.w) * 4);
        return bytes;
    };
    // Compares each pose with the next one, 1 with 2 up to 8 with 9. Poses further apart are not
    // compared.
    for (int i = 1; i < 9; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NE(pixels("rider_" + std::to_string(i) + ".png"), pixels("rider_" + std::to_string(i + 1) + ".png"));
    }
    EXPECT_NE(pixels("snowmobileTrack1.png"), pixels("snowmobileTrack2.png"));
    // 64 zero bytes, four for each of the 16 pixels: the colour must be zero as well as the alpha.
    // A frame of another size fails too.
    EXPECT_EQ(pixels("blank4x4.png"), std::string(4 * 4 * 4, '\0')) << "the wheel markers must stay invisible";
}

TEST(GeneratedSheets, MountainLayersRunOnSmoothlyIntoTheirMirrorImage) {
    // The game lays each layer beside its mirror image. At the seam the edge column meets itself,
    // so the layer must be flat there: the columns next to each edge show the same picture.
    for (const char* base : {"mountain1", "mountain2", "mountain3"}) {
        const FramesFile file = readFramesFile(std::string(base) + "-hd.plist");
        const assetgen::Image texture = generatedImage(std::string(base) + "-hd.png");
        ASSERT_TRUE(file.ok);
        for (const char* layer : {"front.png", "middle.png", "back.png"}) {
            SCOPED_TRACE(std::string(base) + " " + layer);
            const FrameRect& r = file.frames.at(layer);
            // The first and the last column of the layer; the last is x + w - 1 because the
            // frame's right edge is exclusive.
            for (int edge : {r.x, r.x + r.w - 1}) {
                const int inward = edge == r.x ? 1 : -1;
                int worst = 0, opaqueRows = 0;
                for (int y = r.y; y < r.y + r.h; ++y) {
                    const uint8_t* a = texture.pixel(edge, y);
                    // Three -hd pixels inwards, which is 1.5 points. A slope at the edge would
                    // show as a difference here and as a visible crease once the layer is
                    // mirrored.
                    const uint8_t* b = texture.pixel(edge + 3 * inward, y);
                    // The worst difference over all rows and all four channels, alpha included, so
                    // one bad pixel is enough to fail.
                    for (int c = 0; c < 4; ++c) worst = std::max(worst, std::abs(a[c] - b[c]));
                    opaqueRows += a[3] == 255;
                }
                EXPECT_LE(worst, 40) << "edge column " << edge - r.x;
                // Without this, an edge that is fully transparent would pass the check above with
                // a difference of 0. An -hd layer 640 pixels high needs more than 64 opaque rows.
                EXPECT_GT(opaqueRows, r.h / 10) << "the layer must reach the edge to tile";
            }
        }
    }
}

TEST(GeneratedImages, EveryPictureDecodesAndItsHdTwinIsTwiceAsLarge) {
    for (const char* name : kImages) {
        SCOPED_TRACE(name);
        const assetgen::Image normal = generatedImage(name);
        const assetgen::Image hd = generatedImage(hdOf(name));
        // Stops the whole test at the first missing picture, so the ones after it in the list are
        // not checked in that run. Without the stop, two missing pictures would pass the size
        // checks as 0 = 2 * 0.
        ASSERT_GT(normal.width, 0) << "missing or undecodable";
        ASSERT_GT(hd.width, 0) << "missing or undecodable -hd twin";
        EXPECT_EQ(hd.width, 2 * normal.width);
        EXPECT_EQ(hd.height, 2 * normal.height);
    }
}

TEST(GeneratedImages, CharacterMapHasTwelveInkedCellsOf32By44Points) {
    // Both sizes go through the same checks, with every length multiplied by the scale. At scale 2
    // a cell is 64 x 88 pixels and cell 3 covers x from 192 to 255.
    for (int scale : {1, 2}) {
        SCOPED_TRACE(scale);
        const assetgen::Image map = generatedImage(scale == 1 ? "number_fonts.png" : "number_fonts-hd.png");
        ASSERT_EQ(map.width, 12 * 32 * scale);
        ASSERT_EQ(map.height, 44 * scale);
        for (int cell = 0; cell < 12; ++cell) {
            SCOPED_TRACE(cell);
            int ink = 0, atBorder = 0;
            for (int y = 0; y < map.height; ++y)
                for (int x = cell * 32 * scale; x < (cell + 1) * 32 * scale; ++x) {
                    // Even a faint, antialiased pixel counts as ink, so a soft edge that reaches
                    // the cell's border is found too.
                    const bool inked = map.pixel(x, y)[3] > 0;
                    ink += inked;
                    const int local = x - cell * 32 * scale;
                    // Only the left and right columns matter, since the cells lie side by side in
                    // one row. Ink may touch the top or bottom.
                    atBorder += inked && (local == 0 || local == 32 * scale - 1);
                }
            // The minimum grows with the area: 20 pixels at scale 1, 80 at scale 2.
            EXPECT_GT(ink, 20 * scale * scale) << "each cell holds a character";
            EXPECT_EQ(atBorder, 0) << "a character must not run into its neighbour's cell";
        }
    }
}

TEST(Generator, TwoRunsGiveTheSameBytes) {
    // The build ran the generator once; run it again in memory and compare every file.
    const assetgen::AssetGenerator generator;
    assetgen::OutputFolder again("");
    ASSERT_TRUE(generator.generate(again));
    // With no files the loop below would check nothing and the test would pass.
    ASSERT_FALSE(again.files().empty());
    // Goes through the files of the second run, so a file that only the build's folder holds is
    // not noticed here.
    for (const auto& [name, bytes] : again.files()) {
        SCOPED_TRACE(name);
        // Comparing inside EXPECT_TRUE keeps a failure from printing whole binary files, as
        // EXPECT_EQ would.
        EXPECT_TRUE(generatedFile(name) == bytes) << "differs from the build's copy";
    }
}

}  // namespace
