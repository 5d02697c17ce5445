#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"
#include "game/level/CorvanePoint.h"
#include "game/track/RaceTrackColors.h"
#include "game/track/ScoreBoardSettings.h"

namespace engine {
class Dictionary;
class LabelTTF;
class LayerGradient;
class Sprite;
class SpriteBatchNode;
class String;
}  // namespace engine
class CorvaneDrawNode;
class LevelLookSettings;
class LevelVertices;
struct StripVertex;

/// What the player sees of the race that never moves: the six coloured bands of the track mesh
/// with the start and finish marks, the track-side signs, the start-light poles and banners, and
/// the finish-line scoreboard with its results. A child of the level container, which hands it down
/// what it builds into; it builds everything once (createWorldForGamePlay) after the level builder
/// and the vehicle sheet.
class LevelStaticObjects : public engine::Node {
public:
    /// The mesh's bands, by their part in the picture.
    enum Band { kSignPlane, kTrackTop, kFrontBand1, kFrontBand2, kFrontBand3, kTrimBand, kBandCount };
    /// z-order of each band in the level container, in Band order.
    static const int kBandZOrders[kBandCount];
    /// Time of an empty result slot, in seconds.
    static constexpr float kNoResultTime = 3000.0f;

    LevelStaticObjects() = default;
    ~LevelStaticObjects() override;
    static LevelStaticObjects* create();
    bool init() override;

    /// What the static objects are built into. Nothing here is retained: the level container and
    /// its parts outlive the static objects' use of them.
    struct Environment {
        /// The layer the bands, the scoreboard and the loose sprites are added to. Null: no mesh and
        /// no scoreboard are made.
        engine::Node* levelLayer = nullptr;
        /// The built track. Null: nothing is made.
        LevelVertices* vertices = nullptr;
        /// The level script's look (colours, tint); null: the built-in look.
        const LevelLookSettings* lookSettings = nullptr;
        /// The vehicle sheet's batch node; null: the sheet's sprites go into the layer one by one.
        engine::SpriteBatchNode* vehicleBatchNode = nullptr;
        /// Given the track-top band as soon as it exists (the minimap draws it).
        std::function<void(CorvaneDrawNode*)> trackTopBandMade;
    };
    /// Call before createWorldForGamePlay; a later call replaces the whole environment.
    void setEnvironment(const Environment& environment);

    /// The scoreboard settings ("scoreBoard.plist"); retained. Call before createWorldForGamePlay;
    /// without them the finish line gets no scoreboard.
    void setScoreBoardConfiguration(engine::Dictionary* configuration);

    /// Builds the mesh, signs, start and finish line and scoreboard into the environment's layer
    /// from its vertex store and look settings. Without a layer or a built track nothing is made.
    void createWorldForGamePlay();

    // --- track mesh and colours ----------------------------------------------------------------
    /// The terrain's colours with the level script's colours in place of the built-in ones.
    RaceTrackColors getTerrain0TrackColors() const { return trackColorsForTerrain(0); }
    RaceTrackColors getTerrain1TrackColors() const { return trackColorsForTerrain(1); }
    RaceTrackColors getTerrain2TrackColors() const { return trackColorsForTerrain(2); }
    static engine::Color4B getLevelColor(engine::Color4B defaultColor, engine::Color4B levelColor) {
        return RaceTrackColors::getLevelColor(defaultColor, levelColor);
    }
    /// The six bands (one column per cover point after the first) and then the signs.
    void createTriangleMeshArrayWithColors(const RaceTrackColors& colors);
    /// Stands every sign of the vertex store on the sign plane; `columns` is the sign plane's vertex
    /// array and `columnCount` its number of columns (vertex pairs). A sign whose post or board
    /// frame is not in the sprite-frame cache is left out with a log line.
    void add3DSignsToVertPlane(const StripVertex* columns, unsigned columnCount);

    // --- start and finish ----------------------------------------------------------------------
    /// The two start-light poles with their lamps and the four start and finish banners.
    void addStartAndFinishLine();
    /// Countdown step 5 to 1: only that step's lamp on each pole stays visible (5 the bottom lamp,
    /// 1 the green top one). Other values change nothing.
    void setStartLight(int step);

    // --- scoreboard ----------------------------------------------------------------------------
    /// The board, its frame, its post and its text lines around `point` (x, y, depth), as the
    /// scoreboard settings describe them; nothing when they are missing or not enabled.
    void addFinishLineScoreBoardAtWorldcoord(const CorvanePoint& point);
    /// A racer passed the finish: the first call fills the first place, the second call the second,
    /// every later one the third (in finishing order, whatever the times). Nothing without a board.
    void updateScoreBoard(float time, const std::string& name);
    /// Writes the place's time ("%.2f") and name into its lines.
    void setFirstPlaceScore(float time, const std::string& name) { setPlaceScore(0, time, name); }
    void setSecondPlaceScore(float time, const std::string& name) { setPlaceScore(1, time, name); }
    void setThirdPlaceScore(float time, const std::string& name) { setPlaceScore(2, time, name); }
    /// The board's title: terrain name, track number (from 1) and "Race Times".
    static std::string scoreBoardTitle(const std::string& terrainName, unsigned trackIndex);
    /// A result time as the board shows it.
    static std::string formatScoreTime(float time);

    // --- state ---------------------------------------------------------------------------------
    bool isWorldCreated() const { return worldCreated; }
    float getLastSlope() const { return lastSlope; }
    /// Null until the mesh is built.
    CorvaneDrawNode* getBandNode(Band band) const { return bands[band]; }
    /// The lamp stored under `key` ("green1", "yellow1_1" ... "red2"), or null.
    engine::Sprite* getStartLight(const std::string& key) const;
    /// Lamp keys of a pole (1 or 2), top lamp first.
    static std::vector<std::string> startLightKeys(int pole);
    engine::Sprite* getStartLightPole(int pole) const { return pole == 1 ? pole1 : pole == 2 ? pole2 : nullptr; }
    /// The banners: start front, start back, finish front, finish back.
    const std::vector<engine::Sprite*>& getBanners() const { return banners; }
    const std::vector<engine::Sprite*>& getSignSprites() const { return signSprites; }

    bool hasScoreBoard() const { return scoreBoardBuilt; }
    const ScoreBoardSettings& getScoreBoardSettings() const { return scoreBoardSettings; }
    /// One label per settings line (null where a label could not be made).
    std::vector<engine::LabelTTF*> getScoreBoardLabels() const;
    unsigned getScoreBoardLineCount() const { return scoreBoardLineCount; }
    engine::LayerGradient* getScoreBoard() const { return scoreBoard; }
    engine::LayerGradient* getScoreBoardFrame() const { return scoreBoardFrame; }
    engine::Sprite* getScoreBoardPost() const { return scoreBoardPost; }
    /// Where the finish camera flight looks; meaningful once the board is built.
    const CorvanePoint& getScoreBoardCameraTarget() const { return scoreBoardCameraTarget; }
    /// Results written so far (updateScoreBoard calls that reached the board).
    unsigned getResultCount() const { return resultCount; }
    /// Name and time of place 0 to 2 (no name and kNoResultTime while empty).
    std::string getPlaceName(int place) const;
    float getPlaceTime(int place) const;

private:
    RaceTrackColors trackColorsForTerrain(unsigned terrain) const;
    engine::Node* levelLayer() const { return environment.levelLayer; }
    LevelVertices* vertices() const { return environment.vertices; }
    engine::Color3B vehicleTint() const;
    /// Adds `sprite` to the vehicle sheet's batch node, or to the layer when there is none.
    void addToBatch(engine::Sprite* sprite, int zOrder);
    /// The sprite of a frame of the vehicle sheet, or null with a log line naming `what`.
    static engine::Sprite* sheetSprite(const std::string& frameName, const char* what);
    engine::Sprite* makePole(const engine::Point& at, float depth, float lampDepth, int pole);
    void setPlaceScore(int place, float time, const std::string& name);
    void setLineText(int line, const std::string& text);

    Environment environment;
    bool worldCreated = false;
    const engine::Point* trackVertsRef = nullptr;
    int trackVertCountRef = 0;
    const engine::Point* coverVertsRef = nullptr;
    int coverVertCountRef = 0;
    float lastSlope = 0;
    // The nodes built into the level belong to the container or the batch node they were added to.
    CorvaneDrawNode* bands[kBandCount] = {};
    std::vector<engine::Sprite*> signSprites;

    engine::RefPtr<engine::Dictionary> startLights;
    engine::Sprite* pole1 = nullptr;
    engine::Sprite* pole2 = nullptr;
    std::vector<engine::Sprite*> banners;

    engine::RefPtr<engine::Dictionary> scoreBoardConfiguration;
    ScoreBoardSettings scoreBoardSettings;
    bool scoreBoardBuilt = false;
    std::vector<engine::RefPtr<engine::LabelTTF>> scoreBoardLabels;
    unsigned scoreBoardLineCount = 0;
    engine::LayerGradient* scoreBoard = nullptr;
    engine::LayerGradient* scoreBoardFrame = nullptr;
    engine::Sprite* scoreBoardPost = nullptr;
    CorvanePoint scoreBoardCameraTarget;

    /// Names of the three places (null while empty) and their times.
    engine::RefPtr<engine::String> placeNames[ScoreBoardSettings::kPlaces];
    float placeTimes[ScoreBoardSettings::kPlaces] = {kNoResultTime, kNoResultTime, kNoResultTime};
    unsigned resultCount = 0;
};
