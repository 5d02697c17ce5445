// The desktop game: a window by default, or a headless race, an offscreen screenshot or a frame
// benchmark. See `wintrovale --help`.
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "app/desktop/AutopilotDriver.h"
#include "app/desktop/DataFolderLock.h"
#include "app/desktop/DesktopApplication.h"
#include "app/desktop/DesktopControls.h"
#include "app/desktop/DesktopOptions.h"
#include "app/desktop/HeadlessRace.h"
#include "app/desktop/RaceBenchmark.h"
#include "engine/base/ApplicationName.h"
#include "engine/base/FileUtils.h"
#include "engine/platform/OffscreenPlatform.h"
#include "engine/platform/WindowPlatform.h"
#include "engine/render/TextureCache.h"
#include "engine/runtime/Director.h"
#include "engine/scene/SpriteFrameCache.h"
#include "game/menus/SelectLevelScene.h"
#include "game/race/GamePlayScene.h"
#include "game/shell/CorvaneApplication.h"
#include "game/shell/CorvaneGameManager.h"
#include "host/desktop/DesktopHost.h"
#include "host/desktop/audio/DesktopAudio.h"

namespace {

// Read while the program is being set up, before main: the start-up figures count from here.
const std::chrono::steady_clock::time_point kLaunch = std::chrono::steady_clock::now();

/// Where resources are looked for: the player's choice, then what the build generated, then the
/// sources' assets, then an installed copy.
void setUpFiles(const DesktopOptions& options) {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    if (!options.dataDirectory.empty()) files->setWritablePath(options.dataDirectory);
    if (!options.resourceDirectory.empty()) files->addSearchPath(options.resourceDirectory);
    files->addSearchPath(WINTROVALE_GENERATED_DIR);
    files->addSearchPath(WINTROVALE_ASSETS_DIR);
    files->addSearchPath(WINTROVALE_INSTALLED_DATA_DIR);
}

engine::PlatformOptions platformOptions(const DesktopOptions& options) {
    engine::PlatformOptions platform;
    platform.windowSizeInPoints = options.windowSize;
    platform.contentScaleFactor = options.scale;
    platform.fullscreen = options.fullscreen;
    return platform;
}

int runWindow(const DesktopOptions& options, host::DesktopAudio& audio) {
    engine::WindowPlatform platform;
    engine::PlatformOptions settings = platformOptions(options);
    // --frames ends the game after that many frames (how the start-up is timed from outside).
    settings.maxFrames = options.frames;
    if (!platform.open(settings)) {
        std::fprintf(stderr, "wintrovale: no window could be opened (is there a display?); try --headless\n");
        return 1;
    }
    DesktopControls::bind(platform.getInput());
    // A demo: the autopilot rides every race the player starts, beside the player's own keys.
    std::unique_ptr<AutopilotDriver> autopilot;
    if (options.autopilot) autopilot = std::make_unique<AutopilotDriver>();
    // The song's queue is topped up once a frame, by the time that frame took.
    auto lastFrame = std::chrono::steady_clock::now();
    platform.setFrameCallback([&](unsigned frames) {
        const auto now = std::chrono::steady_clock::now();
        if (frames == 1) {
            std::fprintf(stderr, "wintrovale: the first frame was drawn %.0f ms after launch\n",
                         std::chrono::duration<double, std::milli>(now - kLaunch).count());
        }
        audio.advance(std::chrono::duration<double>(now - lastFrame).count());
        lastFrame = now;
        if (autopilot) autopilot->deliverFrame(frames);
    });
    DesktopApplication application(options.trackGiven);
    if (!application.applicationDidFinishLaunching()) return 1;
    platform.run();
    engine::Director::getInstance()->reset();
    return 0;
}

int runScreenshot(const DesktopOptions& options) {
    std::unique_ptr<RaceInput> input = makeRaceInput(options);
    if (!input) return 1;
    engine::OffscreenPlatform platform;
    engine::PlatformOptions platformSettings = platformOptions(options);
    platformSettings.maxFrames = options.frames;
    platformSettings.fixedFrameSeconds = 1.0f / 60.0f;
    if (!platform.open(platformSettings)) return 1;
    DesktopApplication application(options.trackGiven);
    if (!application.applicationDidFinishLaunching()) return 1;
    input->deliverFrame(0);
    platform.setFrameCallback([&](unsigned frames) { input->deliverFrame(frames); });
    platform.run();
    const bool saved = platform.saveScreenshot(options.screenshotFile);
    engine::Director::getInstance()->reset();
    return saved ? 0 : 1;
}

/// The caches keep every sheet a race loaded for the next race: when the game ends, nothing comes
/// after it, so the frames and their textures are given back (the scenes are gone by then).
void releaseCachedArtwork() {
    engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
    engine::TextureCache::getInstance()->removeAllTextures();
}

int runMode(const DesktopOptions& options, host::DesktopAudio& audio) {
    switch (options.mode) {
        case DesktopOptions::Mode::Headless: return runHeadlessRace(options, &audio);
        case DesktopOptions::Mode::Screenshot: return runScreenshot(options);
        case DesktopOptions::Mode::Benchmark: {
            engine::PlatformOptions settings = platformOptions(options);
            settings.uncapped = true;
            settings.fixedFrameSeconds = 1.0f / 60.0f;
            settings.maxFrames = options.frames > 0 ? options.frames : 600;
            return runRaceBenchmark(options, settings, kLaunch);
        }
        case DesktopOptions::Mode::Window: break;
    }
    return runWindow(options, audio);
}

}  // namespace

int main(int argc, char** argv) {
    engine::setApplicationName(CorvaneApplication::kApplicationName);
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--help" || std::string(argv[i]) == "-h") {
            std::fputs(desktopUsage(), stdout);
            return 0;
        }
    }
    DesktopOptions options;
    std::string error;
    if (!parseDesktopOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "wintrovale: %s\n%s", error.c_str(), desktopUsage());
        return 2;
    }
    setUpFiles(options);
    // Held to the end of main, so the lock lasts as long as the game; the system drops it on a crash.
    DataFolderLock dataFolderLock;
    const std::string dataFolder = engine::FileUtils::getInstance()->getWritablePath();
    switch (dataFolderLock.lock(dataFolder)) {
        case DataFolderLock::Result::kLocked: break;
        case DataFolderLock::Result::kInUse:
            std::fprintf(stderr, "wintrovale: the data folder %s is in use by another running game\n",
                         dataFolder.substr(0, dataFolder.size() - 1).c_str());
            return 2;
        case DataFolderLock::Result::kFailed:
            // A folder that cannot be locked cannot be written either; the saves say so on their own.
            std::fprintf(stderr, "wintrovale: cannot lock the data folder %s: %s\n", dataFolder.c_str(),
                         std::strerror(errno));
            break;
    }
    if (!options.configUrl.empty() && !CorvaneGameManager::setConfigServerUrl(options.configUrl)) {
        std::fprintf(stderr, "wintrovale: --config-url wants an http or https address\n");
        return 2;
    }
    SelectLevelScene::setTerrainNumber(options.terrain);
    SelectLevelScene::setLevelNumber(options.track);
    if (options.trackGiven) {
        // The race's large sheets decode beside the window's and the sound's set-up, which wait on
        // the system more than they work. A scale the window chooses itself is most often 1.
        engine::TextureCache::getInstance()->preloadImages(
            GamePlayScene::largeArtworkForRace(options.scale > 0 ? options.scale : 1));
    }
    // Game services, ads and URLs answer through the same host methods as on a phone.
    host::DesktopHost desktopHost;
    desktopHost.install();
    // Sound and music, as the phone host plays them: heard in a window, recorded with --audio-out.
    // Other runs have no sound methods, so the game's calls are skipped and nothing is mixed.
    host::DesktopAudio audio;
    if (options.mode == DesktopOptions::Mode::Window) {
        audio.open(host::DesktopAudio::Output::Speakers);
        audio.install();
    } else if (options.mode == DesktopOptions::Mode::Headless && !options.audioOutFile.empty()) {
        audio.open(host::DesktopAudio::Output::Loopback);
        audio.install();
    }
    const int status = runMode(options, audio);
    releaseCachedArtwork();
    return status;
}
