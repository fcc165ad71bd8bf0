#include "engine/render/gl_render_backend.h"

#include <epoxy/gl.h>
#include <stb_image.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/render/font.h"
#include "engine/render/render_scale.h"
#include "engine/render/gl_shader.h"
#include "engine/render/gl_soft_sprite_pass.h"
#include "engine/render/gl_warm_up.h"
#include "engine/render/static_geometry.h"
#include "engine/render/sun_shadows.h"
#include "engine/render/view_batches.h"

namespace engine {
namespace {

// What both world vertex stages take and give: the view, the light, the fog.
const char* kWorldVertexCommon = R"(
uniform mat4 uViewProjection;
uniform vec3 uSunDirection;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform vec3 uCameraPosition;
uniform vec3 uFogColor;
// Lit and fogged here: the fragment only fills (and, with sun shadows, takes the sun away).
out vec3 vLit;
#ifdef SUN_SHADOWS
uniform mat4 uLightViewProjection;
out vec3 vSun;
out vec3 vShadow;
#endif
)";

const char* kSceneVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in mat4 aModel;
layout(location = 6) in vec4 aColor;
void main() {
    vec4 world = aModel * vec4(aPosition, 1.0);
    // Inverse-transpose of rotation * scale without a matrix inverse: divide by scale squared.
    mat3 m = mat3(aModel);
    vec3 s2 = vec3(dot(m[0], m[0]), dot(m[1], m[1]), dot(m[2], m[2]));
    vec3 n = normalize(m * (aNormal / max(s2, vec3(1e-8))));
    float lambert = max(dot(n, -uSunDirection), 0.0);
    float visible = FogVisible(length(world.xyz - uCameraPosition));
#ifdef SUN_SHADOWS
    // The sun's share apart (fogged like the rest), for the fragment to take away where the map
    // says it is blocked.
    vLit = mix(uFogColor, aColor.rgb * uAmbient, visible);
    vSun = aColor.rgb * uSunColor * (lambert * visible);
    vShadow = (uLightViewProjection * world).xyz * 0.5 + 0.5;
#else
    vLit = mix(uFogColor, aColor.rgb * (uAmbient + uSunColor * lambert), visible);
#endif
    gl_Position = uViewProjection * world;
}
)";

const char* kSceneFragment = R"(
precision mediump float;
in vec3 vLit;
out vec4 fragColor;
#ifdef SUN_SHADOWS
in vec3 vSun;
in vec3 vShadow;
uniform highp sampler2DShadow uShadowMap;
#endif
void main() {
    vec3 lit = vLit;
#ifdef SUN_SHADOWS
    lit += vSun * texture(uShadowMap, vec3(vShadow.xy, min(vShadow.z, 1.0)));
#endif
    fragColor = vec4(lit, 1.0);
}
)";

// The merged static meshes: already in the world, so only the light and the fog are worked out.
const char* kStaticVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec3 aColor;
void main() {
    float lambert = max(dot(aNormal, -uSunDirection), 0.0);
    float visible = FogVisible(length(aPosition - uCameraPosition));
#ifdef SUN_SHADOWS
    vLit = mix(uFogColor, aColor * uAmbient, visible);
    vSun = aColor * uSunColor * (lambert * visible);
    vShadow = (uLightViewProjection * vec4(aPosition, 1.0)).xyz * 0.5 + 0.5;
#else
    vLit = mix(uFogColor, aColor * (uAmbient + uSunColor * lambert), visible);
#endif
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

// The sun's depth map: where the casters are, nothing else.
const char* kDepthVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 2) in mat4 aModel;
uniform mat4 uViewProjection;
void main() {
    gl_Position = uViewProjection * (aModel * vec4(aPosition, 1.0));
}
)";
const char* kDepthStaticVertex = R"(
layout(location = 0) in vec3 aPosition;
uniform mat4 uViewProjection;
void main() {
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";
const char* kDepthFragment = R"(
precision mediump float;
void main() {}
)";
const char* kShadowDefine = "#define SUN_SHADOWS 1\n";
// The interface's colour is flat on a window with a depth buffer: on llvmpipe 0.35-0.5 ms of
// raster a frame less at full scale. On one without, llvmpipe fills the interface by its cheap
// "linear" path, which takes only interpolated colours: flat there was 1.3-1.6 ms a frame
// dearer (render scale 0.5, 2 cores).
const char* kUiFlat = "#define UI_FLAT flat\n";
const char* kUiSmooth = "#define UI_FLAT\n";

const char* kUiVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uProjection;
out vec2 vUv;
// A quad has one colour: flat (UI_FLAT), the rasteriser takes it per triangle instead of
// working it out at every pixel.
UI_FLAT out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uProjection * vec4(aPosition, 0.0, 1.0);
}
)";

const char* kUiFragment = R"(
precision mediump float;
in vec2 vUv;
UI_FLAT in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
    fragColor = texture(uTexture, vUv) * vColor;
}
)";

// Labels: the glyphs' coverage alone is kept (one channel), their colour is the label's. On
// llvmpipe a one-channel lookup is cheaper than a four-channel one of the same picture.
const char* kUiTextFragment = R"(
precision mediump float;
in vec2 vUv;
UI_FLAT in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
    fragColor = vec4(vColor.rgb, vColor.a * texture(uTexture, vUv).r);
}
)";

// Plain interface quads: the colour alone, nothing sampled.
const char* kUiPlainFragment = R"(
precision mediump float;
in vec2 vUv;
UI_FLAT in vec4 vColor;
out vec4 fragColor;
void main() {
    fragColor = vColor;
}
)";

// The world's target put on the window: a window-aligned quad that only samples.
const char* kCompositeVertex = R"(
out vec2 vUv;
void main() {
    // Two triangles over the whole window from the vertex number: no buffer to bind.
    const vec2 corners[6] = vec2[6](vec2(0, 0), vec2(1, 0), vec2(1, 1), vec2(0, 0), vec2(1, 1), vec2(0, 1));
    vUv = corners[gl_VertexID];
    gl_Position = vec4(vUv * 2.0 - 1.0, 0.0, 1.0);
}
)";
const char* kCompositeFragment = R"(
precision mediump float;
in vec2 vUv;
uniform sampler2D uWorld;
out vec4 fragColor;
void main() {
    fragColor = texture(uWorld, vUv);
}
)";

// Filtered, never mipmapped: the font has its smaller sizes as textures of their own. Pictures
// are kept red first: llvmpipe 22.3 on a window without depth buffer draws nothing of a blended
// quad that multiplies a blue-first texture by its colour (seen with the font's glyphs).
GLuint MakeTexture(int w, int h, const uint8_t* pixels, bool coverage = false) {
    GLuint t;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (coverage)
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, w, h, 0, GL_RED, GL_UNSIGNED_BYTE, pixels);
    else
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    return t;
}

// Half the size each way, each texel the mean of the four it covers (as a mipmap is made).
std::vector<uint8_t> Halve(const std::vector<uint8_t>& src, int& w, int& h) {
    const int nw = std::max(1, w / 2), nh = std::max(1, h / 2);
    std::vector<uint8_t> out(size_t(nw) * size_t(nh));
    for (int y = 0; y < nh; ++y)
        for (int x = 0; x < nw; ++x) {
            const int x0 = std::min(2 * x, w - 1), x1 = std::min(2 * x + 1, w - 1);
            const int y0 = std::min(2 * y, h - 1), y1 = std::min(2 * y + 1, h - 1);
            auto at = [&](int xx, int yy) { return int(src[size_t(yy) * size_t(w) + size_t(xx)]); };
            out[size_t(y) * size_t(nw) + size_t(x)] = uint8_t((at(x0, y0) + at(x1, y0) + at(x0, y1) + at(x1, y1) + 2) / 4);
        }
    w = nw;
    h = nh;
    return out;
}

// What the scene program and the static program share, looked up once for each.
struct SceneUniforms {
    GLint viewProjection = -1, sunDirection = -1, sunColor = -1, ambient = -1, cameraPosition = -1, fogColor = -1,
          fog = -1, lightViewProjection = -1, shadowMap = -1;
    void Find(GLuint program) {
        lightViewProjection = glGetUniformLocation(program, "uLightViewProjection");
        shadowMap = glGetUniformLocation(program, "uShadowMap");
        viewProjection = glGetUniformLocation(program, "uViewProjection");
        sunDirection = glGetUniformLocation(program, "uSunDirection");
        sunColor = glGetUniformLocation(program, "uSunColor");
        ambient = glGetUniformLocation(program, "uAmbient");
        cameraPosition = glGetUniformLocation(program, "uCameraPosition");
        fogColor = glGetUniformLocation(program, "uFogColor");
        fog = glGetUniformLocation(program, "uFog");
    }
    void SetLighting(const SceneLighting& l) const {
        glUniform3f(sunDirection, l.sunDirection.x, l.sunDirection.y, l.sunDirection.z);
        glUniform3f(sunColor, l.sunColor.r, l.sunColor.g, l.sunColor.b);
        glUniform3f(ambient, l.ambient.r, l.ambient.g, l.ambient.b);
        glUniform3f(fogColor, l.fogColor.r, l.fogColor.g, l.fogColor.b);
        float mode = !l.fog ? 0.f : l.fogMode == FogMode::Linear ? 1.f : l.fogMode == FogMode::Exponential ? 2.f : 3.f;
        glUniform4f(fog, mode, l.fogStart, l.fogEnd, l.fogDensity);
    }
    void SetView(const Mat4& vp, Vec3 eye) const {
        glUniformMatrix4fv(viewProjection, 1, GL_FALSE, vp.m);
        glUniform3f(cameraPosition, eye.x, eye.y, eye.z);
    }
};

struct StaticBuffers {
    GLuint vao = 0, vertices = 0, indices = 0;
    uint64_t generation = 0;
    bool seen = false;
};

void DeleteStatic(StaticBuffers& s) {
    GLuint bufs[] = {s.vertices, s.indices};
    glDeleteBuffers(2, bufs);
    glDeleteVertexArrays(1, &s.vao);
    s = {};
}

// The merged meshes' buffers brought up to date: whole when rebuilt, else the changed span.
void UploadStatic(StaticBuffers& b, const StaticGeometry& s) {
    if (!b.vao) {
        glGenVertexArrays(1, &b.vao);
        glBindVertexArray(b.vao);
        glGenBuffers(1, &b.vertices);
        glGenBuffers(1, &b.indices);
        glBindBuffer(GL_ARRAY_BUFFER, b.vertices);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.indices);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(StaticVertex), (void*)offsetof(StaticVertex, px));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(StaticVertex), (void*)offsetof(StaticVertex, nx));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 3, GL_FLOAT, GL_FALSE, sizeof(StaticVertex), (void*)offsetof(StaticVertex, r));
    } else {
        glBindVertexArray(b.vao);
        glBindBuffer(GL_ARRAY_BUFFER, b.vertices);
    }
    const auto& v = s.Vertices();
    if (b.generation != s.Generation()) {
        b.generation = s.Generation();
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(v.size() * sizeof(StaticVertex)), v.data(), GL_DYNAMIC_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(s.Indices().size() * sizeof(uint32_t)), s.Indices().data(),
                     GL_STATIC_DRAW);
    } else if (s.DirtyTo() > s.DirtyFrom() && s.DirtyTo() <= v.size()) {
        glBufferSubData(GL_ARRAY_BUFFER, GLintptr(s.DirtyFrom() * sizeof(StaticVertex)),
                        GLsizeiptr((s.DirtyTo() - s.DirtyFrom()) * sizeof(StaticVertex)), v.data() + s.DirtyFrom());
    }
}

bool IsFontTexture(const std::string& name) {
    for (const char* level : kFontTextureLevels)
        if (name == level) return true;
    return false;
}

struct ShapeBuffers {
    GLuint vao = 0, vertices = 0, indices = 0, instances = 0;
    GLsizei indexCount = 0;
    size_t capacity = 0;  // instances the buffer holds
};

}  // namespace

struct GlRenderBackend::Gl {
    GLuint sceneProgram = 0, uiProgram = 0, staticProgram = 0, uiPlainProgram = 0, uiTextProgram = 0,
           compositeProgram = 0;
    GLint uUiPlainProjection = -1;
    GLuint compositeVao = 0;
    SceneUniforms staticUniforms, sceneUniforms;
    // With sun shadows: the same programs reading the map, and the map's own two.
    GLuint sceneShadowProgram = 0, staticShadowProgram = 0, depthProgram = 0, depthStaticProgram = 0;
    SceneUniforms sceneShadowUniforms, staticShadowUniforms;
    GLint uDepthViewProjection = -1, uDepthStaticViewProjection = -1;
    GLuint shadowFbo = 0, shadowMap = 0;
    bool shadowsBroken = false;
    Mat4 lightViewProjection;
    long long shadowFrame = -1000;
    std::array<std::vector<MeshInstance>, kMeshShapeCount> casters;
    std::unordered_map<const StaticGeometry*, StaticBuffers> statics;
    std::vector<StaticGeometry::Range> ranges;
    std::vector<GLsizei> rangeCounts;
    std::vector<const void*> rangeOffsets;
    GLint uViewProjection = -1, uSunDirection = -1, uSunColor = -1, uAmbient = -1, uCameraPosition = -1,
          uFogColor = -1, uFog = -1, uUiProjection = -1, uUiTexture = -1, uUiTextProjection = -1, uUiTextTexture = -1;
    std::array<ShapeBuffers, kMeshShapeCount * kMeshLods> shapes;  // shape * kMeshLods + lod
    ViewBatches batches;
    GlSoftSpritePass softSprites;
    GlWarmUp warmUp;
    GLuint uiVao = 0, uiBuffer = 0;
    size_t uiCapacity = 0;
    GLuint white = 0;
    GLuint whiteCoverage = 0;  // what labels sample without a font
    // The world's own target (colour and depth), the render scale's share of the window: below
    // full scale, and always when the window has no depth buffer.
    GLuint sceneFbo = 0, sceneColor = 0, sceneDepth = 0;
    int sceneW = 0, sceneH = 0;
    bool targeted = false;     // this frame's world goes to its target
    bool windowDepth = true;   // the window has a depth buffer: at full scale the world is drawn there
    bool windowOwed = false;  // the window is neither cleared nor covered by the world yet
    std::array<GLuint, kFontLevels> fontTextures{};  // the atlas at full, half and quarter size
    const Font* fontUploaded = nullptr;
    std::unordered_map<std::string, GLuint> sprites;
};

GlRenderBackend::GlRenderBackend() : gl_(std::make_unique<Gl>()) {}

GlRenderBackend::~GlRenderBackend() {
    Gl& g = *gl_;
    for (auto& s : g.shapes) {
        GLuint bufs[] = {s.vertices, s.indices, s.instances};
        glDeleteBuffers(3, bufs);
        glDeleteVertexArrays(1, &s.vao);
    }
    glDeleteBuffers(1, &g.uiBuffer);
    glDeleteVertexArrays(1, &g.uiVao);
    glDeleteTextures(1, &g.white);
    glDeleteTextures(1, &g.whiteCoverage);
    if (g.sceneFbo) {
        glDeleteFramebuffers(1, &g.sceneFbo);
        glDeleteTextures(1, &g.sceneColor);
        glDeleteRenderbuffers(1, &g.sceneDepth);
    }
    glDeleteVertexArrays(1, &g.compositeVao);
    glDeleteProgram(g.compositeProgram);
    glDeleteTextures(kFontLevels, g.fontTextures.data());
    for (auto& [name, t] : g.sprites)
        if (t != g.white) glDeleteTextures(1, &t);
    for (auto& [key, s] : g.statics) DeleteStatic(s);
    glDeleteProgram(g.sceneProgram);
    glDeleteProgram(g.uiProgram);
    glDeleteProgram(g.staticProgram);
    glDeleteProgram(g.uiPlainProgram);
    glDeleteProgram(g.uiTextProgram);
    for (GLuint p : {g.sceneShadowProgram, g.staticShadowProgram, g.depthProgram, g.depthStaticProgram})
        if (p) glDeleteProgram(p);
    if (g.shadowFbo) glDeleteFramebuffers(1, &g.shadowFbo);
    if (g.shadowMap) glDeleteTextures(1, &g.shadowMap);
}

std::unique_ptr<GlRenderBackend> GlRenderBackend::Create() {
    if (epoxy_gl_version() < 33) {
        Log::Error("OpenGL 3.3 is needed; this context offers " + std::to_string(epoxy_gl_version() / 10) + "." +
                   std::to_string(epoxy_gl_version() % 10));
        return nullptr;
    }
    std::unique_ptr<GlRenderBackend> b(new GlRenderBackend());
    if (!b->Init()) return nullptr;
    return b;
}

bool GlRenderBackend::Init() {
    Gl& g = *gl_;
    g.sceneProgram = LinkProgram({kGlslFog, kWorldVertexCommon, kSceneVertex}, {kSceneFragment}, "scene");
    // Whether the window has a depth buffer decides how the interface's colour is passed on.
    GLint depthType = GL_NONE;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &depthType);
    g.windowDepth = depthType != GL_NONE;
    const char* uiColor = g.windowDepth ? kUiFlat : kUiSmooth;
    g.uiProgram = LinkProgram({uiColor, kUiVertex}, {uiColor, kUiFragment}, "ui");
    g.staticProgram = LinkProgram({kGlslFog, kWorldVertexCommon, kStaticVertex}, {kSceneFragment}, "static scene");
    g.uiPlainProgram = LinkProgram({uiColor, kUiVertex}, {uiColor, kUiPlainFragment}, "plain ui");
    g.uiTextProgram = LinkProgram({uiColor, kUiVertex}, {uiColor, kUiTextFragment}, "ui text");
    g.compositeProgram = LinkProgram({kCompositeVertex}, {kCompositeFragment}, "world on the window");
    if (!g.sceneProgram || !g.uiProgram || !g.staticProgram || !g.uiPlainProgram || !g.uiTextProgram ||
        !g.compositeProgram)
        return false;
    glUseProgram(g.compositeProgram);
    glUniform1i(glGetUniformLocation(g.compositeProgram, "uWorld"), 0);
    glUseProgram(0);
    glGenVertexArrays(1, &g.compositeVao);
    g.uUiPlainProjection = glGetUniformLocation(g.uiPlainProgram, "uProjection");
    g.staticUniforms.Find(g.staticProgram);
    g.sceneUniforms.Find(g.sceneProgram);
    g.uViewProjection = glGetUniformLocation(g.sceneProgram, "uViewProjection");
    g.uSunDirection = glGetUniformLocation(g.sceneProgram, "uSunDirection");
    g.uSunColor = glGetUniformLocation(g.sceneProgram, "uSunColor");
    g.uAmbient = glGetUniformLocation(g.sceneProgram, "uAmbient");
    g.uCameraPosition = glGetUniformLocation(g.sceneProgram, "uCameraPosition");
    g.uFogColor = glGetUniformLocation(g.sceneProgram, "uFogColor");
    g.uFog = glGetUniformLocation(g.sceneProgram, "uFog");
    g.uUiProjection = glGetUniformLocation(g.uiProgram, "uProjection");
    g.uUiTexture = glGetUniformLocation(g.uiProgram, "uTexture");
    g.uUiTextProjection = glGetUniformLocation(g.uiTextProgram, "uProjection");
    g.uUiTextTexture = glGetUniformLocation(g.uiTextProgram, "uTexture");

    for (size_t i = 0; i < g.shapes.size(); ++i) {
        const MeshData& mesh = BuiltinMesh(MeshShape(i / kMeshLods), int(i % kMeshLods));
        ShapeBuffers& s = g.shapes[i];
        glGenVertexArrays(1, &s.vao);
        glBindVertexArray(s.vao);
        glGenBuffers(1, &s.vertices);
        glBindBuffer(GL_ARRAY_BUFFER, s.vertices);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(mesh.vertices.size() * sizeof(MeshVertex)), mesh.vertices.data(),
                     GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), (void*)offsetof(MeshVertex, px));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), (void*)offsetof(MeshVertex, nx));
        glGenBuffers(1, &s.indices);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s.indices);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(mesh.indices.size() * sizeof(uint16_t)), mesh.indices.data(),
                     GL_STATIC_DRAW);
        s.indexCount = GLsizei(mesh.indices.size());
        glGenBuffers(1, &s.instances);
        glBindBuffer(GL_ARRAY_BUFFER, s.instances);
        for (int col = 0; col < 4; ++col) {
            glEnableVertexAttribArray(2 + col);
            glVertexAttribPointer(2 + col, 4, GL_FLOAT, GL_FALSE, sizeof(MeshInstance),
                                  (void*)(offsetof(MeshInstance, model) + col * 4 * sizeof(float)));
            glVertexAttribDivisor(2 + col, 1);
        }
        glEnableVertexAttribArray(6);
        glVertexAttribPointer(6, 4, GL_FLOAT, GL_FALSE, sizeof(MeshInstance), (void*)offsetof(MeshInstance, color));
        glVertexAttribDivisor(6, 1);
    }

    glGenVertexArrays(1, &g.uiVao);
    glBindVertexArray(g.uiVao);
    glGenBuffers(1, &g.uiBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, g.uiBuffer);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), (void*)offsetof(UiVertex, x));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), (void*)offsetof(UiVertex, u));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(UiVertex), (void*)offsetof(UiVertex, r));
    glBindVertexArray(0);

    if (!g.softSprites.Init()) Log::Warning("soft shadows and glows are off: their shader did not build");
    const uint8_t whitePixel[4] = {255, 255, 255, 255};
    g.white = MakeTexture(1, 1, whitePixel);
    g.whiteCoverage = MakeTexture(1, 1, whitePixel, true);
    GLenum err = glGetError();
    if (err != GL_NO_ERROR) {
        Log::Error("OpenGL set-up failed with error " + std::to_string(err));
        return false;
    }
    return true;
}

void GlRenderBackend::BeginFrame(int w, int h) {
    // The last frame is shown only now: what ran since it was flushed overlapped its raster.
    PresentPending();
    width_ = w;
    height_ = h;
    drawCalls_ = 0;
    Gl& g = *gl_;
    // Below full render scale the world goes to a smaller target, put on the window at the end:
    // the pixels to fill shrink with the square of the scale. A window without depth buffer
    // always has the world drawn into a target of its own.
    const float scale = RenderScale();
    g.targeted = (scale < 0.999f || !g.windowDepth) && w > 0 && h > 0 &&
                 SceneTarget(std::max(1, int(float(w) * scale + 0.5f)), std::max(1, int(float(h) * scale + 0.5f)));
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, w, h);
    // The world put on the window covers every pixel of it and nothing there is depth-tested:
    // clearing it would be two full-window writes the rasteriser makes for nothing.
    g.windowOwed = g.targeted;
    if (!g.targeted) ClearWindow();
}

void GlRenderBackend::ClearWindow() {
    gl_->windowOwed = false;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, width_, height_);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void GlRenderBackend::DrawScene(const SceneFrame& scene) {
    Gl& g = *gl_;
    if (g.warmUp.Due(scene, g.targeted)) {
        g.warmUp.Run(*this, scene, g.targeted);
        g.shadowFrame = -1000;  // the sun's map drawn again, of the frame's own casters
        BeginFrame(width_, height_);
    }
    const SceneLighting& l = scene.lighting;
    const bool shadows = SunShadowsOn() && scene.hasShadowFocus && SunShadowPass(scene);
    const GLuint sceneProgram = shadows ? g.sceneShadowProgram : g.sceneProgram;
    const GLuint staticProgram = shadows ? g.staticShadowProgram : g.staticProgram;
    const SceneUniforms& sceneU = shadows ? g.sceneShadowUniforms : g.sceneUniforms;
    const SceneUniforms& staticU = shadows ? g.staticShadowUniforms : g.staticUniforms;
    if (shadows) {
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, g.shadowMap);
        glActiveTexture(GL_TEXTURE0);
        for (auto [program, u] : {std::pair{staticProgram, &staticU}, std::pair{sceneProgram, &sceneU}}) {
            glUseProgram(program);
            glUniformMatrix4fv(u->lightViewProjection, 1, GL_FALSE, g.lightViewProjection.m);
            glUniform1i(u->shadowMap, 1);
        }
    }
    glUseProgram(sceneProgram);
    sceneU.SetLighting(l);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);  // meshes wind clockwise seen from outside
    glDisable(GL_BLEND);
    // The world's target, when BeginFrame could make it. A frame with nothing in it but the
    // cameras' clears (a menu's backdrop) is cleared straight on the window: one full-window
    // pass instead of a clear and a copy.
    bool empty = scene.statics.empty() && !scene.sprites.Count();
    for (const auto& list : scene.instances) empty = empty && list.empty();
    const bool inTarget = g.targeted && !empty;
    const int sw = g.sceneW, sh = g.sceneH;
    const float k = inTarget ? float(sw) / float(width_) : 1.f, kh = inTarget ? float(sh) / float(height_) : 1.f;
    if (!inTarget) {
        if (g.windowOwed) ClearWindow();
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, g.sceneFbo);
        glDisable(GL_SCISSOR_TEST);
        glViewport(0, 0, sw, sh);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    // Merged static meshes: uploaded once, then only what changed; gone ones let go.
    for (auto& [key, b] : g.statics) b.seen = false;
    for (const StaticGeometry* st : scene.statics) {
        StaticBuffers& b = g.statics[st];
        b.seen = true;
        UploadStatic(b, *st);
    }
    for (auto it = g.statics.begin(); it != g.statics.end();)
        if (!it->second.seen) {
            DeleteStatic(it->second);
            it = g.statics.erase(it);
        } else {
            ++it;
        }
    if (!scene.statics.empty()) {
        glUseProgram(staticProgram);
        staticU.SetLighting(l);
    }
    const float fogged = FullyFoggedBeyond(l);
    glEnable(GL_SCISSOR_TEST);
    bool flushed = false;
    for (const RenderView& v : scene.views) {
        GLint x = GLint(v.pixelRect.x * k + 0.5f), y = GLint(v.pixelRect.y * kh + 0.5f);
        GLsizei w = GLsizei(v.pixelRect.width * k + 0.5f), h = GLsizei(v.pixelRect.height * kh + 0.5f);
        glViewport(x, y, w, h);
        glScissor(x, y, w, h);
        if (v.clear == CameraClearFlags::Skybox || v.clear == CameraClearFlags::SolidColor) {
            glClearColor(v.clearColor.r, v.clearColor.g, v.clearColor.b, 1);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        } else if (v.clear == CameraClearFlags::DepthOnly) {
            glClear(GL_DEPTH_BUFFER_BIT);
        }
        Mat4 vp = v.projection * v.view;
        if (!scene.statics.empty()) {
            // The static city first: the ground's layers, then the rest nearest cells first.
            glUseProgram(staticProgram);
            staticU.SetView(vp, v.position);
            // On a view that starts from a clear, the layers are painted one over the other with
            // no depth test nor write: nothing lies under the ground, and what stands on it comes
            // after. On llvmpipe that is a seventh of the frame (p50 9.3 against 10.9 ms at full
            // scale, 2 cores, seven runs each); the ground's depth written without the test won
            // nothing. A view drawn over another's picture keeps the depth test.
            const bool cleared = v.clear == CameraClearFlags::Skybox || v.clear == CameraClearFlags::SolidColor;
            for (const StaticGeometry* st : scene.statics) {
                st->VisibleRanges(v, fogged, g.ranges);
                if (g.ranges.empty()) continue;
                g.rangeCounts.clear();
                g.rangeOffsets.clear();
                size_t ground = 0;
                for (const auto& r : g.ranges) {
                    ground += r.ground;
                    g.rangeCounts.push_back(GLsizei(r.indexCount));
                    g.rangeOffsets.push_back((const void*)(size_t(r.firstIndex) * sizeof(uint32_t)));
                }
                glBindVertexArray(g.statics[st].vao);
                if (ground && cleared) {
                    glDisable(GL_DEPTH_TEST);
                    glMultiDrawElements(GL_TRIANGLES, g.rangeCounts.data(), GL_UNSIGNED_INT, g.rangeOffsets.data(),
                                        GLsizei(ground));
                    glEnable(GL_DEPTH_TEST);
                    ++drawCalls_;
                } else {
                    ground = 0;
                }
                if (g.ranges.size() > ground) {
                    glMultiDrawElements(GL_TRIANGLES, g.rangeCounts.data() + ground, GL_UNSIGNED_INT,
                                        g.rangeOffsets.data() + ground, GLsizei(g.ranges.size() - ground));
                    ++drawCalls_;
                }
            }
            glUseProgram(sceneProgram);
            // Once a frame, the city goes to the rasteriser's threads (llvmpipe starts only on a
            // flush): they fill its pixels, most of the frame's, while the rest is submitted.
            if (!flushed) {
                glFlush();
                flushed = true;
            }
        }
        sceneU.SetView(vp, v.position);
        // Each camera streams only what it sees, nearest first.
        BuildViewBatches(scene, v, g.batches);
        for (size_t i = 0; i < g.shapes.size(); ++i) {
            const auto& list = g.batches.lists[i];
            if (list.empty()) continue;
            ShapeBuffers& s = g.shapes[i];
            glBindVertexArray(s.vao);
            glBindBuffer(GL_ARRAY_BUFFER, s.instances);
            if (list.size() > s.capacity) s.capacity = std::max(list.size(), s.capacity * 2);
            // Orphaning the old storage lets the driver keep drawing from it meanwhile.
            glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(s.capacity * sizeof(MeshInstance)), nullptr, GL_STREAM_DRAW);
            glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(list.size() * sizeof(MeshInstance)), list.data());
            // One draw per shape and detail level, never flushed between: on a software
            // rasteriser (llvmpipe) each flush ends its frame early and reloads every tile.
            glDrawElementsInstanced(GL_TRIANGLES, s.indexCount, GL_UNSIGNED_SHORT, nullptr, GLsizei(list.size()));
            ++drawCalls_;
        }
        if (!scene.sprites.Count()) continue;
        drawCalls_ += g.softSprites.Draw(scene, v);
        glUseProgram(sceneProgram);
    }
    glBindVertexArray(0);
    glDisable(GL_SCISSOR_TEST);
    if (inTarget) {
        // The world on the window as a window-aligned textured quad, no depth, no blending,
        // issued right behind the world. Binding the target to sample it waits here until the
        // rasteriser has filled it (llvmpipe 22.3 finishes everything queued when a texture
        // still being drawn is bound), about 2 ms at scale 0.5; while this thread waits, both
        // cores fill the world (a same-size glBlitFramebuffer copies on this thread after a
        // wait; a stretched one measured dearer than the quad). Nearest: a filtered stretch
        // costs more than what the smaller target saves.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, width_, height_);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glDisable(GL_BLEND);
        glUseProgram(g.compositeProgram);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, g.sceneColor);
        glBindVertexArray(g.compositeVao);
        glDrawArrays(GL_TRIANGLES, 0, 6);
        ++drawCalls_;
        glBindVertexArray(0);
        g.windowOwed = false;
    }
    glViewport(0, 0, width_, height_);
}

bool GlRenderBackend::ShadowTarget() {
    Gl& g = *gl_;
    if (g.shadowFbo) return true;
    if (g.shadowsBroken) return false;
    g.sceneShadowProgram = LinkProgram({kShadowDefine, kGlslFog, kWorldVertexCommon, kSceneVertex}, {kShadowDefine, kSceneFragment}, "scene, shadowed");
    g.staticShadowProgram =
        LinkProgram({kShadowDefine, kGlslFog, kWorldVertexCommon, kStaticVertex}, {kShadowDefine, kSceneFragment}, "static scene, shadowed");
    g.depthProgram = LinkProgram({kDepthVertex}, {kDepthFragment}, "sun depth");
    g.depthStaticProgram = LinkProgram({kDepthStaticVertex}, {kDepthFragment}, "static sun depth");
    bool ok = g.sceneShadowProgram && g.staticShadowProgram && g.depthProgram && g.depthStaticProgram;
    if (ok) {
        g.sceneShadowUniforms.Find(g.sceneShadowProgram);
        g.staticShadowUniforms.Find(g.staticShadowProgram);
        g.uDepthViewProjection = glGetUniformLocation(g.depthProgram, "uViewProjection");
        g.uDepthStaticViewProjection = glGetUniformLocation(g.depthStaticProgram, "uViewProjection");
        glGenTextures(1, &g.shadowMap);
        glBindTexture(GL_TEXTURE_2D, g.shadowMap);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kSunShadowMapSize, kSunShadowMapSize, 0, GL_DEPTH_COMPONENT,
                     GL_UNSIGNED_INT, nullptr);
        // Compared in the lookup, one texel (four for a softer edge cost a software rasteriser
        // more than the rest of the pixel); all lit past the map.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
        const float border[4] = {1, 1, 1, 1};
        glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, border);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glBindTexture(GL_TEXTURE_2D, 0);
        glGenFramebuffers(1, &g.shadowFbo);
        glBindFramebuffer(GL_FRAMEBUFFER, g.shadowFbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, g.shadowMap, 0);
        glDrawBuffer(GL_NONE);
        glReadBuffer(GL_NONE);
        ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    if (!ok) {
        // Said once; the frame goes on without them.
        Log::Warning("sun shadows are off: their map could not be made");
        g.shadowsBroken = true;
        if (g.shadowFbo) glDeleteFramebuffers(1, &g.shadowFbo);
        g.shadowFbo = 0;
        return false;
    }
    return true;
}

bool GlRenderBackend::SunShadowPass(const SceneFrame& scene) {
    Gl& g = *gl_;
    if (!ShadowTarget()) return false;
    // Drawn every few frames: the casters near the player barely move in between.
    if (frames_ - g.shadowFrame < kSunShadowRefreshFrames && frames_ >= g.shadowFrame) return true;
    g.shadowFrame = frames_;
    const RenderView light = SunShadowView(scene.lighting, scene.shadowFocus);
    g.lightViewProjection = light.projection * light.view;
    glBindFramebuffer(GL_FRAMEBUFFER, g.shadowFbo);
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, kSunShadowMapSize, kSunShadowMapSize);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(2, 4);
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    // Casters near the focus only, round ones at their middle detail.
    const float reach = kSunShadowCasterReach;
    glUseProgram(g.depthProgram);
    glUniformMatrix4fv(g.uDepthViewProjection, 1, GL_FALSE, g.lightViewProjection.m);
    for (int shape = 0; shape < kMeshShapeCount; ++shape) {
        auto& list = g.casters[size_t(shape)];
        list.clear();
        // Room for all of the shape's: more casters coming near the player take no new memory.
        if (list.capacity() < scene.instances[size_t(shape)].size())
            list.reserve(std::max(scene.instances[size_t(shape)].size(), list.capacity() * 2));
        if (MeshShape(shape) == MeshShape::Plane) continue;  // the ground catches, it casts nothing
        const float shapeRadius = MeshBoundingRadius(MeshShape(shape));
        for (const MeshInstance& inst : scene.instances[size_t(shape)]) {
            const float* m = inst.model;
            float dx = m[12] - scene.shadowFocus.x, dz = m[14] - scene.shadowFocus.z;
            float r = shapeRadius * std::sqrt(std::max({m[0] * m[0] + m[1] * m[1] + m[2] * m[2],
                                                        m[4] * m[4] + m[5] * m[5] + m[6] * m[6],
                                                        m[8] * m[8] + m[9] * m[9] + m[10] * m[10]}));
            if (dx * dx + dz * dz <= (reach + r) * (reach + r)) list.push_back(inst);
        }
        if (list.empty()) continue;
        const int lod = MeshShape(shape) == MeshShape::Box ? 0 : 1;
        ShapeBuffers& s = g.shapes[size_t(shape) * kMeshLods + lod];
        glBindVertexArray(s.vao);
        glBindBuffer(GL_ARRAY_BUFFER, s.instances);
        if (list.size() > s.capacity) s.capacity = std::max(list.size(), s.capacity * 2);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(s.capacity * sizeof(MeshInstance)), nullptr, GL_STREAM_DRAW);
        glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(list.size() * sizeof(MeshInstance)), list.data());
        glDrawElementsInstanced(GL_TRIANGLES, s.indexCount, GL_UNSIGNED_SHORT, nullptr, GLsizei(list.size()));
        ++drawCalls_;
    }
    if (!scene.statics.empty()) {
        glUseProgram(g.depthStaticProgram);
        glUniformMatrix4fv(g.uDepthStaticViewProjection, 1, GL_FALSE, g.lightViewProjection.m);
        for (const StaticGeometry* st : scene.statics) {
            auto it = g.statics.find(st);
            if (it == g.statics.end()) continue;
            st->VisibleRanges(light, 1e30f, g.ranges);
            if (g.ranges.empty()) continue;
            g.rangeCounts.clear();
            g.rangeOffsets.clear();
            for (const auto& r : g.ranges) {
                g.rangeCounts.push_back(GLsizei(r.indexCount));
                g.rangeOffsets.push_back((const void*)(size_t(r.firstIndex) * sizeof(uint32_t)));
            }
            glBindVertexArray(it->second.vao);
            glMultiDrawElements(GL_TRIANGLES, g.rangeCounts.data(), GL_UNSIGNED_INT, g.rangeOffsets.data(),
                                GLsizei(g.ranges.size()));
            ++drawCalls_;
        }
    }
    glBindVertexArray(0);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width_, height_);
    return true;
}

bool GlRenderBackend::SceneTarget(int w, int h) {
    Gl& g = *gl_;
    if (g.sceneFbo && g.sceneW == w && g.sceneH == h) return true;
    if (g.sceneFbo && !g.sceneW) return false;  // could not be made: said once already
    if (!g.sceneFbo) {
        glGenFramebuffers(1, &g.sceneFbo);
        glGenTextures(1, &g.sceneColor);
        glGenRenderbuffers(1, &g.sceneDepth);
    }
    glBindTexture(GL_TEXTURE_2D, g.sceneColor);
    // Stored as the window stores its pixels (blue first): llvmpipe then puts the target on the
    // window by its "linear" copy, a row copy or a nearest stretch at 0.3-0.8 ms, instead of a
    // shaded quad at 1.6-2.9 ms. An unsized internal format lets the driver pick its storage by
    // the pixel layout given; GL_RGBA8 would be kept red first.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindRenderbuffer(GL_RENDERBUFFER, g.sceneDepth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, g.sceneFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, g.sceneColor, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, g.sceneDepth);
    bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!ok) {
        // Drawn on the window instead (without a depth test there); said once.
        Log::Error("the world's render target could not be made; drawing it on the window");
        g.sceneW = g.sceneH = 0;
        return false;
    }
    g.sceneW = w;
    g.sceneH = h;
    return true;
}

unsigned GlRenderBackend::Texture(const std::string& name, const UiFrame& ui) {
    Gl& g = *gl_;
    if (name.empty() || name == kWhiteTexture) return g.white;
    for (int level = 0; level < kFontLevels; ++level) {
        if (name != kFontTextureLevels[level]) continue;
        if (!ui.font) return g.whiteCoverage;
        if (g.fontUploaded != ui.font) {
            glDeleteTextures(kFontLevels, g.fontTextures.data());
            int w = ui.font->Width(), h = ui.font->Height();
            // The atlas is white: only its coverage (alpha) is uploaded.
            const std::vector<uint8_t>& rgba = ui.font->Pixels();
            std::vector<uint8_t> coverage(size_t(w) * size_t(h));
            for (size_t i = 0; i < coverage.size(); ++i) coverage[i] = rgba[i * 4 + 3];
            for (int l = 0; l < kFontLevels; ++l) {
                if (l) coverage = Halve(coverage, w, h);
                g.fontTextures[size_t(l)] = MakeTexture(w, h, coverage.data(), true);
            }
            g.fontUploaded = ui.font;
        }
        return g.fontTextures[size_t(level)];
    }
    if (auto it = g.sprites.find(name); it != g.sprites.end()) return it->second;
    std::string path = Paths::Asset("textures/" + name + ".png");
    int w = 0, h = 0, n = 0;
    uint8_t* pixels = stbi_load(path.c_str(), &w, &h, &n, 4);
    GLuint t = g.white;
    if (pixels) {
        // GL's first row is the bottom one (flipped here: stb's flip switch is process-wide).
        std::vector<uint8_t> flipped(size_t(w) * h * 4);
        for (int y = 0; y < h; ++y)
            std::copy_n(pixels + size_t(h - 1 - y) * w * 4, size_t(w) * 4, flipped.data() + size_t(y) * w * 4);
        t = MakeTexture(w, h, flipped.data());
        stbi_image_free(pixels);
    } else {
        Log::Warning("sprite texture not found, drawing plain colour: " + path);
    }
    g.sprites[name] = t;
    return t;
}

void GlRenderBackend::DrawUi(const UiFrame& ui) {
    Gl& g = *gl_;
    if (g.windowOwed) ClearWindow();  // a frame without its world
    if (ui.vertices.empty()) return;
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glViewport(0, 0, width_, height_);
    Mat4 p = Mat4::Ortho2D(float(width_), float(height_));
    glUseProgram(g.uiPlainProgram);
    glUniformMatrix4fv(g.uUiPlainProjection, 1, GL_FALSE, p.m);
    glUseProgram(g.uiTextProgram);
    glUniformMatrix4fv(g.uUiTextProjection, 1, GL_FALSE, p.m);
    glUniform1i(g.uUiTextTexture, 0);
    glUseProgram(g.uiProgram);
    glUniformMatrix4fv(g.uUiProjection, 1, GL_FALSE, p.m);
    glUniform1i(g.uUiTexture, 0);
    GLuint program = g.uiProgram;
    bool blending = true;
    glActiveTexture(GL_TEXTURE0);

    glBindVertexArray(g.uiVao);
    glBindBuffer(GL_ARRAY_BUFFER, g.uiBuffer);
    if (ui.vertices.size() > g.uiCapacity) g.uiCapacity = std::max(ui.vertices.size(), g.uiCapacity * 2);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(g.uiCapacity * sizeof(UiVertex)), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(ui.vertices.size() * sizeof(UiVertex)), ui.vertices.data());
    for (const UiBatch& b : ui.batches) {
        if (!b.vertexCount) continue;
        const GLuint want = b.texture.empty()     ? g.uiPlainProgram
                            : IsFontTexture(b.texture) ? g.uiTextProgram
                                                     : g.uiProgram;
        if (want != program) glUseProgram(program = want);
        if (!b.texture.empty()) glBindTexture(GL_TEXTURE_2D, Texture(b.texture, ui));
        // Plain quads of full alpha are written instead of mixed: the same pixels, which a
        // software rasteriser fills in far fewer steps.
        if (b.opaque == blending) {
            blending = !b.opaque;
            if (blending) glEnable(GL_BLEND);
            else glDisable(GL_BLEND);
        }
        glDrawArrays(GL_TRIANGLES, GLint(b.firstVertex), GLsizei(b.vertexCount));
        ++drawCalls_;
    }
    glBindVertexArray(0);
    glDisable(GL_BLEND);
}

void GlRenderBackend::EndFrame() {
    if (gl_->windowOwed) ClearWindow();
    ++frames_;
    if (!present_) return;
    // Rasterising starts now (llvmpipe waits for a flush), while the game's next update runs.
    glFlush();
    pending_ = true;
}

}  // namespace engine
