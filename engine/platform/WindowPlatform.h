#pragma once

#include <memory>

#include "engine/platform/Platform.h"
#include "engine/render/GLRenderer.h"
#include "engine/runtime/GLView.h"

struct SDL_Window;
struct _SDL_GameController;
union SDL_Event;

namespace engine {

/// A resizable SDL2 window with an OpenGL ES 2.0 context, drawn at the display's own pixels (SDL's
/// high-density window) and shrunk to fit the display where the asked size would not. A change of
/// its size (a resize, F11) reaches the director, which has every screen laid out again. Frames
/// follow the director's frame interval with vsync (unless uncapped) and advance the game by the
/// measured frame time (unless fixed); none are drawn while the director is not animating. The
/// mouse, the keyboard and a gamepad feed the input mapper; F11 toggles full screen; losing focus or
/// minimising is the background, regaining focus the return to the foreground.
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
    /// Sizes the new window to show `points` on its display, shrunk to fit the display's usable area
    /// where it would not; returns the content scale taken (the option's, or the display's density).
    float fitWindowToDisplay(Size points);
    void handleEvent(const SDL_Event& event);
    void updateFrameSize();
    /// A window position (screen coordinates, y down) in points with y up.
    Vec2 toPoints(int x, int y) const;
    /// Remembers where the window is and spreads it over its display (going into full screen).
    void coverDisplay();
    /// Back to the place coverDisplay remembered (leaving full screen).
    void restoreWindowedPlace();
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
    /// The window's place and size before full screen, in screen coordinates.
    struct {
        int x = 0, y = 0, w = 0, h = 0;
    } windowedPlace_;
    bool sdlStarted_ = false;
    bool vsyncWarned_ = false;
    double startTime_ = 0;
};

}  // namespace engine
