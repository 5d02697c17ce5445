/*
 * Places textures first-fit: pages are tried in the order they were made, and a new one is added
 * after all have refused. The list holds one reference per page, which clear gives back.
 */
#include "engine/render/SharedTexturePages.h"

#include "engine/render/Texture2D.h"
#include "engine/render/TexturePage.h"

namespace engine {

SharedTexturePages* SharedTexturePages::getInstance() {
    static SharedTexturePages instance;
    return &instance;
}

bool SharedTexturePages::place(Texture2D* texture) {
    if (!texture || texture->getPage()) return false;
    // The border counts on both sides, so the longest side accepted is kPageSize - 2 * kBorder.
    const int padded = 2 * TexturePage::kBorder;
    if (texture->getPixelsWide() + padded > kPageSize || texture->getPixelsHigh() + padded > kPageSize) return false;
    for (TexturePage* page : pages_) {
        if (page->place(*texture)) return true;
    }
    TexturePage* page = TexturePage::create(kPageSize);
    if (!page) return false;
    page->retain();
    pages_.push_back(page);
    return page->place(*texture);
}

void SharedTexturePages::clear() {
    for (TexturePage* page : pages_) page->release();
    pages_.clear();
}

}  // namespace engine
