#include "game/services/gameServices.h"

#include "bridge/HostBridge.h"
#include "game/contract/HostContract.h"

namespace corvane {
namespace helper {

using bridge::HostBridge;
using bridge::HostValue;

void gameServices::callStaticVoidMethod(const std::string& name) {
    HostBridge::getInstance().callVoid(contract::kGameActivityClass, name, "()V");
}

bool gameServices::callStaticBoolMethod(const std::string& name) {
    return HostBridge::getInstance().callBool(contract::kGameActivityClass, name, "()Z");
}

std::string gameServices::callStaticStringMethod(const std::string& name) {
    return HostBridge::getInstance().callString(contract::kGameActivityClass, name, "()Ljava/lang/String;");
}

void gameServices::callStaticVoidMethodWithString(const std::string& name, const std::string& s) {
    HostBridge::getInstance().callVoid(contract::kGameActivityClass, name, "(Ljava/lang/String;)V",
                                       {HostValue::ofString(s)});
}

void gameServices::callStaticVoidMethodWithStringAndInt(const std::string& name, const std::string& s, int i) {
    HostBridge::getInstance().callVoid(contract::kGameActivityClass, name, "(Ljava/lang/String;I)V",
                                       {HostValue::ofString(s), HostValue::ofInt(i)});
}

void gameServices::callStaticVoidMethodWithStringAndLong(const std::string& name, const std::string& s, int64_t l) {
    HostBridge::getInstance().callVoid(contract::kGameActivityClass, name, "(Ljava/lang/String;J)V",
                                       {HostValue::ofString(s), HostValue::ofLong(l)});
}

void gameServices::callStaticVoidMethodWithStringString(const std::string& name, const std::string& s1,
                                                        const std::string& s2) {
    HostBridge::getInstance().callVoid(contract::kGameActivityClass, name, "(Ljava/lang/String;Ljava/lang/String;)V",
                                       {HostValue::ofString(s1), HostValue::ofString(s2)});
}

void gameServices::callStaticVoidMethodWithStringIntString(const std::string& name, const std::string& s1, int i,
                                                           const std::string& s2) {
    HostBridge::getInstance().callVoid(contract::kGameActivityClass, name, "(Ljava/lang/String;ILjava/lang/String;)V",
                                       {HostValue::ofString(s1), HostValue::ofInt(i), HostValue::ofString(s2)});
}

}  // namespace helper
}  // namespace corvane
