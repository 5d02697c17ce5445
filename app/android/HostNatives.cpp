// The native side of the Android host: JNI_OnLoad keeps the VM and the host classes for the host
// bridge, and the host's classes call the game back through the exported natives below.
#include <jni.h>

#include <string>
#include <vector>

#include "bridge/JniHostBackend.h"
#include "engine/base/ApplicationName.h"
#include "game/contract/HostContract.h"
#include "game/services/CorvaneAdManager.h"
#include "game/shell/CorvaneApplication.h"

namespace {

jstring newString(JNIEnv* env, const std::string& text) { return bridge::JniHostBackend::newJavaString(env, text); }

}  // namespace

extern "C" {

JNIEXPORT jint JNI_OnLoad(JavaVM* vm, void*) {
    engine::setApplicationName(CorvaneApplication::kApplicationName);
    // FindClass here uses the application's class loader; later, on a thread the game attached
    // itself, it would only see the system classes.
    bridge::JniHostBackend::getInstance().attach(
        vm, {contract::kGameActivityClass, contract::kGoogleAdsClass, contract::kFlurrySupportClass,
             contract::kCorvaneSoundClass, contract::kCorvaneMusicClass});
    return JNI_VERSION_1_6;
}

JNIEXPORT void JNI_OnUnload(JavaVM*, void*) { bridge::JniHostBackend::getInstance().detach(); }

JNIEXPORT jstring JNICALL Java_com_qv3trail_tools_GameActivity_getGoogleAnalyticsId(JNIEnv* env, jclass) {
    return newString(env, CorvaneAdManager::getGoogleAnalyticsId());
}

JNIEXPORT jstring JNICALL Java_com_qv3trail_tools_FlurrySupport_getFlurryLicenseKey(JNIEnv* env, jclass) {
    return newString(env, CorvaneAdManager::getFlurryLicenseKey());
}

JNIEXPORT jstring JNICALL Java_com_qv3trail_tools_GoogleAds_getInterstitialAdId(JNIEnv* env, jclass) {
    return newString(env, CorvaneAdManager::getInterstitialAdUnitId());
}

JNIEXPORT jstring JNICALL Java_com_qv3trail_tools_GoogleAds_getBannerAdId(JNIEnv* env, jclass) {
    return newString(env, CorvaneAdManager::getBannerAdUnitId());
}

JNIEXPORT jlong JNICALL Java_com_qv3trail_tools_GoogleAds_getInterstitialPopupDelayInMiliseconds(JNIEnv*, jclass) {
    return static_cast<jlong>(CorvaneAdManager::getInterstitialAdDelayInMilliseconds());
}

JNIEXPORT void JNICALL Java_com_qv3trail_tools_GoogleAds_finishedShowingInterstitialAd(JNIEnv*, jclass) {
    CorvaneAdManager::getInstance()->interstitialAdFinished();
}

JNIEXPORT void JNICALL Java_com_qv3trail_tools_GoogleAds_startedShowingInterstitialAd(JNIEnv*, jclass) {}

JNIEXPORT void JNICALL Java_com_qv3trail_tools_GoogleAds_updateUIForBannerAdSize(JNIEnv*, jclass) {}

}  // extern "C"
