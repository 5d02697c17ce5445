#pragma once

#include <cstdint>
#include <string>

#include "host/desktop/ServiceScreenLayer.h"

namespace host {

class DesktopGameServices;

/// The records screen: for every track, by area, its best time and how many races the local
/// profile has counted on it. Leaderboards the profile holds that are no track of this game are
/// counted on a line of their own.
class RecordsLayer : public ServiceScreenLayer {
public:
    /// Built from what the profile holds now; null only when no font can be opened.
    static RecordsLayer* create(DesktopGameServices& services);
    bool init(DesktopGameServices& services);

    /// The tag of a track's line: terrain 0-2, track 0-9.
    static int rowTag(unsigned terrain, unsigned track) { return kRowTagBase + static_cast<int>(terrain * 10 + track); }
    static constexpr int kOtherLeaderboardsTag = 199;

    /// What a track's line says: "Track 3   1:23.456   4 races", or "Track 3   not raced yet".
    static std::string rowText(unsigned track, const int64_t* bestMilliseconds, uint64_t races);
    /// m:ss.mmm; the minutes grow past 59.
    static std::string formatTime(int64_t milliseconds);

private:
    static constexpr int kRowTagBase = 100;
};

}  // namespace host
