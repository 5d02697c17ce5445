/*
 * Keeps GL programs in a map by key and holds the GLSL sources of the built-in ones.
 * loadDefaultPrograms looks up each built-in, links it again if needed or creates it, and passes
 * new ones to addProgram, which holds one reference per entry until the entry is replaced or purge
 * runs. After a context change, reloadAfterNewContext relinks the same objects, so pointers from
 * programForKey stay valid.
 */
#include "engine/render/ShaderCache.h"

#include "engine/base/Log.h"
#include "engine/render/GLProgram.h"

namespace engine {
namespace {

const char* const kVertexTextureColor = R"(
attribute vec4 a_position;
attribute vec4 a_color;
attribute vec2 a_texCoord;
uniform mat4 u_MVPMatrix;
varying lowp vec4 v_color;
varying mediump vec2 v_texCoord;
void main() {
    gl_Position = u_MVPMatrix * a_position;
    v_color = a_color;
    v_texCoord = a_texCoord;
}
)";

// With a premultiplied texel and vertex colour the product is premultiplied too: (0.5, 0.5, 0.5,
// 0.5) times an opaque red texel (1, 0, 0, 1) gives (0.5, 0, 0, 0.5).
const char* const kFragmentTextureColor = R"(
precision mediump float;
varying lowp vec4 v_color;
varying mediump vec2 v_texCoord;
uniform sampler2D u_texture;
void main() {
    gl_FragColor = v_color * texture2D(u_texture, v_texCoord);
}
)";

const char* const kVertexColor = R"(
attribute vec4 a_position;
attribute vec4 a_color;
uniform mat4 u_MVPMatrix;
varying lowp vec4 v_color;
void main() {
    gl_Position = u_MVPMatrix * a_position;
    v_color = a_color;
}
)";

const char* const kFragmentColor = R"(
precision mediump float;
varying lowp vec4 v_color;
void main() {
    gl_FragColor = v_color;
}
)";

// Premultiplying here lets the raw draw nodes keep straight colours and still blend with
// (GL_ONE, GL_ONE_MINUS_SRC_ALPHA) like every textured quad.
const char* const kVertexLengthTextureColor = R"(
attribute vec4 a_position;
attribute vec4 a_color;
attribute vec2 a_texCoord;
uniform mat4 u_MVPMatrix;
varying lowp vec4 v_color;
varying mediump vec2 v_texCoord;
void main() {
    gl_Position = u_MVPMatrix * a_position;
    v_color = vec4(a_color.rgb * a_color.a, a_color.a);
    v_texCoord = a_texCoord;
}
)";

// The texture coordinate serves as a distance here, and no texture is sampled: (0.6, 0.6) has
// length 0.85 and is drawn, (0.8, 0.8) has 1.13 and is discarded.
const char* const kFragmentLengthTextureColor = R"(
precision mediump float;
varying lowp vec4 v_color;
varying mediump vec2 v_texCoord;
void main() {
    if (length(v_texCoord) > 1.0) discard;
    gl_FragColor = v_color;
}
)";

}  // namespace

// The instance is never deleted, so no destructor runs at exit and the programs stay retained
// until purge is called.
ShaderCache* ShaderCache::getInstance() {
    static ShaderCache* instance = new ShaderCache();
    return instance;
}

bool ShaderCache::loadDefaultPrograms() {
    struct Builtin {
        const char* key;
        const char* vertex;
        const char* fragment;
    };
    const Builtin builtins[] = {
        {kShaderPositionTextureColor, kVertexTextureColor, kFragmentTextureColor},
        {kShaderPositionColor, kVertexColor, kFragmentColor},
        {kShaderPositionLengthTextureColor, kVertexLengthTextureColor, kFragmentLengthTextureColor},
    };
    bool all = true;
    for (const Builtin& b : builtins) {
        GLProgram* existing = programForKey(b.key);
        if (existing) {
            // `all` stands last on purpose of order: placed first, one earlier failure would
            // short-circuit the test and leave this program unlinked.
            all = (existing->isLinked() || existing->link()) && all;
            continue;
        }
        GLProgram* program = GLProgram::createWithSources(b.vertex, b.fragment, b.key);
        // A failed program leaves its key absent, so the next call tries to create it again.
        if (!program) {
            all = false;
            continue;
        }
        addProgram(program, b.key);
    }
    return all;
}

void ShaderCache::addProgram(GLProgram* program, const std::string& key) {
    if (!program) {
        log("ShaderCache: no program given for \"%s\"", key.c_str());
        return;
    }
    // Retain comes before the release below: adding the program already held under this key could
    // otherwise drop its last reference.
    program->retain();
    auto it = programs_.find(key);
    if (it != programs_.end()) {
        it->second->release();
        it->second = program;
    } else {
        programs_.emplace(key, program);
    }
}

GLProgram* ShaderCache::programForKey(const std::string& key) const {
    auto it = programs_.find(key);
    return it == programs_.end() ? nullptr : it->second;
}

void ShaderCache::reloadAfterNewContext() {
    for (auto& entry : programs_) {
        entry.second->dropGLName();
        entry.second->link();
    }
}

void ShaderCache::purge() {
    for (auto& entry : programs_) entry.second->release();
    programs_.clear();
}

}  // namespace engine
