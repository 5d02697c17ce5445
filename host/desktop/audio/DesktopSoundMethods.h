#pragma once

namespace host {

class DesktopAudio;
class NativeHostBackend;

/// The phone host's sound-effect (audio/CorvaneSound) and music (audio/CorvaneMusic) static
/// methods, with their names and JNI signatures, answered by the desktop's players.
class DesktopSoundMethods {
public:
    /// Registers every method; `audio` must outlive the registration.
    static void registerMethods(NativeHostBackend& backend, DesktopAudio& audio);
    static void unregisterMethods(NativeHostBackend& backend);
};

}  // namespace host
