/*
 * Calls static Java methods through JNI on behalf of HostBridge. attach stores the VM, resolves
 * the listed classes and then registers the backend; detach unregisters it first and then drops
 * the caches. In between, callStatic gets a JNIEnv for the current thread, finds the method
 * through the caches, converts the arguments, calls by return type and converts the result back.
 * One mutex guards the VM pointer and both caches, and it is released before the Java method is
 * called.
 */
#include "bridge/JniHostBackend.h"

#include "bridge/HostBridge.h"
#include "bridge/Utf16Text.h"
#include "engine/base/Log.h"

namespace bridge {
namespace {

// The host uses a fixed, small set of classes and methods; past these sizes nothing more is cached
// (lookups still work, they just are not remembered).
constexpr size_t kMaxCachedClasses = 64;
constexpr size_t kMaxCachedMethods = 1024;
// Texts handed to Java are names, ids and addresses; anything this long is a fault upstream.
constexpr size_t kMaxStringBytes = 16u << 20;

// Detaches a thread the bridge attached to the VM when that thread ends.
struct ThreadAttachment {
    JavaVM* vm = nullptr;
    ~ThreadAttachment() {
        if (vm) vm->DetachCurrentThread();
    }
};
// One per thread. Its vm stays null on a thread that was already attached, such as one started by
// Java, so the end of that thread detaches nothing.
thread_local ThreadAttachment threadAttachment;

// After a call that may throw: clears a pending exception; true if there was one.
bool clearException(JNIEnv* env) {
    // Most JNI functions must not be called while an exception is pending, so this has to run
    // before further JNI work.
    if (!env->ExceptionCheck()) return false;
    env->ExceptionClear();
    return true;
}

}  // namespace

JniHostBackend& JniHostBackend::getInstance() {
    static JniHostBackend* instance = new JniHostBackend();  // lives until the process ends
    return *instance;
}

// FindClass uses the class loader of the calling Java code, and a natively created thread gets the
// system loader, which does not see an app's own classes. Resolving them here, on a thread that
// can see them, lets later calls from other threads use the cache.
void JniHostBackend::attach(JavaVM* vm, const std::vector<std::string>& classPaths) {
    {
        // The lock ends with this block because getEnv takes the same non-recursive mutex.
        std::lock_guard<std::mutex> lock(mutex_);
        vm_ = vm;
    }
    JNIEnv* env = getEnv();
    if (!env) {
        engine::logLine("host bridge: no JNI environment; Java host methods are unavailable");
        return;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (const std::string& classPath : classPaths) {
            if (!findClassLocked(env, classPath)) engine::log("host bridge: no host class %s", classPath.c_str());
        }
    }
    // Registered last, so calls are routed here only once the classes are cached. A class that was
    // not found does not prevent it.
    HostBridge::getInstance().setJavaBackend(this);
}

void JniHostBackend::detach() {
    // Unregistered before the caches go, so new calls stop coming; a different backend set in the
    // meantime is left in place.
    if (HostBridge::getInstance().getJavaBackend() == this) HostBridge::getInstance().setJavaBackend(nullptr);
    // Must come before the lock, which getEnv takes itself, and before vm_ is cleared.
    JNIEnv* env = getEnv();
    std::lock_guard<std::mutex> lock(mutex_);
    if (env) {
        for (auto& entry : classes_) {
            // A null entry stands for a class that was not found and holds no reference.
            if (entry.second) env->DeleteGlobalRef(entry.second);
        }
    }
    classes_.clear();
    // The method entries hold class references owned by classes_, so the two caches must be
    // emptied together.
    methods_.clear();
    vm_ = nullptr;
}

bool JniHostBackend::isAttached() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return vm_ != nullptr;
}

JNIEnv* JniHostBackend::getEnv() {
    JavaVM* vm;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        vm = vm_;
    }
    if (!vm) return nullptr;
    void* env = nullptr;
    const jint status = vm->GetEnv(&env, JNI_VERSION_1_6);
    if (status == JNI_OK) return static_cast<JNIEnv*>(env);
    // Only a detached thread can be helped by attaching; any other status, such as an unsupported
    // JNI version, gives no environment.
    if (status != JNI_EDETACHED) return nullptr;
    JNIEnv* attached = nullptr;
    if (vm->AttachCurrentThread(reinterpret_cast<void**>(&attached), nullptr) != JNI_OK) return nullptr;
    // Set only after a successful attach, so that the thread detaches when it ends, as the VM
    // requires of native threads.
    threadAttachment.vm = vm;
    return attached;
}

// The caller must hold mutex_. Null means the class is unavailable.
jclass JniHostBackend::findClassLocked(JNIEnv* env, const std::string& classPath) {
    auto known = classes_.find(classPath);
    // May be a remembered null: a class that failed once is not searched for again until detach
    // clears the cache.
    if (known != classes_.end()) return known->second;
    jclass local = env->FindClass(classPath.c_str());
    jclass global = nullptr;
    if (clearException(env) || !local) {
        if (local) env->DeleteLocalRef(local);
    } else {
        // A local reference is valid only on this thread and until the native call returns, so the
        // cache needs a global one.
        global = static_cast<jclass>(env->NewGlobalRef(local));
        env->DeleteLocalRef(local);
    }
    if (classes_.size() < kMaxCachedClasses) {
        classes_.emplace(classPath, global);
    } else if (global) {
        // Not remembered, so it cannot be kept either; the call looks it up again next time.
        env->DeleteGlobalRef(global);
        global = nullptr;
    }
    return global;
}

bool JniHostBackend::lookUp(JNIEnv* env, const HostMethodRef& method, CachedMethod& found) {
    std::string key;
    key.reserve(method.classPath.size() + method.name.size() + method.signature.size() + 1);
    // For example "com/a/B", "run" and "()V" give "com/a/B.run()V"; the extra 1 in the reserve is
    // for the dot.
    key.append(method.classPath).append(1, '.').append(method.name).append(method.signature);

    std::lock_guard<std::mutex> lock(mutex_);
    auto cached = methods_.find(key);
    if (cached != methods_.end()) {
        found = cached->second;
        return found.id != nullptr;
    }
    CachedMethod entry;
    entry.classRef = findClassLocked(env, method.classPath);
    if (entry.classRef) {
        entry.id = env->GetStaticMethodID(entry.classRef, method.name.c_str(), method.signature.c_str());
        // GetStaticMethodID throws when the method does not exist. The exception is cleared and
        // the null id becomes the remembered answer.
        if (clearException(env)) entry.id = nullptr;
    }
    // Only an entry whose class lookup is remembered may be remembered itself.
    if (methods_.size() < kMaxCachedMethods && classes_.count(method.classPath)) methods_.emplace(key, entry);
    found = entry;
    return found.id != nullptr && found.classRef != nullptr;
}

HostCallStatus JniHostBackend::callStatic(const HostMethodRef& method, const HostArgs& args, HostValue& result) {
    JNIEnv* env = getEnv();
    // Reported as Missing, so the bridge logs the method once and not on every call.
    if (!env) return HostCallStatus::Missing;
    CachedMethod target;
    if (!lookUp(env, method, target)) return HostCallStatus::Missing;
    // Both arrays below have kMaxArguments slots, so this check must come before they are filled.
    if (args.size() > kMaxArguments) {
        engine::log("host bridge: too many arguments for %s.%s", method.classPath.c_str(), method.name.c_str());
        return HostCallStatus::Failed;
    }

    jvalue values[kMaxArguments] = {};
    jstring created[kMaxArguments] = {};
    size_t createdCount = 0;
    // A natively attached thread has no Java frame whose return would free local references, so
    // the strings made for this call are deleted by hand.
    auto releaseCreated = [&]() {
        for (size_t i = 0; i < createdCount; ++i) env->DeleteLocalRef(created[i]);
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const HostValue& arg = args[i];
        switch (arg.type()) {
            case HostType::Boolean: values[i].z = arg.asBool() ? JNI_TRUE : JNI_FALSE; break;
            case HostType::Int: values[i].i = arg.asInt(); break;
            case HostType::Long: values[i].j = arg.asLong(); break;
            case HostType::Float: values[i].f = arg.asFloat(); break;
            case HostType::String: {
                jstring text = newJavaString(env, arg.asString());
                if (!text) {
                    // Strings made for earlier arguments are freed before leaving; the method has
                    // not been called.
                    releaseCreated();
                    return HostCallStatus::Failed;
                }
                created[createdCount++] = text;
                values[i].l = text;
                break;
            }
            case HostType::Void: break;  // the signature parser never gives a void parameter
        }
    }

    HostValue value;
    bool threw = false;
    // JNI has a separate call function for each return type. In each case the exception is cleared
    // right after the call; if there was one, the value built from r is dropped at the check
    // below.
    switch (method.parsed.getReturnType()) {
        case HostType::Void:
            env->CallStaticVoidMethodA(target.classRef, target.id, values);
            threw = clearException(env);
            break;
        case HostType::Boolean: {
            const jboolean r = env->CallStaticBooleanMethodA(target.classRef, target.id, values);
            threw = clearException(env);
            value = HostValue::ofBool(r == JNI_TRUE);
            break;
        }
        case HostType::Int: {
            const jint r = env->CallStaticIntMethodA(target.classRef, target.id, values);
            threw = clearException(env);
            value = HostValue::ofInt(r);
            break;
        }
        case HostType::Long: {
            const jlong r = env->CallStaticLongMethodA(target.classRef, target.id, values);
            threw = clearException(env);
            value = HostValue::ofLong(r);
            break;
        }
        case HostType::Float: {
            const jfloat r = env->CallStaticFloatMethodA(target.classRef, target.id, values);
            threw = clearException(env);
            value = HostValue::ofFloat(r);
            break;
        }
        case HostType::String: {
            jobject r = env->CallStaticObjectMethodA(target.classRef, target.id, values);
            threw = clearException(env);
            // The conversion makes JNI calls, so it is skipped after a throw. A null Java string
            // becomes "" and still counts as Called.
            value = HostValue::ofString(threw ? std::string() : toUtf8(env, static_cast<jstring>(r)));
            if (r) env->DeleteLocalRef(r);
            break;
        }
    }
    releaseCreated();
    if (threw) {
        engine::log("host bridge: %s.%s threw; call ignored", method.classPath.c_str(), method.name.c_str());
        return HostCallStatus::Failed;
    }
    // Written only on success, so the caller's result is untouched when the call fails.
    result = std::move(value);
    return HostCallStatus::Called;
}

jstring JniHostBackend::newJavaString(JNIEnv* env, const std::string& text) {
    // The limit is 16 * 1,048,576 = 16,777,216 bytes of UTF-8; a text of exactly that size still
    // passes.
    if (text.size() > kMaxStringBytes) {
        engine::logLine("host bridge: text too long for a Java string; call skipped");
        return nullptr;
    }
    // NewString takes UTF-16. NewStringUTF would expect modified UTF-8, which encodes characters
    // beyond U+FFFF in six bytes where standard UTF-8 uses four.
    const std::u16string units = Utf16Text::fromUtf8(text);
    static_assert(sizeof(jchar) == sizeof(char16_t), "jchar is a UTF-16 unit");
    jstring result = env->NewString(reinterpret_cast<const jchar*>(units.data()), static_cast<jsize>(units.size()));
    if (clearException(env) || !result) {
        if (result) env->DeleteLocalRef(result);
        engine::logLine("host bridge: the JVM could not make a string; call skipped");
        return nullptr;
    }
    return result;
}

std::string JniHostBackend::toUtf8(JNIEnv* env, jstring text) {
    if (!text) return std::string();
    // Counted in UTF-16 units, not bytes. It is passed on because the characters from
    // GetStringChars need not end in a zero.
    const jsize length = env->GetStringLength(text);
    const jchar* units = env->GetStringChars(text, nullptr);
    if (clearException(env) || !units) return std::string();
    std::string result = Utf16Text::toUtf8(reinterpret_cast<const char16_t*>(units), static_cast<size_t>(length));
    // Pairs with the successful GetStringChars; units must not be used afterwards, so the
    // conversion comes first.
    env->ReleaseStringChars(text, units);
    return result;
}

}  // namespace bridge
