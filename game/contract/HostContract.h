#pragma once

// The Android host's classes whose static methods the game calls and whose native methods the game
// exports.
namespace contract {

constexpr const char kGameActivityClass[] = "com/qv3trail/tools/GameActivity";
constexpr const char kGoogleAdsClass[] = "com/qv3trail/tools/GoogleAds";
constexpr const char kFlurrySupportClass[] = "com/qv3trail/tools/FlurrySupport";
constexpr const char kCorvaneSoundClass[] = "com/qv3trail/tools/audio/CorvaneSound";
constexpr const char kCorvaneMusicClass[] = "com/qv3trail/tools/audio/CorvaneMusic";

}  // namespace contract
