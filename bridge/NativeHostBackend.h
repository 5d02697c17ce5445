#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <tuple>
#include <vector>

#include "bridge/HostBackend.h"
#include "bridge/HostMethod.h"

namespace bridge {

/// Host methods implemented in C++ (the desktop host, recording fakes in tests), registered under
/// the same class path, name and signature the Java host uses.
class NativeHostBackend : public HostBackend {
public:
    /// Gets arguments that match the signature; returns a value of the signature's return type.
    using Method = std::function<HostValue(const HostArgs& args)>;

    /// Registers or replaces a method. False (with a log line) when the signature is not one the
    /// host uses or `method` is empty.
    bool registerMethod(const std::string& classPath, const std::string& name, const std::string& signature,
                        Method method);
    void unregisterMethod(const std::string& classPath, const std::string& name, const std::string& signature);
    void unregisterAll();
    bool hasMethod(const std::string& classPath, const std::string& name, const std::string& signature) const;

    // The same, for a method named by one value.
    bool registerMethod(const HostMethod& method, Method function);
    void unregisterMethod(const HostMethod& method);
    bool hasMethod(const HostMethod& method) const;

    /// Class path, name and signature of a registered method.
    using Key = std::tuple<std::string, std::string, std::string>;
    /// Every registered method, in key order (tests compare them with the host contract).
    std::vector<Key> getMethodKeys() const;

    HostCallStatus callStatic(const HostMethodRef& method, const HostArgs& args, HostValue& result) override;

private:
    mutable std::mutex mutex_;
    std::map<Key, Method> methods_;
};

}  // namespace bridge
