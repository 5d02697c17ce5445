/*
 * Builds the surroundings a HUD needs in a test: a screen of known size, made-up artwork, an
 * options file, a running scene and fingers. Artwork reaches the HUD by two routes, sprite frames
 * placed straight into the frame cache and picture files written to the resources folder.
 * `makeHud` then puts the HUD on a scene, and the run and touch helpers move it on by frames or
 * through the director's dispatcher. The caches and the track selection are shared by the whole
 * process, so `TearDown` empties or resets them for the next test.
 */
#include "race/HudTestSupport.h"

#include <cmath>

#include "engine/base/Dictionary.h"
#include "engine/base/String.h"
#include "engine/render/PixelBuffer.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/TouchDispatcher.h"
#include "engine/scene/LabelBMFont.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"
#include "game/data/CorvaneGameUtility.h"
#include "game/menus/SelectLevelScene.h"
#include "game/race/HudLayer.h"
#include "game/shell/CorvaneGameManager.h"

namespace {

// Writes an opaque white PNG. The ASSERT ends just this helper: a test goes on after a failed
// write, though it is marked as failed.
void writePicture(const std::string& path, int width, int height) {
    engine::PixelBuffer pixels;
    pixels.width = width;
    pixels.height = height;
    pixels.rgba.assign(static_cast<size_t>(width) * height * 4, 255);
    ASSERT_TRUE(pixels.writePng(path)) << path;
}

// Makes the frame in memory, with no file behind it. The sizes are whole numbers held as floats,
// so the casts lose nothing.
void addFrame(const char* name, float width, float height) {
    std::vector<uint8_t> pixels(static_cast<size_t>(width * height) * 4, 255);
    engine::Texture2D* texture =
        engine::Texture2D::createWithPixels(pixels, static_cast<int>(width), static_cast<int>(height));
    ASSERT_NE(texture, nullptr);
    engine::SpriteFrameCache::getInstance()->addSpriteFrame(
        engine::SpriteFrame::createWithTexture(texture, engine::Rect(0, 0, width, height)), name);
}

}  // namespace

void HudTest::SetUp() {
    EngineTest::SetUp();
    // The game makes its manager before any HUD, and the HUD's minimap asks it for the race; made
    // here, its first-run log lines stay out of what the tests capture.
    CorvaneGameManager::sharedManager();
    SelectLevelScene::setTerrainNumber(0);
    SelectLevelScene::setLevelNumber(0);
    setScreen(640, 360);
}

void HudTest::TearDown() {
    // The reset comes first, so the scene lets go of the HUD before the touches, frames and
    // textures it may use are dropped. The base class is torn down last.
    director()->reset();
    for (engine::Touch*& touch : touches) engine::releaseAndClear(touch);
    engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
    engine::TextureCache::getInstance()->removeAllTextures();
    engine::LabelBMFont::purgeCachedData();
    SelectLevelScene::setTerrainNumber(0);
    SelectLevelScene::setLevelNumber(0);
    EngineTest::TearDown();
}

// The director is given the address of the fixture's own view, so a later call changes the size of
// that same view.
void HudTest::setScreen(float width, float height) {
    view.setFrameSize(engine::Size(width, height));
    director()->setOpenGLView(&view);
}

void HudTest::installArtwork() {
    for (const char* name : {"btn-pause-normal.png", "btn-pause-selected.png"}) {
        addFrame(name, kPauseFrameWidth, kPauseFrameHeight);
    }
    for (const char* name : {"gasButton.png", "brakeButton.png", "tiltForwardButton.png", "tiltBackwardButton.png"}) {
        addFrame(name, kControlFrameWidth, kControlFrameHeight);
    }
    for (const char* name : {"play.png", "configure.png", "redo.png"}) addFrame(name, 30, 30);
    // These pictures are looked up as files, so they must be in the resources folder before the
    // HUD is created.
    writePicture(files.resources() + "bSmallNormal.png", static_cast<int>(kRaceMenuImageWidth),
                 static_cast<int>(kRaceMenuImageHeight));
    writePicture(files.resources() + "bSmallSelected.png", static_cast<int>(kRaceMenuImageWidth),
                 static_cast<int>(kRaceMenuImageHeight));
    writePicture(files.resources() + "tiltToBalance.png", static_cast<int>(kTiltHintWidth),
                 static_cast<int>(kTiltHintHeight));
    // Twelve cells of 32 x 44: ".", "/" and the digits.
    writePicture(files.resources() + "number_fonts.png", 12 * 32, 44);
    // A bitmap font with every printable character drawn as the same small block.
    std::string font =
        "info face=\"Stand-in\" size=12 bold=0 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=1 aa=1 "
        "padding=0,0,0,0 spacing=1,1\ncommon lineHeight=14 base=11 scaleW=8 scaleH=12 pages=1 packed=0\n"
        "page id=0 file=\"corvaneFont.png\"\nchars count=95\n";
    // Codes 32 to 126 make the 95 characters announced in the header. Each advances 7 points, so a
    // line of ten characters is 70 wide.
    for (int c = 32; c < 127; ++c) {
        font += "char id=" + std::to_string(c) +
                " x=0 y=0 width=6 height=10 xoffset=0 yoffset=2 xadvance=7 page=0 chnl=15\n";
    }
    ASSERT_TRUE(TestFiles::writeFile(files.resources() + "corvaneFont.fnt", font));
    writePicture(files.resources() + "corvaneFont.png", 8, 12);
}

// The two gains are fixed; just the tilt and touch keys can be left out, to try a HUD whose file
// lacks them.
void HudTest::writeOptions(const char* tiltSensitivity, const char* touchControl) {
    engine::Dictionary* options = engine::Dictionary::create();
    options->setObject(engine::String::create("0.20"), "kOptionsSoundEffectGain");
    options->setObject(engine::String::create("0.25"), "kOptionsMusicGain");
    if (tiltSensitivity) options->setObject(engine::String::create(tiltSensitivity), HudLayer::kOptionsTiltSensitivity);
    if (touchControl) options->setObject(engine::String::create(touchControl), HudLayer::kTouchControlEnabled);
    ASSERT_TRUE(CorvaneGameUtility::saveDictionaryToFile(options, HudLayer::kOptionsFileName));
}

HudLayer* HudTest::makeHud() {
    scene = engine::Scene::create();
    hud = HudLayer::create();
    // An ASSERT cannot be used in a function that returns a value, so the failure is recorded here
    // and null goes back for the caller to assert on.
    EXPECT_NE(hud, nullptr);
    if (!hud) return nullptr;
    scene->addChild(hud, 500);
    director()->runWithScene(scene);
    driver.step();
    return hud;
}

void HudTest::runCountdown() {
    // The limit of 600 frames is 10 s against a countdown of 2 s, so a HUD that never starts fails
    // the test and does not hang it.
    driver.runUntil([this] { return hud->getIsRaceStarted(); }, 600);
    ASSERT_TRUE(hud->getIsRaceStarted());
}

// Rounds to the nearest frame. 2.1f lies slightly below 2.1, so cutting off the fraction would
// give 125 frames in place of 126.
void HudTest::runSeconds(float seconds) { driver.advance(static_cast<int>(std::lround(seconds * 60))); }

engine::Touch* HudTest::touchFor(int id) {
    // Ids that differ by a multiple of four share a touch, so fingers down together need ids
    // within four of each other. The reference stores a new touch in its slot, and the later move
    // and end use that same object.
    engine::Touch*& touch = touches[id % 4];
    if (!touch) touch = new engine::Touch();
    return touch;
}

void HudTest::touchBegan(int id, engine::Vec2 location) {
    engine::Touch* touch = touchFor(id);
    touch->begin(id, location);
    director()->getTouchDispatcher()->touchesBegan({touch});
}

void HudTest::touchMoved(int id, engine::Vec2 location) {
    engine::Touch* touch = touchFor(id);
    touch->moveTo(location);
    director()->getTouchDispatcher()->touchesMoved({touch});
}

void HudTest::touchEnded(int id, engine::Vec2 location) {
    engine::Touch* touch = touchFor(id);
    // The touch is moved before it ends, so the end is reported at `location` even when no move
    // came before it.
    touch->moveTo(location);
    director()->getTouchDispatcher()->touchesEnded({touch});
}

void HudTest::tap(engine::Vec2 location) {
    touchBegan(0, location);
    touchEnded(0, location);
}
