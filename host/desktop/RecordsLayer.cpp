/*
 * Builds a screen of race records once, from the best scores and race counts the services hold at
 * that moment. A first pass over the leaderboard ids counts those with a score, because initScreen
 * needs the summary before any row exists; a second pass adds a heading and the rows of each area.
 * The row texts come from rowText and formatTime, which are static and need no screen.
 */
#include "host/desktop/RecordsLayer.h"

#include <cstdio>
#include <map>

#include "engine/base/Ref.h"
#include "game/contract/GameServiceIds.h"
#include "host/desktop/DesktopGameServices.h"

namespace host {

namespace ids = contract::gameServiceIds;

namespace {

constexpr float kHeadingSize = 26;
constexpr float kRowSize = 19;
// From the top of the window: the area headings, then the first line, and the lines' spacing.
constexpr float kHeadingTop = 150;
constexpr float kFirstRowTop = 200;
constexpr float kRowSpacing = 42;

}  // namespace

RecordsLayer* RecordsLayer::create(DesktopGameServices& services) {
    return engine::createAutoreleased<RecordsLayer>(services);
}

bool RecordsLayer::init(DesktopGameServices& services) {
    const std::map<std::string, int64_t>& best = services.getBestScores();
    size_t raced = 0;
    for (unsigned terrain = 0; terrain < ids::kTerrainCount; ++terrain) {
        for (unsigned track = 0; track < ids::kTracksPerTerrain; ++track) {
            // Only ids of this table are counted, so best.size() - raced later gives the scores of
            // no track here: 7 scores with 5 matched leave 2.
            if (best.count(ids::kLeaderboardIds[terrain][track])) ++raced;
        }
    }
    const size_t tracks = ids::kTerrainCount * ids::kTracksPerTerrain;
    const std::string summary = std::to_string(raced) + " of " + std::to_string(tracks) + " tracks raced";
    if (!initScreen("Records", summary)) return false;

    for (unsigned terrain = 0; terrain < ids::kTerrainCount; ++terrain) {
        // The middle of one of several equal columns: with three areas, 1/6, 3/6 and 5/6 of the
        // width.
        const float share = static_cast<float>(2 * terrain + 1) / (2 * ids::kTerrainCount);
        addLabel("Area " + std::to_string(terrain + 1), kHeadingSize, share, kHeadingTop, kHighlightColour);
        for (unsigned track = 0; track < ids::kTracksPerTerrain; ++track) {
            const std::string id = ids::kLeaderboardIds[terrain][track];
            auto record = best.find(id);
            const bool has = record != best.end();
            // A null pointer, not a zero time, marks a track without a record; rowText then
            // ignores the race count.
            const std::string text = rowText(track, has ? &record->second : nullptr, services.getRaceCount(id));
            addLabel(text, kRowSize, share, kFirstRowTop + track * kRowSpacing, has ? kTextColour : kDimColour,
                     rowTag(terrain, track));
        }
    }
    // Records the game does not post (an older build's, or edited in) are not hidden, only not listed.
    if (best.size() > raced) {
        const size_t others = best.size() - raced;
        // Takes the slot after the last row: with ten tracks, 200 + 10 * 42 = 620.
        addLabel(
            std::to_string(others) + (others == 1 ? " other leaderboard" : " other leaderboards") + " in this profile",
            kRowSize, 0.5f, kFirstRowTop + ids::kTracksPerTerrain * kRowSpacing, kDimColour, kOtherLeaderboardsTag);
    }
    return true;
}

std::string RecordsLayer::rowText(unsigned track, const int64_t* bestMilliseconds, uint64_t races) {
    std::string text = "Track " + std::to_string(track + 1) + "   ";
    if (!bestMilliseconds) return text + "not raced yet";
    return text + formatTime(*bestMilliseconds) + "   " + std::to_string(races) + (races == 1 ? " race" : " races");
}

std::string RecordsLayer::formatTime(int64_t milliseconds) {
    if (milliseconds < 0) milliseconds = 0;
    char text[48];
    // 3725042 ms gives 62 minutes, 3725 % 60 = 5 seconds and 42 ms: "62:05.042".
    std::snprintf(text, sizeof text, "%lld:%02d.%03d", static_cast<long long>(milliseconds / 60000),
                  static_cast<int>(milliseconds / 1000 % 60), static_cast<int>(milliseconds % 1000));
    return text;
}

}  // namespace host
