// Natives of the JVM test driver: each runs one piece of the game's native side against the
// recording Java host classes and hands the result back to Java to check.
#include <jni.h>

#include <string>

#include "bridge/HostBridge.h"
#include "bridge/JniHostBackend.h"
#include "engine/base/String.h"
#include "game/audio/SimpleAudioEngine.h"
#include "game/contract/HostContract.h"
#include "game/menus/SelectLevelScene.h"
#include "game/services/CorvaneAdManager.h"
#include "game/services/CorvaneGameService.h"
#include "game/services/CorvaneGooglePlayServices.h"
#include "game/services/gameServices.h"

namespace {

using bridge::HostBridge;
using bridge::HostValue;
using corvane::helper::gameServices;
namespace activity = contract::gameActivity;

std::string gameHookLog;

jstring toJava(JNIEnv* env, const std::string& text) { return bridge::JniHostBackend::newJavaString(env, text); }

std::string fromJava(JNIEnv* env, jstring text) { return bridge::JniHostBackend::toUtf8(env, text); }

}  // namespace

extern "C" {

JNIEXPORT void JNICALL Java_com_qv3trail_tools_test_NativeProbe_installGameHooks(JNIEnv*, jclass) {
    CorvaneAdManager::getInstance()->setGameHooks(
        {[](bool mute) { gameHookLog += mute ? "mute;" : "unmute;"; }, [] { gameHookLog += "continue;"; }});
}

JNIEXPORT jstring JNICALL Java_com_qv3trail_tools_test_NativeProbe_takeGameHookLog(JNIEnv* env, jclass) {
    jstring result = toJava(env, gameHookLog);
    gameHookLog.clear();
    return result;
}

JNIEXPORT jboolean JNICALL Java_com_qv3trail_tools_test_NativeProbe_isSignedIn(JNIEnv*, jclass) {
    return corvane::CorvaneGooglePlayServices::isSignedIn() ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT jstring JNICALL Java_com_qv3trail_tools_test_NativeProbe_userName(JNIEnv* env, jclass) {
    return toJava(env, CorvaneGameService::getUserName()->getString());
}

JNIEXPORT void JNICALL Java_com_qv3trail_tools_test_NativeProbe_postRaceTime(JNIEnv*, jclass, jint terrain, jint track,
                                                                             jfloat seconds) {
    SelectLevelScene::setTerrainNumber(static_cast<unsigned>(terrain));
    SelectLevelScene::setLevelNumber(static_cast<unsigned>(track));
    CorvaneGameService::postRaceTime(seconds);
}

JNIEXPORT void JNICALL Java_com_qv3trail_tools_test_NativeProbe_postAchievement(JNIEnv* env, jclass, jstring id,
                                                                                jstring text) {
    CorvaneGameService::postAchievement(fromJava(env, id), fromJava(env, text));
}

JNIEXPORT void JNICALL Java_com_qv3trail_tools_test_NativeProbe_showLeaderboards(JNIEnv*, jclass) {
    CorvaneGameService::showLeaderboards();
}

JNIEXPORT void JNICALL Java_com_qv3trail_tools_test_NativeProbe_showAchievements(JNIEnv*, jclass) {
    CorvaneGameService::showAchievements();
}

JNIEXPORT void JNICALL Java_com_qv3trail_tools_test_NativeProbe_openURL(JNIEnv* env, jclass, jstring url) {
    gameServices::callStaticVoidMethodWithString(activity::kOpenURL.name, fromJava(env, url));
}

JNIEXPORT jboolean JNICALL Java_com_qv3trail_tools_test_NativeProbe_showInterstitial(JNIEnv*, jclass, jint network) {
    CorvaneAdManager::getInstance()->setActiveInterstitialAdNetwork(static_cast<AdNetworkType>(network));
    return CorvaneAdManager::getInstance()->showInterstialAdIfReady() ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT void JNICALL Java_com_qv3trail_tools_test_NativeProbe_setBannerHidden(JNIEnv*, jclass, jboolean hidden) {
    CorvaneAdManager::getInstance()->setActiveBannerAdNetwork(AdNetworkDisabled);
    CorvaneAdManager::getInstance()->setBannerAdHidden(hidden == JNI_TRUE);
}

JNIEXPORT void JNICALL Java_com_qv3trail_tools_test_NativeProbe_setDelaySeconds(JNIEnv*, jclass, jfloat seconds) {
    CorvaneAdManager::getInstance()->setInterstitialAdDelayInSeconds(seconds);
}

JNIEXPORT jint JNICALL Java_com_qv3trail_tools_test_NativeProbe_playEffect(JNIEnv* env, jclass, jstring file,
                                                                           jboolean loop, jfloat pitch, jfloat pan,
                                                                           jfloat gain) {
    return HostBridge::getInstance().callInt(
        contract::corvaneSound::kPlayEffect,
        {HostValue::ofString(fromJava(env, file)), HostValue::ofBool(loop == JNI_TRUE), HostValue::ofFloat(pitch),
         HostValue::ofFloat(pan), HostValue::ofFloat(gain)});
}

JNIEXPORT jfloat JNICALL Java_com_qv3trail_tools_test_NativeProbe_musicVolumeAfterSetting(JNIEnv*, jclass,
                                                                                          jfloat volume) {
    HostBridge& bridge = HostBridge::getInstance();
    bridge.callVoid(contract::corvaneMusic::kSetBackgroundMusicVolume, {HostValue::ofFloat(volume)});
    return bridge.callFloat(contract::corvaneMusic::kGetBackgroundMusicVolume);
}

/// Every operation of the game's sound engine once, as the game reaches the host's players; the
/// answers that come back, as "id|playing|music volume|effects volume|playing".
JNIEXPORT jstring JNICALL Java_com_qv3trail_tools_test_NativeProbe_runAudioEngine(JNIEnv* env, jclass) {
    CorvaneAudioEngine::SimpleAudioEngine* engine = CorvaneAudioEngine::SimpleAudioEngine::getInstance();
    engine->preloadBackgroundMusic("race1.mp3");
    engine->playBackgroundMusic("race1.mp3", false);
    std::string summary;
    engine->pauseBackgroundMusic();
    engine->resumeBackgroundMusic();
    engine->rewindBackgroundMusic();
    engine->setBackgroundMusicVolume(0.0625f);
    engine->setEffectsVolume(0.2f);
    const unsigned id = engine->playEffect("motor2.wav", true, 1.0f, 0.0f, 0.1f);
    summary += std::to_string(id);
    summary += engine->isBackgroundMusicPlaying() ? "|true" : "|false";
    summary += "|" + std::to_string(engine->getBackgroundMusicVolume());
    summary += "|" + std::to_string(engine->getEffectsVolume());
    engine->setEffectPitch(id, 1.5f);
    engine->setEffectVolume(id, 0.48f);
    engine->setEffectPriority(id, 4000000);
    engine->pauseEffect(id);
    engine->resumeEffect(id);
    engine->stopEffect(id);
    engine->pauseAllEffects();
    engine->resumeAllEffects();
    engine->stopAllEffects();
    engine->preloadEffect("C5.wav");
    engine->unloadEffect("C5.wav");
    engine->stopBackgroundMusic(true);
    summary += engine->isBackgroundMusicPlaying() ? "|true" : "|false";
    CorvaneAudioEngine::SimpleAudioEngine::end();
    return toJava(env, summary);
}

/// "found/value" for each of: a missing method of a present class, a present name with another
/// signature, a missing class. Java sees no pending exception if they were all cleared.
JNIEXPORT jstring JNICALL Java_com_qv3trail_tools_test_NativeProbe_callMissing(JNIEnv* env, jclass) {
    HostBridge& bridge = HostBridge::getInstance();
    std::string summary;
    summary += gameServices::callStaticBoolMethod("noSuchMethod") ? "true" : "false";
    // A name the host has, asked for with another signature: signInUser is ()V.
    summary += "|" + gameServices::callStaticStringMethod(activity::kSignInUser.name);
    const auto missingClass = bridge.callStatic("com/qv3trail/tools/NoSuchClass", "anything", "()I");
    summary += missingClass ? "|found" : "|skipped";
    summary += "|" + std::to_string(bridge.callInt("com/qv3trail/tools/NoSuchClass", "anything", "()I"));
    return toJava(env, summary);
}

/// The entries of the game's host contract that the Java host classes lack, as "class.name signature"
/// lines; empty when the host has every one.
JNIEXPORT jstring JNICALL Java_com_qv3trail_tools_test_NativeProbe_contractMethodsMissingFromHost(JNIEnv* env, jclass) {
    std::string missing;
    for (const bridge::HostMethod& method : contract::kGameHostMethods) {
        jclass cls = env->FindClass(method.classPath);
        const bool found = cls && env->GetStaticMethodID(cls, method.name, method.signature);
        // A failed lookup leaves an exception that must be cleared before the next JNI call.
        if (env->ExceptionCheck()) env->ExceptionClear();
        if (cls) env->DeleteLocalRef(cls);
        if (!found) missing += std::string(method.classPath) + "." + method.name + " " + method.signature + "\n";
    }
    return toJava(env, missing);
}

/// Calls `name` ()V / ()Z on GameActivity after Java told it to throw.
JNIEXPORT jstring JNICALL Java_com_qv3trail_tools_test_NativeProbe_callThrowing(JNIEnv* env, jclass) {
    const auto result = HostBridge::getInstance().callStatic(activity::kIsUserSignedIn);
    std::string summary = result ? "result" : "none";
    summary += CorvaneGameService::isUserSignedIn() ? "|true" : "|false";
    return toJava(env, summary);
}

/// Text with NUL, accents and a character outside the basic plane, there and back.
JNIEXPORT jstring JNICALL Java_com_qv3trail_tools_test_NativeProbe_userNameThroughBridge(JNIEnv* env, jclass) {
    return toJava(env, gameServices::callStaticStringMethod(activity::kGetUserName.name));
}

/// `count` calls that each make and drop local references (string arguments and a string result),
/// all inside this one native frame, as a game loop would make them.
JNIEXPORT jint JNICALL Java_com_qv3trail_tools_test_NativeProbe_repeatCalls(JNIEnv*, jclass, jint count) {
    jint nameLength = 0;
    for (jint i = 0; i < count; ++i) {
        corvane::CorvaneGooglePlayServices::postScore("CgkIqv3trailEAIQAA", i);
        corvane::CorvaneGooglePlayServices::postAchievement("CgkIqv3trailEAIQDA", " ");
        nameLength += static_cast<jint>(gameServices::callStaticStringMethod(activity::kGetUserName.name).size() != 0);
    }
    return nameLength;
}

}  // extern "C"
