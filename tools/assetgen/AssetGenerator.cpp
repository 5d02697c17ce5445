/*
 * Collects the specs of all artwork in the constructor and renders them on demand in generate.
 * Specs hold drawing functions, not pixels, so constructing a generator draws no sheet or picture.
 */
#include "AssetGenerator.h"

#include <cstdio>

#include "BearArt.h"
#include "FontBaker.h"
#include "FurnitureArt.h"
#include "HudArt.h"
#include "MenuArt.h"
#include "MountainArt.h"
#include "SpriteSheetBuilder.h"
#include "VehicleArt.h"

namespace assetgen {

AssetGenerator::AssetGenerator() {
    SheetSpec vehicle{"vehicle1", {}};
    for (auto* family : {&snowmobileFrames, &bearFrames, &furnitureFrames, &hudFrames}) {
        for (FrameSpec& frame : (*family)()) vehicle.frames.push_back(std::move(frame));
    }
    // The vehicle sheet must go in first, because vehicleFrames takes it from the front of the
    // list.
    sheets_.push_back(std::move(vehicle));
    for (int area = 1; area <= 3; ++area) sheets_.push_back(mountainSheet(area));
    images_ = menuImages();
    for (ImageSpec& image : hudImages()) images_.push_back(std::move(image));
}

std::map<std::string, const FrameSpec*> AssetGenerator::vehicleFrames() const {
    std::map<std::string, const FrameSpec*> frames;
    // The pointers refer into sheets_, so they are valid only while this generator lives.
    for (const FrameSpec& frame : sheets_.front().frames) frames[frame.name] = &frame;
    return frames;
}

bool AssetGenerator::generate(OutputFolder& out) const {
    for (const SheetSpec& sheet : sheets_) {
        // Stops at the first sheet that fails; earlier results stay in out.
        if (!SpriteSheetBuilder::build(sheet, out)) return false;
    }
    for (const ImageSpec& image : images_) buildImage(image, out);
    FontBaker::bakeTextFont("corvaneFont", 32, out);
    FontBaker::bakeCharacterMap("number_fonts", out);
    return true;
}

}  // namespace assetgen
