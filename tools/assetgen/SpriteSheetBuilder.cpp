/*
 * Turns frame and picture descriptions into encoded files at normal and double size. For a sheet,
 * the frames are packed once in points, then each scale renders every frame at its packed place
 * and queues a texture with a matching frames file. Standalone pictures skip the packing and are
 * rendered directly at both scales.
 */
#include "SpriteSheetBuilder.h"

#include <cstdio>

#include "PlistWriter.h"
#include "SheetPacker.h"

namespace assetgen {

bool SpriteSheetBuilder::build(const SheetSpec& sheet, OutputFolder& out) {
    std::vector<std::pair<int, int>> sizes;
    std::vector<std::string> names;
    for (const FrameSpec& frame : sheet.frames) {
        sizes.emplace_back(frame.width, frame.height);
        names.push_back(frame.name);
    }
    const PackedSheet layout = SheetPacker::pack(sizes, kPadding, kMaxSide);
    // Checked before anything is queued, so a sheet that does not fit leaves no partial output.
    if (layout.width == 0) {
        std::fprintf(stderr, "assetgen: the frames of %s do not fit in %d x %d points\n", sheet.baseName.c_str(),
                     kMaxSide, kMaxSide);
        return false;
    }
    for (int scale : {1, 2}) {
        const std::string base = scale == 1 ? sheet.baseName : sheet.baseName + "-hd";
        Image texture(layout.width * scale, layout.height * scale);
        std::vector<PackedRect> pixelRects;
        for (size_t i = 0; i < sheet.frames.size(); ++i) {
            const FrameSpec& frame = sheet.frames[i];
            const PackedRect& r = layout.rects[i];
            // Layout entry i belongs to frame i. A rectangle at x 2 with width 30 becomes x 4 with
            // width 60 at scale 2.
            const PackedRect pixels{r.x * scale, r.y * scale, r.w * scale, r.h * scale};
            texture.blit(renderPicture(frame.width, frame.height, scale, frame.draw), pixels.x, pixels.y);
            // Runs after the blit, since the edge pixels it spreads into the padding must already
            // be there.
            texture.extrudeRect(pixels.x, pixels.y, pixels.w, pixels.h, kPadding * scale);
            pixelRects.push_back(pixels);
        }
        out.add(base + ".png", encodePng(texture));
        out.add(base + ".plist",
                PlistWriter::framesFile(names, pixelRects, base + ".png", texture.width, texture.height));
    }
    return true;
}

void buildImage(const ImageSpec& image, OutputFolder& out) {
    for (int scale : {1, 2}) {
        const Image picture = renderPicture(image.width, image.height, scale, image.draw);
        const std::string name = scale == 1 ? image.fileName : hdName(image.fileName);
        out.add(name, image.format == ImageFormat::Png ? encodePng(picture) : encodeJpeg(picture, 90));
    }
}

}  // namespace assetgen
