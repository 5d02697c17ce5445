#pragma once

#include <string>

#include "engine/base/Ref.h"

namespace engine {

class Renderer;
struct Mat4;

/// Attribute locations every program of the engine binds, so that raw vertex buffers can point at
/// them by number.
constexpr unsigned kVertexAttribPosition = 0;
constexpr unsigned kVertexAttribColor = 1;
constexpr unsigned kVertexAttribTexCoord = 2;

/// A linked vertex and fragment shader pair. The sources are kept, so the program can be linked
/// again in a new GL context. Attributes: "a_position", "a_color", "a_texCoord"; uniforms:
/// "u_MVPMatrix" and, in textured programs, the sampler "u_texture" (unit 0).
class GLProgram : public Ref {
public:
    static GLProgram* createWithSources(const std::string& vertexSource, const std::string& fragmentSource,
                                        const std::string& nameForLog);
    bool init(const std::string& vertexSource, const std::string& fragmentSource, const std::string& nameForLog);
    ~GLProgram() override;

    /// Compiles and links in the current GL context; false, with a log line, if the driver refuses.
    bool link();
    /// Forgets the GL name without deleting it (its context is gone).
    void dropGLName();
    unsigned getProgram() const { return program_; }
    bool isLinked() const { return program_ != 0; }

    /// Makes this the current program.
    void use();
    /// Loads the model-view-projection of what `renderer` is drawing now.
    void setUniformsForBuiltins(const Renderer& renderer);
    void setUniformMVP(const Mat4& mvp);
    /// -1 when the program has no such uniform.
    int getUniformLocation(const char* name) const;

private:
    std::string vertexSource_;
    std::string fragmentSource_;
    std::string name_;
    unsigned program_ = 0;
    int mvpLocation_ = -1;
};

}  // namespace engine
