/*
 * Builds the achievements screen from the set of ids the profile holds. The set is fetched once in
 * init, which counts the matches for the heading and then adds one label per table row, so heading
 * and rows rest on the same data. Unlocked ids that the table does not list are summed up in one
 * extra line below the rows.
 */
#include "host/desktop/AchievementsLayer.h"

#include <set>

#include "engine/base/Ref.h"
#include "game/contract/GameServiceIds.h"
#include "host/desktop/DesktopGameServices.h"

namespace host {

namespace ids = contract::gameServiceIds;

// By the ids the game posts, so a name cannot end up on another achievement.
const AchievementsLayer::Entry AchievementsLayer::kEntries[] = {
    {ids::kFirstRaceAchievementId, "First race"},
    {ids::kTenRacesAchievementId, "Ten races"},
    {ids::kHundredRacesAchievementId, "A hundred races"},
    {ids::kAreaCompleteAchievementIds[0], "Area 1 complete"},
    {ids::kAreaCompleteAchievementIds[1], "Area 2 complete"},
    {ids::kAreaCompleteAchievementIds[2], "Area 3 complete"},
};
const size_t AchievementsLayer::kEntryCount = sizeof kEntries / sizeof kEntries[0];

namespace {

constexpr float kRowSize = 28;
constexpr float kFirstRowTop = 190;
constexpr float kRowSpacing = 66;

}  // namespace

AchievementsLayer* AchievementsLayer::create(DesktopGameServices& services) {
    return engine::createAutoreleased<AchievementsLayer>(services);
}

bool AchievementsLayer::init(DesktopGameServices& services) {
    const std::set<std::string>& unlocked = services.getUnlockedAchievements();
    size_t earned = 0;
    // The set holds an id at most once, so each entry adds 0 or 1 and ids outside the table do not
    // raise the number in the heading.
    for (const Entry& entry : kEntries) earned += unlocked.count(entry.id);
    if (!initScreen("Achievements", std::to_string(earned) + " of " + std::to_string(kEntryCount) + " earned")) {
        return false;
    }
    for (size_t i = 0; i < kEntryCount; ++i) {
        const bool has = unlocked.count(kEntries[i].id) != 0;
        addLabel(rowText(kEntries[i], has), kRowSize, 0.5f, kFirstRowTop + i * kRowSpacing,
                 has ? kHighlightColour : kDimColour, rowTag(i));
    }
    // With 5 unlocked ids of which 3 are in the table, the line reads "2 other achievements in
    // this profile". It takes the slot after the last row: 190 + 6 * 66 = 586.
    if (unlocked.size() > earned) {
        const size_t others = unlocked.size() - earned;
        addLabel(
            std::to_string(others) + (others == 1 ? " other achievement" : " other achievements") + " in this profile",
            kRowSize * 0.7f, 0.5f, kFirstRowTop + kEntryCount * kRowSpacing, kDimColour, kOtherAchievementsTag);
    }
    return true;
}

std::string AchievementsLayer::rowText(const Entry& entry, bool earned) {
    return std::string(entry.name) + (earned ? "   earned" : "   not yet");
}

}  // namespace host
