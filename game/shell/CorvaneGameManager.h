#pragma once

#include <cstddef>
#include <map>
#include <string>

#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"
#include "game/data/NumberString.h"

namespace engine {
class Dictionary;
class Scene;
}  // namespace engine
// For the remote configuration.
namespace engine {
class HttpClient;
class HttpResponse;
}  // namespace engine
class CorvaneGameAudio;
class GamePlayScene;
class HudLayer;
class LevelContainer;
class LevelDynamicObjects;
class LevelStaticObjects;
class LevelVertices;

/// The process-wide game manager, reached through sharedManager(). It is a node only for its
/// reference counting and is never added to a scene. Every part of a race reaches the others
/// through it: the race scene, the HUD, the level container and its parts. It owns the game audio
/// facade.
///
/// Not here yet, and joining with the code that uses it: the options popover.
class CorvaneGameManager : public engine::Node {
public:
    /// Key text to value text, in ascending byte order (the order of the file's lines).
    using PreferenceTable = std::map<std::string, std::string>;

    /// The preferences file in the writable folder.
    static constexpr const char* preferencesFileName = "com.qv3trail.WintrovaleProd";
    /// The third field of every line of the preferences file.
    static constexpr const char* preferenceLineFiller =
        "selectAlpsBackground-hd.png"
        "selectAlpsCloudsBackground-hd.png"
        "selectDesertBackground-hd.png";
    /// The file holds a handful of short lines; anything bigger is not a preferences file.
    static constexpr size_t kMaxPreferencesFileBytes = 1u << 20;

    /// The single instance, created (and its preferences loaded) on the first call.
    static CorvaneGameManager* sharedManager();
    /// The instance if there is one; never creates it (for code that runs while things are torn down).
    static CorvaneGameManager* existingManager();

    /// Loads the preferences, as the first thing the manager does.
    CorvaneGameManager();
    ~CorvaneGameManager() override;
    /// The second stage of creation: no race yet, then the game configuration.
    bool init() override;

    // --- preferences ---------------------------------------------------------------------------
    /// The stored value, or an empty NumberString (reads as 0 and false) when `key` is absent.
    NumberString getGlobalPreferenceNumber(const std::string& key) const;
    /// Stores the value's text under `key`; with `writeNow` the file is written at once.
    void setGlobalPreferenceNumber(const NumberString& value, const std::string& key, bool writeNow);
    /// Replaces the table with the file's entries; with no file (or an empty one) stores and writes
    /// the first-run entries. A file that cannot be read whole is moved aside (name +
    /// kUnreadablePreferencesSuffix) before anything can overwrite it.
    void loadPreferencesFromFile();
    /// Replaces the file with the whole table; false (old file untouched) when it cannot be written.
    bool writePreferencesToFile();
    const PreferenceTable& getGlobalPreferences() const { return globalPreferences; }

    // --- the current race ----------------------------------------------------------------------
    /// A new race scene on the current race selection, or null when the race cannot be built. The
    /// track selection starts its race here: the manager builds the race's parts, the menus do not.
    engine::Scene* createGamePlayScene();
    /// Creates the level container (retained) and its parts; the four references then name them.
    void createLevelContainer();
    /// Releases the container and its parts and clears the four references; nothing without one.
    void destroyLevelContainer();
    /// Creates the HUD and adds it to the race scene at z-order 500.
    void createHud();
    /// Removes the HUD from the race scene, if there is one.
    void destroyHud();
    void setGamePlayScenePtr(GamePlayScene* scene) { gamePlayScene = scene; }
    /// The last race scene (not cleared when a race ends), or null.
    GamePlayScene* getGamePlayScenePtr() const { return gamePlayScene; }
    /// A race scene or HUD going away forgets itself here, so nothing (the ad manager's hooks, say)
    /// can reach it through the manager after a race torn down without its exit sequence.
    void forgetGamePlayScene(const GamePlayScene* scene);
    void forgetHudLayer(const HudLayer* hud);
    HudLayer* getHudLayer() const { return hudLayer; }
    LevelContainer* getLevelContainerPtr() const { return levelContainer.get(); }
    LevelStaticObjects* getLevelStaticObjectPtr() const { return levelStaticObjects.get(); }
    LevelDynamicObjects* getLevelDynamicObjectPtr() const { return levelDynamicObjects.get(); }
    LevelVertices* getLevelVerticesPtr() const { return levelVertices.get(); }

    /// "scoreBoard.plist", loaded at start-up; an empty dictionary when it is missing.
    engine::Dictionary* getScoreBoardConfiguration() const { return scoreBoardConfiguration.get(); }
    /// Sets up the audio facade's gains, then loads the scoreboard settings.
    void loadGameConfiguration();

    // --- the options popover -------------------------------------------------------------------
    /// The popover's tag on the running scene.
    static constexpr int kOptionsPopoverTag = 1122;
    /// Adds the options popover to the running scene (true) or removes it (false); nothing when it
    /// is already so, or when no scene runs.
    void showOptionsPopoverInActiveScene(bool show);
    bool getIsOptionsPopoverShowing() const { return isOptionsPopoverShowing; }

    // --- audio ---------------------------------------------------------------------------------
    /// The audio facade, set up again first when it was released (after each race); null only
    /// if it could not be created.
    CorvaneGameAudio* getGameAudioPtr();
    /// Mutes or unmutes every sound (while an interstitial ad shows).
    void setMuteAudio(bool mute);
    /// The HUD's race menu, if a race is on (when an interstitial ad has closed).
    void showContinueButtonIfPlayingGame();
    /// Gives the ad manager the two operations above to call; done when the manager is created.
    void installAdManagerHooks();

    /// Shows the banner ad while the race is paused and hides it while racing.
    void setGamePausedWhileRacing(bool paused);

    // --- the application's life ----------------------------------------------------------------
    /// The app went to the background: the song pauses, the effects stop, the preferences are
    /// written.
    void enterBackground();
    /// The app is back, and at start-up: the song resumes and the remote configuration is asked
    /// for again.
    void returnToForeground();

    /// The file's text for `table`: "key,value,filler\n" per entry in ascending key order.
    static std::string preferencesText(const PreferenceTable& table);
    /// The entries of a decoded text: lines of exactly three comma-separated fields; others skipped.
    static PreferenceTable preferencesFromText(const std::string& text);
    /// The entries of a stored block as the loader decodes it. `complete` (optional) tells whether
    /// the block decoded whole.
    static PreferenceTable preferencesFromBlock(const std::string& block, bool* complete = nullptr);

private:
    void storeFirstRunPreferences(bool writeNow);

    engine::RefPtr<engine::Dictionary> scoreBoardConfiguration;
    PreferenceTable globalPreferences;
    // Owned by the running scene; each forgets itself here as it goes.
    HudLayer* hudLayer = nullptr;
    GamePlayScene* gamePlayScene = nullptr;
    // destroyLevelContainer lets go of the container and its parts, in its own order.
    engine::RefPtr<LevelContainer> levelContainer;
    engine::RefPtr<LevelStaticObjects> levelStaticObjects;
    engine::RefPtr<LevelDynamicObjects> levelDynamicObjects;
    engine::RefPtr<LevelVertices> levelVertices;
    engine::RefPtr<CorvaneGameAudio> gameAudio;
    // Set when an unreadable preferences file could not be moved aside: it is then never overwritten.
    bool preferencesFileProtected = false;
    // True exactly while a popover this manager added is on the running scene.
    bool isOptionsPopoverShowing = false;

    // === remote configuration (CorvaneGameManagerRemoteConfig.cpp) ===============================
public:
    /// The first field of every configuration line this game uses.
    static constexpr const char* appConfigIdentifier = "WintrovaleGooglePlay";
    /// The path of every configuration request, whatever the server.
    static constexpr const char* kConfigRequestPath = "/qv3trail0000";
    /// The configuration server until another is set.
    static constexpr const char* kDefaultConfigServerUrl = "http://config.qv3trail.example";
    /// The more-games page until the configuration names another.
    static constexpr const char* kDefaultMoreGamesUrl = "http://www.qv3trail.example/games-google-play/";
    /// The shared HTTP client's connect time-out, in seconds, set with every configuration request.
    static constexpr int kConfigConnectTimeoutSeconds = 240;

    /// Points the configuration requests at another server (the desktop's --config-url): an http
    /// or https address, of which only scheme, host and port are used. Anything else is refused
    /// with a log line (false) and the server stays.
    static bool setConfigServerUrl(const std::string& url);
    /// The address configuration requests go to: the server followed by kConfigRequestPath.
    static std::string getConfigRequestUrl();

    /// Sends the configuration request; nothing waits for it, the answer is applied by
    /// onHttpConfigRequestCompleted on the main thread when it arrives.
    void loadConfigDataFromServer();
    /// Applies a successful response's body; anything else changes nothing.
    void onHttpConfigRequestCompleted(engine::HttpClient* client, engine::HttpResponse* response);
    /// Applies the lines "WintrovaleGooglePlay,key,value" of `text` in order to the ad manager and
    /// the more-games address; 4 bytes or fewer set both ad networks to AdMob.
    void processServerTextConfig(const std::string& text);
    /// A copy of the more-games address.
    std::string getMoreGamesUrlString() const { return moreGamesUrl; }

private:
    std::string moreGamesUrl = kDefaultMoreGamesUrl;
};
