/*
 * Turns image names into shared textures. A name is checked first and then resolved to a key that
 * serves two maps, one of finished textures and one of decodes still under way. Preloading fills
 * the second map; `addImage` moves a result from there into the first, or reads and decodes the
 * file itself when neither map has the key. Each entry of the texture map owns one reference,
 * taken on insertion and released on removal. The maps have no lock, so calls must come from one
 * thread.
 */
#include "engine/render/TextureCache.h"

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/render/Texture2D.h"

namespace engine {
namespace {

/// The cache key of an image name: its resolved path, so that two names of one file share a
/// texture. A file only a custom loader knows has no path on disk and is keyed by its name.
std::string cacheKeyFor(const std::string& name) {
    const std::string fullPath = FileUtils::getInstance()->fullPathForFilename(name);
    return fullPath.empty() ? name : fullPath;
}

bool isAcceptableName(const std::string& name) {
    return FileUtils::isAbsolutePath(name) || FileUtils::isSafeRelativeName(name);
}

}  // namespace

TextureCache* TextureCache::getInstance() {
    static TextureCache instance;
    return &instance;
}

Texture2D* TextureCache::addImage(const std::string& name) {
    if (!isAcceptableName(name)) {
        log("TextureCache: refusing image name \"%s\"", name.c_str());
        return nullptr;
    }
    const std::string key = cacheKeyFor(name);
    auto found = textures_.find(key);
    if (found != textures_.end()) return found->second;
    // `get()` blocks until the decoding thread is done and can be called only once, so the entry
    // is erased even if decoding failed. A later call then reads the file again.
    if (auto preload = preloads_.find(key); preload != preloads_.end()) {
        Texture2D* texture = Texture2D::createWithDecodedImage(preload->second.get());
        preloads_.erase(preload);
        if (!texture) return nullptr;
        texture->retain();
        textures_.emplace(key, texture);
        return texture;
    }

    std::string bytes;
    if (!FileUtils::getInstance()->getFileData(key, bytes, kMaxImageFileBytes)) {
        log("TextureCache: cannot read image \"%s\"", name.c_str());
        return nullptr;
    }
    Texture2D* texture = Texture2D::createWithImageData(bytes, name);
    if (!texture) return nullptr;
    // The map holds raw pointers, so this reference is what keeps the texture alive between uses.
    texture->retain();
    textures_.emplace(key, texture);
    return texture;
}

void TextureCache::preloadImages(const std::vector<std::string>& names) {
    for (const std::string& name : names) {
        if (!isAcceptableName(name)) continue;
        const std::string key = cacheKeyFor(name);
        // A name repeated in the list stops here too, since its first occurrence has already added
        // the key.
        if (textures_.count(key) || preloads_.count(key)) continue;
        // Files are read here, on the caller's thread, where FileUtils lives; only the decoding moves.
        std::string bytes;
        if (!FileUtils::getInstance()->getFileData(key, bytes, kMaxImageFileBytes)) continue;
        // The task may outlive this call, so it owns its bytes and a copy of the name.
        preloads_.emplace(key, std::async(std::launch::async, [bytes = std::move(bytes), name]() {
                              return Texture2D::decodeImage(bytes, name);
                          }));
    }
}

Texture2D* TextureCache::textureForKey(const std::string& name) const {
    if (!isAcceptableName(name)) return nullptr;
    // Preloads are not consulted: an image still waiting there gives null.
    auto found = textures_.find(cacheKeyFor(name));
    return found == textures_.end() ? nullptr : found->second;
}

void TextureCache::removeTexture(Texture2D* texture) {
    if (!texture) return;
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second == texture) {
            it->second->release();
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

void TextureCache::removeTextureForKey(const std::string& name) {
    if (!isAcceptableName(name)) return;
    auto found = textures_.find(cacheKeyFor(name));
    if (found == textures_.end()) return;
    found->second->release();
    textures_.erase(found);
}

void TextureCache::removeAllTextures() {
    for (auto& entry : textures_) entry.second->release();
    textures_.clear();
    preloads_.clear();  // each waits for its thread
}

void TextureCache::removeUnusedTextures() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        // A count of 1 is the cache's own reference; with a sprite also holding the texture it
        // would be 2, and the entry stays.
        if (it->second->getReferenceCount() == 1) {
            it->second->release();
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace engine
