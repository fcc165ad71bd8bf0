#pragma once
// Shader programs for the OpenGL passes: one version line and one fog rule for all of them.

#include <epoxy/gl.h>

#include <initializer_list>

namespace engine {

// float FogVisible(float distance): how much of a point this far from the eye the fog leaves
// (1 clear, 0 gone), from `uniform vec4 uFog` = mode (0 off, 1 linear, 2 exp, 3 exp2), start,
// end, density. Put it before a vertex body that uses it.
extern const char* const kGlslFog;

// Compiles each stage from its parts after the shared version line and links them; logs the
// driver's message naming `what` and returns 0 when a stage does not compile or link.
GLuint LinkProgram(std::initializer_list<const char*> vertexParts,
                   std::initializer_list<const char*> fragmentParts, const char* what);

}  // namespace engine
