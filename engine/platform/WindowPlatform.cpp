/*
 * Runs the game in an SDL window: open brings up SDL, the window, its GL context, the view and the
 * renderer in that order, and the destructor takes them down again. run is the main loop, which
 * first drains SDL's events through handleEvent into the input mapper, then delivers held input,
 * has the director draw, calls the frame callback and swaps buffers. Window pixels, window
 * coordinates and points are three different units here; updateFrameSize keeps the view in pixels
 * and toPoints converts the mouse.
 */
#include "engine/platform/WindowPlatform.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/base/ApplicationName.h"
#include "engine/base/Log.h"
#include "engine/platform/KeyTable.h"
#include "engine/platform/WindowFit.h"
#include "engine/render/PixelBuffer.h"
#include "engine/runtime/Director.h"

namespace engine {
namespace {

// Trigger travel (of 32767) past which a trigger counts as pressed, and below which it is released.
constexpr int kTriggerPress = 16000;
// The gap between the two thresholds keeps a trigger held near one of them from flickering between
// pressed and released.
constexpr int kTriggerRelease = 8000;

// The counter's zero is arbitrary, so only the difference between two readings means anything.
double seconds() { return static_cast<double>(SDL_GetPerformanceCounter()) / SDL_GetPerformanceFrequency(); }

}  // namespace

// Every step tests its own handle, so an open that stopped halfway is taken down correctly too.
// The renderer lets go of its GL objects while the context still exists, and the gamepad is closed
// before SDL itself shuts down.
WindowPlatform::~WindowPlatform() {
    Director* director = Director::getInstance();
    // The director holds a plain pointer to the view, which dies with this object. It is cleared
    // only if it is still this view, so another platform's view stays in place.
    if (view_ && director->getOpenGLView() == view_.get()) director->setOpenGLView(nullptr);
    if (renderer_ && context_) renderer_->releaseGL();
    renderer_.reset();
    closeGamepad();
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    if (sdlStarted_) SDL_Quit();
}

bool WindowPlatform::open(const PlatformOptions& options) {
    options_ = options;
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        log("WindowPlatform: no window can be opened (%s)", SDL_GetError());
        return false;
    }
    // Set as soon as SDL is up, so that the destructor shuts it down even if a later step of open
    // fails.
    sdlStarted_ = true;
    // Gamepads are optional: a failure here is logged and the window still opens.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        log("WindowPlatform: gamepads are unavailable (%s)", SDL_GetError());
    }
    // SDL reads these attributes when it creates the window and the context, so they have to be
    // set before SDL_CreateWindow.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);

    const Size points = options.windowSizeInPoints;
    const int width = std::max(1, static_cast<int>(std::lround(points.width)));
    const int height = std::max(1, static_cast<int>(std::lround(points.height)));
    // Hidden until it has its final size, so it never shows at a size that overhangs the display.
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN;
    window_ = SDL_CreateWindow(getApplicationName().c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                               height, flags);
    if (!window_) {
        log("WindowPlatform: SDL_CreateWindow failed (%s)", SDL_GetError());
        return false;
    }
    if (!createContext()) return false;

    Director* director = Director::getInstance();
    director->setContentScaleFactor(fitWindowToDisplay(points));
    SDL_ShowWindow(window_);
    // The 1 x 1 size is a placeholder. The view is handed to the director first, so that
    // updateFrameSize sends the real pixel size through the director and not to the view alone.
    view_ = std::make_unique<GLView>(Size(1, 1));
    director->setOpenGLView(view_.get());
    updateFrameSize();

    renderer_ = std::make_unique<GLRenderer>();
    if (!renderer_->initGL()) {
        log("WindowPlatform: the renderer cannot start in the window's GL context");
        return false;
    }
    renderer_->attachToDirector();
    if (options.fullscreen) setFullscreen(true);
    // Takes the first device that SDL can use as a controller. An added event that SDL also queues
    // for it finds gamepad_ set and changes nothing.
    for (int i = 0; i < SDL_NumJoysticks() && !gamepad_; ++i) openGamepad(i);
    startTime_ = seconds();
    return true;
}

float WindowPlatform::fitWindowToDisplay(Size points) {
    // A high-density display hands out more drawable pixels than window coordinates.
    int windowWidth = 1;
    int windowHeight = 1;
    int drawableWidth = 0;
    int drawableHeight = 0;
    SDL_GetWindowSize(window_, &windowWidth, &windowHeight);
    SDL_GL_GetDrawableSize(window_, &drawableWidth, &drawableHeight);
    // A window 1280 coordinates wide with 2560 drawable pixels has a density of 2, and with no
    // scale asked for, the content scale becomes 2 as well.
    const float density = static_cast<float>(drawableWidth) / static_cast<float>(std::max(1, windowWidth));
    const float scale = WindowFit::contentScaleFor(options_.contentScaleFactor, density);

    // Keeps its default if the display cannot be queried, which windowSizeFor takes as an unknown
    // area that shrinks nothing.
    Size usable;
    SDL_Rect bounds;
    const int display = SDL_GetWindowDisplayIndex(window_);
    if (display >= 0 && SDL_GetDisplayUsableBounds(display, &bounds) == 0) {
        usable = Size(static_cast<float>(bounds.w), static_cast<float>(bounds.h));
    }
    // The frame is known only where the window manager says; without one it is taken as none.
    int top = 0, left = 0, bottom = 0, right = 0;
    if (SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) != 0) top = left = bottom = right = 0;
    const Size borders(static_cast<float>(left + right), static_cast<float>(top + bottom));
    const Size size = WindowFit::windowSizeFor(points, scale, density, usable, borders);
    // Compares with the size that no display limits, so a change due to density alone is not
    // logged as shrinking. For 1280 x 720 at scale and density 1, a usable 1280 x 690 less a frame
    // 30 high leaves 660 rows; the factor 660 / 720 gives 1173 x 660.
    if (size != WindowFit::windowSizeFor(points, scale, density, Size())) {
        log("WindowPlatform: the window is shrunk to %.0f x %.0f to fit the display's usable %.0f x %.0f", size.width,
            size.height, usable.width, usable.height);
    }
    const int width = static_cast<int>(size.width);
    const int height = static_cast<int>(size.height);
    // The window was created with points taken as screen coordinates, which is already right when
    // scale equals density. Otherwise it is resized, and centred again because the first centring
    // was for the old size.
    if (width != windowWidth || height != windowHeight) {
        SDL_SetWindowSize(window_, width, height);
        SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    }
    return scale;
}

bool WindowPlatform::createContext() {
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        log("WindowPlatform: no OpenGL ES 2.0 context (%s)", SDL_GetError());
        return false;
    }
    SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
    // The swap interval applies to the current context, so it is set after SDL_GL_MakeCurrent and
    // again for each new context. Since restoreGL comes through here on every return to the
    // foreground, the warning is given only once.
    if (SDL_GL_SetSwapInterval(options_.uncapped ? 0 : 1) != 0 && !options_.uncapped && !vsyncWarned_) {
        vsyncWarned_ = true;
        log("WindowPlatform: no vsync here (%s); frames are paced by the frame interval alone", SDL_GetError());
    }
    return true;
}

bool WindowPlatform::restoreGL() {
    if (!window_ || !renderer_) return true;
    // Drop the context as a phone does in the background, so the desktop runs the same rebuild.
    if (context_) SDL_GL_DeleteContext(context_);
    context_ = nullptr;
    // The renderer rebuilds its resources only in a context that exists. If none can be made,
    // context_ stays null and the next return to the foreground tries again.
    return createContext() && renderer_->onNewContext();
}

void WindowPlatform::updateFrameSize() {
    int w = 0;
    int h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    // An empty drawable leaves the last good size in place, so the layout is never asked to fit a
    // frame of zero.
    if (w <= 0 || h <= 0 || !view_) return;
    const Size pixels(static_cast<float>(w), static_cast<float>(h));
    // Through the director, which has every screen laid out again for the new size.
    Director* director = Director::getInstance();
    if (director->getOpenGLView() == view_.get()) {
        director->setFrameSize(pixels);
    } else {
        view_->setFrameSize(pixels);
    }
}

// Scales window coordinates to drawable pixels, flips y, then divides by the content scale. In a
// 1280 x 720 window with 2560 x 1440 pixels at scale 2, the mouse at (100, 50) is pixel (200, 100)
// and becomes point (100, 670).
Vec2 WindowPlatform::toPoints(int x, int y) const {
    int windowWidth = 1;
    int windowHeight = 1;
    SDL_GetWindowSize(window_, &windowWidth, &windowHeight);
    const Size pixels = view_->getFrameSize();
    const float scale = Director::getInstance()->getContentScaleFactor();
    const float px = static_cast<float>(x) * pixels.width / static_cast<float>(std::max(1, windowWidth));
    const float py = static_cast<float>(y) * pixels.height / static_cast<float>(std::max(1, windowHeight));
    return {px / scale, (pixels.height - py) / scale};
}

void WindowPlatform::setFullscreen(bool fullscreen) {
    if (!window_) return;
    // Only a real change into full screen records the window's place. Doing it again while already
    // full screen would overwrite the remembered place with the display's own size.
    if (fullscreen && !fullscreen_) coverDisplay();
    if (SDL_SetWindowFullscreen(window_, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        log("WindowPlatform: full screen is unavailable (%s)", SDL_GetError());
        // coverDisplay has already spread the window over the display, so a refused request has to
        // put it back.
        if (fullscreen && !fullscreen_) restoreWindowedPlace();
        updateFrameSize();
        return;
    }
    if (!fullscreen && fullscreen_) restoreWindowedPlace();
    fullscreen_ = fullscreen;
    updateFrameSize();
}

void WindowPlatform::coverDisplay() {
    SDL_GetWindowPosition(window_, &windowedPlace_.x, &windowedPlace_.y);
    SDL_GetWindowSize(window_, &windowedPlace_.w, &windowedPlace_.h);
    // Without a window manager the full-screen request changes only the size SDL reports, not the
    // window: it is moved over the whole display first, so the picture and the window agree.
    SDL_Rect bounds;
    const int display = SDL_GetWindowDisplayIndex(window_);
    // The windowed place is stored by now, so setFullscreen can still make its request and later
    // return to that place even if the display's bounds are unknown.
    if (display < 0 || SDL_GetDisplayBounds(display, &bounds) != 0) return;
    SDL_SetWindowPosition(window_, bounds.x, bounds.y);
    SDL_SetWindowSize(window_, bounds.w, bounds.h);
}

void WindowPlatform::restoreWindowedPlace() {
    // A width or height of 0 means coverDisplay has not stored a place yet.
    if (windowedPlace_.w <= 0 || windowedPlace_.h <= 0) return;
    SDL_SetWindowSize(window_, windowedPlace_.w, windowedPlace_.h);
    SDL_SetWindowPosition(window_, windowedPlace_.x, windowedPlace_.y);
}

void WindowPlatform::openGamepad(int deviceIndex) {
    if (gamepad_ || !SDL_IsGameController(deviceIndex)) return;
    gamepad_ = SDL_GameControllerOpen(deviceIndex);
    if (!gamepad_) return;
    // A device index shifts as devices come and go, while the instance id stays with this gamepad;
    // the later button, axis and removal events are matched against it.
    gamepadInstance_ = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(gamepad_));
    getInput().setGamepadConnected(true);
}

void WindowPlatform::closeGamepad() {
    if (!gamepad_) return;
    SDL_GameControllerClose(gamepad_);
    gamepad_ = nullptr;
    gamepadInstance_ = -1;
    // A trigger held while the gamepad is unplugged never reports its release. With its flag left
    // set, the first pull on the next gamepad would be taken for one already reported.
    leftTriggerDown_ = rightTriggerDown_ = false;
    getInput().setGamepadConnected(false);
}

void WindowPlatform::handleEvent(const SDL_Event& event) {
    InputMapper& input = getInput();
    switch (event.type) {
        case SDL_QUIT: quit(); break;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_SIZE_CHANGED: updateFrameSize(); break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN: enterBackground(); break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                case SDL_WINDOWEVENT_RESTORED:
                    // Focus can be reported while the window is still minimised, and that does not
                    // count as a return.
                    if (!(SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED)) returnToForeground();
                    break;
                default: break;
            }
            break;
        case SDL_KEYDOWN: {
            const Key key = keyForKeycode(event.key.keysym.sym);
            // Repeats are split off before the F11 test, so holding F11 switches full screen once
            // instead of flipping it back and forth.
            if (event.key.repeat) {
                input.keyRepeated(key);
                break;
            }
            if (key == Key::F11) {
                setFullscreen(!fullscreen_);
            } else if (key != Key::Unknown) {
                input.keyDown(key);
            }
            break;
        }
        case SDL_KEYUP: {
            const Key key = keyForKeycode(event.key.keysym.sym);
            // F11 was never passed on as a key press, so its release is held back too.
            if (key != Key::Unknown && key != Key::F11) input.keyUp(key);
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.button == SDL_BUTTON_LEFT) input.mouseDown(toPoints(event.button.x, event.button.y));
            break;
        case SDL_MOUSEMOTION:
            // Motion without the left button is hovering, which has no touch to move.
            if (event.motion.state & SDL_BUTTON_LMASK) input.mouseMoved(toPoints(event.motion.x, event.motion.y));
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.button == SDL_BUTTON_LEFT) input.mouseUp(toPoints(event.button.x, event.button.y));
            break;
        // In the added event, which is a device index; in the removal, button and axis events it
        // is an instance id.
        case SDL_CONTROLLERDEVICEADDED: openGamepad(event.cdevice.which); break;
        case SDL_JOYDEVICEADDED:
            // A controller gets its own added event; a stick SDL has no mapping for only says so here.
            if (!SDL_IsGameController(event.jdevice.which)) {
                const char* name = SDL_JoystickNameForIndex(event.jdevice.which);
                log("WindowPlatform: \"%s\" is not in SDL's controller database; give its mapping in "
                    "SDL_GAMECONTROLLERCONFIG or SDL_GAMECONTROLLERCONFIG_FILE to play with it",
                    name ? name : "a joystick");
            }
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            if (event.cdevice.which == gamepadInstance_) closeGamepad();
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            GamepadButton button;
            if (gamepad_ && event.cbutton.which == gamepadInstance_ && gamepadButtonFor(event.cbutton.button, button)) {
                input.gamepadButton(button, event.type == SDL_CONTROLLERBUTTONDOWN);
            }
            break;
        }
        case SDL_CONTROLLERAXISMOTION: {
            if (event.caxis.which != gamepadInstance_ || !gamepad_) break;
            const int value = event.caxis.value;
            if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX || event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) {
                // An event carries one axis, so both are read afresh to give the mapper a whole
                // stick position. SDL's y grows downwards, and the raw minimum of -32768 comes out
                // slightly below -1.
                const float x = SDL_GameControllerGetAxis(gamepad_, SDL_CONTROLLER_AXIS_LEFTX) / 32767.0f;
                const float y = SDL_GameControllerGetAxis(gamepad_, SDL_CONTROLLER_AXIS_LEFTY) / 32767.0f;
                input.gamepadStick(x, y);
            } else if (event.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT ||
                       event.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT) {
                const bool left = event.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT;
                bool& down = left ? leftTriggerDown_ : rightTriggerDown_;
                const GamepadButton button = left ? GamepadButton::LeftTrigger : GamepadButton::RightTrigger;
                // The flag turns a stream of axis values into one press and one release: 17000
                // presses, 12000 then changes nothing, and 7000 releases.
                if (!down && value > kTriggerPress) {
                    down = true;
                    input.gamepadButton(button, true);
                } else if (down && value < kTriggerRelease) {
                    down = false;
                    input.gamepadButton(button, false);
                }
            }
            break;
        }
        default: break;
    }
}

unsigned WindowPlatform::run() {
    if (!window_) return 0;
    clearQuit();
    Director* director = Director::getInstance();
    unsigned frames = 0;
    double last = seconds();
    while (!quitRequested() && (options_.maxFrames == 0 || frames < options_.maxFrames)) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) handleEvent(event);
        // A quit found among the events ends the loop before another frame is drawn.
        if (quitRequested()) break;
        // A pass without drawing does not count towards maxFrames, so a stopped director keeps run
        // going until it animates again or a quit arrives.
        if (!director->isAnimating()) {
            // Nothing to draw: sleep until something happens, and do not count the pause as frame time.
            if (SDL_WaitEventTimeout(&event, 100)) handleEvent(event);
            last = seconds();
            continue;
        }
        const double frameStart = seconds();
        float dt = options_.fixedFrameSeconds > 0 ? options_.fixedFrameSeconds : static_cast<float>(frameStart - last);
        // Two readings of the counter can be equal; the frame then advances by the director's
        // interval instead of by nothing.
        if (!(dt > 0)) dt = static_cast<float>(director->getAnimationInterval());
        last = frameStart;
        // Input is delivered before drawScene so that the frame about to be drawn already responds
        // to it.
        getInput().deliverAccelerometer(frameStart - startTime_);
        getInput().deliverHeldTouches();
        getInput().updateFocus();
        director->drawScene(dt);
        // Comes before the swap because the back buffer's content is undefined afterwards, and a
        // screenshot taken in the callback reads that buffer.
        frameDone(++frames);
        SDL_GL_SwapWindow(window_);
        if (!options_.uncapped) {
            // vsync paces frames at the display's rate; a longer frame interval waits out the rest.
            const double remaining = director->getAnimationInterval() - (seconds() - frameStart);
            // SDL_Delay may sleep longer than asked, so the wait stops about 1 ms short and
            // remainders up to 2 ms are not slept at all. With an interval of 1/30 s and 10 ms
            // used, 23.3 ms remain and the delay is 22 ms.
            if (remaining > 0.002) SDL_Delay(static_cast<Uint32>((remaining - 0.001) * 1000));
        }
    }
    return frames;
}

bool WindowPlatform::saveScreenshot(const std::string& path) {
    if (!window_ || !view_) return Platform::saveScreenshot(path);
    const Size pixels = view_->getFrameSize();
    return PixelBuffer::readFramebuffer(static_cast<int>(pixels.width), static_cast<int>(pixels.height)).writePng(path);
}

}  // namespace engine
