#pragma once

#include <cstdint>
#include <string>

namespace corvane {
namespace helper {

/// Generic calls of static methods of the host's GameActivity class, one per JNI signature. A
/// method the host lacks is skipped; the getters then give false or "". Text arguments become host
/// strings that are released again after the call.
class gameServices {
public:
    /// ()V
    static void callStaticVoidMethod(const std::string& name);
    /// ()Z: true only when the host returns true.
    static bool callStaticBoolMethod(const std::string& name);
    /// ()Ljava/lang/String;: a copy of the host's text.
    static std::string callStaticStringMethod(const std::string& name);
    /// (Ljava/lang/String;)V
    static void callStaticVoidMethodWithString(const std::string& name, const std::string& s);
    /// (Ljava/lang/String;I)V
    static void callStaticVoidMethodWithStringAndInt(const std::string& name, const std::string& s, int i);
    /// (Ljava/lang/String;J)V
    static void callStaticVoidMethodWithStringAndLong(const std::string& name, const std::string& s, int64_t l);
    /// (Ljava/lang/String;Ljava/lang/String;)V
    static void callStaticVoidMethodWithStringString(const std::string& name, const std::string& s1,
                                                     const std::string& s2);
    /// (Ljava/lang/String;ILjava/lang/String;)V
    static void callStaticVoidMethodWithStringIntString(const std::string& name, const std::string& s1, int i,
                                                        const std::string& s2);
};

}  // namespace helper
}  // namespace corvane
