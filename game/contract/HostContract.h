#pragma once

#include "bridge/HostMethod.h"

// The Android host's classes whose static methods the game calls and whose native methods the game
// exports, and every static method the game calls on them. The game calls them through these
// entries and the desktop host registers its methods from the same ones, so the three texts that
// find a method are written once. The game calls nothing of FlurrySupport: it only exports a native
// method to it.
namespace contract {

using bridge::HostMethod;

inline constexpr char kGameActivityClass[] = "com/qv3trail/tools/GameActivity";
inline constexpr char kGoogleAdsClass[] = "com/qv3trail/tools/GoogleAds";
inline constexpr char kFlurrySupportClass[] = "com/qv3trail/tools/FlurrySupport";
inline constexpr char kCorvaneSoundClass[] = "com/qv3trail/tools/audio/CorvaneSound";
inline constexpr char kCorvaneMusicClass[] = "com/qv3trail/tools/audio/CorvaneMusic";

// The JNI signatures of the host methods, named by their argument types, then their result.
// gameServices has one function per signature and takes its signature from here, so a method's
// entry and the function that calls it use the same text.
namespace signature {
inline constexpr char kNoneToVoid[] = "()V";
inline constexpr char kNoneToBool[] = "()Z";
inline constexpr char kNoneToFloat[] = "()F";
inline constexpr char kNoneToString[] = "()Ljava/lang/String;";
inline constexpr char kBoolToVoid[] = "(Z)V";
inline constexpr char kIntToVoid[] = "(I)V";
inline constexpr char kFloatToVoid[] = "(F)V";
inline constexpr char kIntFloatToVoid[] = "(IF)V";
inline constexpr char kIntIntToVoid[] = "(II)V";
inline constexpr char kStringToVoid[] = "(Ljava/lang/String;)V";
inline constexpr char kStringBoolToVoid[] = "(Ljava/lang/String;Z)V";
inline constexpr char kStringIntToVoid[] = "(Ljava/lang/String;I)V";
inline constexpr char kStringLongToVoid[] = "(Ljava/lang/String;J)V";
inline constexpr char kStringStringToVoid[] = "(Ljava/lang/String;Ljava/lang/String;)V";
inline constexpr char kStringIntStringToVoid[] = "(Ljava/lang/String;ILjava/lang/String;)V";
/// playEffect: file, loop, pitch, pan, gain; the effect's id.
inline constexpr char kStringBoolFloatFloatFloatToInt[] = "(Ljava/lang/String;ZFFF)I";
}  // namespace signature

/// Game services (reached through gameServices) and URL opening.
namespace gameActivity {
inline constexpr HostMethod kSignInUser{kGameActivityClass, "signInUser", signature::kNoneToVoid};
inline constexpr HostMethod kSignOutUser{kGameActivityClass, "signOutUser", signature::kNoneToVoid};
/// True only when signed in.
inline constexpr HostMethod kIsUserSignedIn{kGameActivityClass, "isUserSignedIn", signature::kNoneToBool};
inline constexpr HostMethod kGetUserName{kGameActivityClass, "getUserName", signature::kNoneToString};
/// Leaderboard id, score (a race time in milliseconds).
inline constexpr HostMethod kPostScore{kGameActivityClass, "postScore", signature::kStringLongToVoid};
/// Achievement id, a second text.
inline constexpr HostMethod kPostAchievement{kGameActivityClass, "postAchievement", signature::kStringStringToVoid};
inline constexpr HostMethod kShowLeaderboards{kGameActivityClass, "showLeaderboards", signature::kNoneToVoid};
inline constexpr HostMethod kShowAchievements{kGameActivityClass, "showAchievements", signature::kNoneToVoid};
inline constexpr HostMethod kOpenURL{kGameActivityClass, "openURL", signature::kStringToVoid};
}  // namespace gameActivity

namespace googleAds {
/// True when an interstitial is now on screen.
inline constexpr HostMethod kShowInterstitialAdIfReady{kGoogleAdsClass, "static_showInterstitialAdIfReady",
                                                       signature::kNoneToBool};
inline constexpr HostMethod kSetBannerAdHidden{kGoogleAdsClass, "static_setBannerAdHidden", signature::kBoolToVoid};
}  // namespace googleAds

/// Sound effects; an effect is named by the id playEffect gave.
namespace corvaneSound {
inline constexpr HostMethod kPlayEffect{kCorvaneSoundClass, "playEffect", signature::kStringBoolFloatFloatFloatToInt};
inline constexpr HostMethod kGetEffectsVolume{kCorvaneSoundClass, "getEffectsVolume", signature::kNoneToFloat};
inline constexpr HostMethod kSetEffectsVolume{kCorvaneSoundClass, "setEffectsVolume", signature::kFloatToVoid};
inline constexpr HostMethod kSetEffectVolume{kCorvaneSoundClass, "setEffectVolume", signature::kIntFloatToVoid};
inline constexpr HostMethod kSetEffectPitch{kCorvaneSoundClass, "setEffectPitch", signature::kIntFloatToVoid};
inline constexpr HostMethod kSetEffectPriority{kCorvaneSoundClass, "setEffectPriority", signature::kIntIntToVoid};
inline constexpr HostMethod kPauseEffect{kCorvaneSoundClass, "pauseEffect", signature::kIntToVoid};
inline constexpr HostMethod kResumeEffect{kCorvaneSoundClass, "resumeEffect", signature::kIntToVoid};
inline constexpr HostMethod kStopEffect{kCorvaneSoundClass, "stopEffect", signature::kIntToVoid};
inline constexpr HostMethod kPauseAllEffects{kCorvaneSoundClass, "pauseAllEffects", signature::kNoneToVoid};
inline constexpr HostMethod kResumeAllEffects{kCorvaneSoundClass, "resumeAllEffects", signature::kNoneToVoid};
inline constexpr HostMethod kStopAllEffects{kCorvaneSoundClass, "stopAllEffects", signature::kNoneToVoid};
inline constexpr HostMethod kPreloadEffect{kCorvaneSoundClass, "preloadEffect", signature::kStringToVoid};
inline constexpr HostMethod kUnloadEffect{kCorvaneSoundClass, "unloadEffect", signature::kStringToVoid};
/// The game's sound engine is gone.
inline constexpr HostMethod kEnd{kCorvaneSoundClass, "end", signature::kNoneToVoid};
}  // namespace corvaneSound

/// The song.
namespace corvaneMusic {
/// File, loop.
inline constexpr HostMethod kPlayBackgroundMusic{kCorvaneMusicClass, "playBackgroundMusic",
                                                 signature::kStringBoolToVoid};
inline constexpr HostMethod kStopBackgroundMusic{kCorvaneMusicClass, "stopBackgroundMusic", signature::kNoneToVoid};
inline constexpr HostMethod kPauseBackgroundMusic{kCorvaneMusicClass, "pauseBackgroundMusic", signature::kNoneToVoid};
inline constexpr HostMethod kResumeBackgroundMusic{kCorvaneMusicClass, "resumeBackgroundMusic", signature::kNoneToVoid};
inline constexpr HostMethod kRewindBackgroundMusic{kCorvaneMusicClass, "rewindBackgroundMusic", signature::kNoneToVoid};
inline constexpr HostMethod kIsBackgroundMusicPlaying{kCorvaneMusicClass, "isBackgroundMusicPlaying",
                                                      signature::kNoneToBool};
inline constexpr HostMethod kGetBackgroundMusicVolume{kCorvaneMusicClass, "getBackgroundMusicVolume",
                                                      signature::kNoneToFloat};
inline constexpr HostMethod kSetBackgroundMusicVolume{kCorvaneMusicClass, "setBackgroundMusicVolume",
                                                      signature::kFloatToVoid};
inline constexpr HostMethod kPreloadBackgroundMusic{kCorvaneMusicClass, "preloadBackgroundMusic",
                                                    signature::kStringToVoid};
}  // namespace corvaneMusic

/// Every entry above, grouped by class: what a host must have for the game to miss nothing.
inline constexpr HostMethod kGameHostMethods[] = {
    gameActivity::kSignInUser,
    gameActivity::kSignOutUser,
    gameActivity::kIsUserSignedIn,
    gameActivity::kGetUserName,
    gameActivity::kPostScore,
    gameActivity::kPostAchievement,
    gameActivity::kShowLeaderboards,
    gameActivity::kShowAchievements,
    gameActivity::kOpenURL,
    googleAds::kShowInterstitialAdIfReady,
    googleAds::kSetBannerAdHidden,
    corvaneSound::kPlayEffect,
    corvaneSound::kGetEffectsVolume,
    corvaneSound::kSetEffectsVolume,
    corvaneSound::kSetEffectVolume,
    corvaneSound::kSetEffectPitch,
    corvaneSound::kSetEffectPriority,
    corvaneSound::kPauseEffect,
    corvaneSound::kResumeEffect,
    corvaneSound::kStopEffect,
    corvaneSound::kPauseAllEffects,
    corvaneSound::kResumeAllEffects,
    corvaneSound::kStopAllEffects,
    corvaneSound::kPreloadEffect,
    corvaneSound::kUnloadEffect,
    corvaneSound::kEnd,
    corvaneMusic::kPlayBackgroundMusic,
    corvaneMusic::kStopBackgroundMusic,
    corvaneMusic::kPauseBackgroundMusic,
    corvaneMusic::kResumeBackgroundMusic,
    corvaneMusic::kRewindBackgroundMusic,
    corvaneMusic::kIsBackgroundMusicPlaying,
    corvaneMusic::kGetBackgroundMusicVolume,
    corvaneMusic::kSetBackgroundMusicVolume,
    corvaneMusic::kPreloadBackgroundMusic,
};

}  // namespace contract
