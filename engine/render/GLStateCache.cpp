/*
 * Passes GL state changes on when they differ from the last value set, and drops the rest. A
 * remembered value counts while its known flag is set (for the depth test, while it is not -1), so
 * the first request after `invalidate` reaches GL. One instance serves all callers, so it
 * describes a single context at a time.
 */
#include "engine/render/GLStateCache.h"

#include <GLES2/gl2.h>

#include "engine/base/Log.h"

namespace engine {

GLStateCache& GLStateCache::getInstance() {
    static GLStateCache instance;
    return instance;
}

void GLStateCache::useProgram(unsigned program) {
    if (programKnown_ && program_ == program) return;
    glUseProgram(program);
    program_ = program;
    programKnown_ = true;
}

void GLStateCache::bindTexture2D(unsigned texture) {
    if (textureKnown_ && texture_ == texture) return;
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    texture_ = texture;
    textureKnown_ = true;
}

void GLStateCache::deleteTexture(unsigned texture) {
    if (texture == 0) return;
    // GL may hand a deleted name out again; if it still counted as bound, binding the new texture
    // would be skipped.
    if (texture_ == texture) textureKnown_ = false;
    const GLuint name = texture;
    glDeleteTextures(1, &name);
}

void GLStateCache::blendFunc(unsigned src, unsigned dst) {
    if (blendKnown_ && src == blendSrc_ && dst == blendDst_) return;
    // With these factors the result is the source itself, so blending can be off. The pair is
    // still remembered, so a different pair later enables blending again.
    if (src == GL_ONE && dst == GL_ZERO) {
        glDisable(GL_BLEND);
    } else {
        glEnable(GL_BLEND);
        glBlendFunc(src, dst);
    }
    blendSrc_ = src;
    blendDst_ = dst;
    blendKnown_ = true;
}

void GLStateCache::setDepthTest(bool on) {
    if (depthTest_ == (on ? 1 : 0)) return;
    if (on) {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
    } else {
        glDisable(GL_DEPTH_TEST);
    }
    depthTest_ = on ? 1 : 0;
}

void GLStateCache::invalidate() {
    programKnown_ = false;
    textureKnown_ = false;
    blendKnown_ = false;
    depthTest_ = -1;
}

void checkGLError(const char* where) {
#ifndef NDEBUG
    // A lost context can leave errors that never clear; stop after a handful.
    for (int i = 0; i < 8; ++i) {
        const GLenum error = glGetError();
        if (error == GL_NO_ERROR) return;
        log("GL: error 0x%04x after %s", error, where);
    }
#else
    (void)where;
#endif
}

}  // namespace engine
