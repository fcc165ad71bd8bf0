/*
 * Plays the campaign unattended by reading the live scene and sending pointer, key and axis input.
 * Feed runs once a frame: it lets go of last frame's presses, deals with ads, then hands the frame
 * to the menu or gameplay handler by scene name. In gameplay, dialogs come first; after that Play
 * picks a target and passes it to Fight or GoTo, which give way to Fly when walking fails. All
 * gaps between actions are counted in Feed's own frames, while a day's time is summed from the
 * engine's delta time. Finish ends the run with an exit status.
 */
#include "bot/bot.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/runtime/runtime.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "game/core/game_play_script.h"
#include "game/core/level_constants.h"
#include "game/core/player_character_controller.h"
#include "game/scavenging/scavenge_spot.h"
#include "kit/character/ai_character.h"
#include "kit/character/third_person_camera.h"

namespace bot {

using engine::GameObject;
using engine::Input;
using engine::Vec2;
using engine::Vec3;

namespace {

constexpr long long kClickGap = 20;      // frames between two presses on the screen
constexpr long long kMenuSettle = 60;    // frames the level selection gets to slide in
constexpr float kGiveUpAfterLimit = 45;  // seconds past a day's limit before the bot gives up
constexpr float kStuckSeconds = 2.0f;    // no progress for this long: fly over
// Height in metres kept between the cruise and the flight ceiling: a ceiling of 40 gives a cruise
// height of 34.
constexpr float kCruiseBelowCeiling = 6;
// A street node counts as passed this close: no closer to a corner than the street graph keeps
// its lines clear of buildings.
constexpr float kCornerCut = 0.6f;
// Metres on the ground within which Fight punches; beyond it the bot waits or closes in.
constexpr float kPunchReach = 1.5f;
constexpr long long kPunchGap = 27;      // frames, a little more than the punch's cooldown
constexpr float kAwaitReach = 8;         // a crook this close is awaited on the spot...
constexpr float kAwaitSeconds = 3;       // ...for this long, then gone for
constexpr float kSprintBeyond = 8;       // metres to the target: sprint while further...
constexpr float kSprintClearOf = 20;     // ...and no crook is this close, so fights start at a run

// Drops the height and stores world z in the vector's y, so (3, 12, -7) becomes (3, -7). Distances
// and directions built on it ignore height: a hero on a roof right above a target counts as being
// at it.
Vec2 Ground(const Vec3& p) { return {p.x, p.z}; }
float Distance(Vec2 a, Vec2 b) { return std::hypot(a.x - b.x, a.y - b.y); }

const char* kDayLabel = "Canvas/TopBar/Day";
const char* kResult = "Canvas/ResultPanel";
const char* kAttack = "Canvas/PlayerUI/PlayerControls/Attack";
const char* kAction = "Canvas/PlayerUI/PlayerControls/Action";
const char* kFlyButton = "Canvas/PlayerUI/FlyButton";

}  // namespace

// The seed drives the random steps taken when take-off is not offered. The output file is written
// and flushed here but not closed, so it must outlive the bot.
Bot::Bot(engine::Runtime& runtime, unsigned seed, StreetGraph streets, std::FILE* out)
    : runtime_(runtime), rng_(seed), streets_(std::move(streets)), out_(out) {}

// --- The screen ------------------------------------------------------------------------------

GameObject* Bot::Find(const std::string& path) const { return runtime_.world().FindAny(path); }

// True when the object exists and it and its parents are active; a path that finds nothing simply
// counts as not shown.
bool Bot::Shown(const std::string& path) const {
    GameObject* o = Find(path);
    return o && o->ActiveInHierarchy();
}

// Searches depth first below the root, not the root itself, and returns the first name match even
// if that object is inactive. A null root gives null, which Click refuses, so callers can chain
// Find, Child and Click without checks.
GameObject* Bot::Child(GameObject* root, const std::string& name) {
    if (!root) return nullptr;
    for (GameObject* c : root->Children()) {
        if (c->name == name) return c;
        if (GameObject* found = Child(c, name)) return found;
    }
    return nullptr;
}

// Presses the pointer at the button's place on screen; Feed releases it at the start of the next
// frame. Returns false when the press was refused, and callers simply ask again on a later frame.
bool Bot::Click(GameObject* button) {
    // One press at a time, on something shown and not covered, as a finger would.
    if (!button || !button->ActiveInHierarchy() || frame_ < nextClick_ || pointerDown_) return false;
    auto* ui = runtime_.world().GetSystem<engine::UiSystem>();
    if (!ui || ui->IsCovered(button)) return false;
    // The pointer has to be moved before it goes down, or the press would land wherever the last
    // one was.
    Input::PointerMove(ui->ScreenPointOf(button));
    Input::PointerButton(0, true);
    pointerDown_ = true;
    nextClick_ = frame_ + kClickGap;
    return true;
}

// Sends the key down now and queues it, so that Feed sends the key up one frame later and the game
// sees one whole frame with it pressed.
void Bot::Tap(const std::string& key) {
    Input::KeyEvent(key, true);
    tapped_.push_back(key);
}

// Sends an event only when the wanted state differs from the recorded one, so callers can repeat
// the same request each frame without flooding the input with key downs.
void Bot::Hold(const std::string& key, bool down) {
    if (down == (held_.count(key) > 0)) return;
    Input::KeyEvent(key, down);
    if (down) held_.insert(key);
    else held_.erase(key);
}

void Bot::ReleaseAll() {
    // Walks a copy, because Hold erases from the set and would invalidate the iterator of the
    // loop.
    for (const std::string& k : std::set<std::string>(held_)) Hold(k, false);
    Stop();
}

// --- Each frame ------------------------------------------------------------------------------

void Bot::Feed() {
    if (finished_) return;
    ++frame_;
    // Releases come before any new input and before the early returns below, so a press lasts one
    // frame even if an ad or another scene appears in between.
    if (pointerDown_) {
        Input::PointerButton(0, false);
        pointerDown_ = false;
    }
    for (const std::string& k : tapped_) Input::KeyEvent(k, false);
    tapped_.clear();

    // While an ad or the consent question is up, the rest of the frame is skipped, and the day's
    // time does not advance either.
    if (HandleAds()) return;
    const std::string& scene = engine::SceneManager::ActiveSceneName();
    if (scene == "MainMenu") Menu();
    else if (scene == "GamePlay") GamePlay();
}

// Returns true whenever something covers the screen, even if the click was refused for coming too
// soon; otherwise the bot would go on playing underneath.
bool Bot::HandleAds() {
    // Test ads cover the screen until closed; the consent question gets a no.
    if (Shown("[Ads]/Overlay/ConsentDialog")) return Click("[Ads]/Overlay/ConsentDialog/Box/Decline") || true;
    for (const char* ad : {"[Ads]/Overlay/Interstitial", "[Ads]/Overlay/RewardedVideo"})
        if (Shown(ad)) {
            Click(std::string(ad) + "/Close");
            return true;
        }
    return false;
}

void Bot::Menu() {
    if (Shown("Canvas/LevelSelection")) {
        // The value -1 means the selection is not up. First seen at frame 100, it gets its first
        // click at frame 160, and further clicks follow at the click gap until it goes away.
        if (menuShownAt_ < 0) menuShownAt_ = frame_;
        if (frame_ - menuShownAt_ >= kMenuSettle) Click("Canvas/LevelSelection/Start");
        return;
    }
    menuShownAt_ = -1;
    Click("Canvas/Home/Play");
}

// Handles one screen per frame, in order of priority, and returns after a dialog so that the hero
// gets no new orders behind it. The tutorial overlay is the exception: it is clicked away while
// play goes on.
void Bot::GamePlay() {
    if (Shown("Canvas/CampaignEnd")) {
        // The last day may end here without its result panel having been handled. If Results finds
        // that day lost it finishes with status 1, and the Finish below then does nothing.
        if (!recorded_) Results(day_);
        Finish(0, "");
        return;
    }
    if (Shown(kResult)) {
        Results(day_);
        return;
    }
    GameObject* canvas = Find("Canvas");
    if (Shown("Canvas/ReviveDialog")) {
        Click(Child(Find("Canvas/ReviveDialog"), "No"));
        return;
    }
    if (Shown("Canvas/PauseDialog")) {
        Click(Child(Find("Canvas/PauseDialog"), "Resume"));
        return;
    }
    if (Shown("Canvas/ObjectiveDialog")) {
        // Must come before play can start: it sets the day and the playing flag that the check
        // further down waits for. It runs on each frame the dialog stays up and returns at once
        // after the first.
        StartDay();
        Click(Child(Find("Canvas/ObjectiveDialog"), "Ok"));
        return;
    }
    if (Shown("Canvas/PlayerUI/Tutorial/Overlay")) Click(Child(Find("Canvas/PlayerUI/Tutorial/Overlay"), "GotIt"));
    if (!canvas || !playing_ || !Shown("Canvas/PlayerUI")) return;
    GameObject* hero = runtime_.world().FindWithTag("Player");
    auto* player = hero ? hero->GetComponent<game::PlayerCharacterController>() : nullptr;
    if (player) Play(*player);
}

void Bot::StartDay() {
    if (playing_) return;  // the objective shown again mid-day
    GameObject* label = Find(kDayLabel);
    auto* text = label ? label->GetComponent<engine::Text>() : nullptr;
    int day = 0;
    // Reads the number after the four characters of "Day ", so "Day 7" gives 7. A missing label or
    // other text leaves 0, which the range check rejects; that check also keeps the later lookups
    // in the ten-entry range of day limits.
    if (text && text->text.rfind("Day ", 0) == 0) day = std::atoi(text->text.c_str() + 4);
    if (day < 1 || day > 10) {
        Finish(1, "cannot tell which day this is (\"" + (text ? text->text : std::string()) + "\")");
        return;
    }
    day_ = day;
    playing_ = true;
    recorded_ = false;
    dayTime_ = 0;
    goal_ = Goal::None;
    target_.Reset();
    way_.clear();
    move_ = Move::Walk;
    blockedTimes_ = 0;
    // Keys and axes still held from before would otherwise carry over into the new day.
    ReleaseAll();
}

// Called on each frame the panel is up. The first call records and prints the day; later ones only
// work through the buttons, until StartDay clears the recorded flag.
void Bot::Results(int day) {
    GameObject* panel = Find(kResult);
    if (!recorded_) {
        recorded_ = true;
        playing_ = false;
        ReleaseAll();
        GameObject* title = Child(panel, "Title");
        auto* text = title ? title->GetComponent<engine::Text>() : nullptr;
        DayResult r;
        r.day = day;
        // The title must match exactly, capitals included. Any other text, or no title at all,
        // counts as a lost day and ends the run.
        r.won = text && text->text == "LeveL COMPLETE";
        r.seconds = dayTime_;
        r.limit = day >= 1 && day <= 10 ? float(game::LevelConstants::levelTime[size_t(day - 1)]) : 0;
        results_.push_back(r);
        std::fprintf(out_, "day %d: %s in %.1f s of %.0f (%.0f%%), flew over %d time%s\n", day, r.won ? "won" : "lost",
                     r.seconds, r.limit, r.limit > 0 ? 100 * r.seconds / r.limit : 0.f, blockedTimes_,
                     blockedTimes_ == 1 ? "" : "s");
        // Flushed per day, so progress can be followed and is kept if the run is cut short.
        std::fflush(out_);
        if (!r.won) {
            Finish(1, "could not win day " + std::to_string(day));
            return;
        }
    }
    if (Shown("Canvas/ResultPanel/RateUs")) {
        Click(Child(Find("Canvas/ResultPanel/RateUs"), "No"));
        return;
    }
    if (GameObject* next = Child(panel, "Next"); next && next->ActiveInHierarchy()) Click(next);
}

void Bot::Finish(int status, const std::string& why) {
    // The first outcome stands; later calls change neither the status nor the output.
    if (finished_) return;
    ReleaseAll();
    finished_ = true;
    exitStatus_ = status;
    if (status == 0) {
        float total = 0;
        for (const DayResult& r : results_) total += r.seconds;
        std::fprintf(out_, "bot: all %zu days won in %.1f game seconds\n", results_.size(), total);
    } else {
        std::fprintf(out_, "bot: %s\n", why.c_str());
    }
    std::fflush(out_);
    runtime_.RequestExit(status);
}

// --- Play ------------------------------------------------------------------------------------

void Bot::Play(game::PlayerCharacterController& player) {
    dayTime_ += engine::Time::deltaTime;
    const float limit = float(game::LevelConstants::levelTime[size_t(day_ - 1)]);
    // With a limit of 120 s the bot gives up once 165 s have been played. The day index used above
    // is valid because play only starts after StartDay has accepted the day.
    if (dayTime_ > limit + kGiveUpAfterLimit) {
        Finish(1, "could not win day " + std::to_string(day_) + " (still playing " +
                      std::to_string(int(kGiveUpAfterLimit)) + " s after its time)");
        return;
    }
    if (player.isDead) {
        ReleaseAll();
        return;
    }
    // Seated in a car it never meant to take (the use key also gets in): out again.
    if (auto* play = engine::FindObjectOfType<game::GamePlayScript>(); play && play->sit) {
        Stop();
        // The same key gets in and out, so a second tap too soon could put the hero back in the
        // seat. This timer is shared with searching and with the take-off and landing taps.
        if (frame_ >= nextAction_) {
            Tap("e");
            nextAction_ = frame_ + 60;
        }
        return;
    }
    // Choosing scans all components of the world, so it is done once in ten frames; steering in
    // between follows the stored target.
    if (frame_ >= nextThink_) {
        nextThink_ = frame_ + 10;
        ChooseTarget(player);
    }
    GameObject* target = target_.Get();
    // A target may vanish between two choices. The goal is then cleared, which keeps the switch
    // below from using a null target; on foot the hero stops, but a flight already begun goes on
    // to its landing.
    if (!target || !target->ActiveInHierarchy()) {
        goal_ = Goal::None;
        if (move_ == Move::Walk) {
            Stop();
            return;
        }
    }
    const Vec2 here = Ground(player.transform().position());
    if (std::getenv("SKY_BOT_TRACE") && frame_ % 60 == 0) {
        const Vec3 p = player.transform().position();
        const Vec3 at = target ? target->transform().position() : Vec3{};
        const Vec2 next = way_.empty() ? Vec2{} : way_.front();
        std::fprintf(stderr, "trace %.0f: at %.1f %.1f %.1f goal %d %s (%.1f %.1f) move %d way %zu (%.1f %.1f) health %.0f%s\n",
                     dayTime_, p.x, p.y, p.z, int(goal_), target ? target->name.c_str() : "-", at.x, at.z, int(move_),
                     way_.size(), next.x, next.y, player.currentHealth, held_.count("left shift") ? " sprinting" : "");
    }
    switch (goal_) {
        case Goal::Enemy: Fight(player, *target); break;
        // The small arrival distance makes the hero walk right onto the bag.
        case Goal::Bag: GoTo(player, Ground(target->transform().position()), 0.2f); break;
        case Goal::Spot: {
            const Vec2 at = Ground(target->transform().position());
            // Close enough and the action button is up: search it.
            if (Distance(here, at) < 3.5f && Shown(kAction) && frame_ >= nextAction_ && move_ == Move::Walk) {
                Stop();
                Tap("e");
                nextAction_ = frame_ + 30;
                return;
            }
            GoTo(player, at, 0.8f);
            break;
        }
        case Goal::None:
            if (move_ != Move::Walk) Fly(player, flyTo_);
            break;
    }
}

// Picks the candidate with the lowest score, which is its ground distance, and on a tie keeps the
// first one found. Up to day 5 the candidates are bags and crooks, later the places not yet
// searched.
bool Bot::ChooseTarget(game::PlayerCharacterController& player) {
    const Vec2 here = Ground(player.transform().position());
    GameObject* best = nullptr;
    Goal goal = Goal::None;
    float bestScore = 1e9f;
    auto consider = [&](GameObject* o, Goal g, float score) {
        if (score < bestScore) {
            bestScore = score;
            best = o;
            goal = g;
        }
    };
    engine::World& world = runtime_.world();
    // A live crook, or anyone who has turned on the hero, this close: no sprinting.
    crookNear_ = false;
    for (engine::Component* c : world.AllComponents()) {
        auto* ai = dynamic_cast<kit::AICharacter*>(c);
        if (!ai || ai->IsDead() || !ai->gameObject().ActiveInHierarchy()) continue;
        if (ai->gameObject().tag != "Enemy" && ai->state != kit::AIState::Chase) continue;
        if (Distance(here, Ground(ai->transform().position())) < kSprintClearOf) crookNear_ = true;
    }
    if (day_ <= 5) {
        std::vector<GameObject*> alive;
        if (auto* play = engine::FindObjectOfType<game::GamePlayScript>())
            for (const auto& h : play->Enemies) {
                GameObject* e = h.Get();
                auto* ai = e ? e->GetComponent<kit::AICharacter>() : nullptr;
                if (e && e->ActiveInHierarchy() && ai && !ai->IsDead()) alive.push_back(e);
            }
        // Bags count once the day's crooks are down (on days 1 and 5 the first one is enough).
        const bool bagsCount = alive.empty() || day_ == 1 || day_ == 5;
        // On days 2 to 4 bags are ignored while a crook lives. On days 1 and 5 a bag beats any
        // crook, however near, since crooks are considered only when no bag was found.
        if (bagsCount)
            for (engine::Component* c : world.AllComponents()) {
                auto* col = dynamic_cast<engine::Collider*>(c);
                if (!col || col->gameObject().tag != "bag" || !col->gameObject().ActiveInHierarchy()) continue;
                consider(&col->gameObject(), Goal::Bag, Distance(here, Ground(col->transform().position())));
            }
        if (!best)
            for (GameObject* e : alive) consider(e, Goal::Enemy, Distance(here, Ground(e->transform().position())));
    } else {
        const bool hungry = player.currentHealth < 45;
        for (engine::Component* c : world.AllComponents()) {
            auto* s = dynamic_cast<game::ScavengeSpot*>(c);
            if (!s || s->searched || !s->gameObject().ActiveInHierarchy()) continue;
            float d = Distance(here, Ground(s->transform().position()));
            // A quarter of the distance: food 40 m away scores 10 and wins over a foodless spot at
            // 12 m.
            if (hungry && s->food > 0) d *= 0.25f;  // food first when health runs low
            consider(&s->gameObject(), Goal::Spot, d);
        }
    }
    // The way and the progress measure belong to the old target, so they are dropped only on a
    // change; clearing them at each choice would keep the stuck timer from ever running out.
    if (best != target_.Get()) {
        target_.Reset(best);
        way_.clear();
        sinceProgress_ = 0;
        bestDistance_ = 1e9f;
    }
    goal_ = best ? goal : Goal::None;
    return best != nullptr;
}

// Only the direction of the vector counts; speed sets how far the stick is tilted. With the camera
// looking along +z, a target towards +x gives horizontal 1 and vertical 0.
void Bot::Steer(game::PlayerCharacterController& player, Vec2 toward, float speed) {
    // The movement axes are relative to the camera, as the stick is.
    Vec3 forward = Vec3::Forward(), right = Vec3::Right();
    engine::Transform* cam = player.cameraObject ? &player.cameraObject->transform() : nullptr;
    if (!cam)
        if (auto* rig = engine::FindObjectOfType<kit::ThirdPersonCamera>()) cam = &rig->CameraTransform();
    if (cam) {
        Vec3 f = cam->forward();
        f.y = 0;
        // A camera looking straight down or up has no forward on the ground, so its up vector,
        // which then lies flat, stands in for it.
        if (f.SqrLength() < 1e-6f) {
            f = cam->up();
            f.y = 0;
        }
        forward = f.Normalized();
        right = engine::Cross(Vec3::Up(), forward);
    }
    const float len = toward.Length();
    if (len < 1e-4f) {
        Stop();
        return;
    }
    const Vec3 d{toward.x / len * speed, 0, toward.y / len * speed};
    Input::SetVirtualAxis("Horizontal", engine::Dot(d, right));
    Input::SetVirtualAxis("Vertical", engine::Dot(d, forward));
}

// Lets go of the sprint key and centres the axes, but leaves the climb and descend keys as they
// are; Fly relies on that.
void Bot::Stop() {
    Hold("left shift", false);
    Input::SetVirtualAxis("Horizontal", 0);
    Input::SetVirtualAxis("Vertical", 0);
}

void Bot::GoTo(game::PlayerCharacterController& player, Vec2 target, float arrive) {
    // Once begun, a flight is carried through to the landing place chosen at take-off, even if the
    // target has moved or changed.
    if (move_ != Move::Walk) {
        Fly(player, flyTo_);
        return;
    }
    const Vec2 here = Ground(player.transform().position());
    // Planned anew when there is no way left or the target has moved more than 3 m since planning.
    // Smaller moves are covered by overwriting the last waypoint below.
    if (way_.empty() || Distance(wayFor_, target) > 3) {
        way_ = streets_.Way(here, target);
        wayFor_ = target;
        bestDistance_ = 1e9f;
        sinceProgress_ = 0;
    }
    // Waypoints passed are dropped; the last one is the target itself.
    while (!way_.empty() && Distance(here, way_.front()) < (way_.size() == 1 ? arrive : kCornerCut)) {
        way_.erase(way_.begin());
        bestDistance_ = 1e9f;
        sinceProgress_ = 0;
    }
    if (way_.empty()) {
        Stop();
        return;
    }
    way_.back() = target;
    const Vec2 next = way_.front();
    const float d = Distance(here, next);
    // Progress means beating the best distance by more than 0.3 m: from a best of 10 the hero must
    // get under 9.7. Sliding back and forth along a wall therefore still runs the timer up.
    if (d < bestDistance_ - 0.3f) {
        bestDistance_ = d;
        sinceProgress_ = 0;
    } else {
        sinceProgress_ += engine::Time::deltaTime;
    }
    // Something is in the way that the streets do not know of, or it stands on a roof: fly
    // over to the street nearest the target and walk on from there.
    if (sinceProgress_ > kStuckSeconds || (player.transform().position().y > 3 && player.isGrounded)) {
        ++blockedTimes_;
        if (std::getenv("SKY_BOT_TRACE")) {
            // What it ran into, a metre up along the way it was going.
            const float len = std::max(0.01f, Distance(next, here));
            engine::RaycastHit hit;
            const bool met = engine::Physics::Raycast(player.transform().position() + Vec3{0, 1, 0},
                                                      {(next.x - here.x) / len, 0, (next.y - here.y) / len}, hit, 3,
                                                      player.groundLayers);
            std::fprintf(stderr, "trace %.0f: flying over, in the way: %s\n", dayTime_,
                         met ? hit.collider->gameObject().name.c_str() : "nothing a metre up");
        }
        Hold("left shift", false);
        // The state changes before Fly is called, since Fly does nothing in the walking state.
        move_ = Move::TakeOff;
        flyTo_ = LandingFor(target);
        sinceProgress_ = 0;
        way_.clear();
        Fly(player, flyTo_);
        return;
    }
    // The long legs at a sprint, as a player would; the last metres and near crooks at a run.
    Hold("left shift", !crookNear_ && Distance(here, target) > kSprintBeyond);
    Steer(player, next - here, 1);
}

// A street node less than 20 m from the target is preferred as landing place; with the nearest
// node 25 m away the flight goes to the target itself.
Vec2 Bot::LandingFor(Vec2 target) const {
    // The street beside the target, unless that is far from it.
    if (streets_.Empty()) return target;
    const Vec2 node = streets_.Node(streets_.Nearest(target));
    return Distance(node, target) < 20 ? node : target;
}

// Runs one step of the flight per frame: take off, climb, cruise, descend, land, then back to
// walking. The place passed in stays the same throughout, as callers hand over the one stored at
// take-off.
void Bot::Fly(game::PlayerCharacterController& player, Vec2 target) {
    const Vec3 p = player.transform().position();
    const Vec2 here = Ground(p);
    const float cruise = player.flightCeiling - kCruiseBelowCeiling;
    switch (move_) {
        case Move::Walk: return;
        case Move::TakeOff:
            Stop();
            if (player.isFlying) {
                move_ = Move::Climb;
            } else if (Shown(kFlyButton) && frame_ >= nextAction_) {
                // Tapped again every 20 frames until the player reports flying, in case a tap had
                // no effect.
                Tap("g");
                nextAction_ = frame_ + 20;
            } else if (!Shown(kFlyButton) && player.isGrounded && frame_ >= nextAction_) {
                // Not offered here: a step aside and try again.
                std::uniform_real_distribution<float> a(0, 6.2832f);
                const float angle = a(rng_);
                Steer(player, {std::cos(angle), std::sin(angle)}, 1);
                nextAction_ = frame_ + 15;
            }
            return;
        case Move::Climb:
            Hold("r", true);
            // Takes off any sideways movement so the climb is vertical; the climb key held just
            // above is not touched.
            Stop();
            if (p.y >= cruise) {
                Hold("r", false);
                move_ = Move::Cruise;
                bestDistance_ = 1e9f;
                sinceProgress_ = 0;
            }
            return;
        case Move::Cruise: {
            Hold("left shift", true);
            const float d = Distance(here, target);
            if (d < 2.5f) {
                Hold("left shift", false);
                Stop();
                move_ = Move::Descend;
                return;
            }
            // Half speed over the last 12 m keeps the hero from shooting past the 2.5 m circle in
            // which the descent starts.
            Steer(player, target - here, d < 12 ? 0.5f : 1);
            return;
        }
        case Move::Descend:
            Hold("v", true);
            // Keeps drifting towards the landing place on the way down, until within 1 m; there a
            // speed of 0 centres the axes.
            Steer(player, target - here, Distance(here, target) > 1 ? 0.4f : 0);
            if (player.groundDistance < 0.2f) {
                Hold("v", false);
                Stop();
                move_ = Move::Land;
            }
            return;
        case Move::Land:
            Stop();
            if (!player.isFlying) {
                move_ = Move::Walk;
                // The old way started somewhere else, so GoTo has to plan from where the hero
                // landed.
                way_.clear();
            } else if (Shown(kFlyButton) && frame_ >= nextAction_) {
                Tap("g");
                nextAction_ = frame_ + 20;
            }
            return;
    }
}

// Has three ranges: between 1.5 and 8 m it waits for up to 3 s, in reach it punches, and otherwise
// it goes to the enemy. A flight in progress is left to GoTo to finish first.
void Bot::Fight(game::PlayerCharacterController& player, GameObject& enemy) {
    const Vec2 here = Ground(player.transform().position());
    const Vec2 at = Ground(enemy.transform().position());
    const float d = Distance(here, at);
    if (move_ == Move::Walk && d > kPunchReach && d < kAwaitReach && waitedFor_ < kAwaitSeconds) {
        // Close: let it come out into the street rather than follow it into a corner.
        waitedFor_ += engine::Time::deltaTime;
        Hold("left shift", false);
        // A slight tilt of the stick turns the hero towards the enemy while hardly moving.
        Steer(player, at - here, 0.15f);
        return;
    }
    if (move_ != Move::Walk || d > kPunchReach) {
        // The wait is renewed only once the enemy gets 8 m away or comes within reach, so one that
        // hovers at 5 m is awaited once and then gone for.
        if (d >= kAwaitReach) waitedFor_ = 0;
        // Arrival at 1.2 m lies inside the 1.5 m reach, so the approach does not stop at the very
        // edge of it.
        GoTo(player, at, kPunchReach * 0.8f);
        return;
    }
    // In reach: face it and punch.
    Hold("left shift", false);
    Steer(player, at - here, 0.2f);
    waitedFor_ = 0;
    // The gap starts only if the click was accepted, so a refused one is tried again next frame.
    // The general click gap of 20 frames is shorter than the punch gap of 27 and does not slow the
    // punches.
    if (frame_ >= nextPunch_ && Click(kAttack)) nextPunch_ = frame_ + kPunchGap;
}

}  // namespace bot
