/*
 * Keeps a table of C++ functions keyed by class path, name and exact signature text, and answers
 * bridge calls from it. Registration checks the signature text up front, so a call only has to
 * look up the key and run what it finds. One mutex guards the table and is held for the lookup or
 * change, not while a function runs. The overloads that take a HostMethod unpack it and forward to
 * the string versions, which do the locking.
 */
#include "bridge/NativeHostBackend.h"

#include <exception>
#include <utility>

#include "engine/base/Log.h"

namespace bridge {

bool NativeHostBackend::registerMethod(const std::string& classPath, const std::string& name,
                                       const std::string& signature, Method method) {
    HostMethodSignature parsed;
    // An empty std::function is refused here because calling it later would throw. `parsed` serves
    // this check alone; the key keeps the text.
    if (!method || !HostMethodSignature::parse(signature, parsed)) {
        engine::log("host bridge: cannot register %s.%s %s", classPath.c_str(), name.c_str(), signature.c_str());
        return false;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    methods_[Key(classPath, name, signature)] = std::move(method);
    return true;
}

void NativeHostBackend::unregisterMethod(const std::string& classPath, const std::string& name,
                                         const std::string& signature) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Erasing an absent key does nothing. A call that has already copied the function still runs
    // it, so whatever the function captured must outlive that call.
    methods_.erase(Key(classPath, name, signature));
}

void NativeHostBackend::unregisterAll() {
    std::lock_guard<std::mutex> lock(mutex_);
    methods_.clear();
}

bool NativeHostBackend::hasMethod(const std::string& classPath, const std::string& name,
                                  const std::string& signature) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return methods_.count(Key(classPath, name, signature)) != 0;
}

bool NativeHostBackend::registerMethod(const HostMethod& method, Method function) {
    return registerMethod(method.classPath, method.name, method.signature, std::move(function));
}

void NativeHostBackend::unregisterMethod(const HostMethod& method) {
    unregisterMethod(method.classPath, method.name, method.signature);
}

bool NativeHostBackend::hasMethod(const HostMethod& method) const {
    return hasMethod(method.classPath, method.name, method.signature);
}

std::vector<NativeHostBackend::Key> NativeHostBackend::getMethodKeys() const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<Key> keys;
    keys.reserve(methods_.size());
    for (const auto& entry : methods_) keys.push_back(entry.first);
    return keys;
}

// `result` is written only when the answer is Called; Missing and Failed leave it as it was.
HostCallStatus NativeHostBackend::callStatic(const HostMethodRef& method, const HostArgs& args, HostValue& result) {
    Method function;
    {
        // Copied out so that a method may itself call the bridge or register methods.
        std::lock_guard<std::mutex> lock(mutex_);
        auto found = methods_.find(Key(method.classPath, method.name, method.signature));
        if (found == methods_.end()) return HostCallStatus::Missing;
        function = found->second;
    }
    HostValue value;
    try {
        value = function(args);
    } catch (const std::exception& error) {
        engine::log("host bridge: %s.%s threw (%s); call ignored", method.classPath.c_str(), method.name.c_str(),
                    error.what());
        return HostCallStatus::Failed;
    } catch (...) {
        engine::log("host bridge: %s.%s threw; call ignored", method.classPath.c_str(), method.name.c_str());
        return HostCallStatus::Failed;
    }
    // A value of the wrong type still counts as Called, but is swapped for a neutral one so that
    // the caller can read `result` as the declared return type.
    if (value.type() != method.parsed.getReturnType()) {
        engine::log("host bridge: %s.%s returned %s for %s; neutral value used", method.classPath.c_str(),
                    method.name.c_str(), value.describe().c_str(), method.signature.c_str());
        value = HostValue::neutral(method.parsed.getReturnType());
    }
    result = std::move(value);
    return HostCallStatus::Called;
}

}  // namespace bridge
