#pragma once

#include <string>

#include "bridge/HostMethodSignature.h"
#include "bridge/HostValue.h"

namespace bridge {

/// How a backend's attempt at a call ended.
enum class HostCallStatus {
    Called,   ///< the method ran; the result is set
    Missing,  ///< this backend has no such method
    Failed,   ///< the method exists but the call went wrong (it threw); no result
};

/// The class path, name and JNI signature that identify one static host method.
struct HostMethodRef {
    const std::string& classPath;  ///< e.g. "com/qv3trail/tools/GameActivity"
    const std::string& name;
    const std::string& signature;  ///< the text, e.g. "(Ljava/lang/String;J)V"
    const HostMethodSignature& parsed;
};

/// One way of reaching host methods: native C++ functions or static Java methods in a JVM.
class HostBackend {
public:
    virtual ~HostBackend() = default;
    /// Calls the method when this backend has it. `args` already match the signature; on Called,
    /// `result` has the signature's return type.
    virtual HostCallStatus callStatic(const HostMethodRef& method, const HostArgs& args, HostValue& result) = 0;
};

}  // namespace bridge
