/*
 * Builds GL programs from pieces of shader source. LinkProgram sends both stages through Compile,
 * which puts kHeader in front, so the parts passed in must not carry a #version line. A failed
 * compile or link is logged, its GL objects are deleted and 0 comes back.
 */
#include "engine/render/gl_shader.h"

#include <string>
#include <vector>

#include "engine/core/log.h"

namespace engine {
namespace {

// Shader bodies stay inside what GLSL ES 3.00 accepts; only the version line differs on phones.
const char* kHeader = "#version 330 core\n";

// The null length array makes GL read each part up to its terminating NUL and join them in order.
GLuint Compile(GLenum type, std::initializer_list<const char*> parts, const char* what) {
    std::vector<const char*> all{kHeader};
    all.insert(all.end(), parts.begin(), parts.end());
    GLuint s = glCreateShader(type);
    glShaderSource(s, GLsizei(all.size()), all.data(), nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        Log::Error(std::string("shader ") + what + " did not compile: " + log);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

// Modes are compared at half steps because they travel as floats. Linear from 10 to 30 leaves (30
// - 15) / 20 = 0.75 at distance 15; the 1e-4 floor avoids dividing by zero when start equals end.
const char* const kGlslFog = R"(
uniform vec4 uFog;
float FogVisible(float d) {
    if (uFog.x > 2.5) {
        float x = uFog.w * d;
        return exp(-x * x);
    }
    if (uFog.x > 1.5) return exp(-uFog.w * d);
    if (uFog.x > 0.5) return clamp((uFog.z - d) / max(uFog.z - uFog.y, 1e-4), 0.0, 1.0);
    return 1.0;
}
)";

GLuint LinkProgram(std::initializer_list<const char*> vertexParts,
                   std::initializer_list<const char*> fragmentParts, const char* what) {
    // Both stages compile before either is checked, so one run logs the errors of both.
    GLuint v = Compile(GL_VERTEX_SHADER, vertexParts, what);
    GLuint f = Compile(GL_FRAGMENT_SHADER, fragmentParts, what);
    if (!v || !f) {
        if (v) glDeleteShader(v);
        if (f) glDeleteShader(f);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // Attached shaders are only flagged here; GL frees them along with the program.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        Log::Error(std::string("shader ") + what + " did not link: " + log);
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

}  // namespace engine
