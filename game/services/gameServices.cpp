/*
 * Turns a method name and C++ arguments into a call through the shared HostBridge, always on the
 * one class kGameActivityClass. Each function fixes the signature and wraps its arguments as host
 * values in the order that signature lists them. The name is passed on without being compared with
 * the signature, so the caller has to pick the function that matches the host's declaration.
 */
#include "game/services/gameServices.h"

#include "bridge/HostBridge.h"
#include "game/contract/HostContract.h"

namespace corvane {
namespace helper {

using bridge::HostBridge;
using bridge::HostValue;
namespace signature = contract::signature;

void gameServices::callStaticVoidMethod(const std::string& name) {
    HostBridge::getInstance().callVoid(contract::kGameActivityClass, name, signature::kNoneToVoid);
}

// The bridge call and the signature must agree on the return type: callBool goes with the
// signature that returns a boolean.
bool gameServices::callStaticBoolMethod(const std::string& name) {
    return HostBridge::getInstance().callBool(contract::kGameActivityClass, name, signature::kNoneToBool);
}

std::string gameServices::callStaticStringMethod(const std::string& name) {
    return HostBridge::getInstance().callString(contract::kGameActivityClass, name, signature::kNoneToString);
}

void gameServices::callStaticVoidMethodWithString(const std::string& name, const std::string& s) {
    HostBridge::getInstance().callVoid(contract::kGameActivityClass, name, signature::kStringToVoid,
                                       {HostValue::ofString(s)});
}

void gameServices::callStaticVoidMethodWithStringAndInt(const std::string& name, const std::string& s, int i) {
    HostBridge::getInstance().callVoid(contract::kGameActivityClass, name, signature::kStringIntToVoid,
                                       {HostValue::ofString(s), HostValue::ofInt(i)});
}

void gameServices::callStaticVoidMethodWithStringAndLong(const std::string& name, const std::string& s, int64_t l) {
    HostBridge::getInstance().callVoid(contract::kGameActivityClass, name, signature::kStringLongToVoid,
                                       {HostValue::ofString(s), HostValue::ofLong(l)});
}

void gameServices::callStaticVoidMethodWithStringString(const std::string& name, const std::string& s1,
                                                        const std::string& s2) {
    HostBridge::getInstance().callVoid(contract::kGameActivityClass, name, signature::kStringStringToVoid,
                                       {HostValue::ofString(s1), HostValue::ofString(s2)});
}

// Values are matched to parameters by position, so the list must stay text, int, text.
void gameServices::callStaticVoidMethodWithStringIntString(const std::string& name, const std::string& s1, int i,
                                                           const std::string& s2) {
    HostBridge::getInstance().callVoid(contract::kGameActivityClass, name, signature::kStringIntStringToVoid,
                                       {HostValue::ofString(s1), HostValue::ofInt(i), HostValue::ofString(s2)});
}

}  // namespace helper
}  // namespace corvane
