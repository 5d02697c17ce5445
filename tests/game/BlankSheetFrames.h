#pragma once

#include <vector>

namespace engine {
class Texture2D;
}

/// A frame of a blank sheet: its name and rectangle in pixels.
struct BlankFrame {
    const char* name;
    float x, y, w, h;
};

/// Frames of the generated vehicle sheet at their real sizes, cut from one blank (transparent) square
/// texture and put in the sprite-frame cache, so game objects build without the generated artwork.
/// The cache forgets every frame when this goes.
class BlankSheetFrames {
public:
    BlankSheetFrames(int sheetSize, const std::vector<BlankFrame>& frames);
    ~BlankSheetFrames();
    BlankSheetFrames(const BlankSheetFrames&) = delete;
    BlankSheetFrames& operator=(const BlankSheetFrames&) = delete;

    engine::Texture2D* getTexture() const { return sheet; }

private:
    engine::Texture2D* sheet = nullptr;
};
