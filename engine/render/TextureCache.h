#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>

namespace engine {

class Texture2D;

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
    /// The cached texture for `name`, or null, without loading.
    Texture2D* textureForKey(const std::string& name) const;
    void removeTexture(Texture2D* texture);
    void removeTextureForKey(const std::string& name);
    void removeAllTextures();
    /// Drops the textures nothing else holds (no sprite, frame or batch node uses them).
    void removeUnusedTextures();

    /// Every cached texture, for the renderer to re-upload after a new GL context.
    const std::unordered_map<std::string, Texture2D*>& getTextures() const { return textures_; }

    /// Image files larger than this are refused (bytes).
    static constexpr size_t kMaxImageFileBytes = 32u << 20;

private:
    std::unordered_map<std::string, Texture2D*> textures_;
};

}  // namespace engine
