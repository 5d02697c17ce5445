// The race furniture at both ends of the track: the two start-light poles whose lamps count the
// race in, and the start and finish banners.
#include <array>

#include "engine/base/Dictionary.h"
#include "engine/scene/Sprite.h"
#include "game/level/LevelVertices.h"
#include "game/track/LevelStaticObjects.h"

namespace {

// The poles stand this far beyond the start point, and are drawn six times the sheet's size like
// the banners.
constexpr float kPoleAheadOfStart = 1050.0f;
constexpr float kPoleAboveStart = 20.0f;
constexpr float kFurnitureScale = 6.0f;

struct Lamp {
    float x, y;  // in the pole sprite's own points
    const char* frame;
    const char* suffix;  // the key is the colour name, the pole number and this
    const char* colour;
};
// Top to bottom: the green lamp lights last.
constexpr std::array<Lamp, 5> kLamps = {{
    {15, 189, "startLightGreen.png", "", "green"},
    {15, 154, "startLightRed.png", "_1", "yellow"},
    {15, 118, "startLightRed.png", "_2", "yellow"},
    {15, 82, "startLightRed.png", "_3", "yellow"},
    {15, 45, "startLightRed.png", "", "red"},
}};

std::string lampKey(const Lamp& lamp, int pole) {
    return std::string(lamp.colour) + std::to_string(pole) + lamp.suffix;
}

struct BannerPlace {
    bool atFinish;
    float depth;
    int zOrder;
};
// Each line has a banner in front of the track and one behind it.
constexpr std::array<BannerPlace, 4> kBanners = {{
    {false, 0, 10},
    {false, -40, -50},
    {true, 5, 10},
    {true, -55, -50},
}};

constexpr float kPole1Depth = -50, kPole1LampDepth = -48;
constexpr float kPole2Depth = -10, kPole2LampDepth = 1;
constexpr int kPole1ZOrder = -50, kPole2ZOrder = 0;
constexpr int kLampZOrder = 1;

void scaleBy(engine::Sprite* sprite, float factor) {
    sprite->setScaleX(sprite->getScaleX() * factor);
    sprite->setScaleY(sprite->getScaleY() * factor);
}

}  // namespace

std::vector<std::string> LevelStaticObjects::startLightKeys(int pole) {
    std::vector<std::string> keys;
    for (const Lamp& lamp : kLamps) keys.push_back(lampKey(lamp, pole));
    return keys;
}

engine::Sprite* LevelStaticObjects::getStartLight(const std::string& key) const {
    return startLights ? dynamic_cast<engine::Sprite*>(startLights->objectForKey(key)) : nullptr;
}

engine::Sprite* LevelStaticObjects::makePole(const engine::Point& at, float depth, float lampDepth, int pole) {
    engine::Sprite* sprite = sheetSprite("startLightTall.png", "start-light pole");
    if (!sprite) return nullptr;
    const engine::Color3B tint = vehicleTint();
    sprite->setAnchorPoint({0.5f, 0});
    sprite->setPosition(at);
    scaleBy(sprite, kFurnitureScale);
    sprite->setVertexZ(depth);
    sprite->setColor(tint);
    for (const Lamp& lamp : kLamps) {
        engine::Sprite* light = sheetSprite(lamp.frame, "start light");
        if (!light) continue;
        light->setPosition(lamp.x, lamp.y);
        light->setVertexZ(lampDepth);
        light->setColor(tint);
        sprite->addChild(light, kLampZOrder);
        startLights->setObject(light, lampKey(lamp, pole));
    }
    return sprite;
}

void LevelStaticObjects::addStartAndFinishLine() {
    LevelVertices* store = vertices();
    if (!store) return;
    if (!startLights) startLights = engine::Dictionary::create();
    const engine::Point start = store->vehicleStartPoint;
    const engine::Point finish = store->vehicleFinishPoint;
    const engine::Point poleAt(start.x + kPoleAheadOfStart, start.y + kPoleAboveStart);
    pole1 = makePole(poleAt, kPole1Depth, kPole1LampDepth, 1);
    pole2 = makePole(poleAt, kPole2Depth, kPole2LampDepth, 2);

    const engine::Color3B tint = vehicleTint();
    for (const BannerPlace& place : kBanners) {
        engine::Sprite* banner = sheetSprite("startFinishSign.png", "start and finish banner");
        if (!banner) continue;
        banner->setAnchorPoint({0.5f, 0});
        banner->setPosition(place.atFinish ? finish : start);
        scaleBy(banner, kFurnitureScale);
        banner->setVertexZ(place.depth);
        banner->setColor(tint);
        addToBatch(banner, place.zOrder);
        banners.push_back(banner);
    }
    if (pole1) addToBatch(pole1, kPole1ZOrder);
    if (pole2) addToBatch(pole2, kPole2ZOrder);
}

void LevelStaticObjects::setStartLight(int step) {
    if (step < 1 || step > static_cast<int>(kLamps.size()) || !startLights) return;
    // Step 5 lights the bottom lamp, step 1 the top one.
    const size_t lit = static_cast<size_t>(step - 1);
    for (size_t i = 0; i < kLamps.size(); ++i) {
        for (int pole = 1; pole <= 2; ++pole) {
            if (engine::Sprite* light = getStartLight(lampKey(kLamps[i], pole))) light->setVisible(i == lit);
        }
    }
}
