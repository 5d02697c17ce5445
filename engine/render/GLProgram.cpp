/*
 * Builds GL programs from shader sources and loads their uniforms. The sources are stored first
 * and linking works from those copies alone, so it can be repeated at a later time. The program is
 * made current through GLStateCache, the same cache the renderer uses, which keeps its record of
 * the current program in step.
 */
#include "engine/render/GLProgram.h"

#include <GLES2/gl2.h>

#include <vector>

#include "engine/base/Log.h"
#include "engine/render/GLStateCache.h"
#include "engine/render/Mat4.h"
#include "engine/render/Renderer.h"

namespace engine {
namespace {

std::string infoLog(GLuint object, bool isProgram) {
    GLint length = 0;
    if (isProgram) {
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    } else {
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    }
    // The length counts the closing null, so 1 means an empty log just as 0 does.
    if (length <= 1) return "no driver message";
    std::vector<char> text(static_cast<size_t>(length));
    if (isProgram) {
        glGetProgramInfoLog(object, length, nullptr, text.data());
    } else {
        glGetShaderInfoLog(object, length, nullptr, text.data());
    }
    std::string message(text.data());
    // Line breaks become spaces, which keeps a driver message of several lines on one log line.
    for (char& c : message) {
        if (c == '\n' || c == '\r') c = ' ';
    }
    return message;
}

// Returns 0 on failure, with the shader object already deleted; otherwise the caller must delete
// the result.
GLuint compile(GLenum type, const std::string& source, const std::string& name) {
    const GLuint shader = glCreateShader(type);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        log("GLProgram: %s shader of \"%s\" does not compile: %s", type == GL_VERTEX_SHADER ? "vertex" : "fragment",
            name.c_str(), infoLog(shader, false).c_str());
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

GLProgram* GLProgram::createWithSources(const std::string& vertexSource, const std::string& fragmentSource,
                                        const std::string& nameForLog) {
    return createAutoreleased<GLProgram>(vertexSource, fragmentSource, nameForLog);
}

bool GLProgram::init(const std::string& vertexSource, const std::string& fragmentSource,
                     const std::string& nameForLog) {
    vertexSource_ = vertexSource;
    fragmentSource_ = fragmentSource;
    name_ = nameForLog;
    return link();
}

GLProgram::~GLProgram() {
    if (program_) glDeleteProgram(program_);
}

bool GLProgram::link() {
    if (program_) glDeleteProgram(program_);
    program_ = 0;
    mvpLocation_ = -1;
    const GLuint vertex = compile(GL_VERTEX_SHADER, vertexSource_, name_);
    const GLuint fragment = compile(GL_FRAGMENT_SHADER, fragmentSource_, name_);
    // Both shaders are compiled before this test, so errors in both reach the log in one run. The
    // one that did compile still has to be deleted.
    if (!vertex || !fragment) {
        if (vertex) glDeleteShader(vertex);
        if (fragment) glDeleteShader(fragment);
        return false;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    // Attribute locations take effect at the next link, so they must be bound before
    // glLinkProgram.
    glBindAttribLocation(program, kVertexAttribPosition, "a_position");
    glBindAttribLocation(program, kVertexAttribColor, "a_color");
    glBindAttribLocation(program, kVertexAttribTexCoord, "a_texCoord");
    glLinkProgram(program);
    // The program keeps what it needs; the shader objects can go now.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        log("GLProgram: \"%s\" does not link: %s", name_.c_str(), infoLog(program, true).c_str());
        glDeleteProgram(program);
        return false;
    }
    // Stored only after a successful link: a failed one leaves 0, and isLinked() stays false.
    program_ = program;
    mvpLocation_ = glGetUniformLocation(program, "u_MVPMatrix");
    const GLint sampler = glGetUniformLocation(program, "u_texture");
    // glUniform1i writes to the current program, hence the switch first. The location is -1 when
    // the program has no active "u_texture".
    if (sampler >= 0) {
        GLStateCache::getInstance().useProgram(program);
        glUniform1i(sampler, 0);
    }
    checkGLError("GLProgram::link");
    return true;
}

// Call this before link() once the context is lost; otherwise link() would delete the old number,
// which may name another program in the new context.
void GLProgram::dropGLName() {
    program_ = 0;
    mvpLocation_ = -1;
}

void GLProgram::use() { GLStateCache::getInstance().useProgram(program_); }

void GLProgram::setUniformsForBuiltins(const Renderer& renderer) { setUniformMVP(renderer.getModelViewProjection()); }

void GLProgram::setUniformMVP(const Mat4& mvp) {
    // Negative while unlinked or when the shaders do not use the matrix; the current program then
    // stays as it was.
    if (mvpLocation_ < 0) return;
    use();
    glUniformMatrix4fv(mvpLocation_, 1, GL_FALSE, mvp.m);
}

int GLProgram::getUniformLocation(const char* name) const {
    return program_ ? glGetUniformLocation(program_, name) : -1;
}

}  // namespace engine
