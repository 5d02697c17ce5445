/*
 * Plays the game at a fixed step without a window and writes down what happened. runHeadlessRace
 * opens its input, trace and sound file before the game starts, so a bad path fails early. Each
 * frame then delivers the input, steps the game, records the sound and reads the vehicle, in that
 * order. The end state becomes one JSON line, built before the director is reset, and the trace
 * and the recording are closed last because their failures still decide the exit status.
 */
#include "app/desktop/HeadlessRace.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/desktop/AudioRecorder.h"
#include "app/desktop/AutopilotDriver.h"
#include "app/desktop/DesktopApplication.h"
#include "app/desktop/DesktopOptions.h"
#include "app/desktop/InputScript.h"
#include "app/desktop/RaceFrameClock.h"
#include "app/desktop/RaceInputDriver.h"
#include "engine/base/FileUtils.h"
#include "engine/platform/HeadlessDriver.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/GLView.h"
#include "game/menus/SelectLevelScene.h"
#include "game/physics/ChipmunkAdapter.h"
#include "game/race/HudLayer.h"
#include "game/race/LevelDynamicObjects.h"
#include "game/shell/CorvaneGameManager.h"
#include "game/vehicles/CharacterComputerVehicle.h"
#include "game/vehicles/CharacterRagdoll.h"
#include "game/vehicles/CharacterSnowmobile.h"
#include "game/vehicles/CharacterVehicle.h"

namespace {

// At 60 frames a second this is about 333 seconds of play, the bound for a run that neither
// finishes nor crashes.
constexpr unsigned kDefaultMaxFrames = 20000;
constexpr float kFrameSeconds = 1.0f / 60.0f;
// After a finish or a crash the run goes on this long, so the trace shows what followed.
constexpr unsigned kFramesAfterTheEnd = 5 * 60;
constexpr size_t kMaxInputScriptBytes = 64u << 20;
// The 14 columns match, in order, the format and arguments of the fprintf in runHeadlessRace; a
// column added here has to be added there too.
constexpr const char* kTraceHeader =
    "frame,raceTime,x,y,angle,vx,vy,engineSpeed,frontOnGround,rearOnGround,crashed,finished,torsoX,torsoY\n";

// The vehicle's values copied for one frame, so the caller holds no pointer into the physics
// across a step. With no vehicle the defaults stand and the trace shows zeros.
struct VehicleState {
    double x = 0, y = 0, angle = 0, vx = 0, vy = 0;
    float engineSpeed = 0;
    bool front = false, rear = false, crashed = false;
    /// The bear's torso once it has left the vehicle; the chassis until then.
    double torsoX = 0, torsoY = 0;
    bool ejected = false;
};

CharacterVehicle* playerVehicle() {
    LevelDynamicObjects* objects = CorvaneGameManager::sharedManager()->getLevelDynamicObjectPtr();
    return objects ? objects->getPlayerVehicle() : nullptr;
}

VehicleState readVehicle() {
    VehicleState state;
    CharacterVehicle* vehicle = playerVehicle();
    if (!vehicle) return state;
    if (cpBody* chassis = vehicle->getChassisBody()) {
        const cpVect position = cpBodyGetPos(chassis);
        const cpVect velocity = cpBodyGetVel(chassis);
        state.x = position.x;
        state.y = position.y;
        state.angle = cpBodyGetAngle(chassis);
        state.vx = velocity.x;
        state.vy = velocity.y;
    }
    state.engineSpeed = vehicle->getEngineSpeed();
    state.front = vehicle->getFrontWheelOnGround();
    state.rear = vehicle->getRearWheelOnGround();
    state.crashed = vehicle->getIsCrashed();
    // Has to follow the chassis read above. A vehicle that is not a snowmobile, or has no bear,
    // keeps these values.
    state.torsoX = state.x;
    state.torsoY = state.y;
    const auto* snowmobile = dynamic_cast<const CharacterSnowmobile*>(vehicle);
    const CharacterRagdoll* bear = snowmobile ? snowmobile->getBear() : nullptr;
    if (bear && bear->getIsEjected()) {
        const cpVect torso = cpBodyGetPos(bear->getBody(CharacterRagdoll::kTorso));
        state.torsoX = torso.x;
        state.torsoY = torso.y;
        state.ejected = true;
    }
    return state;
}

// Always true, so the caller can remember that the trace failed.
bool reportTraceFailure(const std::string& path, unsigned frame) {
    // errno must still be that of the failed write, so nothing that may change it belongs between
    // the failure and this call.
    std::fprintf(stderr, "wintrovale: the trace %s is incomplete: writing failed at frame %u (%s)\n", path.c_str(),
                 frame, std::strerror(errno));
    return true;
}

std::string selectionJson(const std::string& sceneName) {
    // The scene names are the game's own class names: nothing in them needs escaping.
    return "\"scene\":\"" + sceneName + "\",\"terrain\":" + std::to_string(SelectLevelScene::getTerrainNumber()) +
           ",\"track\":" + std::to_string(SelectLevelScene::getLevelNumber());
}

}  // namespace

std::string raceSummaryJson(bool finished, bool crashed, bool ejected, float raceTime, float playerRaceDuration,
                            unsigned frames, double x, double y) {
    char line[512];
    // Nine significant digits are enough to read a float back exactly; the doubles x and y are
    // rounded to them.
    std::snprintf(
        line, sizeof line,
        "{\"finished\":%s,\"crashed\":%s,\"ejected\":%s,\"raceTime\":%.9g,\"playerRaceDuration\":%.9g,\"frames\":%u,"
        "\"x\":%.9g,\"y\":%.9g}",
        finished ? "true" : "false", crashed ? "true" : "false", ejected ? "true" : "false", raceTime,
        playerRaceDuration, frames, x, y);
    return line;
}

std::string opponentsJson(const CharacterVehicle* vehicle) {
    struct Opponent {
        const char* name;
        const CharacterComputerVehicle* racer;
    };
    const Opponent opponents[] = {
        {CharacterComputerVehicle::kBlackRacerName, vehicle ? vehicle->getBlackRacer() : nullptr},
        {CharacterComputerVehicle::kRedRacerName, vehicle ? vehicle->getRedRacer() : nullptr},
    };
    std::string json = "[";
    for (const Opponent& opponent : opponents) {
        char entry[256];
        const CharacterComputerVehicle* racer = opponent.racer;
        // Before the first entry `json` holds just the bracket, so its size is 1 and no comma is
        // written. A null racer still gets its entry, with 0 samples and the time that stands for
        // no recording.
        std::snprintf(entry, sizeof entry,
                      "%s{\"name\":\"%s\",\"samples\":%u,\"recordedFinishTime\":%.9g,\"finished\":%s}",
                      json.size() > 1 ? "," : "", opponent.name, racer ? racer->getSampleCount() : 0u,
                      racer ? racer->getRecordedFinishTime() : CharacterComputerVehicle::kNoRecordingTime,
                      racer && racer->getHasPassedFinish() ? "true" : "false");
        json += entry;
    }
    return json + "]";
}

bool loadInputEvents(const DesktopOptions& options, std::vector<InputEvent>& events) {
    events.clear();
    if (options.inputFile.empty()) return true;
    std::string text, error;
    if (!engine::FileUtils::getInstance()->getFileData(options.inputFile, text, kMaxInputScriptBytes)) {
        std::fprintf(stderr, "wintrovale: cannot read the input script %s\n", options.inputFile.c_str());
        return false;
    }
    if (!parseInputScript(text, events, error)) {
        std::fprintf(stderr, "wintrovale: %s: %s\n", options.inputFile.c_str(), error.c_str());
        return false;
    }
    return true;
}

std::unique_ptr<RaceInput> makeRaceInput(const DesktopOptions& options) {
    // The autopilot is chosen before any script is read. With neither option the driver gets an
    // empty list of events, which leaves null to mean that the script failed.
    if (options.autopilot) return std::make_unique<AutopilotDriver>();
    std::vector<InputEvent> events;
    if (!loadInputEvents(options, events)) return nullptr;
    return std::make_unique<RaceInputDriver>(std::move(events));
}

int runHeadlessRace(const DesktopOptions& options, host::DesktopAudio* audio) {
    std::unique_ptr<RaceInput> input = makeRaceInput(options);
    if (!input) return 1;
    // The deleter closes the file on the early returns below; unique_ptr does not call it for a
    // null pointer.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> trace(nullptr, std::fclose);
    if (!options.traceFile.empty()) {
        trace.reset(std::fopen(options.traceFile.c_str(), "w"));
        if (!trace) {
            std::fprintf(stderr, "wintrovale: cannot write the trace %s\n", options.traceFile.c_str());
            return 1;
        }
        std::fputs(kTraceHeader, trace.get());
    }
    AudioRecorder recorder;
    if (!options.audioOutFile.empty() && (!audio || !recorder.open(options.audioOutFile, *audio))) return 1;

    engine::Director* director = engine::Director::getInstance();
    const float scale = options.scale > 0 ? options.scale : 1.0f;
    director->setContentScaleFactor(scale);
    // The window size is in points and the view's in pixels: 1280x720 at scale 2 makes a view of
    // 2560x1440.
    engine::GLView view(options.windowSize * scale);
    director->setOpenGLView(&view);

    const RaceFrameClock frameClock(kFrameSeconds);
    DesktopApplication application(options.trackGiven);
    if (!application.applicationDidFinishLaunching()) {
        std::fprintf(stderr, "wintrovale: the game did not start\n");
        return 1;
    }

    bool traceFailed = false;
    engine::HeadlessDriver driver(kFrameSeconds);
    const unsigned maxFrames = options.frames > 0 ? options.frames : kDefaultMaxFrames;
    unsigned frames = 0;
    unsigned endFrame = 0;  // first frame after which the race was over, 0 while it is not
    while (frames < maxFrames) {
        // Input goes in before the step, so the events of frame n are there when frame n is
        // played; the recorder comes after it to take the sound of that same frame.
        input->deliverFrame(frames);
        driver.step();
        recorder.recordFrame(kFrameSeconds);
        // Looked up again each frame, since the step may have changed the scene; without a HUD the
        // row gets a race time of 0.
        HudLayer* hud = CorvaneGameManager::sharedManager()->getHudLayer();
        const VehicleState vehicle = readVehicle();
        const bool finished = hud && hud->getIsRaceFinished();
        if (trace && !traceFailed) {
            std::fprintf(trace.get(), "%u,%.9g,%.9g,%.9g,%.9g,%.9g,%.9g,%.9g,%d,%d,%d,%d,%.9g,%.9g\n", frames,
                         hud ? hud->getRaceDuration() : 0.0f, vehicle.x, vehicle.y, vehicle.angle, vehicle.vx,
                         vehicle.vy, vehicle.engineSpeed, vehicle.front, vehicle.rear, vehicle.crashed, finished,
                         vehicle.torsoX, vehicle.torsoY);
            // Said once, when the first write fails (a full disk), and the run goes on without it.
            if (std::ferror(trace.get())) traceFailed = reportTraceFailure(options.traceFile, frames);
        }
        ++frames;
        // With --frames the run lasts exactly that many frames, even past the finish. Without it,
        // a finish seen in frame 999 sets endFrame to 1000 and the run stops at a count of 1300,
        // its last row being 1299, unless maxFrames comes first.
        if (options.frames == 0) {
            if (endFrame == 0 && (finished || vehicle.crashed)) endFrame = frames;
            if (endFrame != 0 && frames >= endFrame + kFramesAfterTheEnd) break;
        }
    }

    HudLayer* hud = CorvaneGameManager::sharedManager()->getHudLayer();
    const VehicleState vehicle = readVehicle();
    // The run ends as leaving the race would: a finished run is offered to the racers' files.
    if (CharacterVehicle* player = playerVehicle(); player && hud && hud->getIsRaceFinished()) {
        player->saveVehicleCoordsToComputerRacer();
    }
    std::string summary = raceSummaryJson(hud && hud->getIsRaceFinished(), vehicle.crashed, vehicle.ejected,
                                          hud ? hud->getRaceDuration() : 0, hud ? hud->getPlayerRaceDuration() : 0,
                                          frames, vehicle.x, vehicle.y);
    // This goes in before the closing brace, and the next insert goes in behind the opening one,
    // so the line starts with the scene and ends with the opponents.
    summary.insert(summary.size() - 1, ",\"opponents\":" + opponentsJson(playerVehicle()));
    summary.insert(1, selectionJson(DesktopApplication::runningSceneName()) + ",");
    std::printf("%s\n", summary.c_str());
    std::fflush(stdout);
    director->reset();
    // The view is a local of this function, so the director lets go of it here, before it is
    // destroyed.
    director->setOpenGLView(nullptr);
    // The last rows sit in the stream's buffer until it is closed, so a full disk may only show here.
    if (trace && !traceFailed && (std::fflush(trace.get()) != 0 || std::ferror(trace.get())))
        traceFailed = reportTraceFailure(options.traceFile, frames);
    // release() gives the file up so that the deleter does not close it a second time. The
    // traceFailed test stands last so that the file is closed even after an earlier failure.
    if (trace && std::fclose(trace.release()) != 0 && !traceFailed)
        traceFailed = reportTraceFailure(options.traceFile, frames);
    // finish() is called even when the trace has failed; either failure makes the exit status 1.
    const bool recorded = options.audioOutFile.empty() || recorder.finish();
    return recorded && !traceFailed ? 0 : 1;
}
