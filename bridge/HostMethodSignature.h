#pragma once

#include <string>
#include <vector>

#include "bridge/HostValue.h"

namespace bridge {

/// A JNI method signature such as "(Ljava/lang/String;ZFFF)I", limited to the types the host uses:
/// Z, I, J, F, "Ljava/lang/String;" and, as the return type only, V.
class HostMethodSignature {
public:
    /// False (and `out` untouched) for any other signature.
    static bool parse(const std::string& text, HostMethodSignature& out);

    const std::vector<HostType>& getParameterTypes() const { return parameters_; }
    HostType getReturnType() const { return returnType_; }
    /// True when `args` has exactly the parameter types, in order.
    bool accepts(const HostArgs& args) const;

private:
    std::vector<HostType> parameters_;
    HostType returnType_ = HostType::Void;
};

}  // namespace bridge
