#pragma once

namespace engine {

/// The game's application object. The platform layer (window, headless runner, Android host) calls
/// these when the process has started, goes to the background and comes back.
class Application {
public:
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    /// The application object that exists now, or null.
    static Application* getInstance();

    /// Configure the director and run the first scene; false stops the platform.
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;
};

}  // namespace engine
