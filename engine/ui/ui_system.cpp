#include "engine/ui/ui_system.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/time.h"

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

    void Clear() {
        nodes.clear();
        items.clear();
        itemNode.clear();
    }
    int NodeOf(const GameObject* o) const {
        for (size_t i = 0; i < nodes.size(); ++i)
            if (nodes[i].object == o) return int(i);
        return -1;
    }
    // Calls fn(index into items) for the draw items under the point, top-most first, until it
    // returns false.
    template <class F>
    void ForHits(Vec2 pixels, const Vec2* canvasPoint, F&& fn) const {
        for (int i = int(items.size()) - 1; i >= 0; --i) {
            const UiDrawItem& it = items[i];
            if (!it.graphic->raycastTarget) continue;
            Vec2 p = canvasPoint ? *canvasPoint : it.canvas->ScreenToCanvas(pixels);
            if (it.rect.Contains(p) && (!it.clipped || it.clip.Contains(p)))
                if (!fn(i)) return;
        }
    }
    int TopHit(Vec2 pixels, const Vec2* canvasPoint = nullptr) const {
        int top = -1;
        ForHits(pixels, canvasPoint, [&](int i) {
            top = i;
            return false;
        });
        return top;
    }
};

struct UiSystem::CanvasOrder {
    const World* world = nullptr;
    unsigned long long enabledVersion = ~0ull, hierarchy = ~0ull;
    struct Keyed {
        Canvas* canvas = nullptr;
        const GameObject* top = nullptr;  // its scene root
        std::vector<int> path;            // root index, then sibling indices: scene order
    };
    // Root canvases of the world, in scene order: the first `count`. The entries beyond stay
    // for their paths' capacity, so a new order after a hierarchy change allocates nothing.
    std::vector<Keyed> keyed;
    size_t count = 0;
    std::vector<Canvas*> live;  // this frame's, in draw order
};

namespace {

bool UnderAnotherCanvas(const GameObject& o) {
    for (const GameObject* p = o.Parent(); p; p = p->Parent())
        if (p->GetComponent<Canvas>()) return true;
    return false;
}

Rect Intersect(const Rect& a, const Rect& b) {
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    return {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
}

Color TintFor(const Graphic& g) {
    for (const GameObject* o = &g.gameObject(); o; o = o->Parent())
        for (auto& c : o->Components())
            if (auto* b = ComponentCast<const Button>(c.get()); b && !b->IsDestroyed() && b->TargetGraphic() == &g)
                return b->CurrentTint();
    return Color::White();
}

struct Builder {
    UiSystem::Walk& walk;
    bool sync;

    void Visit(GameObject& o, const Canvas& canvas, const RectLayout* parent, bool clipped, Rect clip, UiTurn turn) {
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
                if (auto* s = ComponentCast<Scrollbar>(c.get())) s->UpdateHandle();
                if (auto* s = ComponentCast<Slider>(c.get())) s->UpdateVisuals();
            }
        }
        int index = int(walk.nodes.size());
        walk.nodes.push_back({&o, &canvas, rect, 0});
        // Turned elements (a compass needle) turn about their pivot, seen straight on, and carry
        // their children with them. A canvas covers the window whatever its transform says.
        const Quat& local = o.transform().localRotation();
        if (parent && !(local == Quat{})) {
            Vec3 x = local * Vec3{1, 0, 0}, y = local * Vec3{0, 1, 0};
            Vec2 pv = rt ? rt->pivot : Vec2{0.5f, 0.5f};
            turn = turn.Then({rect.x + pv.x * rect.width, rect.y + pv.y * rect.height}, {x.x, x.y}, {y.x, y.y});
        }
        const bool rotated = !turn.IsIdentity();
        for (auto& c : o.Components()) {
            auto* g = ComponentCast<const Graphic>(c.get());
            if (!g || g->IsDestroyed() || !g->enabled()) continue;
            UiDrawItem item;
            item.canvas = &canvas;
            item.object = &o;
            item.graphic = g;
            item.image = ComponentCast<const Image>(g);
            item.text = ComponentCast<const Text>(g);
            if (!item.image && !item.text) continue;
            item.rect = rect;
            item.color = Multiply(g->color, TintFor(*g));
            item.clipped = clipped;
            item.clip = clip;
            item.rotated = rotated;
            item.turn = turn;
            walk.items.push_back(item);
            walk.itemNode.push_back(index);
        }
        if (auto* m = o.GetComponent<RectMask>(); m && m->enabled()) {
            clip = clipped ? Intersect(clip, rect) : rect;
            clipped = true;
        }
        for (GameObject* child : o.Children()) Visit(*child, canvas, &layout, clipped, clip, turn);
        walk.nodes[index].end = int(walk.nodes.size());
    }
};

// The nearest object at or above `o` with receivers, and whether any of them takes presses.
GameObject* ReceiverObject(GameObject* o, bool& takes) {
    for (; o; o = o->Parent()) {
        bool any = false;
        takes = false;
        for (auto& c : o->Components()) {
            auto* r = ComponentCast<PointerReceiver>(c.get());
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
    GameObject* found = nullptr;
    w.ForHits(pixels, nullptr, [&](int i) {
        bool takes = false;
        GameObject* r = ReceiverObject(w.items[i].object, takes);
        if (!r) return false;  // a plain graphic stops the press
        if (takes) {
            found = r;
            return false;
        }
        return true;  // only non-interactable receivers here: they let the press through
    });
    return found;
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

UiSystem::UiSystem()
    : frame_(std::make_unique<Walk>()), scratch_(std::make_unique<Walk>()), order_(std::make_unique<CanvasOrder>()) {}
UiSystem::~UiSystem() = default;

const std::vector<Canvas*>& UiSystem::SortedCanvases() const {
    CanvasOrder& o = *order_;
    o.live.clear();
    const World* w = World::Current();
    if (!w) return o.live;
    if (o.world != w || o.enabledVersion != Canvas::EnabledVersion() || o.hierarchy != w->HierarchyChanges()) {
        // Only when canvases come or go or the hierarchy moves: find each one's place in the scene.
        o.world = w;
        o.enabledVersion = Canvas::EnabledVersion();
        o.hierarchy = w->HierarchyChanges();
        o.count = 0;
        for (Canvas* c : Canvas::AllEnabled()) {
            const GameObject& go = c->gameObject();
            if (&go.world() != w || UnderAnotherCanvas(go)) continue;  // nested ones belong to the outer
            if (o.count == o.keyed.size()) o.keyed.emplace_back();
            CanvasOrder::Keyed& k = o.keyed[o.count++];
            k.canvas = c;
            k.path.clear();
            const GameObject* top = &go;
            for (; top->Parent(); top = top->Parent()) k.path.push_back(top->SiblingIndex());
            k.top = top;
            k.path.push_back(std::numeric_limits<int>::max());  // the root's index, found below
            std::reverse(k.path.begin(), k.path.end());
        }
        const auto keyedEnd = o.keyed.begin() + std::ptrdiff_t(o.count);
        w->ForEachRoot([&](const GameObject* root, int index) {
            for (auto k = o.keyed.begin(); k != keyedEnd; ++k)
                if (k->top == root) k->path.front() = index;
        });
        std::sort(o.keyed.begin(), keyedEnd, [](const auto& a, const auto& b) { return a.path < b.path; });
        o.live.reserve(o.count);
    }
    for (size_t n = 0; n < o.count; ++n) {
        const CanvasOrder::Keyed& k = o.keyed[n];
        const Canvas* c = k.canvas;
        if (c->IsDestroyed() || c->gameObject().IsDestroyed() || !c->IsActiveAndEnabled()) continue;
        // Insertion by sorting order keeps scene order among equals (and allocates nothing).
        o.live.push_back(k.canvas);
        for (size_t i = o.live.size() - 1; i > 0 && o.live[i - 1]->sortingOrder > o.live[i]->sortingOrder; --i)
            std::swap(o.live[i - 1], o.live[i]);
    }
    return o.live;
}

void UiSystem::BuildInto(Walk& w, bool sync) const {
    w.Clear();
    Builder b{w, sync};
    for (Canvas* c : SortedCanvases()) b.Visit(c->gameObject(), *c, nullptr, false, {}, UiTurn{});
}

const UiSystem::Walk& UiSystem::Fresh() const {
    // Queries lay the UI out anew (it may have changed since the frame's layout) into storage
    // kept between calls: a query every frame allocates nothing.
    BuildInto(*scratch_, false);
    return *scratch_;
}

void UiSystem::Layout() {
    BuildInto(*frame_, true);
    const World* w = World::Current();
    laidOutChanges_ = w ? w->ChangeCount() : 0;
    laidOutScreen_ = Input::ScreenSize();
}

const std::vector<UiDrawItem>& UiSystem::FrameItems() {
    if (laidOutFrame_ != Time::frameCount) {
        Layout();
        laidOutFrame_ = Time::frameCount;
    }
    return frame_->items;
}

std::vector<UiDrawItem> UiSystem::DrawList() const { return Fresh().items; }

void UiSystem::ForEachDrawn(const std::function<void(const Canvas&, GameObject&, const Rect&)>& fn) const {
    Walk w;  // a copy: fn may query the UI again
    BuildInto(w, false);
    for (const UiDrawItem& it : w.items) fn(*it.canvas, *it.object, it.rect);
}

std::vector<Canvas*> UiSystem::Canvases() const { return SortedCanvases(); }

GameObject* UiSystem::HitTest(Vec2 canvasPoint) const {
    const Walk& w = Fresh();
    int top = w.TopHit({}, &canvasPoint);
    return top < 0 ? nullptr : w.items[top].object;
}

GameObject* UiSystem::HitTestScreen(Vec2 pixels) const {
    const Walk& w = Fresh();
    int top = w.TopHit(pixels);
    return top < 0 ? nullptr : w.items[top].object;
}

GameObject* UiSystem::ReceiverAt(Vec2 pixels) const { return ReceiverIn(Fresh(), pixels); }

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
    const Walk& w = Fresh();
    int n = w.NodeOf(o);
    if (n < 0) return false;
    const Rect& r = w.nodes[n].rect;
    Vec2 pixels = w.nodes[n].canvas->CanvasToScreen({r.x + r.width / 2, r.y + r.height / 2});
    int top = w.TopHit(pixels);
    // Nodes from `end` on are drawn after the object and all of its parts.
    return top >= 0 && w.itemNode[top] >= w.nodes[n].end;
}

void UiSystem::Press(Vec2 pos) {
    GameObject* target = ReceiverIn(*frame_, pos);
    pressed_.Reset(target);
    receivers_.clear();
    if (!target) return;
    for (auto& c : target->Components())
        if (auto* r = ComponentCast<PointerReceiver>(c.get()); r && r->IsActiveAndEnabled() && r->Interactable())
            receivers_.emplace_back(r);
    PointerData d = DataFor(*target, pos, true);
    for (size_t i = 0; i < receivers_.size(); ++i)
        if (PointerReceiver* r = receivers_[i].Get(); r && !r->IsDestroyed() && r->IsActiveAndEnabled())
            r->OnPointerDown(d);
}

void UiSystem::Drag(Vec2 pos) {
    GameObject* target = pressed_.Get();
    if (!target) return;
    PointerData d = DataFor(*target, pos, ReceiverIn(*frame_, pos) == target);
    for (size_t i = 0; i < receivers_.size(); ++i)
        if (PointerReceiver* r = receivers_[i].Get(); r && !r->IsDestroyed() && r->IsActiveAndEnabled())
            r->OnPointerDrag(d);
}

void UiSystem::Release(Vec2 pos, bool cancelled) {
    GameObject* target = pressed_.Get();
    if (!target && receivers_.empty()) return;
    releasing_.clear();
    for (auto& h : receivers_)
        if (PointerReceiver* r = h.Get(); r && !r->IsDestroyed()) releasing_.push_back(r);
    pressed_.Reset();
    receivers_.clear();
    if (!target) return;
    bool over = !cancelled && ReceiverIn(*frame_, pos) == target;
    PointerData d = DataFor(*target, pos, over);
    // Every receiver hears the release, even one switched off mid-press, so nothing stays held.
    for (PointerReceiver* r : releasing_) r->OnPointerUp(d);
    if (over)
        for (PointerReceiver* r : releasing_)
            if (!r->IsDestroyed() && r->IsActiveAndEnabled() && r->Interactable()) r->OnPointerClick(d);
    releasing_.clear();
}

void UiSystem::OnFrameStart() {
    // Hit against what was drawn, unless the scene moved since.
    const World* w = World::Current();
    if (laidOutFrame_ < 0 || !w || w->ChangeCount() != laidOutChanges_ || !(Input::ScreenSize() == laidOutScreen_))
        Layout();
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

void UiSystem::OnRender() { FrameItems(); }

}  // namespace engine
