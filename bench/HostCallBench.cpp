// One static call from the game's native side into Java through the host bridge's JNI backend, in
// a JVM this program starts itself with the recording host classes on its class path.
#include <benchmark/benchmark.h>
#include <jni.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bridge/HostBridge.h"
#include "bridge/JniHostBackend.h"
#include "game/contract/HostContract.h"

namespace {

JavaVM* startJvm() {
    static JavaVM* vm = nullptr;
    if (vm) return vm;
    std::string classPath = std::string("-Djava.class.path=") + WINTROVALE_HOST_JVM_CLASSES;
    JavaVMOption options[1];
    options[0].optionString = classPath.data();
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_8;
    args.nOptions = 1;
    args.options = options;
    args.ignoreUnrecognized = JNI_FALSE;
    JNIEnv* env = nullptr;
    if (JNI_CreateJavaVM(&vm, reinterpret_cast<void**>(&env), &args) != JNI_OK) {
        std::fprintf(stderr, "cannot start the JVM\n");
        std::exit(1);
    }
    bridge::JniHostBackend::getInstance().attach(vm, {contract::kGameActivityClass, contract::kGoogleAdsClass});
    // The host classes record every call; a benchmark's millions would only measure the list.
    jclass log = env->FindClass("com/qv3trail/tools/HostCallLog");
    jfieldID recording = log ? env->GetStaticFieldID(log, "recording", "Z") : nullptr;
    if (!recording) {
        std::fprintf(stderr, "host classes not found in %s\n", WINTROVALE_HOST_JVM_CLASSES);
        std::exit(1);
    }
    env->SetStaticBooleanField(log, recording, JNI_FALSE);
    env->DeleteLocalRef(log);
    return vm;
}

// ()Z: the bridge's whole path, from the signature check to the cached method id.
void BM_BridgeStaticBoolCall(benchmark::State& state) {
    startJvm();
    bridge::HostBridge& bridge = bridge::HostBridge::getInstance();
    // Made once, so the loop measures the call and not the making of its texts.
    const std::string cls = contract::gameActivity::kIsUserSignedIn.classPath;
    const std::string name = contract::gameActivity::kIsUserSignedIn.name;
    const std::string signature = contract::gameActivity::kIsUserSignedIn.signature;
    for (auto _ : state) benchmark::DoNotOptimize(bridge.callBool(cls, name, signature));
}
BENCHMARK(BM_BridgeStaticBoolCall);

// (Ljava/lang/String;J)V: as postScore, with a Java string made and released per call.
void BM_BridgeStaticCallWithString(benchmark::State& state) {
    startJvm();
    bridge::HostBridge& bridge = bridge::HostBridge::getInstance();
    const std::string cls = contract::gameActivity::kPostScore.classPath;
    const std::string name = contract::gameActivity::kPostScore.name;
    const std::string signature = contract::gameActivity::kPostScore.signature;
    for (auto _ : state) {
        bridge.callVoid(cls, name, signature,
                        {bridge::HostValue::ofString("CgkIqv3trailEAIQAA"), bridge::HostValue::ofLong(83456)});
    }
}
BENCHMARK(BM_BridgeStaticCallWithString);

// ()Ljava/lang/String;: a string back from Java, copied to UTF-8.
void BM_BridgeStaticStringCall(benchmark::State& state) {
    startJvm();
    bridge::HostBridge& bridge = bridge::HostBridge::getInstance();
    const std::string cls = contract::gameActivity::kGetUserName.classPath;
    const std::string name = contract::gameActivity::kGetUserName.name;
    const std::string signature = contract::gameActivity::kGetUserName.signature;
    for (auto _ : state) benchmark::DoNotOptimize(bridge.callString(cls, name, signature));
}
BENCHMARK(BM_BridgeStaticStringCall);

// The floor: the same ()Z call straight through JNI with ids looked up once.
void BM_RawJniStaticBoolCall(benchmark::State& state) {
    startJvm();
    JNIEnv* env = bridge::JniHostBackend::getInstance().getEnv();
    const bridge::HostMethod& method = contract::gameActivity::kIsUserSignedIn;
    jclass local = env->FindClass(method.classPath);
    jclass cls = static_cast<jclass>(env->NewGlobalRef(local));
    env->DeleteLocalRef(local);
    jmethodID id = env->GetStaticMethodID(cls, method.name, method.signature);
    for (auto _ : state) benchmark::DoNotOptimize(env->CallStaticBooleanMethod(cls, id));
    env->DeleteGlobalRef(cls);
}
BENCHMARK(BM_RawJniStaticBoolCall);

// A method the host lacks: found missing once, then skipped from the cache.
void BM_BridgeMissingMethodCall(benchmark::State& state) {
    startJvm();
    bridge::HostBridge& bridge = bridge::HostBridge::getInstance();
    const std::string cls = contract::kGameActivityClass;
    const std::string name = "noSuchMethod";
    const std::string signature = contract::signature::kNoneToBool;
    for (auto _ : state) benchmark::DoNotOptimize(bridge.callBool(cls, name, signature));
}
BENCHMARK(BM_BridgeMissingMethodCall);

}  // namespace
