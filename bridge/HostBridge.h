#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <set>
#include <string>

#include "bridge/HostBackend.h"
#include "bridge/HostMethod.h"
#include "bridge/HostValue.h"
#include "bridge/NativeHostBackend.h"

namespace bridge {

/// The host-method lookup: finds a static host method by class path, name and JNI signature and
/// calls it, first among the native methods, then in the JVM when one is attached. A call that finds
/// no method is skipped and yields the neutral value (0, false, ""); so does one whose arguments do
/// not fit the signature or that throws. One per process; used from the main thread, but safe from
/// any.
class HostBridge {
public:
    static HostBridge& getInstance();

    /// The method's result, or nothing when it was skipped. A missing method is logged once per
    /// method; a bad signature, mismatched arguments or a throwing method on every call.
    std::optional<HostValue> callStatic(const std::string& classPath, const std::string& name,
                                        const std::string& signature, const HostArgs& args = {});

    // The same, with the neutral value for a skipped call.
    void callVoid(const std::string& classPath, const std::string& name, const std::string& signature,
                  const HostArgs& args = {});
    bool callBool(const std::string& classPath, const std::string& name, const std::string& signature,
                  const HostArgs& args = {});
    int32_t callInt(const std::string& classPath, const std::string& name, const std::string& signature,
                    const HostArgs& args = {});
    int64_t callLong(const std::string& classPath, const std::string& name, const std::string& signature,
                     const HostArgs& args = {});
    float callFloat(const std::string& classPath, const std::string& name, const std::string& signature,
                    const HostArgs& args = {});
    std::string callString(const std::string& classPath, const std::string& name, const std::string& signature,
                           const HostArgs& args = {});

    // The same, for a method named by one value (the game's host contract is a table of them).
    std::optional<HostValue> callStatic(const HostMethod& method, const HostArgs& args = {});
    void callVoid(const HostMethod& method, const HostArgs& args = {});
    bool callBool(const HostMethod& method, const HostArgs& args = {});
    int32_t callInt(const HostMethod& method, const HostArgs& args = {});
    int64_t callLong(const HostMethod& method, const HostArgs& args = {});
    float callFloat(const HostMethod& method, const HostArgs& args = {});
    std::string callString(const HostMethod& method, const HostArgs& args = {});

    /// Where the desktop host and tests register their methods.
    NativeHostBackend& getNativeBackend() { return native_; }
    /// The JVM backend, set by the Android library's JNI_OnLoad; null detaches it. Not owned.
    void setJavaBackend(HostBackend* backend);
    HostBackend* getJavaBackend() const;

    /// Forgets which missing methods were already logged (tests).
    void resetMissingMethodLog();

    HostBridge(const HostBridge&) = delete;
    HostBridge& operator=(const HostBridge&) = delete;

private:
    HostBridge() = default;
    void logMissingOnce(const std::string& classPath, const std::string& name, const std::string& signature);

    NativeHostBackend native_;
    mutable std::mutex mutex_;
    HostBackend* java_ = nullptr;
    std::set<std::string> reportedMissing_;
};

}  // namespace bridge
