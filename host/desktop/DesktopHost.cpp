/*
 * Registers the desktop services with one backend and remembers which, so that uninstall, also run
 * by the destructor, clears that same one.
 */
#include "host/desktop/DesktopHost.h"

#include "bridge/HostBridge.h"
#include "host/desktop/DesktopAds.h"

namespace host {

using bridge::HostBridge;

DesktopHost::~DesktopHost() { uninstall(); }

void DesktopHost::install() { install(HostBridge::getInstance().getNativeBackend()); }

void DesktopHost::install(bridge::NativeHostBackend& backend) {
    // Leaves any earlier backend first, since installedIn_ can remember only one.
    uninstall();
    gameServices_.registerMethods(backend);
    urlOpener_.registerMethods(backend);
    DesktopAds::registerMethods(backend);
    installedIn_ = &backend;
}

void DesktopHost::uninstall() {
    if (!installedIn_) return;
    DesktopGameServices::unregisterMethods(*installedIn_);
    DesktopUrlOpener::unregisterMethods(*installedIn_);
    DesktopAds::unregisterMethods(*installedIn_);
    installedIn_ = nullptr;
}

}  // namespace host
