/*
 * Draws round, soft-edged sprites as instanced quads, in at most two draw calls per camera. Init
 * builds the program, the corner buffer and the vertex layout; without a program Draw does
 * nothing. Draw uploads shadows and then glows into one instance buffer, and draws them in that
 * order with different blending. The vertex shader places each quad and fades it by fog, and the
 * fragment shader cuts out the disc.
 */
#include "engine/render/gl_soft_sprite_pass.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstddef>

#include "engine/render/gl_shader.h"

namespace engine {
namespace {

// Corners run from -1 to 1, so they are scaled by half the diameter: a diameter of 2 gives h = 1,
// and a facing sprite moves 0.5 towards the eye. Fog lowers alpha, not colour, which works for
// both blend modes since each multiplies the source by its alpha. FogVisible comes from kGlslFog,
// which must precede this text.
const char* kVertex = R"(
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 aCentre;  // xyz, diameter
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aFlat;
uniform mat4 uViewProjection;
uniform vec3 uRight;
uniform vec3 uUp;
uniform vec3 uCameraPosition;
out vec2 vUv;
out vec4 vColor;
void main() {
    float h = aCentre.w * 0.5;
    vec3 world;
    if (aFlat > 0.5) {
        world = aCentre.xyz + vec3(aCorner.x, 0.0, aCorner.y) * h;
    } else {
        // Pulled towards the eye by half its size, so a flame is not cut by its own nozzle.
        vec3 toEye = normalize(uCameraPosition - aCentre.xyz);
        world = aCentre.xyz + toEye * h * 0.5 + (uRight * aCorner.x + uUp * aCorner.y) * h;
    }
    float visible = FogVisible(length(world - uCameraPosition));
    vUv = aCorner;
    vColor = vec4(aColor.rgb, aColor.a * visible);
    gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

// r2 is the squared distance from the centre. With uCore 0.45, a reaches 1 at r2 = 0.45, about
// 0.67 of the radius; at r2 = 0.725 it is 0.5, and squaring leaves 0.25 of the alpha. uCore must
// stay below 1 or the division breaks down.
const char* kFragment = R"(
precision mediump float;
in vec2 vUv;
in vec4 vColor;
uniform float uCore;  // shadows: share of the disc at full strength; glows: 0, a soft peak
out vec4 fragColor;
void main() {
    float r2 = dot(vUv, vUv);
    if (r2 >= 1.0) discard;
    float a = clamp((1.0 - r2) / (1.0 - uCore), 0.0, 1.0);
    fragColor = vec4(vColor.rgb, vColor.a * a * a);
}
)";

}  // namespace

// capacity counts sprites, not bytes, and never shrinks.
struct GlSoftSpritePass::Gl {
    GLuint program = 0, vao = 0, corners = 0, instances = 0;
    size_t capacity = 0;
    GLint uViewProjection = -1, uRight = -1, uUp = -1, uCameraPosition = -1, uFog = -1, uCore = -1;
};

GlSoftSpritePass::GlSoftSpritePass() : gl_(std::make_unique<Gl>()) {}

// A zero program means Init never ran or stopped at linking, before any buffer was made. Otherwise
// the GL context must still be current here.
GlSoftSpritePass::~GlSoftSpritePass() {
    Gl& g = *gl_;
    if (!g.program) return;
    GLuint bufs[] = {g.corners, g.instances};
    glDeleteBuffers(2, bufs);
    glDeleteVertexArrays(1, &g.vao);
    glDeleteProgram(g.program);
}

bool GlSoftSpritePass::Init() {
    Gl& g = *gl_;
    g.program = LinkProgram({kGlslFog, kVertex}, {kFragment}, "soft sprites");
    if (!g.program) return false;
    g.uViewProjection = glGetUniformLocation(g.program, "uViewProjection");
    g.uRight = glGetUniformLocation(g.program, "uRight");
    g.uUp = glGetUniformLocation(g.program, "uUp");
    g.uCameraPosition = glGetUniformLocation(g.program, "uCameraPosition");
    g.uFog = glGetUniformLocation(g.program, "uFog");
    g.uCore = glGetUniformLocation(g.program, "uCore");

    // Two triangles, six corners, matching the vertex count in both draw calls.
    const float corners[] = {-1, -1, 1, -1, 1, 1, -1, -1, 1, 1, -1, 1};
    glGenVertexArrays(1, &g.vao);
    glBindVertexArray(g.vao);
    glGenBuffers(1, &g.corners);
    glBindBuffer(GL_ARRAY_BUFFER, g.corners);
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    glGenBuffers(1, &g.instances);
    glBindBuffer(GL_ARRAY_BUFFER, g.instances);
    glEnableVertexAttribArray(1);
    // Four floats are read from position onwards, so the diameter must directly follow it in
    // SoftSprite.
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(SoftSprite), (void*)offsetof(SoftSprite, position));
    // Divisor 1 steps this attribute once per sprite, while the corners still step per vertex.
    glVertexAttribDivisor(1, 1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(SoftSprite), (void*)offsetof(SoftSprite, color));
    glVertexAttribDivisor(2, 1);
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, sizeof(SoftSprite), (void*)offsetof(SoftSprite, flat));
    glVertexAttribDivisor(3, 1);
    glBindVertexArray(0);
    return glGetError() == GL_NO_ERROR;
}

int GlSoftSpritePass::Draw(const SceneFrame& scene, const RenderView& view) {
    Gl& g = *gl_;
    const SoftSpriteFrame& s = scene.sprites;
    if (!g.program || s.Count() == 0) return 0;
    const SceneLighting& l = scene.lighting;
    glUseProgram(g.program);
    Mat4 vp = view.projection * view.view;
    glUniformMatrix4fv(g.uViewProjection, 1, GL_FALSE, vp.m);
    // The view matrix's first two rows are the camera's right and up in the world.
    glUniform3f(g.uRight, view.view.At(0, 0), view.view.At(0, 1), view.view.At(0, 2));
    glUniform3f(g.uUp, view.view.At(1, 0), view.view.At(1, 1), view.view.At(1, 2));
    glUniform3f(g.uCameraPosition, view.position.x, view.position.y, view.position.z);
    // These numbers must match the thresholds in FogVisible; a fog mode that is neither Linear nor
    // Exponential falls through to 3.
    float mode = !l.fog ? 0.f : l.fogMode == FogMode::Linear ? 1.f : l.fogMode == FogMode::Exponential ? 2.f : 3.f;
    glUniform4f(g.uFog, mode, l.fogStart, l.fogEnd, l.fogDensity);

    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.instances);
    size_t total = s.Count();
    // Doubling keeps regrowth rare: from 100, a need of 120 gives 200, while 250 gives 250.
    if (total > g.capacity) g.capacity = std::max(total, g.capacity * 2);
    // Passing null gives the buffer fresh storage, so the driver need not wait for earlier draws
    // still reading the old contents.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(g.capacity * sizeof(SoftSprite)), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(s.shadows.size() * sizeof(SoftSprite)), s.shadows.data());
    glBufferSubData(GL_ARRAY_BUFFER, GLintptr(s.shadows.size() * sizeof(SoftSprite)),
                    GLsizeiptr(s.glows.size() * sizeof(SoftSprite)), s.glows.data());

    // A flat sprite shows opposite windings from above and below, so culling would hide it from
    // one side.
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    int calls = 0;
    if (!s.shadows.empty()) {
        glEnable(GL_POLYGON_OFFSET_FILL);
        // Pulls shadows slightly towards the viewer in depth, so they don't flicker against the
        // ground they lie on.
        glPolygonOffset(-2, -2);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glUniform1f(g.uCore, 0.45f);
        glDrawArraysInstanced(GL_TRIANGLES, 0, 6, GLsizei(s.shadows.size()));
        glDisable(GL_POLYGON_OFFSET_FILL);
        ++calls;
    }
    if (!s.glows.empty()) {
        // Moves the per-sprite attributes to start at a later sprite: after 3 shadows, glows begin
        // at 3 * sizeof(SoftSprite). The pointers capture the buffer bound to GL_ARRAY_BUFFER, so
        // the instance buffer must still be bound.
        auto point = [](size_t first) {
            size_t base = first * sizeof(SoftSprite);
            glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(SoftSprite), (void*)(base + offsetof(SoftSprite, position)));
            glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(SoftSprite), (void*)(base + offsetof(SoftSprite, color)));
            glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, sizeof(SoftSprite), (void*)(base + offsetof(SoftSprite, flat)));
        };
        point(s.shadows.size());
        // Adding light gives the same result in whatever order glows overlap, so they need no
        // sorting.
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        glUniform1f(g.uCore, 0);
        glDrawArraysInstanced(GL_TRIANGLES, 0, 6, GLsizei(s.glows.size()));
        // The vertex array remembers these pointers; left shifted, the next Draw would read its
        // shadows from the wrong place.
        point(0);
        ++calls;
    }
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glBindVertexArray(0);
    return calls;
}

}  // namespace engine
