#include "game/race/RaceTrackGPSMapLayer.h"

#include <algorithm>
#include <cmath>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Sprite.h"
#include "game/draw/CorvaneDrawNode.h"
#include "game/draw/CorvaneLineDrawNode.h"
#include "game/race/LevelContainer.h"
#include "game/race/LevelDynamicObjects.h"
#include "game/shell/CorvaneGameManager.h"
#include "game/vehicles/CharacterVehicle.h"

namespace {

const engine::Color4B kLineColour(200, 200, 200, 255);

// The background picture is drawn a little larger than the panel, from 5 points left of it.
constexpr float kBackgroundOverscale = 1.15f;
constexpr float kBackgroundX = -5;

constexpr float kReferenceWindowHeight = 640;
constexpr float kPanelScaleFactor = 0.7f;
constexpr float kMinPanelScale = 0.4f;
constexpr float kMaxPanelScale = 1.3f;

// Track x stays far inside this; anything beyond (a broken body) is held here so that the integer
// arithmetic below cannot overflow.
constexpr double kLargestWorldX = 1e9;

/// floor(x) as an integer, within +-1e9; 0 for a value that is not a number.
long long flooredWorldX(float x) {
    if (std::isnan(x)) return 0;
    return static_cast<long long>(std::floor(std::clamp(static_cast<double>(x), -kLargestWorldX, kLargestWorldX)));
}

/// The integer part of x (towards zero), within +-1e9; 0 for a value that is not a number.
long long truncatedWorldX(float x) {
    if (std::isnan(x)) return 0;
    return static_cast<long long>(std::clamp(static_cast<double>(x), -kLargestWorldX, kLargestWorldX));
}

}  // namespace

RaceTrackGPSMapLayer* RaceTrackGPSMapLayer::create() { return engine::createAutoreleased<RaceTrackGPSMapLayer>(); }

RaceTrackGPSMapLayer* RaceTrackGPSMapLayer::createWithTrackTopNode(const CorvaneDrawNode* trackTopNode) {
    return engine::createAutoreleased<RaceTrackGPSMapLayer>(trackTopNode);
}

bool RaceTrackGPSMapLayer::init() {
    LevelContainer* level = CorvaneGameManager::sharedManager()->getLevelContainerPtr();
    const CorvaneDrawNode* trackTop = level ? level->getTrackTopNode() : nullptr;
    // A race whose track gave no profile is worth a line; a HUD without a race is not.
    if (level && (!trackTop || trackTop->getTriangleStripVertexCount() == 0)) {
        engine::log("RaceTrackGPSMapLayer: the track has no profile; the minimap stays empty");
    }
    return init(trackTop);
}

bool RaceTrackGPSMapLayer::init(const CorvaneDrawNode* trackTopNode) {
    if (!Layer::init()) return false;

    // The ground point of a column is the second of its pair.
    trackProfile.clear();
    if (trackTopNode) {
        const StripVertex* vertices = trackTopNode->getVertColorArray();
        const unsigned pairs = trackTopNode->getTriangleStripVertexCount();
        trackProfile.reserve(pairs);
        for (unsigned i = 0; i < pairs; ++i) trackProfile.emplace_back(vertices[2 * i + 1].x, vertices[2 * i + 1].y);
    }

    lineNode = CorvaneLineDrawNode::create();
    if (!lineNode) return false;
    lineNode->setLineWidth(kLineWidth);
    addChild(lineNode, kLineZOrder);

    createBackground();

    // Scaled about its lower-left corner, so that the position centres the scaled panel.
    setAnchorPoint({0, 0});
    setContentSize({kPanelWidth, kPanelHeight});
    layOutPanel();

    schedule(&RaceTrackGPSMapLayer::updateMap, kUpdateInterval);
    // The first redraw is due 0.05 s in; drawn now, the first frame shows the track already.
    updateMap(0);
    return true;
}

void RaceTrackGPSMapLayer::layOutPanel() {
    const engine::Size window = engine::Director::getInstance()->getWinSize();
    const float panelScale = panelScaleForWindowHeight(window.height);
    setScaleX(panelScale);
    setScaleY(panelScale);
    setPosition(window.width * 0.5f - kPanelWidth * 0.5f * panelScale, 0);
}

void RaceTrackGPSMapLayer::createBackground() {
    // Looked up quietly: the HUD reports every picture it lacks in one line.
    if (engine::FileUtils::getInstance()->fullPathForFilename(kBackgroundImage).empty()) {
        missingArtwork = kBackgroundImage;
        return;
    }
    backgroundSprite = engine::Sprite::create(kBackgroundImage);
    if (!backgroundSprite) {
        missingArtwork = kBackgroundImage;
        return;
    }
    const engine::Size size = backgroundSprite->getContentSize();
    backgroundSprite->setAnchorPoint({0, 0});
    backgroundSprite->setPosition(kBackgroundX, 0);
    if (size.width > 0 && size.height > 0) {
        backgroundSprite->setScaleX(kPanelWidth / size.width * kBackgroundOverscale);
        backgroundSprite->setScaleY(kPanelHeight / size.height * kBackgroundOverscale);
    }
    addChild(backgroundSprite, kBackgroundZOrder);
}

float RaceTrackGPSMapLayer::panelScaleForWindowHeight(float windowHeight) {
    if (std::isnan(windowHeight)) return kMinPanelScale;
    return std::clamp(windowHeight / kReferenceWindowHeight * kPanelScaleFactor, kMinPanelScale, kMaxPanelScale);
}

int RaceTrackGPSMapLayer::roundToProfileStep(float x) {
    long long xr = flooredWorldX(x);
    const long long r = xr % kProfileStep;  // keeps the sign of xr
    xr -= r;
    if (r > kProfileStep / 2 - 1) xr += kProfileStep;
    return static_cast<int>(xr);
}

unsigned RaceTrackGPSMapLayer::getArrayIndexForXCoord(float x) const {
    const long long i = truncatedWorldX(x) / kProfileStep;
    if (i < 1 || trackProfile.empty()) return 0;
    return static_cast<unsigned>(std::min<long long>(i, static_cast<long long>(trackProfile.size()) - 1));
}

engine::Point RaceTrackGPSMapLayer::getTrackHeightAtXCoord(float x) const {
    if (trackProfile.empty()) return {0, 0};
    return trackProfile[getArrayIndexForXCoord(x)];
}

void RaceTrackGPSMapLayer::updateMap(float) {
    LevelDynamicObjects* objects = CorvaneGameManager::sharedManager()->getLevelDynamicObjectPtr();
    CharacterVehicle* vehicle = objects ? objects->getPlayerVehicle() : nullptr;
    if (!vehicle) return;
    updateGPSMapWithVehiclePosition(vehicle->getFocusPosition());
}

engine::Vec2 RaceTrackGPSMapLayer::mapPosition(unsigned index, float originX, float vehicleY, bool& inBand) const {
    const engine::Point& p = trackProfile[index];
    const float y = (p.y - vehicleY) * kMapScale + kVehicleMapY;
    inBand = y >= kPlotBottom && y <= kPlotTop;
    return {(p.x - originX) * kMapScale, std::clamp(y, kPlotBottom, kPlotTop)};
}

void RaceTrackGPSMapLayer::updateGPSMapWithVehiclePosition(const engine::Vec2& p) {
    // A position that is not a number leaves the last picture in place.
    if (std::isnan(p.x) || std::isnan(p.y)) return;
    lineNode->clear();
    if (trackProfile.empty()) return;

    const float start = static_cast<float>(roundToProfileStep(p.x) - kLookBehind);
    const float originX = getTrackHeightAtXCoord(start).x;
    const unsigned first = getArrayIndexForXCoord(originX);
    const unsigned last = std::min<unsigned>(first + kPointsPerUpdate, static_cast<unsigned>(trackProfile.size()) - 1);

    bool inBand = false;
    engine::Vec2 previous = mapPosition(first, originX, p.y, inBand);
    // The point at `last` is only looked at, never drawn.
    for (unsigned i = first + 1; i < last; ++i) {
        const engine::Vec2 current = mapPosition(i, originX, p.y, inBand);
        // A segment whose end leaves the band is dropped; the next one starts from the clamped point.
        if (inBand) lineNode->drawLine({previous.x, previous.y, 0}, {current.x, current.y, 0}, kLineColour);
        previous = current;
    }
}
