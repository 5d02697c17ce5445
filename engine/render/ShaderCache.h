#pragma once

#include <string>
#include <unordered_map>

namespace engine {

class GLProgram;

/// Textured quads: texture colour times vertex colour.
inline constexpr const char* kShaderPositionTextureColor = "ShaderPositionTextureColor";
/// Untextured quads: the vertex colour.
inline constexpr const char* kShaderPositionColor = "ShaderPositionColor";
/// Raw strips and lines: the vertex colour premultiplied by its alpha, drawn only where the
/// interpolated texture coordinate is no longer than 1.
inline constexpr const char* kShaderPositionLengthTextureColor = "ShaderPositionLengthTextureColor";

/// GL programs by name. The built-in programs exist once `loadDefaultPrograms` ran with a GL
/// context current (the renderer does this); programs are relinked after a new context.
class ShaderCache {
public:
    static ShaderCache* getInstance();

    /// Compiles the built-in programs that are missing or not linked; false if one fails (logged).
    bool loadDefaultPrograms();
    /// Retains `program` under `key`, replacing what was there.
    void addProgram(GLProgram* program, const std::string& key);
    /// The program registered under `key`, or null.
    GLProgram* programForKey(const std::string& key) const;
    /// Forgets every GL name (the old context is gone) and links every program in the current one.
    void reloadAfterNewContext();
    /// Releases every program (their GL names are deleted if a context is current).
    void purge();

private:
    std::unordered_map<std::string, GLProgram*> programs_;
};

}  // namespace engine
