#pragma once

#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/scene/Layer.h"

namespace engine {
class Sprite;
}
class CorvaneDrawNode;
class CorvaneLineDrawNode;

/// The track minimap: a small panel at the bottom centre of the race screen with the height profile
/// of the track around the player's vehicle drawn as a grey line over a background picture, redrawn
/// 20 times a second. The vehicle always sits at the same place in the panel (12500 world units from
/// the left edge of the profile, 71.5 points up); the panel draws no marker for it.
class RaceTrackGPSMapLayer : public engine::Layer {
public:
    /// Panel size in points (before the panel's scale).
    static constexpr float kPanelWidth = 230;
    static constexpr float kPanelHeight = 120;
    /// The plot band: map y outside [kPlotBottom, kPlotTop] is clamped, and segments ending there are
    /// not drawn.
    static constexpr float kPlotBottom = 10;
    static constexpr float kPlotTop = 110;
    /// World units across the plot's 225 points; the map scale is 225 / 40000.
    static constexpr float kWorldWindow = 40000;
    static constexpr float kMapScale = 225.0f / kWorldWindow;
    /// World units of track drawn behind the vehicle.
    static constexpr int kLookBehind = 12500;
    /// Map y of the vehicle's own height.
    static constexpr float kVehicleMapY = 110 * 0.65f;
    /// Profile points looked at per update (the last of them is not drawn).
    static constexpr unsigned kPointsPerUpdate = 225;
    /// World units between two profile points.
    static constexpr int kProfileStep = 200;
    /// Seconds between redraws.
    static constexpr float kUpdateInterval = 0.05f;
    static constexpr float kLineWidth = 2;
    static constexpr int kLineZOrder = 10000;
    static constexpr int kBackgroundZOrder = 100;
    static constexpr const char* kBackgroundImage = "gpsMap.png";

    /// The minimap of the current race: the profile comes from the track-top band that the race's
    /// level container keeps. Without a race, or with a track that has no profile, the panel stays
    /// empty (the latter with a log line).
    static RaceTrackGPSMapLayer* create();
    /// The minimap of the given track-top band (null: an empty profile, quietly).
    static RaceTrackGPSMapLayer* createWithTrackTopNode(const CorvaneDrawNode* trackTopNode);
    bool init() override;
    bool init(const CorvaneDrawNode* trackTopNode);

    /// Scales the panel by the window height and centres it at the bottom of the window; at creation
    /// and again by the HUD when the window changes size.
    void layOutPanel();
    /// Every 0.05 s: redraws around the player vehicle's position point (the chassis, or the bear's
    /// torso after a crash). Nothing changes while the race has no player vehicle.
    void updateMap(float dt);
    /// Redraws the profile around the world point `p`: from 12500 units behind its x (rounded to
    /// the nearest profile step) forwards, heights relative to p.y.
    void updateGPSMapWithVehiclePosition(const engine::Vec2& p);

    /// The profile index for world x: (integer part of x) / 200, 0 below 1, at most the last index
    /// (0 for an empty profile).
    unsigned getArrayIndexForXCoord(float x) const;
    /// The profile point at getArrayIndexForXCoord(x); (0, 0) for an empty profile.
    engine::Point getTrackHeightAtXCoord(float x) const;
    /// World x moved to the nearest multiple of 200 the way the map centres itself: the remainder
    /// keeps the sign of floor(x), and only a remainder above 99 rounds up (so 350 gives 400, 299
    /// gives 200, -150 gives 0).
    static int roundToProfileStep(float x);
    /// The panel's x and y scale for a window height in points: height / 640 x 0.7, within [0.4, 1.3].
    static float panelScaleForWindowHeight(float windowHeight);

    /// The ground point of every column of the track-top band, in append order.
    const std::vector<engine::Point>& getTrackProfile() const { return trackProfile; }
    CorvaneLineDrawNode* getLineNode() const { return lineNode; }
    /// Null when the picture is missing; the HUD reports it with the rest of its artwork.
    engine::Sprite* getBackgroundSprite() const { return backgroundSprite; }
    /// The background's file name when it could not be found, otherwise empty.
    const std::string& getMissingArtwork() const { return missingArtwork; }

private:
    /// Map position of profile point `index` for a vehicle at height `vehicleY`, clamped to the plot
    /// band; `inBand` tells whether it lay within the band before clamping.
    engine::Vec2 mapPosition(unsigned index, float originX, float vehicleY, bool& inBand) const;
    void createBackground();

    std::vector<engine::Point> trackProfile;
    CorvaneLineDrawNode* lineNode = nullptr;
    engine::Sprite* backgroundSprite = nullptr;
    std::string missingArtwork;
};
