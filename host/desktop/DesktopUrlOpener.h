#pragma once

#include <string>

namespace bridge {
class NativeHostBackend;
}  // namespace bridge

namespace host {

/// Opens web pages with the system's URL opener. Only http and https addresses are opened, and the
/// opener is started directly with a fixed argument list (program, address), never through a shell.
class DesktopUrlOpener {
public:
    /// `program`: the opener's absolute path.
    explicit DesktopUrlOpener(std::string program = kDefaultProgram);

    /// Registers GameActivity's openURL, calling this object, which must outlive the registration.
    void registerMethods(bridge::NativeHostBackend& backend);
    static void unregisterMethods(bridge::NativeHostBackend& backend);

    /// True when the opener was started for `url`; false, with a log line, for an address that is
    /// not http or https or an opener that cannot be started. Does not wait for the opener.
    bool openURL(const std::string& url);

    const std::string& getProgram() const { return program_; }

    static constexpr const char* kDefaultProgram = "/usr/bin/xdg-open";

private:
    std::string program_;
};

}  // namespace host
