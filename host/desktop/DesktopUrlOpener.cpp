/*
 * Serves the host method kOpenURL by starting the opener program as a child process. A call from
 * the backend reaches openURL, which checks the address, spawns the program and leaves the waiting
 * to a detached thread. The caller therefore has its answer before the opener is done.
 */
#include "host/desktop/DesktopUrlOpener.h"

#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>

#include <cstring>
#include <thread>
#include <utility>

#include "bridge/NativeHostBackend.h"
#include "engine/base/Log.h"
#include "engine/net/HttpUrl.h"
#include "game/contract/HostContract.h"

extern char** environ;

namespace host {

using bridge::HostArgs;
using bridge::HostValue;

DesktopUrlOpener::DesktopUrlOpener(std::string program) : program_(std::move(program)) {}

void DesktopUrlOpener::registerMethods(bridge::NativeHostBackend& backend) {
    backend.registerMethod(contract::gameActivity::kOpenURL, [this](const HostArgs& args) {
        openURL(args[0].asString());
        // The result of openURL goes no further; the game gets an empty value either way.
        return HostValue();
    });
}

void DesktopUrlOpener::unregisterMethods(bridge::NativeHostBackend& backend) {
    backend.unregisterMethod(contract::gameActivity::kOpenURL);
}

bool DesktopUrlOpener::openURL(const std::string& url) {
    if (!engine::HttpUrl::isWebAddress(url)) {
        engine::logLine("url opener: not an http or https address; not opened");
        return false;
    }
    // argv takes writable pointers, so both strings are copied into locals that last through the
    // spawn.
    std::string program = program_;
    std::string address = url;
    char* argv[] = {program.data(), address.data(), nullptr};
    pid_t child = 0;
    // posix_spawn returns its error number instead of setting errno.
    const int error = posix_spawn(&child, program.c_str(), nullptr, nullptr, argv, environ);
    if (error != 0) {
        engine::log("url opener: cannot start %s: %s", program.c_str(), std::strerror(error));
        return false;
    }
    // The opener may take a while (it starts a browser); reap it without holding up the game.
    std::thread([child] {
        int status = 0;
        // Only a wait interrupted by a signal is repeated.
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

}  // namespace host
