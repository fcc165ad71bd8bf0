#include "engine/ui/ui_system.h"

#include <algorithm>

#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/pointer_receiver.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scrollbar.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"

namespace engine {

struct UiSystem::Walk {
    struct Node {
        GameObject* object;
        const Canvas* canvas;
        Rect rect;
        int end;  // one past the last node of this object's subtree: [index, end) is the object
    };
    std::vector<Node> nodes;  // depth first, canvases in draw order
    std::vector<UiDrawItem> items;
    std::vector<int> itemNode;

    int NodeOf(const GameObject* o) const {
        for (size_t i = 0; i < nodes.size(); ++i)
            if (nodes[i].object == o) return int(i);
        return -1;
    }
    // Draw items under the point, top-most first, as indices into items.
    std::vector<int> HitsAt(Vec2 pixels, const Vec2* canvasPoint = nullptr) const {
        std::vector<int> out;
        for (int i = int(items.size()) - 1; i >= 0; --i) {
            const UiDrawItem& it = items[i];
            if (!it.graphic->raycastTarget) continue;
            Vec2 p = canvasPoint ? *canvasPoint : it.canvas->ScreenToCanvas(pixels);
            if (it.rect.Contains(p) && (!it.clipped || it.clip.Contains(p))) out.push_back(i);
        }
        return out;
    }
};

namespace {

std::vector<Canvas*> RootCanvases() {
    std::vector<Canvas*> out;
    World* w = World::Current();
    if (!w) return out;
    std::vector<GameObject*> stack;
    auto roots = w->Roots();
    for (auto it = roots.rbegin(); it != roots.rend(); ++it) stack.push_back(*it);
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        if (!o->ActiveInHierarchy() || o->IsDestroyed()) continue;
        if (Canvas* c = o->GetComponent<Canvas>()) {
            // Anything below a canvas belongs to it, nested canvases included.
            if (c->enabled()) out.push_back(c);
            continue;
        }
        auto& ch = o->Children();
        for (auto it = ch.rbegin(); it != ch.rend(); ++it) stack.push_back(*it);
    }
    std::stable_sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return out;
}

Rect Intersect(const Rect& a, const Rect& b) {
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    return {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
}

Color TintFor(const Graphic& g) {
    for (const GameObject* o = &g.gameObject(); o; o = o->Parent())
        for (auto& c : o->Components())
            if (auto* b = dynamic_cast<const Button*>(c.get()); b && !b->IsDestroyed() && b->TargetGraphic() == &g)
                return b->CurrentTint();
    return Color::White();
}

struct Builder {
    UiSystem::Walk& walk;
    bool sync;

    void Visit(GameObject& o, const Canvas& canvas, const RectLayout* parent, bool clipped, Rect clip) {
        if (!o.ActiveInHierarchy() || o.IsDestroyed()) return;
        // The canvas itself is driven: it always covers the window.
        RectTransform* rt = parent ? o.GetComponent<RectTransform>() : nullptr;
        if (sync && rt) rt->TakeTransformMove();
        RectLayout layout = !parent ? CanvasLayout(canvas) : rt ? rt->LayoutIn(*parent) : *parent;
        Rect rect = layout.CanvasRect();
        if (sync) {
            if (rt)
                rt->PlaceTransform(rect);
            else if (!parent)
                o.transform().SetPosition({rect.x + rect.width / 2, rect.y + rect.height / 2, 0});
            // Bars place their handles before the children below them are laid out.
            for (auto& c : o.Components()) {
                if (c->IsDestroyed()) continue;
                if (auto* s = dynamic_cast<Scrollbar*>(c.get())) s->UpdateHandle();
                if (auto* s = dynamic_cast<Slider*>(c.get())) s->UpdateVisuals();
            }
        }
        int index = int(walk.nodes.size());
        walk.nodes.push_back({&o, &canvas, rect, 0});
        for (auto& c : o.Components()) {
            auto* g = dynamic_cast<const Graphic*>(c.get());
            if (!g || g->IsDestroyed() || !g->enabled()) continue;
            UiDrawItem item;
            item.canvas = &canvas;
            item.object = &o;
            item.graphic = g;
            item.image = dynamic_cast<const Image*>(g);
            item.text = dynamic_cast<const Text*>(g);
            if (!item.image && !item.text) continue;
            item.rect = rect;
            item.color = Multiply(g->color, TintFor(*g));
            item.clipped = clipped;
            item.clip = clip;
            walk.items.push_back(item);
            walk.itemNode.push_back(index);
        }
        if (auto* m = o.GetComponent<RectMask>(); m && m->enabled()) {
            clip = clipped ? Intersect(clip, rect) : rect;
            clipped = true;
        }
        for (GameObject* child : o.Children()) Visit(*child, canvas, &layout, clipped, clip);
        walk.nodes[index].end = int(walk.nodes.size());
    }
};

// The nearest object at or above `o` with receivers, and whether any of them takes presses.
GameObject* ReceiverObject(GameObject* o, bool& takes) {
    for (; o; o = o->Parent()) {
        bool any = false;
        takes = false;
        for (auto& c : o->Components()) {
            auto* r = dynamic_cast<PointerReceiver*>(c.get());
            if (!r || !r->IsActiveAndEnabled()) continue;
            any = true;
            if (r->Interactable()) takes = true;
        }
        if (any) return o;
    }
    takes = false;
    return nullptr;
}

GameObject* ReceiverIn(const UiSystem::Walk& w, Vec2 pixels) {
    for (int i : w.HitsAt(pixels)) {
        bool takes = false;
        GameObject* r = ReceiverObject(w.items[i].object, takes);
        if (!r) return nullptr;  // a plain graphic stops the press
        if (takes) return r;
        // Only non-interactable receivers here: they let the press through.
    }
    return nullptr;
}

PointerData DataFor(const GameObject& o, Vec2 pixels, bool over) {
    PointerData d;
    d.screenPosition = pixels;
    const Canvas* c = Canvas::Of(o);
    float s = c ? c->Scale() : Canvas::ScaleFor(kReferenceResolution, Input::ScreenSize());
    d.canvasPosition = Canvas::ScreenToCanvas(pixels, s, Input::ScreenSize());
    d.over = over;
    return d;
}

}  // namespace

UiSystem::Walk UiSystem::Build(bool sync) {
    Walk w;
    Builder b{w, sync};
    for (Canvas* c : RootCanvases()) b.Visit(c->gameObject(), *c, nullptr, false, {});
    return w;
}

std::vector<UiDrawItem> UiSystem::DrawList() const { return Build(false).items; }

void UiSystem::ForEachDrawn(const std::function<void(const Canvas&, GameObject&, const Rect&)>& fn) const {
    for (const UiDrawItem& it : Build(false).items) fn(*it.canvas, *it.object, it.rect);
}

std::vector<Canvas*> UiSystem::Canvases() const { return RootCanvases(); }

GameObject* UiSystem::HitTest(Vec2 canvasPoint) const {
    Walk w = Build(false);
    auto hits = w.HitsAt({}, &canvasPoint);
    return hits.empty() ? nullptr : w.items[hits.front()].object;
}

GameObject* UiSystem::HitTestScreen(Vec2 pixels) const {
    Walk w = Build(false);
    auto hits = w.HitsAt(pixels);
    return hits.empty() ? nullptr : w.items[hits.front()].object;
}

GameObject* UiSystem::ReceiverAt(Vec2 pixels) const { return ReceiverIn(Build(false), pixels); }

bool UiSystem::IsPointerOverUi() const { return HitTestScreen(Input::PointerPosition()) != nullptr; }

Vec2 UiSystem::ScreenPointOf(const GameObject* o) const {
    if (!o) return {};
    Rect r = WorldRectOf(*o);
    Vec2 centre{r.x + r.width / 2, r.y + r.height / 2};
    const Canvas* c = Canvas::Of(*o);
    float s = c ? c->Scale() : Canvas::ScaleFor(kReferenceResolution, Input::ScreenSize());
    return Canvas::CanvasToScreen(centre, s, Input::ScreenSize());
}

bool UiSystem::IsCovered(const GameObject* o) const {
    if (!o) return false;
    Walk w = Build(false);
    int n = w.NodeOf(o);
    if (n < 0) return false;
    const Rect& r = w.nodes[n].rect;
    Vec2 pixels = w.nodes[n].canvas->CanvasToScreen({r.x + r.width / 2, r.y + r.height / 2});
    auto hits = w.HitsAt(pixels);
    // Nodes from `end` on are drawn after the object and all of its parts.
    return !hits.empty() && w.itemNode[hits.front()] >= w.nodes[n].end;
}

std::vector<PointerReceiver*> UiSystem::LiveReceivers() const {
    std::vector<PointerReceiver*> out;
    for (auto& h : receivers_)
        if (PointerReceiver* r = h.Get(); r && !r->IsDestroyed()) out.push_back(r);
    return out;
}

void UiSystem::Press(Vec2 pos) {
    GameObject* target = ReceiverIn(Build(false), pos);
    pressed_.Reset(target);
    receivers_.clear();
    if (!target) return;
    for (auto& c : target->Components())
        if (auto* r = dynamic_cast<PointerReceiver*>(c.get()); r && r->IsActiveAndEnabled() && r->Interactable())
            receivers_.emplace_back(r);
    PointerData d = DataFor(*target, pos, true);
    for (PointerReceiver* r : LiveReceivers())
        if (r->IsActiveAndEnabled()) r->OnPointerDown(d);
}

void UiSystem::Drag(Vec2 pos) {
    GameObject* target = pressed_.Get();
    if (!target) return;
    PointerData d = DataFor(*target, pos, ReceiverIn(Build(false), pos) == target);
    for (PointerReceiver* r : LiveReceivers())
        if (r->IsActiveAndEnabled()) r->OnPointerDrag(d);
}

void UiSystem::Release(Vec2 pos, bool cancelled) {
    GameObject* target = pressed_.Get();
    auto receivers = LiveReceivers();
    pressed_.Reset();
    receivers_.clear();
    if (!target) return;
    bool over = !cancelled && ReceiverIn(Build(false), pos) == target;
    PointerData d = DataFor(*target, pos, over);
    // Every receiver hears the release, even one switched off mid-press, so nothing stays held.
    for (PointerReceiver* r : receivers) r->OnPointerUp(d);
    if (!over) return;
    for (PointerReceiver* r : receivers)
        if (!r->IsDestroyed() && r->IsActiveAndEnabled() && r->Interactable()) r->OnPointerClick(d);
}

void UiSystem::OnFrameStart() {
    Build(true);
    Vec2 pos = Input::PointerPosition();
    bool down = Input::GetPointerDown(0), up = Input::GetPointerUp(0), held = Input::GetPointer(0);
    // A press whose object went away is cancelled: released, never clicked.
    if (GameObject* p = pressed_.Get(); p && !p->ActiveInHierarchy()) Release(pos, true);
    if (!pressed_.Get() && !receivers_.empty()) receivers_.clear();
    if (down && up && held) Release(pos, false);  // let go and touched again within one frame
    if (down) Press(pos);
    if (held && pressed_.Get()) Drag(pos);
    if (!held) Release(pos, false);  // also covers a release whose edge was never seen
}

void UiSystem::OnRender() { Build(true); }

}  // namespace engine
