/*
 * Runs a static host method named by text: the signature is parsed, the arguments are checked
 * against it, then the native methods are tried and, when they lack the method, the attached Java
 * backend. The typed calls go through the four-argument callStatic and turn a skipped call into a
 * neutral value; the HostMethod overloads unpack their three texts first. One mutex guards the
 * Java backend pointer and the set of reported methods. It is not held while a backend runs, so a
 * host method that calls back into the bridge does not deadlock on it.
 */
#include "bridge/HostBridge.h"

#include "engine/base/Log.h"

namespace bridge {
namespace {

// Each missing method is logged once; past this many distinct ones, no more are remembered or logged.
constexpr size_t kMaxReportedMissing = 256;

}  // namespace

HostBridge& HostBridge::getInstance() {
    // Not deleted, so code that runs during static destruction can still reach it.
    static HostBridge* instance = new HostBridge();  // lives until the process ends
    return *instance;
}

std::optional<HostValue> HostBridge::callStatic(const std::string& classPath, const std::string& name,
                                                const std::string& signature, const HostArgs& args) {
    HostMethodSignature parsed;
    if (!HostMethodSignature::parse(signature, parsed)) {
        engine::log("host bridge: unsupported signature %s for %s.%s; call skipped", signature.c_str(),
                    classPath.c_str(), name.c_str());
        return std::nullopt;
    }
    if (!parsed.accepts(args)) {
        engine::log("host bridge: arguments do not fit %s.%s %s; call skipped", classPath.c_str(), name.c_str(),
                    signature.c_str());
        return std::nullopt;
    }
    // The reference members bind to the caller's strings and to the local `parsed`, so a backend
    // may use this value only during the call and must copy what it wants to keep.
    const HostMethodRef method{classPath, name, signature, parsed};
    HostValue result;
    HostCallStatus status = native_.callStatic(method, args, result);
    // Java is asked only on Missing. A native method that Failed is not tried again there, since
    // it may already have had side effects.
    if (status == HostCallStatus::Missing) {
        HostBackend* java = getJavaBackend();
        if (java) status = java->callStatic(method, args, result);
    }
    switch (status) {
        case HostCallStatus::Called: return result;
        case HostCallStatus::Missing: logMissingOnce(classPath, name, signature); break;
        case HostCallStatus::Failed: break;  // the backend has logged why
    }
    return std::nullopt;
}

void HostBridge::callVoid(const std::string& classPath, const std::string& name, const std::string& signature,
                          const HostArgs& args) {
    callStatic(classPath, name, signature, args);
}

bool HostBridge::callBool(const std::string& classPath, const std::string& name, const std::string& signature,
                          const HostArgs& args) {
    const auto result = callStatic(classPath, name, signature, args);
    // An empty optional stops here with false, and asBool also gives false for a result of another
    // type.
    return result && result->asBool();
}

int32_t HostBridge::callInt(const std::string& classPath, const std::string& name, const std::string& signature,
                            const HostArgs& args) {
    const auto result = callStatic(classPath, name, signature, args);
    // The tag must match, as no conversion is done: a method with signature "()J" that returns 42
    // reads as 0 here and as 42 through callLong.
    return result ? result->asInt() : 0;
}

int64_t HostBridge::callLong(const std::string& classPath, const std::string& name, const std::string& signature,
                             const HostArgs& args) {
    const auto result = callStatic(classPath, name, signature, args);
    return result ? result->asLong() : 0;
}

float HostBridge::callFloat(const std::string& classPath, const std::string& name, const std::string& signature,
                            const HostArgs& args) {
    const auto result = callStatic(classPath, name, signature, args);
    return result ? result->asFloat() : 0.0f;
}

std::string HostBridge::callString(const std::string& classPath, const std::string& name, const std::string& signature,
                                   const HostArgs& args) {
    const auto result = callStatic(classPath, name, signature, args);
    return result ? result->asString() : std::string();
}

std::optional<HostValue> HostBridge::callStatic(const HostMethod& method, const HostArgs& args) {
    return callStatic(method.classPath, method.name, method.signature, args);
}

void HostBridge::callVoid(const HostMethod& method, const HostArgs& args) {
    callVoid(method.classPath, method.name, method.signature, args);
}

bool HostBridge::callBool(const HostMethod& method, const HostArgs& args) {
    return callBool(method.classPath, method.name, method.signature, args);
}

int32_t HostBridge::callInt(const HostMethod& method, const HostArgs& args) {
    return callInt(method.classPath, method.name, method.signature, args);
}

int64_t HostBridge::callLong(const HostMethod& method, const HostArgs& args) {
    return callLong(method.classPath, method.name, method.signature, args);
}

float HostBridge::callFloat(const HostMethod& method, const HostArgs& args) {
    return callFloat(method.classPath, method.name, method.signature, args);
}

std::string HostBridge::callString(const HostMethod& method, const HostArgs& args) {
    return callString(method.classPath, method.name, method.signature, args);
}

void HostBridge::setJavaBackend(HostBackend* backend) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Calls that have already fetched the old pointer go on using it, so a backend must stay alive
    // until they return.
    java_ = backend;
}

HostBackend* HostBridge::getJavaBackend() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return java_;
}

void HostBridge::resetMissingMethodLog() {
    std::lock_guard<std::mutex> lock(mutex_);
    reportedMissing_.clear();
}

void HostBridge::logMissingOnce(const std::string& classPath, const std::string& name, const std::string& signature) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (reportedMissing_.size() >= kMaxReportedMissing) return;
        // insert reports false for a key already present. The signature is part of the key, as in
        // "com/a/B.run()V", so overloads of one name are reported separately.
        if (!reportedMissing_.insert(classPath + '.' + name + signature).second) return;
    }
    // Logged after the lock is released, so a slow log does not hold up other callers.
    engine::log("host bridge: no host method %s.%s %s; calls to it are skipped", classPath.c_str(), name.c_str(),
                signature.c_str());
}

}  // namespace bridge
