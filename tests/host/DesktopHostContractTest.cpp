// The desktop host against the game's host contract: the desktop answers every method the game
// calls, under the same class path, name and signature, and registers nothing the game does not call.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "bridge/NativeHostBackend.h"
#include "game/contract/HostContract.h"
#include "host/desktop/DesktopHost.h"
#include "host/desktop/audio/DesktopAudio.h"

namespace {

using Key = bridge::NativeHostBackend::Key;

Key keyOf(const bridge::HostMethod& method) { return Key(method.classPath, method.name, method.signature); }

std::string describe(const Key& key) { return std::get<0>(key) + "." + std::get<1>(key) + " " + std::get<2>(key); }

}  // namespace

TEST(DesktopHostContract, TheDesktopRegistersEveryMethodOfTheContractAndNoOther) {
    // A backend of its own: only what the desktop host and its sound install counts.
    bridge::NativeHostBackend backend;
    host::DesktopHost desktop;
    host::DesktopAudio audio;
    desktop.install(backend);
    audio.install(backend);

    std::set<Key> contractKeys;
    for (const bridge::HostMethod& method : contract::kGameHostMethods) {
        const Key key = keyOf(method);
        contractKeys.insert(key);
        EXPECT_TRUE(backend.hasMethod(method)) << describe(key) << " is in the contract but not on the desktop";
    }
    const std::vector<Key> registered = backend.getMethodKeys();
    for (const Key& key : registered) {
        EXPECT_EQ(contractKeys.count(key), 1u) << describe(key) << " is on the desktop but not in the contract";
    }
    EXPECT_EQ(registered.size(), contractKeys.size());

    audio.uninstall();
    desktop.uninstall();
    EXPECT_TRUE(backend.getMethodKeys().empty()) << "uninstalling takes every method away again";
}
