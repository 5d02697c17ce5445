/*
 * Turns a JNI signature text into parameter types and a return type, and checks arguments against
 * them. parse goes through the text once from left to right, while readType consumes one type at a
 * time and moves the shared position. A type outside the supported set, such as an array or a
 * double, fails the whole parse.
 */
#include "bridge/HostMethodSignature.h"

#include <cstring>

namespace bridge {
namespace {

constexpr const char kStringType[] = "Ljava/lang/String;";
// sizeof counts the terminating zero, so one is taken off, which leaves 18.
constexpr size_t kStringTypeLength = sizeof(kStringType) - 1;

// Reads one type at `pos`; advances `pos` past it. False for a type the host never uses.
bool readType(const std::string& text, size_t& pos, bool allowVoid, HostType& type) {
    if (pos >= text.size()) return false;
    switch (text[pos]) {
        case 'Z': type = HostType::Boolean; break;
        case 'I': type = HostType::Int; break;
        case 'J': type = HostType::Long; break;
        case 'F': type = HostType::Float; break;
        case 'V':
            if (!allowVoid) return false;
            type = HostType::Void;
            break;
        case 'L':
            if (text.compare(pos, kStringTypeLength, kStringType) != 0) return false;
            type = HostType::String;
            pos += kStringTypeLength;
            return true;
        default: return false;
    }
    ++pos;
    return true;
}

}  // namespace

// For "(ZJ)V" the loop reads Z at 1 and J at 2 and stops at 3; the return type is read at 4, and
// position 5 equals the size.
bool HostMethodSignature::parse(const std::string& text, HostMethodSignature& out) {
    if (text.empty() || text[0] != '(') return false;
    HostMethodSignature result;
    size_t pos = 1;
    while (pos < text.size() && text[pos] != ')') {
        HostType type;
        if (!readType(text, pos, false, type)) return false;
        result.parameters_.push_back(type);
    }
    if (pos >= text.size()) return false;
    ++pos;  // ')'
    // Void is allowed only here, and nothing may follow it, so "()VV" is refused.
    if (!readType(text, pos, true, result.returnType_) || pos != text.size()) return false;
    out = std::move(result);
    return true;
}

bool HostMethodSignature::accepts(const HostArgs& args) const {
    if (args.size() != parameters_.size()) return false;
    for (size_t i = 0; i < args.size(); ++i) {
        // Types must be equal, with no widening: an Int does not fit a J parameter.
        if (args[i].type() != parameters_[i]) return false;
    }
    return true;
}

}  // namespace bridge
