// The shipped gameplay interface at the window sizes players use: no control, label or banner
// that shows during play sits on another, on foot, in flight and with the map open.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/core/game_constants.h"
#include "game/core/game_play_script.h"
#include "kit/input/joystick.h"
#include "tests/game/support/game_test.h"
#include "tests/support/test_world.h"

using engine::GameObject;
using engine::Rect;

namespace {

struct Widget {
    std::string path;
    Rect rect;
};

bool IsWidget(const GameObject& o) {
    return o.GetComponent<engine::Button>() || o.GetComponent<kit::Joystick>() || o.GetComponent<engine::Text>() ||
           o.GetComponent<engine::Graphic>();
}

// Everything that shows: a button, stick, label or picture counts as one piece with all that
// lies inside it; a backdrop as wide or tall as the window is no piece, the pieces on it are.
void Collect(const GameObject& o, const Rect& screen, std::vector<Widget>& out) {
    if (!o.ActiveInHierarchy()) return;
    // Pointers that travel by design: the readout's tag follows its target through the world,
    // the tutorial hand glides to the button it points at.
    if (o.name == "Marker" || o.name == "Hand") return;
    if (o.GetComponent<engine::RectTransform>() && IsWidget(o)) {
        const Rect r = engine::WorldRectOf(o);
        const bool backdrop = r.width >= screen.width * 0.9f || r.height >= screen.height * 0.9f;
        const auto* g = o.GetComponent<engine::Graphic>();
        const bool clear = g && g->color.a < 0.02f && !o.GetComponent<engine::Button>();
        if (!backdrop && !clear && r.width > 0 && r.height > 0) {
            out.push_back({o.Path(), r});
            return;
        }
    }
    for (const GameObject* child : o.Children()) Collect(*child, screen, out);
}

// Pieces drawn on the same slot by design (a lit star over its dim one) are one piece.
bool SameSlot(const Rect& a, const Rect& b) {
    return std::abs(a.x - b.x) < 0.5f && std::abs(a.y - b.y) < 0.5f && std::abs(a.width - b.width) < 0.5f &&
           std::abs(a.height - b.height) < 0.5f;
}

std::vector<std::string> Overlaps(const test::TestWorld& t, const char* state) {
    std::vector<Widget> shown;
    GameObject* canvas = t.Find("Canvas");
    const Rect screen = canvas->GetComponent<engine::Canvas>()->CanvasRect();
    Collect(*canvas, screen, shown);
    // The ads overlay's banner is in play too when it shows.
    if (GameObject* ads = t.Find("[Ads]/Overlay/Banners")) Collect(*ads, screen, shown);
    std::vector<std::string> out;
    for (size_t i = 0; i < shown.size(); ++i) {
        const Rect& a = shown[i].rect;
        if (a.x < -0.5f || a.y < -0.5f || a.x + a.width > screen.width + 0.5f || a.y + a.height > screen.height + 0.5f)
            out.push_back(std::string(state) + ": " + shown[i].path + " runs off the screen");
        for (size_t j = i + 1; j < shown.size(); ++j) {
            const Rect& b = shown[j].rect;
            if (SameSlot(a, b)) continue;
            // A pixel's touch is no cover.
            const Rect inner{a.x + 1, a.y + 1, a.width - 2, a.height - 2};
            if (inner.Overlaps(b)) out.push_back(std::string(state) + ": " + shown[i].path + " and " + shown[j].path);
        }
    }
    return out;
}

struct PlayLayout : test::GameTest {};

}  // namespace

TEST_F(PlayLayout, NothingInPlayCoversAnythingElseAtTheUsualWindowSizes) {
    struct Size {
        float w, h;
    } sizes[] = {{800, 600}, {1280, 720}, {1920, 1080}, {2560, 1080}};
    for (const Size& size : sizes) {
        SCOPED_TRACE(std::to_string(int(size.w)) + "x" + std::to_string(int(size.h)));
        test::ResetGameState();
        game::GameConstants::levelNo = 1;
        t = std::make_unique<test::TestWorld>("GamePlay", SKY_TEST_DATA "/../../scenes");
        engine::Input::SetScreenSize({size.w, size.h});
        t->Seconds(4.5f);
        ASSERT_TRUE(t->Click("Canvas/ObjectiveDialog/Box/Ok"));
        t->Frames(3);
        ASSERT_TRUE(t->Active("Canvas/PlayerUI"));

        std::vector<std::string> found = Overlaps(*t, "on foot");
        ASSERT_TRUE(t->Click("Canvas/PlayerUI/FlyButton"));
        t->Frames(3);
        for (auto& o : Overlaps(*t, "flying")) found.push_back(o);
        ASSERT_TRUE(t->Click("Canvas/PlayerUI/FlyButton"));
        ASSERT_TRUE(t->Click("Canvas/PlayerUI/Map/Open"));
        t->Frames(6);
        ASSERT_TRUE(t->Active("Canvas/PlayerUI/Map/Panel"));
        for (auto& o : Overlaps(*t, "map")) found.push_back(o);
        for (const std::string& o : found) ADD_FAILURE() << o;
        t.reset();
    }
}

