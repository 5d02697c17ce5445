#pragma once

namespace engine {

/// The GL state that every draw sets, cached so that repeated settings cost no GL call. Main (GL)
/// thread only. Code that changes these states behind the cache's back calls `invalidate`.
class GLStateCache {
public:
    static GLStateCache& getInstance();

    void useProgram(unsigned program);
    void bindTexture2D(unsigned texture);
    /// Deletes a texture name and forgets it if it is bound.
    void deleteTexture(unsigned texture);
    /// Sets the blend function; (GL_ONE, GL_ZERO) turns blending off, anything else on.
    void blendFunc(unsigned src, unsigned dst);
    void setDepthTest(bool on);
    bool isDepthTestEnabled() const { return depthTest_ == 1; }

    /// Forgets everything (a new GL context, or raw GL code that changed these states).
    void invalidate();

private:
    unsigned program_ = 0;
    unsigned texture_ = 0;
    unsigned blendSrc_ = 0;
    unsigned blendDst_ = 0;
    bool blendKnown_ = false;
    int depthTest_ = -1;  // -1: unknown
    bool programKnown_ = false;
    bool textureKnown_ = false;
};

/// Logs one line for every pending GL error, naming `where`. Does nothing in release builds.
void checkGLError(const char* where);

}  // namespace engine
