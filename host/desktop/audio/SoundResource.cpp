#include "host/desktop/audio/SoundResource.h"

#include <mutex>
#include <set>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"

namespace host {
namespace {

// A game asking again and again for a sound it does not have is told once per name; past this many
// names, nothing more is remembered (nor logged), so bad input cannot grow the set without end.
constexpr size_t kMaxReportedNames = 64;

void logMissingOnce(const std::string& name, const char* player) {
    static std::mutex mutex;
    static std::set<std::string> reported;
    std::lock_guard<std::mutex> lock(mutex);
    if (reported.size() >= kMaxReportedNames || !reported.insert(name).second) return;
    engine::log("%s: no file \"%s\"; it stays silent", player, name.c_str());
}

}  // namespace

bool readSoundResource(const std::string& name, const char* player, size_t maxBytes, std::string& bytes) {
    bytes.clear();
    if (name.empty()) {
        engine::log("%s: no file name given; nothing plays", player);
        return false;
    }
    using Result = engine::FileUtils::ReadResult;
    const Result result = engine::FileUtils::getInstance()->readFileData(name, bytes, maxBytes);
    if (result == Result::kMissing) logMissingOnce(name, player);
    return result == Result::kOk;
}

}  // namespace host
