/*
 * Builds a framebuffer from a colour texture and a depth renderbuffer, and takes it apart again.
 * `resize` starts with `release`, which ends in `forget`, so a rebuild begins with no names held.
 * The size is recorded last, so a failed build leaves an empty target and the next `resize` tries
 * again.
 */
#include "engine/render/RenderTarget.h"

#include <GLES2/gl2.h>

#include "engine/base/Log.h"
#include "engine/render/GLStateCache.h"

namespace engine {

bool RenderTarget::resize(int width, int height) {
    if (width <= 0 || height <= 0) {
        log("RenderTarget: %d x %d pixels is no size to draw into", width, height);
        return false;
    }
    if (framebuffer_ && width == width_ && height == height_) return true;
    // Done before the binding is read: if the old framebuffer was bound, deleting it resets the
    // binding to 0, and `previous` does not hold a deleted name.
    release();

    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    GLStateCache& state = GLStateCache::getInstance();
    GLuint texture = 0;
    glGenTextures(1, &texture);
    texture_ = texture;
    // Bound through the cache so that its record matches GL; the texture stays bound on return.
    state.bindTexture2D(texture_);
    // The picture is drawn back pixel for pixel; nearest keeps it exact, and ES 2.0 samples a
    // texture of any size only when it clamps and has no mipmaps.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Null reserves storage without filling it, so the contents are undefined until something is
    // drawn or cleared.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);

    GLuint depth = 0;
    glGenRenderbuffers(1, &depth);
    depthBuffer_ = depth;
    glBindRenderbuffer(GL_RENDERBUFFER, depthBuffer_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);

    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    framebuffer_ = framebuffer;
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthBuffer_);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    // The status is read while the new framebuffer is bound. The caller's binding is then restored
    // before the result is tested, so success and failure both leave it as it was.
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        log("RenderTarget: the %d x %d framebuffer is incomplete (0x%04x)", width, height, status);
        release();
        return false;
    }
    width_ = width;
    height_ = height;
    checkGLError("RenderTarget::resize");
    return true;
}

void RenderTarget::release() {
    if (framebuffer_) {
        const GLuint framebuffer = framebuffer_;
        glDeleteFramebuffers(1, &framebuffer);
    }
    if (depthBuffer_) {
        const GLuint depth = depthBuffer_;
        glDeleteRenderbuffers(1, &depth);
    }
    // Goes through the cache so that a reused texture name is not taken for one already bound; a
    // name of 0 is ignored there.
    GLStateCache::getInstance().deleteTexture(texture_);
    forget();
}

void RenderTarget::forget() {
    framebuffer_ = texture_ = depthBuffer_ = 0;
    width_ = height_ = 0;
}

}  // namespace engine
