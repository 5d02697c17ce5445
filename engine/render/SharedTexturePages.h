#pragma once

#include <cstddef>
#include <vector>

namespace engine {

class Texture2D;
class TexturePage;

/// The engine's shared texture pages for small images that are made at run time and drawn near
/// each other (the system-font labels' text): each goes onto the first page with room, and a new
/// page is started when none has. An image too large for a page keeps a texture of its own.
class SharedTexturePages {
public:
    static SharedTexturePages* getInstance();
    SharedTexturePages() = default;
    /// Gives back the pages; a texture still placed keeps its page alive.
    ~SharedTexturePages() { clear(); }
    SharedTexturePages(const SharedTexturePages&) = delete;
    SharedTexturePages& operator=(const SharedTexturePages&) = delete;

    /// Puts the texture's pixels on a page; false (it stays a texture of its own) when they do not
    /// fit on one or the texture is on a page already.
    bool place(Texture2D* texture);
    /// Forgets the pages: later images start new ones (those placed keep theirs until they go).
    void clear();

    size_t getPageCount() const { return pages_.size(); }
    const std::vector<TexturePage*>& getPages() const { return pages_; }

    /// Pixels a side of each page: 4 MB of pixels, and small enough for any GL ES 2.0 device.
    static constexpr int kPageSize = 1024;

private:
    std::vector<TexturePage*> pages_;
};

}  // namespace engine
