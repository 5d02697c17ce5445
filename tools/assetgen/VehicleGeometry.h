#pragma once

#include "game/vehicles/geometry/SnowmobileGeometry.h"

namespace assetgen {

/// Sizes and attachment points of the snowmobile frames, in points. The game hangs the track,
/// suspension and rider on the body where snowmobile:: places them and sizes the physics from the
/// body scale, so the art is drawn around these numbers.
namespace vehicle {

constexpr int kBodyWidth = 300;
constexpr int kBodyHeight = 100;
/// Where the chassis centre falls in the body frame.
constexpr double kChassisX = kBodyWidth / 2.0 - snowmobile::kBodyCentreShift;
constexpr double kChassisY = kBodyHeight / 2.0;

constexpr int kTrackWidth = 340;
constexpr int kTrackHeight = 100;
/// Drawn at snowmobile::kSkiScale about snowmobile::kSkiAnchor: the ski wheel's centre is (83.3, 11).
constexpr int kSkiWidth = 200;
constexpr int kSkiHeight = 44;
constexpr int kSuspensionWidth = 24;
constexpr int kSuspensionHeight = 130;
constexpr int kSmallWheelSize = 40;
constexpr int kRiderWidth = 180;
constexpr int kRiderHeight = 210;

/// Handlebar grip and footrest in chassis-relative points (the body sprite is drawn at 3x).
constexpr double kGripX = 28, kGripY = 48;
constexpr double kFootX = 22, kFootY = -14;

}  // namespace vehicle
}  // namespace assetgen
