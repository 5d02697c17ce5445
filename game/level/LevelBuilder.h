#pragma once

#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/scene/Node.h"
#include "game/level/CorvaneLevelScriptLoader.h"

class LevelDynamicObjects;
class LevelLookSettings;
class LevelVertices;

/// Builds a track from its level script: a fixed start platform, the script's commands, a fixed
/// finish platform, all run twice (a sizing pass that counts the track points, then a filling
/// pass that writes them), then the vertex store makes the ground. A node, child of the level
/// container, which owns the builder, the vertex store and the look settings.
class LevelBuilder : public engine::Node {
public:
    /// Most track points a build makes, platforms included; a script that would make more is cut
    /// (with a log line) before the finish platform, which always comes.
    static constexpr int kMaxRaceTrackVerts = 200000;
    /// Coordinates are held within +-kMaxCoordinate world units.
    static constexpr float kMaxCoordinate = 1.0e8f;
    /// How deep sub-scripts may include further sub-scripts.
    static constexpr int kMaxSubScriptDepth = 16;
    /// Sub-scripts run per pass at most, so a few files including each other cannot multiply.
    static constexpr int kMaxSubScriptsPerPass = 1000;
    /// Most signs a track gets; further sign lines are left out with a log line.
    static constexpr int kMaxSigns = 10000;
    /// Largest level script file read, the track's own or a sub-script, in the game and the
    /// tools alike; also the most script text one pass parses, sub-scripts included, so however
    /// often a large sub-script is included a track loads in bounded time. The rest is left out
    /// with a log line.
    static constexpr size_t kMaxScriptBytes = 16u << 20;
    /// Most commands one pass runs, sub-scripts included; the rest are left out with a log line.
    static constexpr int kMaxCommandsPerPass = 1000000;

    /// Reads the level script resource `name` (a track "%d_%d" or a sub-script) into `text`.
    /// Names that are absolute, contain "..", or resolve outside the resource folders once every
    /// link is followed are refused: false, and `problem` says why. A file that cannot be read:
    /// false with `problem` empty.
    static bool readScriptResource(const std::string& name, std::string& text, std::string& problem);

    LevelBuilder() = default;
    static LevelBuilder* create();
    bool init() override;

    /// The vertex store all generators write to. Not retained.
    LevelVertices* levelVertices = nullptr;
    /// Set by the container; the builder itself does not use it. Not retained.
    LevelDynamicObjects* levelDynamicObjects = nullptr;
    /// How far the start floor lies below the top of the start wall, in world units.
    float startPlatformDepth = 20000;
    /// True during the sizing pass: generators count points instead of storing them, no signs.
    bool calculatingArraySizes = false;

    void setLevelVertices(LevelVertices* store) { levelVertices = store; }
    void setLevelDynamicObjects(LevelDynamicObjects* holder) { levelDynamicObjects = holder; }
    /// The look settings the settings commands write (the level container's). Not retained;
    /// without them settings commands change nothing.
    void setLevelLookSettings(LevelLookSettings* settings) { levelLookSettings_ = settings; }
    LevelLookSettings* getLevelLookSettings() const { return levelLookSettings_; }

    /// The complete build: sizing pass, allocation, filling pass, ground.
    void loadLevelForGamePlay(const std::string& scriptText);
    /// One pass: start platform, the script's commands, finish platform.
    void buildWorld(const std::string& scriptText);
    void parseLevelScriptText(const std::string& scriptText);
    /// Runs the commands of the resource file `fileName` here. Names that are absolute, contain
    /// "..", or resolve outside the resource folders are refused with a log line; a file that
    /// cannot be read contributes nothing.
    void parseSubScriptFile(const std::string& fileName);
    void executeLevelScriptCommands(const LevelScriptCommandList& commands);
    /// Fields 1 to 4 as r, g, b, a, each a decimal integer cut to its low 8 bits.
    static engine::Color4B getColorFromCommandArray(const LevelScriptCommand& command);

    /// A sign description at the last track point (filling pass only). Scales are (x, y),
    /// rotations in degrees.
    void addSign(const std::string& signSpriteName, engine::Vec2 signScale, float signRotation,
                 const std::string& postSpriteName, engine::Vec2 postScale, float rotation);

    // Terrain generators: each continues from the last track point and moves right.
    /// One point at last point + (dx stretched to the 200 grid, dy).
    void createRaceTrackVertPoint(engine::Point offset);
    /// count - 1 points 200 apart: four cosine humps (m1..m4, half periods f1..f4 in segments),
    /// four sine waves (m5..m8, f5..f8) and a gradient `slope`.
    void createHillsWithSegmentCount(float count, float m1, float m2, float m3, float m4, float m5, float m6, float m7,
                                     float m8, float f1, float f2, float f3, float f4, float f5, float f6, float f7,
                                     float f8, float slope);
    /// Hills with waves 1 and 2 only.
    void createRollingHills(float count, float m1, float m2, float f1, float f2, float slope);
    /// A quarter-wave ramp over `length`: a kicker for a positive height, a drop for a negative.
    void createSmoothConcaveJump(float length, float height);
    /// A crevasse: down by 245 + drop + depth, a rough floor if floorLength > 500, up by 245 + depth.
    void createCrevas(float floorLength, float drop, float depth);
    /// Resets the track to the start wall and builds the start area, its marks and start point.
    void createStartPlatform();
    /// Builds the finish area: finish point, scoreboard point and the end wall.
    void createFinishPlatform();

private:
    /// Appends (filling) or counts (sizing) one point; false once the point budget is spent.
    bool appendTrackPoint(engine::Point point);
    engine::Point lastTrackPoint() const;
    /// Points made so far in this pass.
    int pointsInPass() const;
    /// Logs `message` once per build, however often either pass meets the same problem.
    void report(const std::string& message);
    /// Stops the rest of this pass, with `message` logged once per build.
    void spendPassBudget(const std::string& message);
    /// A real parameter; non-finite values read as 0 (with a log line naming the command).
    float realField(const LevelScriptCommand& command, size_t index);
    void executeLevelScriptCommand(const LevelScriptCommand& command);
    bool readSubScript(const std::string& fileName, std::string& text);

    LevelLookSettings* levelLookSettings_ = nullptr;
    bool buildingPlatform_ = false;
    int subScriptsThisPass_ = 0;
    size_t scriptBytesThisPass_ = 0;
    int commandsThisPass_ = 0;
    /// Set once a pass has spent its text or command budget: nothing more of it runs.
    bool passBudgetSpent_ = false;
    std::vector<std::string> subScriptStack_;
    /// Sub-script texts of the current build, so both passes run the very same commands.
    std::map<std::string, std::string> subScriptTexts_;
    bool keepSubScriptTexts_ = false;
    size_t keptSubScriptBytes_ = 0;
    static constexpr size_t kMaxKeptSubScriptBytes = 64u << 20;
    std::set<std::string> reported_;
};
