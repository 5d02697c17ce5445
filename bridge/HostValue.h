#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace bridge {

/// The Java types the host's static methods take and return.
enum class HostType { Void, Boolean, Int, Long, Float, String };

/// One argument or result of a host method: a tagged Java value. Reading a value as another type
/// gives that type's neutral value (false, 0, 0.0, "").
class HostValue {
public:
    /// The result of a void method.
    HostValue() = default;

    static HostValue ofBool(bool value);
    static HostValue ofInt(int32_t value);
    static HostValue ofLong(int64_t value);
    static HostValue ofFloat(float value);
    /// UTF-8 text (invalid bytes reach Java as U+FFFD).
    static HostValue ofString(std::string value);
    /// What a skipped call yields: false, 0, 0.0f, "" or nothing.
    static HostValue neutral(HostType type);

    HostType type() const { return type_; }
    bool asBool() const { return type_ == HostType::Boolean && integer_ != 0; }
    int32_t asInt() const { return type_ == HostType::Int ? static_cast<int32_t>(integer_) : 0; }
    int64_t asLong() const { return type_ == HostType::Long ? integer_ : 0; }
    float asFloat() const { return type_ == HostType::Float ? real_ : 0.0f; }
    /// Empty unless the value is a string.
    const std::string& asString() const;

    bool operator==(const HostValue& other) const;
    bool operator!=(const HostValue& other) const { return !(*this == other); }

    /// For log lines and test messages, e.g. `"abc"`, `42J`, `true`.
    std::string describe() const;

private:
    HostType type_ = HostType::Void;
    int64_t integer_ = 0;
    float real_ = 0.0f;
    std::string text_;
};

using HostArgs = std::vector<HostValue>;

}  // namespace bridge
