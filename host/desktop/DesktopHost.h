#pragma once

#include <string>

#include "host/desktop/DesktopGameServices.h"
#include "host/desktop/DesktopUrlOpener.h"

namespace bridge {
class NativeHostBackend;
}  // namespace bridge

namespace host {

/// Everything the desktop game's host supplies besides sound: game services, ads and URL opening,
/// registered in the host bridge's native backend. The desktop main keeps one for the whole run.
class DesktopHost {
public:
    DesktopHost() = default;
    /// Unregisters what `install` registered.
    ~DesktopHost();
    DesktopHost(const DesktopHost&) = delete;
    DesktopHost& operator=(const DesktopHost&) = delete;

    /// Registers into the bridge's native backend (or `backend`).
    void install();
    void install(bridge::NativeHostBackend& backend);
    void uninstall();

    DesktopGameServices& getGameServices() { return gameServices_; }
    DesktopUrlOpener& getUrlOpener() { return urlOpener_; }

private:
    DesktopGameServices gameServices_;
    DesktopUrlOpener urlOpener_;
    bridge::NativeHostBackend* installedIn_ = nullptr;
};

}  // namespace host
