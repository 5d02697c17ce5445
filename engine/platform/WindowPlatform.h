#pragma once

#include <memory>

#include "engine/platform/Platform.h"
#include "engine/render/GLRenderer.h"
#include "engine/runtime/GLView.h"

struct SDL_Window;
struct _SDL_GameController;
union SDL_Event;

namespace engine {

/// A resizable SDL2 window with an OpenGL ES 2.0 context. Frames follow the director's frame
/// interval with vsync (unless uncapped) and advance the game by the measured frame time (unless
/// fixed); none are drawn while the director is not animating. The mouse, the keyboard and a
/// gamepad feed the input mapper; F11 toggles full screen; losing focus or minimising is the
/// background, regaining focus the return to the foreground.
class WindowPlatform : public Platform {
public:
    WindowPlatform() = default;
    ~WindowPlatform() override;
    WindowPlatform(const WindowPlatform&) = delete;
    WindowPlatform& operator=(const WindowPlatform&) = delete;

    /// False, with a log line, when there is no display or no OpenGL ES 2.0.
    bool open(const PlatformOptions& options) override;
    unsigned run() override;
    bool saveScreenshot(const std::string& path) override;
    GLRenderer* getRenderer() override { return renderer_.get(); }

    void setFullscreen(bool fullscreen);
    bool isFullscreen() const { return fullscreen_; }

protected:
    bool restoreGL() override;

private:
    bool createContext();
    void handleEvent(const SDL_Event& event);
    void updateFrameSize();
    /// A window position (screen coordinates, y down) in points with y up.
    Vec2 toPoints(int x, int y) const;
    void openGamepad(int deviceIndex);
    void closeGamepad();

    PlatformOptions options_;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    _SDL_GameController* gamepad_ = nullptr;
    int gamepadInstance_ = -1;
    bool leftTriggerDown_ = false;
    bool rightTriggerDown_ = false;
    std::unique_ptr<GLRenderer> renderer_;
    std::unique_ptr<GLView> view_;
    bool fullscreen_ = false;
    bool sdlStarted_ = false;
    bool vsyncWarned_ = false;
    double startTime_ = 0;
};

}  // namespace engine
