#pragma once

#include <string>

#include "host/desktop/ServiceScreenLayer.h"

namespace host {

class DesktopGameServices;

/// The achievements screen: every achievement the game can earn, those the local profile holds
/// marked "earned" in gold, the others "not yet" in grey.
class AchievementsLayer : public ServiceScreenLayer {
public:
    /// Built from what the profile holds now; null only when no font can be opened.
    static AchievementsLayer* create(DesktopGameServices& services);
    bool init(DesktopGameServices& services);

    struct Entry {
        const char* id;
        const char* name;
    };
    /// The game's achievements in the order shown, with the names the screen gives them.
    static const Entry kEntries[];
    static const size_t kEntryCount;

    /// The tag of the line of kEntries[index].
    static int rowTag(size_t index) { return kRowTagBase + static_cast<int>(index); }
    static constexpr int kOtherAchievementsTag = 299;
    static std::string rowText(const Entry& entry, bool earned);

private:
    static constexpr int kRowTagBase = 200;
};

}  // namespace host
