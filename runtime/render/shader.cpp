// Shader compiling and linking with the flavour's prefix.
#include "runtime/render/shader.h"

#include <vector>

#include "runtime/render/gl.h"

namespace runtime {

// Builds GL programs from one shader source for both flavours. build() puts the prefix in front of
// each stage, compiles both through compile(), links them and only then replaces the program held
// in id_. use() and uniform() work on that id, so they belong after a successful build().
std::string shaderPrefix(GlFlavour flavour) {
    // GLSL ES gives fragment shaders no default float precision and sampler2DShadow none at all,
    // so they are declared here for every source.
    if (flavour == GlFlavour::Es)
        return "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision mediump sampler2DShadow;\n";
    return "#version 330 core\n";
}

namespace {

GLuint compile(GLenum kind, const std::string& source, std::string& error) {
    GLuint s = glCreateShader(kind);
    const char* text = source.c_str();
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
        // At least one zeroed char, so data() is a valid empty string when GL has no log.
        std::vector<char> log(static_cast<size_t>(len > 0 ? len : 1));
        glGetShaderInfoLog(s, len, nullptr, log.data());
        error = std::string(kind == GL_VERTEX_SHADER ? "vertex shader: " : "fragment shader: ") + log.data();
        glDeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

ShaderProgram::~ShaderProgram() {
    if (id_) glDeleteProgram(id_);
}

// A failure at any stage leaves the previous program in place and still usable.
bool ShaderProgram::build(GlFlavour flavour, const char* vertex, const char* fragment, std::string& error) {
    std::string prefix = shaderPrefix(flavour);
    GLuint vs = compile(GL_VERTEX_SHADER, prefix + vertex, error);
    if (!vs) return false;
    GLuint fs = compile(GL_FRAGMENT_SHADER, prefix + fragment, error);
    if (!fs) {
        glDeleteShader(vs);
        return false;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // GL only marks attached shaders for deletion; they go with the program, so this is right for
    // both link results.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetProgramiv(p, GL_INFO_LOG_LENGTH, &len);
        std::vector<char> log(static_cast<size_t>(len > 0 ? len : 1));
        glGetProgramInfoLog(p, len, nullptr, log.data());
        error = std::string("link: ") + log.data();
        glDeleteProgram(p);
        return false;
    }
    if (id_) glDeleteProgram(id_);
    id_ = p;
    return true;
}

void ShaderProgram::use() const { glUseProgram(id_); }

// GL returns -1 for a name that is absent or optimised away, and setting a uniform at -1 is
// silently ignored.
int ShaderProgram::uniform(const char* name) const { return glGetUniformLocation(id_, name); }

}  // namespace runtime
