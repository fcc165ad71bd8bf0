#pragma once
// The UI event system and the view the renderer draws from.
//
// Draw order, back to front: canvases by sortingOrder (ties in scene order), then within a
// canvas depth first: a parent before its children, children in sibling order. Hits go the
// other way: the last-drawn raycast target under the pointer wins. Inactive objects, disabled
// graphics and disabled canvases are neither drawn nor hit.
//
// The UI is laid out once a frame, after LateUpdate (writing every element's transform position
// to its rect centre, z 0, so colliders on UI objects follow); the renderer draws that layout and
// the next frame's pointer is hit against it, so a press lands on what was on screen. When
// something was switched on or off, reparented or destroyed since, the frame start lays it out
// afresh first. The pointer becomes press, drag, release and click calls on PointerReceivers
// (Button, PointerEvents, Scrollbar, Slider). Canvases come from the set of enabled canvases,
// never from a walk of the 3D scene.
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/world.h"

namespace engine {

class Canvas;
class Graphic;
class Image;
class Text;
class PointerReceiver;

// Where turned elements put canvas point p: origin + axisX * p.x + axisY * p.y.
struct UiTurn {
    Vec2 origin{0, 0}, axisX{1, 0}, axisY{0, 1};
    Vec2 Apply(Vec2 p) const {
        return {origin.x + axisX.x * p.x + axisY.x * p.y, origin.y + axisX.y * p.x + axisY.y * p.y};
    }
    // This map after a turn (axes rx, ry) about `pivot`.
    UiTurn Then(Vec2 pivot, Vec2 rx, Vec2 ry) const {
        Vec2 c{pivot.x - rx.x * pivot.x - ry.x * pivot.y, pivot.y - rx.y * pivot.x - ry.y * pivot.y};
        return {Apply(c), {axisX.x * rx.x + axisY.x * rx.y, axisX.y * rx.x + axisY.y * rx.y},
                {axisX.x * ry.x + axisY.x * ry.y, axisX.y * ry.x + axisY.y * ry.y}};
    }
    bool IsIdentity() const {
        auto near = [](float a, float b) { return a - b < 1e-5f && b - a < 1e-5f; };
        return near(origin.x, 0) && near(origin.y, 0) && near(axisX.x, 1) && near(axisX.y, 0) && near(axisY.x, 0) &&
               near(axisY.y, 1);
    }
};

struct UiDrawItem {
    const Canvas* canvas = nullptr;
    GameObject* object = nullptr;
    const Graphic* graphic = nullptr;
    const Image* image = nullptr;  // exactly one of image / text is set
    const Text* text = nullptr;
    Rect rect;     // canvas units, origin bottom-left; window pixels (origin bottom-left) = rect * canvas->Scale()
    Color color;   // the graphic's colour times the tint of the button it belongs to
    bool clipped = false;
    Rect clip;     // canvas units, when clipped
    // Turned by its own or an ancestor's rotation (seen straight on): canvas point p is drawn at
    // turn.Apply(p). Hits ignore it.
    bool rotated = false;
    UiTurn turn;
};

class UiSystem : public System {
public:
    UiSystem();
    ~UiSystem() override;

    void OnFrameStart() override;
    void OnRender() override;

    // This frame's layout, back to front, for the renderer: laid out now unless the UI pass
    // already did this frame. Valid until the next layout.
    const std::vector<UiDrawItem>& FrameItems();
    // Back to front, laid out now (tools and tests).
    std::vector<UiDrawItem> DrawList() const;
    void ForEachDrawn(const std::function<void(const Canvas&, GameObject&, const Rect& canvasRect)>& fn) const;
    // Root canvases in draw order (active and enabled only).
    std::vector<Canvas*> Canvases() const;

    // The object of the top-most raycast-target graphic under the point, or nullptr.
    // canvasPoint is in canvas units (shared by canvases with the same reference resolution).
    GameObject* HitTest(Vec2 canvasPoint) const;
    GameObject* HitTestScreen(Vec2 pixelsTopLeft) const;
    // The object whose receivers a press at this point would reach (past non-interactable
    // buttons), or nullptr when nothing takes it.
    GameObject* ReceiverAt(Vec2 pixelsTopLeft) const;
    bool IsPointerOverUi() const;

    // Centre of the object's rect in window pixels, origin top-left (where to tap it).
    Vec2 ScreenPointOf(const GameObject* uiObject) const;
    // Another raycast target, drawn above the object and not part of it, is at its centre.
    // False for an object that is not drawn at all.
    bool IsCovered(const GameObject* uiObject) const;

    // The object the current press began on (nullptr when none).
    GameObject* PressedObject() const { return pressed_.Get(); }

    struct Walk;  // one frame's layout, in ui_system.cpp

private:
    const Walk& Fresh() const;  // laid out now, into scratch_
    void BuildInto(Walk& walk, bool sync) const;
    void Layout();  // this frame's layout into frame_
    const std::vector<Canvas*>& SortedCanvases() const;
    void Press(Vec2 pos);
    void Drag(Vec2 pos);
    void Release(Vec2 pos, bool cancelled);

    Handle<GameObject> pressed_;
    std::vector<Handle<PointerReceiver>> receivers_;
    std::vector<PointerReceiver*> releasing_;
    std::unique_ptr<Walk> frame_;  // the last layout
    std::unique_ptr<Walk> scratch_;  // queries' layouts
    long long laidOutFrame_ = -1;
    unsigned long long laidOutChanges_ = 0;
    Vec2 laidOutScreen_;
    // Root canvases in scene order, rebuilt when the canvas set or the hierarchy changes.
    struct CanvasOrder;
    std::unique_ptr<CanvasOrder> order_;
};

}  // namespace engine
