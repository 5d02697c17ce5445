/*
 * Builds, compares and prints the tagged values passed to and from host methods. A factory sets
 * the tag and the one field that belongs to it; booleans, ints and longs share integer_. Reads go
 * by the tag, so a field has meaning only under its own tag.
 */
#include "bridge/HostValue.h"

#include <cstdio>
#include <utility>

namespace bridge {

HostValue HostValue::ofBool(bool value) {
    HostValue v;
    v.type_ = HostType::Boolean;
    v.integer_ = value ? 1 : 0;
    return v;
}

HostValue HostValue::ofInt(int32_t value) {
    HostValue v;
    v.type_ = HostType::Int;
    v.integer_ = value;
    return v;
}

HostValue HostValue::ofLong(int64_t value) {
    HostValue v;
    v.type_ = HostType::Long;
    v.integer_ = value;
    return v;
}

HostValue HostValue::ofFloat(float value) {
    HostValue v;
    v.type_ = HostType::Float;
    v.real_ = value;
    return v;
}

HostValue HostValue::ofString(std::string value) {
    HostValue v;
    v.type_ = HostType::String;
    v.text_ = std::move(value);
    return v;
}

HostValue HostValue::neutral(HostType type) {
    switch (type) {
        case HostType::Boolean: return ofBool(false);
        case HostType::Int: return ofInt(0);
        case HostType::Long: return ofLong(0);
        case HostType::Float: return ofFloat(0.0f);
        case HostType::String: return ofString(std::string());
        case HostType::Void: break;
    }
    // Reached for Void, the tag a default-constructed value already has.
    return HostValue();
}

const std::string& HostValue::asString() const {
    // The result is a reference, so a mismatched type needs an empty string that outlives the
    // call.
    static const std::string empty;
    return type_ == HostType::String ? text_ : empty;
}

bool HostValue::operator==(const HostValue& other) const {
    // ofInt(1), ofLong(1) and ofBool(true) all store 1 in integer_, yet differ by tag and compare
    // unequal.
    if (type_ != other.type_) return false;
    switch (type_) {
        // Plain float comparison: NaN is unequal even to itself.
        case HostType::Float: return real_ == other.real_;
        case HostType::String: return text_ == other.text_;
        // Void lands here too; its integer_ stays 0, so two Void values are equal.
        default: return integer_ == other.integer_;
    }
}

std::string HostValue::describe() const {
    // The longest integer, a negative 19-digit long with its J, takes 21 characters plus the
    // terminator.
    char buffer[64];
    switch (type_) {
        case HostType::Void: return "void";
        case HostType::Boolean: return integer_ ? "true" : "false";
        case HostType::Int: std::snprintf(buffer, sizeof buffer, "%d", static_cast<int>(integer_)); return buffer;
        case HostType::Long:
            std::snprintf(buffer, sizeof buffer, "%lldJ", static_cast<long long>(integer_));
            return buffer;
        case HostType::Float: std::snprintf(buffer, sizeof buffer, "%gF", static_cast<double>(real_)); return buffer;
        case HostType::String: return "\"" + text_ + "\"";
    }
    return "?";
}

}  // namespace bridge
