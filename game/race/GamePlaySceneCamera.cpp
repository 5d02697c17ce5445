// The race scene's visuals: the camera that follows the vehicle and flies to the scoreboard at the
// finish, and the three mountain layers that scroll behind the track.
#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/render/GLRenderer.h"
#include "engine/render/Mat4.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteBatchNode.h"
#include "engine/scene/SpriteFrameCache.h"
#include "game/draw/CorvaneDrawNode.h"
#include "game/level/LevelVertices.h"
#include "game/physics/ChipmunkAdapter.h"
#include "game/race/GamePlayScene.h"
#include "game/race/LevelContainer.h"
#include "game/race/LevelDynamicObjects.h"
#include "game/race/TrackCoverLine.h"
#include "game/selection/RaceSelection.h"
#include "game/shell/CorvaneGameManager.h"
#include "game/track/LevelStaticObjects.h"
#include "game/vehicles/CharacterVehicle.h"

namespace {

// These values index the frame, z-order, speed and sprite arrays, so all of them keep the order
// front, middle, back.
enum ParallaxLayer { kFront = 0, kMiddle = 1, kBack = 2 };

constexpr const char* kLayerFrames[3] = {"front.png", "middle.png", "back.png"};
// Orders inside the batch node: the back layer has the lowest and is drawn first, the front layer
// last.
constexpr int kLayerZOrders[3] = {-200000, -400000, -600000};
// Used for a layer whose level setting is zero or negative. The front then scrolls twelve times as
// fast as the back, which gives the impression of depth.
constexpr float kDefaultSpeedFactors[3] = {12.0f, 4.0f, 1.0f};
constexpr int kParallaxZOrder = -10000;
constexpr float kCameraCentreZ = -500;
constexpr float kScoreBoardHeightAbove = 1500;
// Reached after 30 frames at 50 units a frame.
constexpr float kMaxFlightLift = 1500;
// Per frame, the flight centre covers this share of the way to the scoreboard (across, and in
// depth) until it is within kFlightCloseEnough of it across.
constexpr float kFlightGlide = 0.05f;
// Larger than the glide across, so the depth closes sooner: each frame leaves 70 % of the
// remaining distance, against 95 % across.
constexpr float kFlightDepthGlide = 0.3f;
constexpr float kFlightCloseEnough = 100;

}  // namespace

// Turns the focal point's speed into an eye distance in two stages: the speed nudges zoomFactor up
// or down, and the eye then eases towards the distance that factor stands for. The steps are per
// frame, so dt is not used.
void GamePlayScene::updateCamera(float) {
    CorvaneGameManager* manager = CorvaneGameManager::sharedManager();
    LevelDynamicObjects* dynamicObjects = manager->getLevelDynamicObjectPtr();
    LevelContainer* container = manager->getLevelContainerPtr();
    if (!dynamicObjects || !container) return;

    const engine::Vec2 velocity = dynamicObjects->getCameraFocalVelocity();
    const float speed = static_cast<float>(std::fabs(
        std::sqrt(static_cast<double>(velocity.x) * velocity.x + static_cast<double>(velocity.y) * velocity.y)));
    // Between 4000 and 8000 the zoom holds, which keeps the camera from pumping in and out around
    // a single threshold. At 0.01 a frame, going from one end to the other takes about 100 frames.
    if (speed < 4000) {
        zoomFactor -= 0.01f;
    } else if (speed > 8000) {
        zoomFactor += 0.01f;
    }
    zoomFactor = std::clamp(zoomFactor, 0.0f, 1.0f);
    // The target runs from 2000 (zoom 0) to 6000 (zoom 1), and a tenth of the gap closes per
    // frame. A race starting at 5000 with zoom 0 goes to 5000 - 300 = 4700 after the first step.
    smoothedEyeZ += ((zoomFactor * 4000 + 2000) - smoothedEyeZ) * 0.1f;

    lookAtFocalPoint();
}

void GamePlayScene::lookAtFocalPoint() {
    CorvaneGameManager* manager = CorvaneGameManager::sharedManager();
    LevelDynamicObjects* dynamicObjects = manager->getLevelDynamicObjectPtr();
    LevelContainer* container = manager->getLevelContainerPtr();
    if (!dynamicObjects || !container) return;
    const engine::Vec2 focus = dynamicObjects->getCameraFocalPoint();
    // The values are kept because the flight after the finish continues from cameraY and
    // cameraEyeZ as the last follow step left them.
    cameraX = focus.x;
    cameraY = focus.y;
    cameraEyeZ = smoothedEyeZ;
    container->getCamera()->setCenter(cameraX, cameraY, kCameraCentreZ);
    // Eye and centre share x and y, so the camera looks straight along the depth axis;
    // updateTrackCover() relies on that view.
    container->getCamera()->setEye(cameraX, cameraY, smoothedEyeZ);
}

// Moves three things at their own pace: the lift, the eye distance and the base height step by
// fixed amounts, while the centre glides by shares of the remaining way. The visible height is
// cameraY plus flightLift, and the flight ends by itself when each has reached its range.
void GamePlayScene::flyCameraAroundPlayer(float) {
    CorvaneGameManager* manager = CorvaneGameManager::sharedManager();
    LevelContainer* container = manager->getLevelContainerPtr();
    LevelVertices* vertices = manager->getLevelVerticesPtr();
    if (!container || !vertices) return;

    if (flightLift < kMaxFlightLift) flightLift += 50;
    // The resting range from 6000 to 6100 is wider than the 40-unit step, so the eye cannot bounce
    // across it. From 5990 it moves to 6030 and stays there.
    if (cameraEyeZ > 6100) {
        cameraEyeZ -= 40;
    } else if (cameraEyeZ < 6000) {
        cameraEyeZ += 40;
    }
    // The base height settles between target - 200 and target. With the scoreboard point at y =
    // 100 the target is 1600, so cameraY rests between 1400 and 1600, and the full lift puts the
    // view 1500 higher.
    const float target = vertices->scoreBoardPoint.y + kScoreBoardHeightAbove;
    if (cameraY > target) {
        cameraY -= 50;
    } else if (cameraY < target - 200) {
        cameraY += 50;
    }
    // The centre glides towards the finish-line scoreboard. A race without a board keeps looking
    // where the vehicle crossed the line.
    const LevelStaticObjects* furniture = manager->getLevelStaticObjectPtr();
    if (furniture && furniture->hasScoreBoard()) {
        const CorvanePoint& board = furniture->getScoreBoardCameraTarget();
        const float dx = board.x - flightCentre[0];
        const float dy = board.y - flightCentre[1];
        const float dz = board.z - flightCentre[2];
        // With the board 2000 units away across, the first frame covers 100 and leaves 1900. Only
        // x and y decide when to stop, and the depth moves in the same branch, so it halts along
        // with them.
        if (std::fabs(dx) > kFlightCloseEnough || std::fabs(dy) > kFlightCloseEnough) {
            flightCentre[0] += dx * kFlightGlide;
            flightCentre[1] += dy * kFlightGlide;
            flightCentre[2] += dz * kFlightDepthGlide;
        }
    }
    const float y = cameraY + flightLift;
    // Eye and centre get the same x and y here too, so the view stays straight on during the whole
    // flight.
    container->getCamera()->setCenter(flightCentre[0], y, flightCentre[2]);
    container->getCamera()->setEye(flightCentre[0], y, cameraEyeZ);
}

// The choice must match that of the .plist file in createBackgroundParallax(), since the frames
// there describe places in this texture.
const char* GamePlayScene::parallaxSheetTexture(unsigned terrain) {
    return terrain == 1 ? "mountain2.png" : terrain == 2 ? "mountain3.png" : "mountain1.png";
}

void GamePlayScene::createBackgroundParallax() {
    engine::Director* director = engine::Director::getInstance();
    const engine::Vec2 origin = director->getVisibleOrigin();
    LevelContainer* container = CorvaneGameManager::sharedManager()->getLevelContainerPtr();
    const LevelLookSettings settings = container ? container->getLookSettings() : LevelLookSettings();

    // The front image moves with the setting named for the back and the other way round.
    const float speedSettings[3] = {settings.parallaxBackSpeed, settings.parallaxMiddleSpeed,
                                    settings.parallaxFrontSpeed};
    for (int layer = 0; layer < 3; ++layer) {
        // A missing or non-positive setting falls back per layer, so a level can set one speed and
        // leave the others.
        parallaxLayerSpeedFactor[layer] = speedSettings[layer] > 0 ? speedSettings[layer] : kDefaultSpeedFactors[layer];
    }
    const unsigned terrain = RaceSelection::getTerrainNumber();
    const char* framesFile = terrain == 1 ? "mountain2.plist" : terrain == 2 ? "mountain3.plist" : "mountain1.plist";
    const char* texture = parallaxSheetTexture(terrain);

    engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
    // The same three frame names are looked up whichever terrain is selected, so this terrain's
    // frames are loaded afresh before any sprite is made from them.
    cache->removeSpriteFramesFromFile(framesFile);
    cache->addSpriteFramesWithFile(framesFile);
    engine::SpriteBatchNode* batch = engine::SpriteBatchNode::create(texture, 3);
    // Without a batch the race runs without mountains: the sprite pointers stay null, and the
    // layout, scrolling and cover code skip them.
    if (!batch) return;
    // Most of the front and middle images is sky, and the back image is opaque: drawn only where
    // they show, and without blending where nothing shows through, the layers cost far less fill.
    batch->setTrimmedToCoverage(true);
    parallaxBatchNode = batch;
    addChild(batch, kParallaxZOrder);

    // Made at scale 1 side by side; the layout below sizes them for the screen.
    for (int layer = 0; layer < 3; ++layer) {
        engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName(kLayerFrames[layer]);
        // The layout divides by the content width, so a layer without one is left out here and its
        // pointer stays null.
        if (!sprite || sprite->getContentSize().width <= 0) continue;
        sprite->setPosition(origin.x, 0);
        sprite->setAnchorPoint(engine::Vec2(0, 0));
        parallaxBatchNode->addChild(sprite, kLayerZOrders[layer]);
        parallaxSprites[layer] = sprite;
    }
    for (int layer = 0; layer < 3; ++layer) {
        engine::Sprite* main = parallaxSprites[layer];
        if (!main) continue;
        engine::Sprite* mirror = engine::Sprite::createWithSpriteFrameName(kLayerFrames[layer]);
        if (!mirror) continue;
        // The flipped copy meets the original along the same picture edge on either side, so the
        // mountains continue across the seam without the image having to tile.
        mirror->setFlipX(true);
        mirror->setAnchorPoint(main->getAnchorPoint());
        mirror->setPosition(main->getPositionX() + main->getContentSize().width - 1, 0);
        parallaxBatchNode->addChild(mirror, kLayerZOrders[layer]);
        parallaxMirrorSprites[layer] = mirror;
    }
    // The layout has to come before the first scroll step, which uses its scales and heights.
    // During loading that step has speed 0 and only lines the pairs up.
    layOutBackgroundParallax();
    updateParallaxNode();

    // Unlike the speeds above, the tints go to the layer they are named for.
    const engine::Color3B tints[3] = {settings.parallax_tint_front, settings.parallax_tint_middle,
                                      settings.parallax_tint_back};
    for (int layer = 0; layer < 3; ++layer) {
        if (parallaxSprites[layer]) parallaxSprites[layer]->setColor(tints[layer]);
        if (parallaxMirrorSprites[layer]) parallaxMirrorSprites[layer]->setColor(tints[layer]);
    }
}

// Runs both for new sprites at scale 1 and for ones that have been scrolling, so it works out how
// far each pair has moved before placing it at the new size.
void GamePlayScene::layOutBackgroundParallax() {
    engine::Director* director = engine::Director::getInstance();
    const engine::Size visible = director->getVisibleSize();
    const engine::Vec2 origin = director->getVisibleOrigin();
    const engine::Size window = director->getWinSize();
    LevelContainer* container = CorvaneGameManager::sharedManager()->getLevelContainerPtr();
    const LevelLookSettings settings = container ? container->getLookSettings() : LevelLookSettings();

    // The heights are fractions of the window height.
    parallaxLayerY[kFront] = settings.parallax_front_y * window.height;
    parallaxLayerY[kMiddle] = settings.parallax_middle_y * window.height;
    parallaxLayerY[kBack] = settings.parallax_back_y * window.height;
    const float widthFactor = RaceSelection::getTerrainNumber() <= 2 ? 2.0f : 1.0f;
    const float scaleSettings[3] = {settings.parallax_front_scale_y, settings.parallax_middle_scale_y,
                                    settings.parallax_back_scale_y};
    for (int layer = 0; layer < 3; ++layer) {
        engine::Sprite* main = parallaxSprites[layer];
        engine::Sprite* mirror = parallaxMirrorSprites[layer];
        if (!main) continue;
        const engine::Size content = main->getContentSize();
        // Read before the new scale is set, because the scroll share below is measured against the
        // width the sprites had until now.
        const float oldWidth = content.width * main->getScaleX();
        // For a visible width of 1000 and an image 500 wide, a factor of 2 gives scale 4 and a
        // sprite 2000 units wide, twice the screen.
        const float scaleX = visible.width / content.width * widthFactor;
        const float width = content.width * scaleX;
        const float scaleY =
            content.height > 0 ? visible.height / content.height * scaleSettings[layer] : main->getScaleY();
        for (engine::Sprite* sprite : {main, mirror}) {
            if (!sprite) continue;
            sprite->setScaleX(scaleX);
            sprite->setScaleY(scaleY);
        }
        // A layer without its mirror sits at the left edge and does not scroll, since
        // updateParallaxPair() needs both sprites.
        if (!mirror) {
            main->setPosition(origin.x, parallaxLayerY[layer]);
            continue;
        }
        // A screen of another width keeps the mountains scrolled by the same share of their width,
        // the pair edge to edge from the left one, one unit of overlap between them.
        engine::Sprite* left = mirror->getPositionX() < main->getPositionX() ? mirror : main;
        engine::Sprite* right = left == main ? mirror : main;
        float share = oldWidth > 0 ? (left->getPositionX() - origin.x) / oldWidth : 0;
        // Brings the share into the range above -1 up to 0, so the left sprite starts at or before
        // the screen's left edge. With an old width of 2000 and the left sprite 500 units off
        // screen the share is -0.25; at a new width of 3000 it is placed 750 off screen and the
        // right one 2249 from the edge.
        share = std::isfinite(share) ? share - std::ceil(share) : 0;
        left->setPosition(origin.x + share * width, parallaxLayerY[layer]);
        right->setPosition(left->getPositionX() + width - 1, parallaxLayerY[layer]);
    }
}

void GamePlayScene::updateParallaxNode() {
    float speed = 0;
    if (isPhysicsRunning) {
        LevelDynamicObjects* dynamicObjects = CorvaneGameManager::sharedManager()->getLevelDynamicObjectPtr();
        CharacterVehicle* vehicle = dynamicObjects ? dynamicObjects->getPlayerVehicle() : nullptr;
        if (vehicle && vehicle->getChassisBody()) {
            // The clamp limits the speed to 0.56 either way: at the default factors the front
            // layer moves at most 6.72 units a frame and the back one 0.56.
            const double vx = std::clamp(cpBodyGetVel(vehicle->getChassisBody()).x, -4000.0, 4000.0);
            speed = static_cast<float>(vx * 0.00014);
        }
    }
    for (int layer = 0; layer < 3; ++layer) {
        if (!parallaxSprites[layer]) continue;
        updateParallaxPair(parallaxSprites[layer], parallaxMirrorSprites[layer],
                           speed * parallaxLayerSpeedFactor[layer], parallaxLayerY[layer]);
    }
}

// Picks the sprite that is on the left after a possible jump, moves it by dx and places the other
// from it. Since only one position is stepped, the pair cannot drift apart over many frames.
void GamePlayScene::updateParallaxPair(engine::Sprite* a, engine::Sprite* b, float dx, float y) {
    if (!a || !b) return;
    const float width = a->getContentSize().width * a->getScaleX();
    engine::Sprite* left = nullptr;
    if (dx > 0) {
        // Moving left: the sprite that has left the screen on the left jumps to the right end.
        left = a->getPositionX() < b->getPositionX() ? a : b;
        engine::Sprite* other = left == a ? b : a;
        // With a width of 2000, dx = 5, a at -2001 and b at -2, a jumps to 1997 and b becomes the
        // left one; the step then puts b at -7 and a at 1992, with the one-unit overlap intact.
        if (left->getPositionX() < -width) {
            left->setPosition(other->getPositionX() + width - 1, y);
            left = other;
        }
    } else {
        // Also taken when dx is 0, so a standing vehicle still gets its layers set to the height
        // y. Moving right, the right sprite jumps to the left end once it has passed a full width.
        engine::Sprite* right = a->getPositionX() > b->getPositionX() ? a : b;
        engine::Sprite* other = right == a ? b : a;
        if (right->getPositionX() > width) {
            right->setPosition(other->getPositionX() - width + 1, y);
            left = right;
        } else {
            left = other;
        }
    }
    engine::Sprite* other = left == a ? b : a;
    left->setPosition(left->getPositionX() - dx, y);
    other->setPosition(left->getPositionX() + width - 1, y);
}

void GamePlayScene::updateTrackCover() {
    if (!parallaxBatchNode) return;
    // Starts from "nothing hidden". Each early return below leaves it so, and the mountains are
    // then drawn in full instead of being cut by last frame's line.
    parallaxBatchNode->setCoveredBelow(-std::numeric_limits<float>::infinity());
    CorvaneGameManager* manager = CorvaneGameManager::sharedManager();
    LevelContainer* container = manager->getLevelContainerPtr();
    const LevelStaticObjects* furniture = manager->getLevelStaticObjectPtr();
    engine::Director* director = engine::Director::getInstance();
    // The bands replace what the mountains drew only if they are drawn after them, as they are,
    // without a depth test that could reject them, through the container's camera looking straight
    // at the track.
    if (!container || !furniture || !container->isVisible() || !container->hasCamera() ||
        director->isDepthTestEnabled() || container->getParent() != this || parallaxBatchNode->getParent() != this ||
        parallaxBatchNode->getZOrder() >= container->getZOrder()) {
        return;
    }
    engine::Camera* camera = container->getCamera();
    if (!camera->isDirty()) return;
    const engine::Size points = director->getWinSize();
    const engine::Size pixels = director->getWinSizeInPixels();
    // Both sizes are divided by further down, so a window without an area ends here.
    if (points.height <= 0 || pixels.width < 1 || pixels.height < 1) return;
    // Applied from right to left: the container's own transform, the camera, then the perspective.
    // It has to agree with the projection the track is drawn with, or the line would not lie where
    // the bands appear on screen.
    const engine::Mat4 view =
        engine::Mat4::perspective(engine::GLRenderer::kCameraFieldOfViewDegrees, points.width / points.height,
                                  director->getZNear(), director->getZFar()) *
        engine::Mat4::lookAt(camera->getEye(), camera->getCenter(), camera->getUp()) *
        engine::Mat4::fromAffine(container->nodeToParentTransform(), container->getVertexZ());
    const LevelStaticObjects::Band ground[3] = {LevelStaticObjects::kFrontBand1, LevelStaticObjects::kFrontBand2,
                                                LevelStaticObjects::kFrontBand3};
    TrackCoverLine::Band bands[3];
    for (int b = 0; b < 3; ++b) {
        const CorvaneDrawNode* node = furniture->getBandNode(ground[b]);
        // One band that is hidden, moved to another parent or does not replace what is below it
        // ends the whole attempt, because the line is worked out from all three together.
        if (!node || !node->isVisible() || node->getParent() != container || !node->replacesWhatIsBelow()) return;
        bands[b] = {node->getVertColorArray(), node->getTriangleStripVertexCount() * 2, node->getEdgesRunLeftToRight(),
                    view * engine::Mat4::fromAffine(node->nodeToParentTransform(), node->getVertexZ())};
    }
    const float line =
        TrackCoverLine::coveredBelow(bands, 3, static_cast<int>(pixels.width), static_cast<int>(pixels.height));
    // The mountains' batch node, like this layer, draws in window points, from the bottom.
    auto untransformed = [](const engine::Node* node) {
        // Exact comparison is intended: only an untouched transform lets a height in window points
        // be used unchanged in the batch node's own coordinates.
        const engine::AffineTransform t = node->nodeToParentTransform();
        return t.a == 1 && t.b == 0 && t.c == 0 && t.d == 1 && t.tx == 0 && t.ty == 0;
    };
    if (line > 0 && untransformed(parallaxBatchNode.get()) && untransformed(this)) {
        // The line is measured in pixels and the batch node works in points. At 1080 pixels for
        // 720 points, a line at 300 becomes 200.
        parallaxBatchNode->setCoveredBelow(line * points.height / pixels.height);
    }
}
