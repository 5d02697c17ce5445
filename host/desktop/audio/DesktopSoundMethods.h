#pragma once

namespace bridge {
class NativeHostBackend;
}  // namespace bridge

namespace host {

class DesktopAudio;

/// The phone host's sound-effect (audio/CorvaneSound) and music (audio/CorvaneMusic) static
/// methods, with their names and JNI signatures, answered by the desktop's players.
class DesktopSoundMethods {
public:
    /// Registers every method; `audio` must outlive the registration.
    static void registerMethods(bridge::NativeHostBackend& backend, DesktopAudio& audio);
    static void unregisterMethods(bridge::NativeHostBackend& backend);
};

}  // namespace host
