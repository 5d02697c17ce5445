/*
 * Holds one name for the whole process and derives a folder name from it. The getter returns a
 * reference to the live string, so a later set shows through it.
 */
#include "engine/base/ApplicationName.h"

namespace engine {
namespace {

std::string& applicationName() {
    static std::string name;
    return name;
}

}  // namespace

void setApplicationName(const std::string& name) { applicationName() = name; }

const std::string& getApplicationName() { return applicationName(); }

std::string getApplicationFolderName() {
    const std::string& name = applicationName();
    if (name.empty()) return "application";
    std::string folder;
    folder.reserve(name.size());
    // Works byte by byte, so a letter that takes two bytes in UTF-8 becomes two dashes.
    for (const char c : name) {
        const bool keep = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-';
        if (c >= 'A' && c <= 'Z') {
            folder += static_cast<char>(c - 'A' + 'a');
        } else {
            folder += keep ? c : '-';
        }
    }
    // "." and ".." would name the data home itself or its parent.
    if (folder == "." || folder == "..") return "application";
    return folder;
}

}  // namespace engine
