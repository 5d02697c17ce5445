#pragma once

#include <vector>

#include "AssetSpecs.h"

namespace assetgen {

/// The bear: "rider_1.png" (leaning fully forward) to "rider_9.png" (fully back), seated on the
/// snowmobile, and the six "bearRagDoll-" limbs it falls apart into after a crash.
std::vector<FrameSpec> bearFrames();

/// Ragdoll limb frame sizes in points; the physics derives limb boxes, joints and moments from them.
namespace bear {
constexpr int kHeadWidth = 84, kHeadHeight = 76;
constexpr int kTorsoWidth = 60, kTorsoHeight = 125;
constexpr int kUpperArmWidth = 24, kUpperArmHeight = 80;
constexpr int kLowerArmWidth = 24, kLowerArmHeight = 82;
constexpr int kUpperLegWidth = 30, kUpperLegHeight = 70;
constexpr int kLowerLegWidth = 36, kLowerLegHeight = 76;
}  // namespace bear

}  // namespace assetgen
