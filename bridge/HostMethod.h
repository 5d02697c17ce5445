#pragma once

namespace bridge {

/// One static host method by the three texts that find it: class path, name and JNI signature.
/// Made at compile time, so a table of the methods a program calls can be one constant; the texts
/// are not owned and must live as long as the value (string literals and constant arrays do).
struct HostMethod {
    const char* classPath;  ///< e.g. "com/qv3trail/tools/GameActivity"
    const char* name;
    const char* signature;  ///< e.g. "(Ljava/lang/String;J)V"

    /// Whether the signature is `text`, character for character; usable in static_assert.
    constexpr bool hasSignature(const char* text) const {
        const char* own = signature;
        while (*own && *own == *text) {
            ++own;
            ++text;
        }
        return *own == *text;
    }
};

}  // namespace bridge
