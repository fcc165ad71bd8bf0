// The police register and its officers: numbering, alerts lighting stars through the
// registry, the nearest-officer search and its 2-second hold, removals on death, and what
// happens when the scene leaves something out.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "game/ads/adverto_manager.h"
#include "game/core/game_constants.h"
#include "game/core/game_manager.h"
#include "game/population/police_container.h"
#include "game/population/police_man.h"
#include "kit/ads/ads_service.h"
#include "kit/character/ai_character.h"
#include "tests/game/support/game_test.h"
#include "tests/support/test_world.h"

using engine::Vec3;
using game::PoliceContainer;
using game::PoliceMan;

namespace {

const std::string kAlerted = "Älerted Police Man Index is: ";

struct Police : test::GameTest {
    // Officers P0..P2 are placed before the first frame.
    void Boot(std::vector<Vec3> at = {{10, 0, 0}, {20, 0, 0}, {30, 0, 0}}, const std::string& scene = "population_police") {
        t = std::make_unique<test::TestWorld>(scene);
        for (size_t i = 0; i < at.size(); ++i) t->Find("Officers/P" + std::to_string(i))->transform().SetPosition(at[i]);
        t->Frames(1);
    }
    PoliceContainer& reg() { return *t->Find("Police")->GetComponent<PoliceContainer>(); }
    PoliceMan& officer(const std::string& name) { return *t->Find("Officers/" + name)->GetComponent<PoliceMan>(); }
    kit::AICharacter& ai(const std::string& name) { return *t->Find("Officers/" + name)->GetComponent<kit::AICharacter>(); }
    int stars() {
        int lit = 0;
        for (int i = 0; i < 3; ++i) lit += t->Active("Stars/S" + std::to_string(i));
        return lit;
    }
    // The register as "name:index" entries.
    std::vector<std::string> roster() {
        std::vector<std::string> out;
        for (auto& p : reg().policeMen) out.push_back(p ? p->gameObject().name + ":" + std::to_string(p->indexNumber) : "<empty>");
        return out;
    }
    std::vector<std::string> alerted() {
        std::vector<std::string> out;
        for (const char* n : {"P0", "P1", "P2", "Stray"})
            if (officer(n).isAlerted) out.push_back(n);
        return out;
    }
    int count(const std::string& line) { return t->log().Count(line); }
};

TEST_F(Police, OfficersAreNumberedAndEachNewAlertLightsOneStarUntilAllAreLit) {
    Boot();
    EXPECT_EQ(roster(), (std::vector<std::string>{"P0:0", "P1:1", "P2:2"}));

    officer("P1").AlertPoliceMan();
    kit::AICharacter& p1 = ai("P1");
    EXPECT_TRUE(officer("P1").isAlerted);
    EXPECT_EQ(p1.minDetectDistance, 200);
    EXPECT_EQ(p1.maxDetectDistance, 200);
    EXPECT_EQ(p1.distanceToLoseTarget, 200);
    EXPECT_TRUE(p1.aggressiveAtFirstSight);
    EXPECT_EQ(count(kAlerted + "1"), 1);
    EXPECT_EQ(stars(), 1);
    EXPECT_TRUE(t->Active("Stars/S0"));

    // Alerted is one way: a second alert neither logs, nor lights, nor touches the AI again.
    p1.minDetectDistance = 7;
    officer("P1").AlertPoliceMan();
    EXPECT_EQ(p1.minDetectDistance, 7);
    EXPECT_EQ(count(kAlerted + "1"), 1);
    EXPECT_EQ(stars(), 1);

    officer("P0").AlertPoliceMan();
    officer("P2").AlertPoliceMan();
    officer("Stray").AlertPoliceMan();  // a fourth officer: every star is already lit
    EXPECT_EQ(stars(), 3);
    EXPECT_EQ(count(kAlerted + "0"), 2);  // P0 and the unlisted Stray both read 0
    EXPECT_EQ(alerted(), (std::vector<std::string>{"P0", "P1", "P2", "Stray"}));
}

struct NearestCase {
    const char* name;
    std::vector<Vec3> at;
    const char* preAlerted;  // nullptr: nobody
    int selected;
    std::vector<std::string> alertedAfter;
    int starsAfter;
};

TEST_F(Police, TheSearchAlertsTheNearestOfficerInStraightLine3D) {
    const NearestCase cases[] = {
        {"in list order", {{10, 0, 0}, {20, 0, 0}, {30, 0, 0}}, nullptr, 0, {"P0"}, 1},
        {"last is nearest", {{30, 0, 0}, {20, 0, 0}, {10, 0, 0}}, nullptr, 2, {"P2"}, 1},
        {"a tie keeps the earlier", {{20, 0, 0}, {0, 0, -10}, {10, 0, 0}}, nullptr, 1, {"P1"}, 1},
        {"all tied round the player", {{0, 0, 15}, {15, 0, 0}, {-15, 0, 0}}, nullptr, 0, {"P0"}, 1},
        {"height counts", {{10, 0, 0}, {0, 9, 3}, {30, 0, 0}}, nullptr, 1, {"P1"}, 1},
        {"nearest already alerted", {{10, 0, 0}, {20, 0, 0}, {30, 0, 0}}, "P0", 0, {"P0"}, 1},
    };
    for (const NearestCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        Boot(c.at);
        if (c.preAlerted) officer(c.preAlerted).AlertPoliceMan();
        const std::string next = "Next Police Man: P" + std::to_string(c.selected);

        reg().FindNearestPoliceMan();
        EXPECT_EQ(reg().selectedPolice_Index, c.selected);
        EXPECT_EQ(alerted(), c.alertedAfter);
        EXPECT_EQ(stars(), c.starsAfter);
        EXPECT_TRUE(reg().isCalled);
        // "outter", "Inner", the alert's own line (if any), then the choice.
        const auto& lines = t->log().Lines();
        ASSERT_GE(lines.size(), 3u);
        EXPECT_EQ(lines.back().text, next);
        EXPECT_EQ(count("outter"), 1);
        EXPECT_EQ(count("Inner"), 1);
        EXPECT_EQ(count(kAlerted + std::to_string(c.selected)), 1);
        TearDown();
    }
}

TEST_F(Police, ASearchHoldsFurtherSearchesForTwoSeconds) {
    Boot({{30, 0, 0}, {20, 0, 0}, {10, 0, 0}});
    reg().FindNearestPoliceMan();
    EXPECT_EQ(alerted(), (std::vector<std::string>{"P2"}));

    // Move P2 away: a search that ran would now pick P1.
    t->Find("Officers/P2")->transform().SetPosition({90, 0, 0});
    t->Seconds(1.9f);
    reg().FindNearestPoliceMan();
    EXPECT_EQ(count("outter"), 2);
    EXPECT_EQ(count("Inner"), 1);
    EXPECT_EQ(alerted(), (std::vector<std::string>{"P2"}));
    EXPECT_EQ(reg().selectedPolice_Index, 2);

    t->Seconds(0.2f);
    EXPECT_FALSE(reg().isCalled);
    reg().FindNearestPoliceMan();
    EXPECT_EQ(count("Inner"), 2);
    EXPECT_EQ(alerted(), (std::vector<std::string>{"P1", "P2"}));
    EXPECT_EQ(reg().selectedPolice_Index, 1);
    EXPECT_EQ(stars(), 2);
}

TEST_F(Police, EachDeadOfficerLeavesTheRegisterAndCallsTheNextNearest) {
    Boot();
    // The first of three dies: it alone leaves, and the nearest remaining officer is called.
    ai("P0").Kill();
    EXPECT_TRUE(t->log().Has("My index is: 0"));
    EXPECT_TRUE(t->log().Has("i: 0Deleted Police Officer: P0"));
    EXPECT_EQ(roster(), (std::vector<std::string>{"P1:0", "P2:1"}));
    EXPECT_EQ(alerted(), (std::vector<std::string>{"P1"}));
    EXPECT_TRUE(t->log().Has("Next Police Man: P1"));
    EXPECT_EQ(stars(), 1);

    // The last dies within the hold: it still leaves, but its search alerts nobody.
    t->Seconds(1);
    ai("P2").Kill();
    EXPECT_TRUE(t->log().Has("My index is: 1"));
    EXPECT_TRUE(t->log().Has("i: 1Deleted Police Officer: P2"));
    EXPECT_EQ(roster(), (std::vector<std::string>{"P1:0"}));
    EXPECT_EQ(count("outter"), 2);
    EXPECT_EQ(count("Inner"), 1);
    EXPECT_EQ(stars(), 1);

    // The last officer of all: the search runs and finds nobody.
    t->Seconds(2);
    ai("P1").Kill();
    EXPECT_TRUE(t->log().Has("i: 0Deleted Police Officer: P1"));
    EXPECT_TRUE(reg().policeMen.empty());
    EXPECT_EQ(count("Inner"), 2);
    EXPECT_EQ(t->log().Lines().back().text, "Inner");
    EXPECT_EQ(alerted(), (std::vector<std::string>{"P1"}));
    EXPECT_EQ(stars(), 1);
}

TEST_F(Police, RemovalsThatDoNotMatchTheRegisterTakeNobodyOut) {
    Boot();
    // Left off the register, Stray still reads index 0: it must not take P0 out.
    officer("Stray").RemoveThisPoliceMan();
    EXPECT_TRUE(t->log().Contains("'Stray' is not in the police register"));
    EXPECT_EQ(roster(), (std::vector<std::string>{"P0:0", "P1:1", "P2:2"}));
    EXPECT_EQ(alerted(), (std::vector<std::string>{"P0"}));  // its call for help still goes out

    reg().Remove_PoliceMan_FromList(3);
    reg().Remove_PoliceMan_FromList(-1);
    EXPECT_TRUE(t->log().Contains("no officer at 3"));
    EXPECT_TRUE(t->log().Contains("no officer at -1"));
    EXPECT_EQ(roster().size(), 3u);

    // An officer destroyed with its object drops out of the search.
    engine::Destroy(t->Find("Officers/P1"));
    t->Seconds(2.1f);
    t->Find("Officers/P2")->transform().SetPosition({1, 0, 0});
    officer("P0").isAlerted = false;
    reg().FindNearestPoliceMan();
    EXPECT_EQ(reg().selectedPolice_Index, 2);
    EXPECT_TRUE(t->log().Has("Next Police Man: P2"));
}

TEST_F(Police, WithoutARegistryOrPartsAnOfficerReportsThemAndCarriesOn) {
    t = std::make_unique<test::TestWorld>("population_bare");
    t->Frames(1);
    auto errors = [&](const std::string& text) {
        int n = 0;
        for (const auto& l : t->log().Lines()) n += l.level == engine::LogLevel::Error && l.text == text;
        return n;
    };
    // The fighter logs the officer's texts too.
    EXPECT_EQ(errors("There is no AudioSource Attach to PoliceMan"), 2);
    EXPECT_EQ(errors("There is no AI Contoller Attach to PoliceMan"), 2);

    auto& cop = *t->Find("Officer")->GetComponent<PoliceMan>();
    cop.AlertPoliceMan();
    EXPECT_TRUE(cop.isAlerted);
    EXPECT_TRUE(t->log().Contains("no gameplay controller in the registry"));
    cop.RemoveThisPoliceMan();
    EXPECT_TRUE(t->log().Contains("no police register in the registry"));

    auto& reg = *t->Find("Police")->GetComponent<PoliceContainer>();
    reg.FindNearestPoliceMan();
    EXPECT_TRUE(t->log().Contains("has no tpsControler"));
    t->Seconds(2.1f);
    EXPECT_FALSE(reg.isCalled);
}

}  // namespace
