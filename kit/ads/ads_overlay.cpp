/*
 * Draws the ads service's state with UI objects. Each Sync reads what the service reports and
 * switches panels on or off; the first one builds the canvas and the full-screen panels, while
 * banner objects come and go with the service's banners. Taps do not touch the overlay: they call
 * an AdsHost operation, which changes the service, and a later Sync shows the outcome. No ad state
 * is kept here beyond the object handles and the list of banner names.
 */
#include "kit/ads/ads_overlay.h"

#include <algorithm>
#include <cmath>

#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "kit/ads/ads_host.h"
#include "kit/ads/ads_service.h"

namespace kit {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Vec2;

// Banner sizes are in device-independent points; two canvas units each on the 1080-high canvas.
constexpr float kUnitsPerPoint = 2;
constexpr Color kAdBack{0.12f, 0.14f, 0.2f, 1};
constexpr Color kShade{0, 0, 0, 0.92f};
constexpr Color kButtonBack{0.95f, 0.95f, 0.95f, 1};
constexpr Color kAccept{0.2f, 0.6f, 0.3f, 1};
constexpr Color kDecline{0.55f, 0.2f, 0.2f, 1};

// Reuses a RectTransform that is already there, since SyncBanners calls this again for the same
// strip on every sync. Equal anchors pin a box of the given size to one point; anchors {0,0} and
// {1,1} with size zero are used here for layers that fill their parent.
engine::RectTransform* Place(GameObject* o, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 pos, Vec2 size) {
    auto* rt = o->GetComponent<engine::RectTransform>();
    if (!rt) rt = o->AddComponent<engine::RectTransform>();
    rt->anchorMin = anchorMin;
    rt->anchorMax = anchorMax;
    rt->pivot = pivot;
    rt->anchoredPosition = pos;
    rt->sizeDelta = size;
    return rt;
}

GameObject* Panel(GameObject* parent, const char* name, Color color) {
    GameObject* o = parent->world().CreateObject(name, parent);
    Place(o, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    o->AddComponent<engine::Image>()->color = color;
    return o;
}

// The anchors are fractions of the parent: {0.1, 0.3} to {0.9, 0.48} is a band across the middle
// 80 percent of its width. The returned text lets callers change the colour or keep a handle.
engine::Text* Label(GameObject* parent, const char* name, std::string text, float size, Vec2 anchorMin, Vec2 anchorMax) {
    GameObject* o = parent->world().CreateObject(name, parent);
    Place(o, anchorMin, anchorMax, {0.5f, 0.5f}, {0, 0}, {0, 0});
    auto* t = o->AddComponent<engine::Text>();
    t->text = std::move(text);
    t->fontSize = size;
    t->alignment = engine::TextAlignment::MiddleCenter;
    t->color = Color::White();
    return t;
}

// Taps call the host's operation by name, as a button wired in a scene would.
void OnTap(GameObject* o, GameObject* host, const char* op, engine::Arg arg = {}) {
    auto* b = o->GetComponent<engine::Button>();
    if (!b) b = o->AddComponent<engine::Button>();
    engine::Binding call;
    call.target.Reset(host);
    call.component = "AdsHost";
    call.operation = op;
    call.arg = std::move(arg);
    // Appends to the button's calls, so using OnTap twice on one object would run both. Each
    // object here gets it once, when it is made.
    b->onClick.push_back(std::move(call));
}

// One value serves as both anchors and the pivot, so pos is an offset from that point of the
// parent: {1,1} with {-40,-40} puts the button 40 units in from the top right corner.
GameObject* TextButton(GameObject* parent, const char* name, const char* caption, Color back, Color ink,
                       Vec2 anchor, Vec2 pos, Vec2 size, GameObject* host, const char* op, engine::Arg arg = {}) {
    GameObject* o = parent->world().CreateObject(name, parent);
    Place(o, anchor, anchor, anchor, pos, size);
    o->AddComponent<engine::Image>()->color = back;
    Label(o, "Label", caption, 40, {0, 0}, {1, 1})->color = ink;
    OnTap(o, host, op, std::move(arg));
    return o;
}

// Sync asks for the same state frame after frame, so SetActive is called only on a real change. A
// null object is skipped.
void Show(GameObject* o, bool on) {
    if (o && o->ActiveSelf() != on) o->SetActive(on);
}

// Where a banner of each screen position hangs: anchor = pivot.
Vec2 AnchorOf(BannerPosition p) {
    switch (p) {
        case BannerPosition::TopLeft: return {0, 1};
        case BannerPosition::TopCenter: return {0.5f, 1};
        case BannerPosition::TopRight: return {1, 1};
        case BannerPosition::Centered: return {0.5f, 0.5f};
        case BannerPosition::BottomLeft: return {0, 0};
        case BannerPosition::BottomCenter: return {0.5f, 0};
        case BannerPosition::BottomRight: return {1, 0};
    }
    // Reached only by a value outside the enum, which is treated as top left.
    return {0, 1};
}

}  // namespace

AdsOverlay::AdsOverlay(AdsHost& host) : host_(host) {}

AdsOverlay::~AdsOverlay() = default;

// Looks through the direct children first and then depth first, returning null if nothing matches.
// "Close" sits directly under an ad panel, while "Accept" is found one level down, inside "Box".
// Only the name is compared, not whether the object has a Button.
GameObject* AdsOverlay::ButtonIn(GameObject* panel, const std::string& name) {
    if (!panel) return nullptr;
    for (GameObject* c : panel->Children())
        if (c->name == name) return c;
    for (GameObject* c : panel->Children())
        if (GameObject* found = ButtonIn(c, name)) return found;
    return nullptr;
}

// Uses find because operator[] would add an empty entry for a unit that has no banner.
GameObject* AdsOverlay::BannerStrip(const std::string& unit) const {
    auto it = banners_.find(unit);
    return it == banners_.end() ? nullptr : it->second.strip.Get();
}

GameObject* AdsOverlay::ExpandedBanner(const std::string& unit) const {
    auto it = banners_.find(unit);
    return it == banners_.end() ? nullptr : it->second.expanded.Get();
}

void AdsOverlay::Build() {
    GameObject* hostObject = &host_.gameObject();
    engine::World& w = hostObject->world();
    GameObject* root = w.CreateObject("Overlay", hostObject);
    root->AddComponent<engine::Canvas>()->sortingOrder = kSortingOrder;
    canvas_.Reset(root);
    // Sibling order is draw order: banners, then expanded banners, then the full-screen ads.
    GameObject* banners = w.CreateObject("Banners", root);
    Place(banners, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    bannerLayer_.Reset(banners);
    GameObject* expanded = w.CreateObject("ExpandedBanners", root);
    Place(expanded, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    expandedLayer_.Reset(expanded);

    GameObject* inter = Panel(root, "Interstitial", kShade);
    // The whole panel acts as the ad, so a tap on its background counts as a click on the ad.
    OnTap(inter, hostObject, "ClickAd");
    Label(inter, "Title", "Test Ad: interstitial", 72, {0.1f, 0.45f}, {0.9f, 0.75f});
    Label(inter, "Hint", "Tap the ad to visit the advertiser", 36, {0.1f, 0.3f}, {0.9f, 0.42f});
    TextButton(inter, "Close", "X", kButtonBack, Color::Black(), {1, 1}, {-40, -40}, {110, 110}, hostObject, "CloseAd");
    interstitial_.Reset(inter);

    GameObject* video = Panel(root, "RewardedVideo", kShade);
    OnTap(video, hostObject, "ClickAd");
    Label(video, "Title", "Test Ad: rewarded video", 72, {0.1f, 0.5f}, {0.9f, 0.75f});
    // Left empty here and kept in a handle, because Sync rewrites the text while a video runs.
    countdown_.Reset(Label(video, "Countdown", "", 56, {0.1f, 0.3f}, {0.9f, 0.48f}));
    TextButton(video, "Close", "X", kButtonBack, Color::Black(), {1, 1}, {-40, -40}, {110, 110}, hostObject, "CloseAd");
    rewarded_.Reset(video);

    // This backdrop gets no OnTap, unlike the ad panels, so within the dialog only the two buttons
    // give an answer.
    GameObject* consent = Panel(root, "ConsentDialog", {0, 0, 0, 0.6f});
    GameObject* box = w.CreateObject("Box", consent);
    Place(box, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {1200, 640});
    box->AddComponent<engine::Image>()->color = {0.97f, 0.97f, 0.97f, 1};
    Label(box, "Title", "Personalised ads?", 60, {0.05f, 0.72f}, {0.95f, 0.95f})->color = Color::Black();
    Label(box, "Body",
          "This test dialog asks whether ads may be chosen using information about you. "
          "Nothing leaves this device either way.",
          36, {0.08f, 0.35f}, {0.92f, 0.7f})
        ->color = {0.2f, 0.2f, 0.2f, 1};
    TextButton(box, "Decline", "No, thanks", kDecline, Color::White(), {0.5f, 0}, {-260, 50}, {440, 120}, hostObject,
               "DeclineConsent");
    TextButton(box, "Accept", "Yes, accept", kAccept, Color::White(), {0.5f, 0}, {260, 50}, {440, 120}, hostObject,
               "AcceptConsent");
    consent_.Reset(consent);

    // All three start hidden; the Sync that called Build then shows whichever the service reports.
    Show(inter, false);
    Show(video, false);
    Show(consent, false);
}

void AdsOverlay::SyncBanners() {
    GameObject* hostObject = &host_.gameObject();
    AdsService::Banners(liveBanners_);
    const std::vector<std::string>& live = liveBanners_;
    // Banners the service no longer has lose their objects first. erase returns the next iterator,
    // so the loop advances by hand only when nothing was removed.
    for (auto it = banners_.begin(); it != banners_.end();) {
        if (std::find(live.begin(), live.end(), it->first) == live.end()) {
            engine::Destroy(it->second.strip.Get());
            engine::Destroy(it->second.expanded.Get());
            it = banners_.erase(it);
        } else {
            ++it;
        }
    }
    for (const std::string& unit : live) {
        BannerObjects& b = banners_[unit];
        // Objects are made once per unit. A banner created again under the same name stays in the
        // live list and keeps its strip, which is moved below if its position changed.
        if (!b.strip) {
            GameObject* strip = hostObject->world().CreateObject("Banner " + unit, bannerLayer_.Get());
            strip->AddComponent<engine::Image>()->color = kAdBack;
            Label(strip, "Label", "Test Ad: banner", 40, {0, 0}, {1, 1});
            // The unit travels with the call as its argument, since all banners share one host
            // operation.
            OnTap(strip, hostObject, "ClickBanner", engine::Arg::Of(unit));
            b.strip.Reset(strip);

            GameObject* big = Panel(expandedLayer_.Get(), "Expanded", kShade);
            Label(big, "Title", "Test Ad: expanded banner", 64, {0.1f, 0.4f}, {0.9f, 0.7f});
            TextButton(big, "Close", "X", kButtonBack, Color::Black(), {1, 1}, {-40, -40}, {110, 110}, hostObject,
                       "CollapseBanner", engine::Arg::Of(unit));
            b.expanded.Reset(big);
        }
        // The name came from the service's own list a moment ago and this loop changes nothing in
        // the service, so the optional holds a value.
        auto view = AdsService::Banner(unit);
        Vec2 anchor = AnchorOf(view->position);
        // The view's height is used once it is positive, otherwise the configured one. A height of
        // 50 points becomes 100 canvas units, giving a strip of 640 by 100.
        float h = (view->height > 0 ? view->height : AdsService::Config().bannerHeight) * kUnitsPerPoint;
        Place(b.strip.Get(), anchor, anchor, anchor, {0, 0}, {320 * kUnitsPerPoint, h});
        // Loading and visibility are separate conditions: a banner hidden before its ad arrives
        // stays hidden when it loads.
        Show(b.strip.Get(), view->loaded && view->visible);
        Show(b.expanded.Get(), view->expanded);
    }
}

void AdsOverlay::Sync() {
    // Must come first, as the lines below use the handles that Build fills.
    if (!canvas_) Build();
    AdsService::ShowView show = AdsService::Showing();
    Show(interstitial_.Get(), show.kind == AdsService::ShowKind::Interstitial);
    Show(rewarded_.Get(), show.kind == AdsService::ShowKind::RewardedVideo);
    if (show.kind == AdsService::ShowKind::RewardedVideo && countdown_) {
        // Rounding up keeps the count from reaching zero early: 4.2 seconds left reads "Reward in
        // 5 s" and 0.3 reads "Reward in 1 s".
        int left = int(std::ceil(show.secondsLeft));
        countdown_->text = left > 0 ? "Reward in " + std::to_string(left) + " s" : "Reward earned";
    }
    Show(consent_.Get(), AdsService::IsConsentDialogShowing());
    SyncBanners();
}

}  // namespace kit
