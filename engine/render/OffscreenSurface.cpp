/*
 * Sets up EGL without a window and gives the context a framebuffer object to draw into, since
 * there is no default framebuffer. `create` goes from display to configuration to `createContext`,
 * which ends in `createFramebuffer`. The size, display and configuration outlive the context, so
 * `recreateContext` can build an equal one from them. Wherever a context is made or destroyed, the
 * shared GLStateCache is invalidated, because what it remembers belongs to the old context.
 */
#include "engine/render/OffscreenSurface.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <cstring>

#include "engine/base/Log.h"
#include "engine/render/GLStateCache.h"

#if defined(__SANITIZE_ADDRESS__)
#define WINTROVALE_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// The test is nested because a preprocessor without `__has_feature` could not parse the call in a
// joined condition.
#define WINTROVALE_ASAN 1
#endif
#endif

namespace engine {
namespace {

EGLDisplay surfacelessDisplay() {
    // Querying with no display returns the client extensions, or null where EGL does not support
    // such a query. The check comes before the function lookup because eglGetProcAddress may
    // return a pointer even for a function that is not supported.
    const char* extensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (!extensions || !std::strstr(extensions, "EGL_MESA_platform_surfaceless")) {
        log("OffscreenSurface: EGL has no surfaceless platform (EGL_MESA_platform_surfaceless)");
        return EGL_NO_DISPLAY;
    }
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay) {
        log("OffscreenSurface: EGL lacks eglGetPlatformDisplayEXT");
        return EGL_NO_DISPLAY;
    }
    return getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
}

}  // namespace

std::unique_ptr<OffscreenSurface> OffscreenSurface::create(int width, int height) {
    if (width <= 0 || height <= 0) {
        log("OffscreenSurface: %d x %d pixels is no size to draw into", width, height);
        return nullptr;
    }
    auto surface = std::make_unique<OffscreenSurface>();
    EGLDisplay display = surfacelessDisplay();
    if (display == EGL_NO_DISPLAY) return nullptr;
    if (!eglInitialize(display, nullptr, nullptr)) {
        log("OffscreenSurface: eglInitialize failed (0x%04x)", eglGetError());
        return nullptr;
    }
    // Stored once initialisation has succeeded, so the destructor does not terminate a display
    // that was never initialised. From here an early return lets the unique_ptr clean up whatever
    // has been made.
    surface->display_ = display;
    // clang-format off
    const EGLint configAttributes[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT, EGL_SURFACE_TYPE, EGL_PBUFFER_BIT,
                                       EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8,
                                       EGL_NONE};
    // clang-format on
    EGLConfig config = nullptr;
    EGLint count = 0;
    // EGL can report success with no match, hence the test of `count`. The pbuffer bit is asked
    // for explicitly because EGL_SURFACE_TYPE otherwise defaults to window support, which has no
    // place on a platform without windows.
    if (!eglChooseConfig(display, configAttributes, &config, 1, &count) || count < 1) {
        log("OffscreenSurface: no EGL configuration for OpenGL ES 2.0");
        return nullptr;
    }
    surface->config_ = config;
    surface->width_ = width;
    surface->height_ = height;
    if (!surface->createContext()) return nullptr;
    return surface;
}

bool OffscreenSurface::createContext() {
    if (!eglBindAPI(EGL_OPENGL_ES_API)) {
        log("OffscreenSurface: EGL cannot bind the OpenGL ES API");
        return false;
    }
    const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    context_ = eglCreateContext(display_, static_cast<EGLConfig>(config_), EGL_NO_CONTEXT, contextAttributes);
    if (context_ == EGL_NO_CONTEXT) {
        // `destroyContext` and `makeCurrent` test for null to learn whether there is a context.
        context_ = nullptr;
        log("OffscreenSurface: no OpenGL ES 2.0 context (0x%04x)", eglGetError());
        return false;
    }
    // Needs a driver that accepts a context with no surface. On failure `context_` stays set, so
    // `destroyContext` still destroys it.
    if (!eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, static_cast<EGLContext>(context_))) {
        log("OffscreenSurface: the context cannot be made current without a surface (0x%04x)", eglGetError());
        return false;
    }
    // The new context starts with GL's default state; stale entries would suppress calls it needs.
    GLStateCache::getInstance().invalidate();
    return createFramebuffer();
}

// Needs the context current and `width_` and `height_` set. Earlier names must already be deleted,
// because the members are overwritten. On success the framebuffer stays bound with the viewport
// covering it, ready for drawing.
bool OffscreenSurface::createFramebuffer() {
    GLuint names[2] = {0, 0};
    glGenRenderbuffers(2, names);
    colorBuffer_ = names[0];
    depthBuffer_ = names[1];
    glBindRenderbuffer(GL_RENDERBUFFER, colorBuffer_);
    // Eight bits per channel comes from an extension; core ES 2.0 promises just 16-bit colour
    // formats for renderbuffers.
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8_OES, width_, height_);
    glBindRenderbuffer(GL_RENDERBUFFER, depthBuffer_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, width_, height_);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    framebuffer_ = framebuffer;
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colorBuffer_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthBuffer_);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        log("OffscreenSurface: the %d x %d framebuffer is incomplete (0x%04x)", width_, height_, status);
        deleteFramebuffer();
        return false;
    }
    glViewport(0, 0, width_, height_);
    checkGLError("OffscreenSurface::createFramebuffer");
    return true;
}

// Works on whichever context is current. It also clears up a half-built framebuffer, and zeroing
// the names makes a second call delete nothing.
void OffscreenSurface::deleteFramebuffer() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (framebuffer_) {
        const GLuint framebuffer = framebuffer_;
        glDeleteFramebuffers(1, &framebuffer);
    }
    if (colorBuffer_ || depthBuffer_) {
        const GLuint names[2] = {colorBuffer_, depthBuffer_};
        glDeleteRenderbuffers(2, names);
    }
    framebuffer_ = colorBuffer_ = depthBuffer_ = 0;
}

void OffscreenSurface::destroyContext() {
    if (!context_) return;
    deleteFramebuffer();
    // EGL puts off destroying a context that is still current, so it is released first.
    eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(display_, static_cast<EGLContext>(context_));
    context_ = nullptr;
    GLStateCache::getInstance().invalidate();
}

OffscreenSurface::~OffscreenSurface() {
    destroyContext();
#ifndef WINTROVALE_ASAN
    // Under AddressSanitizer eglTerminate unloads the driver and the leak checker then reports its
    // allocations in a module it can no longer name; the process ends soon enough.
    if (display_) eglTerminate(display_);
#endif
}

bool OffscreenSurface::makeCurrent() {
    if (!context_) return false;
    if (!eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, static_cast<EGLContext>(context_))) {
        log("OffscreenSurface: eglMakeCurrent failed (0x%04x)", eglGetError());
        return false;
    }
    // The framebuffer binding is part of the context's state and may have been changed by other
    // drawing since.
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    return true;
}

bool OffscreenSurface::resize(int width, int height) {
    if (width <= 0 || height <= 0) {
        log("OffscreenSurface: %d x %d pixels is no size to draw into", width, height);
        return false;
    }
    if (width == width_ && height == height_) return true;
    // GL deletes and creates names in the current context, so this surface's context must be
    // current before its framebuffer is replaced.
    if (!makeCurrent()) return false;
    deleteFramebuffer();
    width_ = width;
    height_ = height;
    return createFramebuffer();
}

bool OffscreenSurface::recreateContext() {
    destroyContext();
    return createContext();
}

}  // namespace engine
