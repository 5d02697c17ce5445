#pragma once

#include <jni.h>

#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "bridge/HostBackend.h"

namespace bridge {

/// Reaches the host's static Java methods through JNI. Class references are global and method ids
/// are cached after the first lookup, also for methods found missing (a class cannot gain methods
/// while the process runs). Every local reference a call makes is deleted before it returns, and a
/// pending exception is always cleared, so the JVM never sees one the game caused.
class JniHostBackend : public HostBackend {
public:
    static JniHostBackend& getInstance();

    /// Keeps `vm`, takes global references to `classPaths` now and attaches itself to the bridge.
    /// Call it from JNI_OnLoad: on Android, FindClass on a thread the game attached itself does
    /// not see the application's classes. A class that is not found is logged and skipped.
    void attach(JavaVM* vm, const std::vector<std::string>& classPaths);
    /// Detaches from the bridge and deletes the global references (JNI_OnUnload).
    void detach();
    bool isAttached() const;

    HostCallStatus callStatic(const HostMethodRef& method, const HostArgs& args, HostValue& result) override;

    /// The calling thread's environment, attaching the thread to the VM if needed (it is detached
    /// again when the thread ends); null without a VM.
    JNIEnv* getEnv();

    /// A new local Java string holding UTF-8 `text`; null, with the exception cleared and a log
    /// line, when the VM cannot make it.
    static jstring newJavaString(JNIEnv* env, const std::string& text);
    /// The text of `text` as UTF-8; empty for null.
    static std::string toUtf8(JNIEnv* env, jstring text);

    /// The most arguments a host method may take here.
    static constexpr size_t kMaxArguments = 16;

private:
    struct CachedMethod {
        jclass classRef = nullptr;  // global reference, owned by classes_
        jmethodID id = nullptr;     // null: the method does not exist
    };

    JniHostBackend() = default;
    // Under mutex_. Null (exception cleared) when the class does not exist.
    jclass findClassLocked(JNIEnv* env, const std::string& classPath);
    bool lookUp(JNIEnv* env, const HostMethodRef& method, CachedMethod& found);

    mutable std::mutex mutex_;
    JavaVM* vm_ = nullptr;
    std::unordered_map<std::string, jclass> classes_;
    std::unordered_map<std::string, CachedMethod> methods_;
};

}  // namespace bridge
