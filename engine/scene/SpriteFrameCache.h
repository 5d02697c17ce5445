#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace engine {

class Dictionary;
class SpriteFrame;
class Texture2D;

/// Sprite frames by name, retained, read from sprite-sheet frames files. One per process.
///
/// A frames file is an XML property list: `frames` maps each frame name to a dictionary of integer
/// `x`, `y`, `w`, `h` (the frame's rectangle in texture pixels, origin at the top-left pixel) and an
/// optional `rotated` flag (the frame is stored turned a quarter clockwise); `metadata` names the
/// sheet's `texture` file and its `size` ("{w,h}"). The texture is looked for beside the frames
/// file first, then through the resource search paths.
class SpriteFrameCache {
public:
    static SpriteFrameCache* getInstance();

    /// Adds the frames of a frames file (a resource name). A file already added is not read again.
    /// Bad input adds nothing and logs one line: a missing or unreadable file, no `frames`
    /// dictionary, a texture that cannot be loaded. Frames whose rectangle is missing or does not lie
    /// inside the texture are skipped (one line for the file); the others are added.
    /// Returns the number of frames added.
    size_t addSpriteFramesWithFile(const std::string& plist);
    /// The same with the sheet's texture given: `metadata` is not looked at.
    size_t addSpriteFramesWithFile(const std::string& plist, Texture2D* texture);
    /// Adds or replaces one frame (retained) under `name`.
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);

    /// The frame called `name`, or null with a log line.
    SpriteFrame* spriteFrameByName(const std::string& name) const;
    /// The frame called `name`, or null, without a log line.
    SpriteFrame* findSpriteFrame(const std::string& name) const;
    /// Whether the frames of `plist` are in the cache.
    bool isSpriteFramesFileLoaded(const std::string& plist) const;

    void removeSpriteFrameByName(const std::string& name);
    /// Removes the frames that `plist` added (unless another file has since replaced them) and
    /// forgets the file, so that adding it again reads it again.
    void removeSpriteFramesFromFile(const std::string& plist);
    void removeSpriteFramesFromTexture(const Texture2D* texture);
    /// Removes the frames nothing else holds (an array of animation frames, say). Sprites keep their
    /// texture and rectangle, not their frame, so they go on showing a removed frame.
    void removeUnusedSpriteFrames();
    /// Removes every frame and forgets every file.
    void removeSpriteFrames();

    /// Files larger than this are refused (bytes).
    static constexpr size_t kMaxFramesFileBytes = 8u << 20;

private:
    struct Entry {
        SpriteFrame* frame;
        std::string sourceFile;  // the frames file it came from; empty when added one by one
    };

    template <class Predicate>
    void removeFramesWhere(Predicate predicate);
    void forgetFilesWithoutFrames();
    size_t addFrames(const std::string& plist, const Dictionary& root, Texture2D* texture);
    Dictionary* readFramesFile(const std::string& plist) const;

    std::unordered_map<std::string, Entry> frames_;
    std::unordered_set<std::string> loadedFiles_;
};

}  // namespace engine
