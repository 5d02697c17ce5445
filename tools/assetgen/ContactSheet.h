#pragma once

#include <map>
#include <string>

#include "AssetGenerator.h"
#include "Image.h"

namespace assetgen {

/// One labelled page with every frame of every sheet and every normal-size picture of `files`
/// (the generator's output), for reviewing the art at a glance.
Image renderContactSheet(const AssetGenerator& generator, const std::map<std::string, std::string>& files);

/// Decodes PNG or JPEG bytes; an empty image when they do not decode.
Image decodeImage(const std::string& bytes);

}  // namespace assetgen
