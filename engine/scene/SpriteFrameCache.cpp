/*
 * Keeps sprite frames by name and loads them from property-list files that describe a sheet.
 * Loading reads the file, settles on a texture, and passes both to addFrames, which checks each
 * rectangle and stores the frame with the file it came from. frames_ holds one manual reference
 * per entry, so every path that replaces or removes an entry must release it. loadedFiles_
 * prevents a file from being read twice, and most removals end with forgetFilesWithoutFrames so
 * that a file left without frames can be loaded again.
 */
#include "engine/scene/SpriteFrameCache.h"

#include <cstdio>
#include <iterator>
#include <unordered_set>

#include "engine/base/Dictionary.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/Number.h"
#include "engine/base/PlistReader.h"
#include "engine/base/String.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/SpriteFrame.h"

namespace engine {
namespace {

// Keeps the trailing slash so a file name can be appended directly: "ui/sheet.plist" gives "ui/".
// A path without a slash gives an empty string.
std::string directoryOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

/// "dir/sheet.plist" -> "sheet.png": the texture a frames file without metadata goes with.
std::string defaultTextureName(const std::string& plist) {
    // The directory is cut off first, so a dot in it cannot be taken for the extension:
    // "v1.2/sheet" gives "sheet.png".
    const size_t slash = plist.rfind('/');
    std::string name = slash == std::string::npos ? plist : plist.substr(slash + 1);
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos) name.erase(dot);
    return name + ".png";
}

// Applies to the frames file's name, which the caller supplies. The texture name found inside that
// file gets a stricter test that leaves out absolute paths.
bool isAcceptableName(const std::string& name) {
    return FileUtils::isAbsolutePath(name) || FileUtils::isSafeRelativeName(name);
}

/// A frame rectangle value: an integer, or text that is one.
bool readCoordinate(const Dictionary& frame, const char* key, long long& value) {
    Ref* object = frame.objectForKey(key);
    if (auto* integer = dynamic_cast<Integer*>(object)) {
        value = integer->getValue();
        return true;
    }
    // The conversion count does not include %n, so 1 means a number was read. What follows may
    // only be spaces or tabs: "12 " passes, while "12px" and "12.5" fail. A failed read can still
    // have changed the value, so callers must look at the result.
    if (auto* text = dynamic_cast<String*>(object)) {
        int consumed = 0;
        return std::sscanf(text->getCString(), "%lld%n", &value, &consumed) == 1 &&
               text->getString().find_first_not_of(" \t", static_cast<size_t>(consumed)) == std::string::npos;
    }
    return false;
}

/// `size` as sheet tools write it: "{256,128}" (or "256,128").
bool parseSize(const std::string& text, int& width, int& height) {
    // The count reaches 2 once the height is read, so a missing closing brace is not noticed. Text
    // without braces fails the first pattern at once and goes to the second.
    return std::sscanf(text.c_str(), " {%d ,%d }", &width, &height) == 2 ||
           std::sscanf(text.c_str(), " %d ,%d", &width, &height) == 2;
}

}  // namespace

SpriteFrameCache* SpriteFrameCache::getInstance() {
    static SpriteFrameCache instance;
    return &instance;
}

// Each failure gives null, and the callers then return 0 without marking the file as loaded, so a
// later call tries again.
Dictionary* SpriteFrameCache::readFramesFile(const std::string& plist) const {
    if (!isAcceptableName(plist)) {
        log("SpriteFrameCache: refusing frames file name \"%s\"", plist.c_str());
        return nullptr;
    }
    std::string bytes;
    if (!FileUtils::getInstance()->getFileData(plist, bytes, kMaxFramesFileBytes)) {
        log("SpriteFrameCache: cannot read frames file \"%s\"", plist.c_str());
        return nullptr;
    }
    // A malformed file is reported by the reader, naming the file.
    return PlistReader::dictionaryWithData(bytes, plist);
}

// A result of 0 can mean failure, no usable frames, or a file that was loaded before;
// isSpriteFramesFileLoaded tells the last case apart if asked beforehand. Files are remembered by
// the exact text passed in, so two spellings of one path count as two files.
size_t SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
    if (loadedFiles_.count(plist)) return 0;
    Dictionary* root = readFramesFile(plist);
    if (!root) return 0;
    if (!root->dictionaryForKey("frames")) {
        log("SpriteFrameCache: %s has no \"frames\" dictionary; no frames added", plist.c_str());
        return 0;
    }

    const Dictionary* metadata = root->dictionaryForKey("metadata");
    std::string textureName = metadata ? metadata->stringForKey("texture") : std::string();
    if (textureName.empty()) textureName = defaultTextureName(plist);
    if (!FileUtils::isSafeRelativeName(textureName)) {
        log("SpriteFrameCache: %s names the texture \"%s\", which is not a plain file name; no frames added",
            plist.c_str(), textureName.c_str());
        return 0;
    }
    // Beside the frames file first, so that a sheet and its texture travel together.
    FileUtils* files = FileUtils::getInstance();
    // For "/res/ui/sheet.plist" naming "sheet.png", "/res/ui/sheet.png" is tried first. If no such
    // file exists, the bare name goes to the texture cache.
    const std::string plistPath = FileUtils::isAbsolutePath(plist) ? plist : files->fullPathForFilename(plist);
    std::string texturePath = textureName;
    if (!plistPath.empty() && files->isFileExist(directoryOf(plistPath) + textureName)) {
        texturePath = directoryOf(plistPath) + textureName;
    }
    // The texture cache reports a texture that is missing or does not decode.
    Texture2D* texture = TextureCache::getInstance()->addImage(texturePath);
    if (!texture) return 0;

    int width = 0;
    int height = 0;
    const std::string sizeText = metadata ? metadata->stringForKey("size") : std::string();
    // A differing size is only logged, because addFrames checks the rectangles against the
    // texture's real size.
    if (!sizeText.empty() && parseSize(sizeText, width, height) &&
        (width != texture->getPixelsWide() || height != texture->getPixelsHigh())) {
        log("SpriteFrameCache: %s gives its texture as %d x %d pixels but %s is %d x %d; using the image",
            plist.c_str(), width, height, textureName.c_str(), texture->getPixelsWide(), texture->getPixelsHigh());
    }
    return addFrames(plist, *root, texture);
}

// The caller's texture is used as it is; any texture name or size in the file's metadata is not
// read.
size_t SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, Texture2D* texture) {
    if (loadedFiles_.count(plist)) return 0;
    if (!texture) {
        log("SpriteFrameCache: no texture for the frames of %s; no frames added", plist.c_str());
        return 0;
    }
    Dictionary* root = readFramesFile(plist);
    if (!root) return 0;
    if (!root->dictionaryForKey("frames")) {
        log("SpriteFrameCache: %s has no \"frames\" dictionary; no frames added", plist.c_str());
        return 0;
    }
    return addFrames(plist, *root, texture);
}

// Unusable entries are skipped one by one and reported in a single line naming the first, so one
// bad entry does not cost the others.
size_t SpriteFrameCache::addFrames(const std::string& plist, const Dictionary& root, Texture2D* texture) {
    const Dictionary* frames = root.dictionaryForKey("frames");
    const long long textureWidth = texture->getPixelsWide();
    const long long textureHeight = texture->getPixelsHigh();
    size_t added = 0;
    size_t skipped = 0;
    std::string firstSkipped;
    for (const auto& [name, object] : *frames) {
        const auto* description = dynamic_cast<const Dictionary*>(object);
        long long x = 0, y = 0, w = 0, h = 0;
        const bool complete = description && readCoordinate(*description, "x", x) &&
                              readCoordinate(*description, "y", y) && readCoordinate(*description, "w", w) &&
                              readCoordinate(*description, "h", h);
        const bool rotated = description && description->boolForKey("rotated");
        // A rotated frame covers h x w pixels of the texture.
        const long long coveredWidth = rotated ? h : w;
        const long long coveredHeight = rotated ? w : h;
        // In a 256 x 128 texture, a frame at x = 200, y = 0 with w = 40 and h = 60 fits unrotated,
        // ending at 240. Rotated, it covers 60 pixels across and would end at 260, so it is
        // skipped.
        if (!complete || x < 0 || y < 0 || w <= 0 || h <= 0 || x + coveredWidth > textureWidth ||
            y + coveredHeight > textureHeight) {
            if (skipped++ == 0) firstSkipped = name;
            continue;
        }
        const Rect rect(static_cast<float>(x), static_cast<float>(y), static_cast<float>(w), static_cast<float>(h));
        SpriteFrame* frame = SpriteFrame::createWithTexture(texture, rect, rotated, rect.size);
        // This is the cache's own reference, given back when the entry is replaced or removed.
        frame->retain();
        auto found = frames_.find(name);
        // A name already present is taken over by the new frame, and the entry then belongs to
        // this file. Removing the earlier file's frames will not touch it.
        if (found != frames_.end()) {
            found->second.frame->release();
            found->second = Entry{frame, plist};
        } else {
            frames_.emplace(name, Entry{frame, plist});
        }
        ++added;
    }
    if (skipped > 0) {
        log("SpriteFrameCache: %s: skipped %zu frame%s without a rectangle inside the texture (first: \"%s\")",
            plist.c_str(), skipped, skipped == 1 ? "" : "s", firstSkipped.c_str());
    }
    // Reached even when every frame was skipped, so the same file is not read and reported again
    // on the next call.
    loadedFiles_.insert(plist);
    return added;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (!frame) return;
    // Retaining before the release below matters when the same frame is added again under its
    // name: releasing first could destroy it.
    frame->retain();
    auto found = frames_.find(name);
    if (found != frames_.end()) {
        found->second.frame->release();
        found->second = Entry{frame, std::string()};
    } else {
        frames_.emplace(name, Entry{frame, std::string()});
    }
}

// Looks up silently; spriteFrameByName adds the log line. The pointer is borrowed from the cache,
// so a caller that keeps it past a removal must retain it.
SpriteFrame* SpriteFrameCache::findSpriteFrame(const std::string& name) const {
    auto found = frames_.find(name);
    return found == frames_.end() ? nullptr : found->second.frame;
}

SpriteFrame* SpriteFrameCache::spriteFrameByName(const std::string& name) const {
    SpriteFrame* frame = findSpriteFrame(name);
    if (!frame) log("SpriteFrameCache: no sprite frame called \"%s\"", name.c_str());
    return frame;
}

bool SpriteFrameCache::isSpriteFramesFileLoaded(const std::string& plist) const {
    return loadedFiles_.count(plist) != 0;
}

// The predicate runs while the frame is still alive, as it may read the frame's texture or
// reference count. Erasing returns the next position, which keeps the loop valid.
template <class Predicate>
void SpriteFrameCache::removeFramesWhere(Predicate predicate) {
    for (auto it = frames_.begin(); it != frames_.end();) {
        if (predicate(it->second)) {
            it->second.frame->release();
            it = frames_.erase(it);
        } else {
            ++it;
        }
    }
}

// A file stays loaded while at least one entry still names it as its source. If one of its three
// frames is removed, adding the file again returns 0 and does not restore that frame; once all
// three are gone, it is read afresh.
void SpriteFrameCache::forgetFilesWithoutFrames() {
    std::unordered_set<std::string> sources;
    for (const auto& entry : frames_) sources.insert(entry.second.sourceFile);
    for (auto it = loadedFiles_.begin(); it != loadedFiles_.end();) {
        it = sources.count(*it) ? std::next(it) : loadedFiles_.erase(it);
    }
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
    auto found = frames_.find(name);
    if (found == frames_.end()) return;
    found->second.frame->release();
    frames_.erase(found);
    forgetFilesWithoutFrames();
}

// Frames that another file or addSpriteFrame has since replaced carry a different source and stay.
// The file is forgotten directly, even if none of its frames were left.
void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist) {
    removeFramesWhere([&plist](const Entry& entry) { return entry.sourceFile == plist; });
    loadedFiles_.erase(plist);
}

void SpriteFrameCache::removeSpriteFramesFromTexture(const Texture2D* texture) {
    removeFramesWhere([texture](const Entry& entry) { return entry.frame->getTexture() == texture; });
    forgetFilesWithoutFrames();
}

// A count of 1 means that only the cache holds the frame. Sprites do not retain frames, since
// setDisplayFrame takes over just the texture, rectangle and size. A frame on screen can therefore
// be dropped here, and its sprite goes on showing the image.
void SpriteFrameCache::removeUnusedSpriteFrames() {
    removeFramesWhere([](const Entry& entry) { return entry.frame->getReferenceCount() == 1; });
    forgetFilesWithoutFrames();
}

void SpriteFrameCache::removeSpriteFrames() {
    // The map holds plain pointers, so the references must be released before clear() discards
    // them.
    for (auto& entry : frames_) entry.second.frame->release();
    frames_.clear();
    loadedFiles_.clear();
}

}  // namespace engine
