// Opens a window, draws a small scene (shapes, two cameras, UI) and writes a screenshot, so
// the renderer can be checked by eye: render_probe out.png under xvfb-run.
#include <cstdio>
#include <string>

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/platform/window.h"
#include "engine/render/camera.h"
#include "engine/render/gl_render_backend.h"
#include "engine/render/glow.h"
#include "engine/render/blob_shadow.h"
#include "engine/physics/colliders.h"
#include "engine/physics/physics_world.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_settings.h"
#include "engine/render/render_system.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"

using namespace engine;

namespace {

// Makes a root object, so the position, scale and angles given here are also its world pose. The
// object is named after its shape.
MeshRenderer* Shape(World& w, MeshShape shape, Vec3 pos, Vec3 scale, Color color, Vec3 euler = {}) {
    GameObject* o = w.CreateObject(MeshShapeName(shape));
    o->transform().SetLocalPosition(pos);
    o->transform().SetLocalScale(scale);
    o->transform().SetLocalEulerAngles(euler);
    auto* r = o->AddComponent<MeshRenderer>();
    r->mesh = shape;
    r->color = color;
    return r;
}

void BuildScene(World& w) {
    GameObject* settings = w.CreateObject("RenderSettings");
    auto* rs = settings->AddComponent<RenderSettings>();
    rs->fogStartDistance = 20;
    rs->fogEndDistance = 120;

    GameObject* sun = w.CreateObject("Sun");
    sun->transform().SetLocalEulerAngles({50, -30, 0});
    sun->AddComponent<Light>();

    GameObject* cam = w.CreateObject("Main Camera");
    cam->tag = "MainCamera";
    // The camera stands 14 units back on z, looking slightly down at the row of shapes along z =
    // 0.
    cam->transform().SetLocalPosition({0, 6, -14});
    cam->transform().LookAt({0, 1, 0});
    cam->AddComponent<Camera>();

    GameObject* map = w.CreateObject("Map Camera");
    map->transform().SetLocalPosition({0, 40, 0});
    // A pitch of 90 degrees turns the camera's forward straight down.
    map->transform().SetLocalEulerAngles({90, 0, 0});
    auto* mc = map->AddComponent<Camera>();
    mc->orthographic = true;
    mc->orthographicSize = 12;
    // Fractions of the window: 0.74 + 0.24 and 0.70 + 0.28 both end at 0.98, which leaves a 2%
    // margin at the far edge on each axis.
    mc->rect = {0.74f, 0.70f, 0.24f, 0.28f};
    // Cameras are drawn in rising order of depth, so this must stay above the main camera's depth
    // or the full-window view would cover the inset.
    mc->depth = 1;
    mc->clearFlags = CameraClearFlags::SolidColor;
    mc->backgroundColor = {0.1f, 0.1f, 0.15f, 1};

    // The plane mesh is 10 units square, so this scale makes it 60 wide and 200 long, with its
    // surface at y = 0.
    Shape(w, MeshShape::Plane, {0, 0, 0}, {6, 1, 20}, {0.35f, 0.6f, 0.3f, 1});
    // Soft sprites: a warm pool of light on the grass and a glow facing the camera.
    GameObject* pool = w.CreateObject("Pool");
    // Lifted 0.03 off the grass, because two surfaces at the same height would flicker through
    // each other in the depth test.
    pool->transform().SetLocalPosition({1.5f, 0.03f, -3});
    auto* pg = pool->AddComponent<Glow>();
    pg->flat = true;
    pg->size = 4;
    pg->color = {1, 0.8f, 0.4f, 0.8f};
    GameObject* spark = w.CreateObject("Spark");
    spark->transform().SetLocalPosition({-1.2f, 2.6f, 0});
    spark->AddComponent<Glow>()->size = 1.5f;
    // Blob shadows on the grass under the sphere and the capsule.
    GameObject* ground = w.CreateObject("Ground");
    // The collider is 1 high and centred at -0.5, so its top lies at y = 0, level with the drawn
    // grass. The plane made above has only a renderer, so the ground's collider has to be kept in
    // line with it by hand.
    ground->transform().SetLocalPosition({0, -0.5f, 0});
    ground->AddComponent<BoxCollider>()->SetSize({12, 1, 40});
    // The x values repeat those of the sphere and the capsule below. The casters are separate
    // objects, not children of the shapes, so moving a shape means moving its caster too.
    for (Vec3 at : {Vec3{-1.2f, 0, 0}, Vec3{1.5f, 0, 0}}) {
        GameObject* o = w.CreateObject("Caster");
        o->transform().SetLocalPosition(at);
        o->AddComponent<BlobShadow>()->radius = 1.1f;
    }
    // Each shape is raised by half its height to stand on the grass: this cube is 2 high with its
    // centre at 1, and the capsule and cylinder meshes are already 2 high at a y scale of 1.
    Shape(w, MeshShape::Box, {-4, 1, 0}, {2, 2, 2}, {0.9f, 0.2f, 0.2f, 1}, {0, 30, 0});
    Shape(w, MeshShape::Sphere, {-1.2f, 1, 0}, {2, 2, 2}, {0.2f, 0.5f, 0.95f, 1});
    Shape(w, MeshShape::Capsule, {1.5f, 1, 0}, {1, 1, 1}, {0.95f, 0.8f, 0.2f, 1});
    Shape(w, MeshShape::Cylinder, {4, 1, 0}, {1.5f, 1, 1.5f}, {0.7f, 0.3f, 0.8f, 1});
    Shape(w, MeshShape::Box, {2, 0.5f, 5}, {8, 1, 0.5f}, {0.9f, 0.9f, 0.9f, 1});  // stretched: normals must hold
    // Even towers go to x = -8 and odd ones to 8, from z = 10 to 120. Seen from z = -14, the last
    // is 134 units ahead, beyond the fog's end at 120.
    for (int i = 0; i < 12; ++i)  // a street of towers fading into the fog
        Shape(w, MeshShape::Box, {i % 2 ? 8.f : -8.f, 4, 10.f + i * 10}, {4, 8, 4}, {0.6f, 0.6f, 0.65f, 1});
}

GameObject* Element(World& w, const char* name, GameObject* parent, Vec2 anchor, Vec2 pos, Vec2 size) {
    GameObject* o = w.CreateObject(name, parent);
    auto* rt = o->AddComponent<RectTransform>();
    // Both anchors and the pivot share one point, so the offset runs from a point of the parent to
    // the same point of the element. Offsets therefore have to be negative to move inwards from a
    // far edge, as with the score's {-40, -40} at {1, 1}.
    rt->anchorMin = rt->anchorMax = rt->pivot = anchor;
    rt->anchoredPosition = pos;
    rt->sizeDelta = size;
    return o;
}

Text* Label(World& w, GameObject* parent, const char* text, float size, TextAlignment align, Color c) {
    GameObject* o = w.CreateObject("Label", parent);
    // The label fills its parent, so the parent's size sets the room for wrapping and the
    // alignment places the text inside it.
    o->AddComponent<RectTransform>()->StretchToParent();
    auto* t = o->AddComponent<Text>();
    t->text = text;
    t->fontSize = size;
    t->alignment = align;
    t->color = c;
    return t;
}

// A HUD: a translucent panel with a title, a wrapped note, a score and two buttons (one held).
Button* BuildUi(World& w) {
    GameObject* canvas = w.CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    GameObject* panel = Element(w, "Panel", canvas, {0, 0}, {40, 40}, {760, 420});
    panel->AddComponent<Image>()->color = {0.05f, 0.08f, 0.15f, 0.75f};
    // Measured from the panel's top, the title takes 20 to 100 and the note 110 to 260. The
    // buttons reach 140 up from the bottom of the 420 high panel, which is 280 from the top, so
    // nothing overlaps.
    GameObject* title = Element(w, "Title", panel, {0, 1}, {30, -20}, {700, 80});
    Label(w, title, "Sky Patrol — Mission 3", 54, TextAlignment::UpperLeft, Color::White());
    GameObject* note = Element(w, "Note", panel, {0, 1}, {30, -110}, {700, 150});
    Label(w, note, "Catch the thief before the timer runs out. Fly low over the café rooftops, façades and streets!",
          34, TextAlignment::UpperLeft, {0.85f, 0.9f, 1, 1});
    GameObject* score = Element(w, "Score", canvas, {1, 1}, {-40, -40}, {640, 90});
    Label(w, score, "SCORE 12,450", 72, TextAlignment::MiddleRight, {1, 0.85f, 0.2f, 1});
    Button* held = nullptr;
    const char* names[] = {"PLAY", "SHOP"};
    for (int i = 0; i < 2; ++i) {
        // The buttons span 30 to 350 and 390 to 710 across the 760 wide panel.
        GameObject* b = Element(w, names[i], panel, {0, 0}, {30 + i * 360.f, 30}, {320, 110});
        b->AddComponent<Image>()->color = i == 0 ? Color{0.2f, 0.75f, 0.35f, 1} : Color{0.25f, 0.5f, 0.95f, 1};
        Button* button = b->AddComponent<Button>();
        button->pressedColor = {0.6f, 0.6f, 0.6f, 1};
        Label(w, b, names[i], 56, TextAlignment::MiddleCenter, Color::White());
        // The second button is the one handed back for main to press.
        if (i == 1) held = button;
    }
    return held;
}

}  // namespace

int main(int argc, char** argv) {
    std::string out = argc > 1 ? argv[1] : "render_probe.png";
    WindowOptions opts;
    opts.vsync = false;
    auto window = Window::Create(opts);
    if (!window) {
        std::puts("render_probe: no display; nothing drawn");
        // A machine without a display counts as success, while a window whose backend can't be
        // created gives exit code 1.
        return 0;
    }
    // OpenGL needs a context, so the window comes first. Locals are destroyed in reverse order, so
    // the backend also goes before the window.
    auto backend = GlRenderBackend::Create();
    if (!backend) return 1;
    UiSystem ui;
    World world;
    RenderSystem render(*backend);
    world.AddSystem(&ui);
    world.AddSystem(&render);
    PhysicsWorld physics;
    world.AddSystem(&physics);
    BuildScene(world);
    Button* held = BuildUi(world);
    // Three frames with separate jobs: the first runs the new scene and UI once before the
    // button's place is asked for, the second presses it, and the third is captured.
    for (int i = 0; i < 3; ++i) {
        window->PumpEvents();
        if (i == 1) {  // hold the second button down to show its pressed tint
            Vec2 at = ui.ScreenPointOf(&held->gameObject());
            // The pointer moves before the button goes down, so the press lands on the UI button.
            // It is never released, so the pressed tint is still there in the next frame's
            // screenshot.
            Input::PointerMove(at);
            Input::PointerButton(0, true);
        }
        world.Frame(1 / 60.f);
        // The picture is taken between drawing and Swap, because a back buffer's contents are
        // undefined after a swap.
        if (i == 2 && !window->Screenshot(out)) return 1;
        window->Swap();
    }
    world.RemoveSystem(&render);
    world.RemoveSystem(&ui);
    std::printf("render_probe: wrote %s (%d draw calls)\n", out.c_str(), backend->DrawCalls());
    return 0;
}
