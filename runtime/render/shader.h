// GLSL programs from one source kept GLES 3.0-compatible: the version line and precision
// prefix are chosen at load ("#version 330 core" on desktop GL, "#version 300 es" with
// precision lines on GLES). Compile and link errors carry GL's log. Needs the GL context.
// Depends on OpenGL only.
#pragma once

#include <string>

namespace runtime {

enum class GlFlavour { Desktop, Es };

// The prefix put before every shader source of that flavour.
std::string shaderPrefix(GlFlavour flavour);

class ShaderProgram {
public:
    ShaderProgram() = default;
    ~ShaderProgram();
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    // Compiles and links; false with `error` holding GL's log.
    bool build(GlFlavour flavour, const char* vertex, const char* fragment, std::string& error);
    void use() const;
    int uniform(const char* name) const;
    unsigned id() const { return id_; }

private:
    unsigned id_ = 0;
};

}  // namespace runtime
