/*
 * Keeps a red band with the reason on screen for as long as saving fails. OnFrameStart asks Prefs
 * each frame, builds the band at the first failure, and from then on switches it on or off and
 * refreshes its text from Message. Whenever notice_ no longer yields an object, the next failing
 * frame builds a new one.
 */
#include "engine/runtime/save_notice.h"

#include "engine/core/json_read.h"
#include "engine/core/prefs.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace engine {
namespace {

constexpr int kSortingOrder = 32000;  // above the ads overlay

RectTransform* Place(GameObject* o, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 size) {
    auto* rt = o->AddComponent<RectTransform>();
    rt->anchorMin = anchorMin;
    rt->anchorMax = anchorMax;
    rt->pivot = pivot;
    rt->sizeDelta = size;
    return rt;
}

}  // namespace

std::string SaveNotice::Message() {
    // Only what follows the last colon and space is kept: "prefs.json: No space left on device"
    // becomes "No space left on device".
    std::string why = Prefs::Store() ? Prefs::Store()->LastFailure() : std::string();
    // The system's own words ("No space left on device") say more to a player than a path.
    if (size_t colon = why.rfind(": "); colon != std::string::npos) why = why.substr(colon + 2);
    return "Progress is not being saved" + (why.empty() ? std::string() : " (" + Shorten(why, 80) + ")") +
           ". The game keeps trying.";
}

void SaveNotice::OnFrameStart() {
    World* w = world();
    if (!w) return;
    bool failing = Prefs::SavingFails();
    GameObject* notice = notice_.Get();
    if (!failing) {
        if (notice && notice->ActiveSelf()) notice->SetActive(false);
        return;
    }
    if (!notice) {
        notice = w->CreateObject("[SaveNotice]");
        w->DontDestroyOnLoad(notice);
        notice->AddComponent<Canvas>()->sortingOrder = kSortingOrder;
        GameObject* band = w->CreateObject("Band", notice);
        // Anchored across the whole top edge with the pivot on it, so the band hangs 72 units
        // down.
        Place(band, {0, 1}, {1, 1}, {0.5f, 1}, {0, 72});
        auto* back = band->AddComponent<Image>();
        back->color = {0.55f, 0.1f, 0.1f, 0.9f};
        back->raycastTarget = false;  // the game under it still takes every press
        GameObject* label = w->CreateObject("Text", band);
        // Stretched over the band but 40 narrower, which leaves 20 free on each side.
        Place(label, {0, 0}, {1, 1}, {0.5f, 0.5f}, {-40, 0});
        auto* text = label->AddComponent<Text>();
        text->fontSize = 30;
        text->alignment = TextAlignment::MiddleCenter;
        text->color = Color::White();
        notice_.Reset(notice);
    }
    if (!notice->ActiveSelf()) notice->SetActive(true);
    // The reason can change from one failed save to the next, so the text is set again each frame.
    if (GameObject* label = notice->FindChild("Band/Text"))
        if (auto* text = label->GetComponent<Text>()) text->text = Message();
}

}  // namespace engine
