#pragma once

#include <cstddef>
#include <future>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/Texture2D.h"

namespace engine {

/// Textures by resolved file path, each decoded once and retained by the cache.
class TextureCache {
public:
    static TextureCache* getInstance();
    TextureCache() = default;
    /// Gives back the cache's references, so nothing is left over when the process ends.
    ~TextureCache() { removeAllTextures(); }
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    /// The texture of an image resource (name resolved through FileUtils); null, with a log line,
    /// if the file is missing or does not decode.
    Texture2D* addImage(const std::string& name);
    /// Reads these image resources now and decodes them on threads of their own, so that
    /// `addImage` of one of them later finds its pixels ready instead of decoding on the spot (a
    /// large sheet takes tens of milliseconds): start-up work to overlap with the window's. Names
    /// that are cached, already preloading, unsafe or unreadable are left to `addImage`.
    void preloadImages(const std::vector<std::string>& names);
    /// Preloads not taken by `addImage` yet.
    size_t getPreloadCount() const { return preloads_.size(); }

    /// The cached texture for `name`, or null, without loading.
    Texture2D* textureForKey(const std::string& name) const;
    void removeTexture(Texture2D* texture);
    void removeTextureForKey(const std::string& name);
    /// Also waits for and drops the preloads not taken.
    void removeAllTextures();
    /// Drops the textures nothing else holds (no sprite, frame or batch node uses them).
    void removeUnusedTextures();

    /// Every cached texture, for the renderer to re-upload after a new GL context.
    const std::unordered_map<std::string, Texture2D*>& getTextures() const { return textures_; }

    /// Image files larger than this are refused (bytes).
    static constexpr size_t kMaxImageFileBytes = 32u << 20;

private:
    std::unordered_map<std::string, Texture2D*> textures_;
    std::unordered_map<std::string, std::future<Texture2D::DecodedImage>> preloads_;
};

}  // namespace engine
