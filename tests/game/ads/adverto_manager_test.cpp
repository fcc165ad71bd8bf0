/*
 * Checks the manager that sends the game's ad requests: when it starts the service, which requests
 * each moment of play makes, how it stays a single instance, and which ad unit settings it
 * accepts. Most tests perform an action and compare the requests logged since the last read with
 * an exact list, so an extra, missing or reordered request fails. That read moves a shared mark
 * forward, which is why start-up traffic is skipped before the part under test. The last tests
 * leave the scenes aside and check ad units, first directly and then through the start of the
 * services from settings files.
 */
#include "game/ads/adverto_manager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/game_services.h"
#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "game/ads/adverto_event_listener.h"
#include "tests/game/ads/ads_placements_fixture.h"

using game::AdvertoManager;
using game::GameConstants;
using Strings = std::vector<std::string>;

namespace {

// Null entries and components already marked destroyed are left out, so an instance on its way out
// does not count even if the world still lists it.
int Managers(engine::World& w) {
    int n = 0;
    for (engine::Component* c : w.AllComponents()) n += c && !c->IsDestroyed() && dynamic_cast<AdvertoManager*>(c);
    return n;
}

// Calls an operation by name, as a button does. A result of 0 fails, so a misspelt or missing
// operation cannot pass as one that sent no requests.
void Send(engine::GameObject* o, const char* op) {
    ASSERT_NE(o, nullptr) << op;
    ASSERT_GT(engine::Reflection::Send(*o, op, {}), 0) << op;
}

}  // namespace

TEST_F(AdsPlacements, StartsTheServiceOnItsFirstFrameAndKeepsAcrossScenes) {
    Boot();
    // The first use creates the object, its listener and the assigned ad units at once, but the
    // service hears nothing until a frame runs.
    AdvertoManager* m = AdvertoManager::Instance();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->gameObject().name, "AdvertoManager");
    EXPECT_NE(m->GetComponent<game::AdvertoEventListener>(), nullptr);
    EXPECT_EQ(AdvertoManager::bannerAd_Id, B);
    EXPECT_EQ(AdvertoManager::interstitial_MM, MM);
    EXPECT_EQ(AdvertoManager::interstitial_GO, GO);
    EXPECT_EQ(AdvertoManager::RewardedVideo_ID, RV);
    EXPECT_EQ(m->interstitialAdUnits, (Strings{MM, GO}));
    EXPECT_TRUE(Requests().empty()) << "nothing goes to the service before the first frame";

    // One frame sends the initialisation and then the three registrations. The banner and the
    // interstitial wait for the service's own start-up notice, which is why they appear in the
    // next read.
    t->Frames(1);
    EXPECT_EQ(Requests(), (Strings{"InitializeSdk(" + B + ", no mediated networks, no legitimate interest, Debug)",
                                   "RegisterBannerAdUnits(" + B + ")",
                                   "RegisterInterstitialAdUnits(" + MM + ", " + GO + ")",
                                   "RegisterRewardedVideoAdUnits(" + RV + ")"}));
    // The service's own account of the configuration, written at its debug level.
    EXPECT_TRUE(t->log().Has("ads: initialising with ad unit " + B +
                             ", 0 mediated networks, legitimate interest not allowed"));

    // The start-up notification: consent bookkeeping, the banner, the menu interstitial.
    t->Seconds(0.5f);
    // Half a second covers the start-up notice and also the load latency of 0.1 that follows it,
    // so the menu interstitial is already ready below.
    EXPECT_EQ(Requests(), (Strings{"SdkInitialized", "CreateBanner(" + B + ", TopLeft)", "RequestInterstitial(" + MM + ")"}));
    auto banner = kit::AdsService::Banner(B);
    ASSERT_TRUE(banner.has_value());
    EXPECT_EQ(banner->position, kit::BannerPosition::TopLeft);
    EXPECT_TRUE(kit::AdsService::IsInterstitialReady(MM));

    Load("ads_fixture");
    EXPECT_EQ(AdvertoManager::Instance(), m) << "the instance survives scene loads";
    EXPECT_EQ(Managers(t->world()), 1);
}

// One continuous play-through: every row starts from the state the row before it left, so rows
// cannot be reordered or removed freely.
TEST_F(AdsPlacements, EachMomentOfThePlayMakesItsRequestsInOrder) {
    BootStarted();
    Skip();
    engine::World& w = t->world();
    struct Moment {
        const char* name;
        std::function<void()> act;
        Strings requests;
    };
    // Returns an action that looks its object up when it runs, not when the table is built. Scene
    // loads in between replace the objects, and one found early would be gone by then.
    auto gameplay = [&](const char* op) { return [&w, op] { Send(w.FindAny("Gameplay"), op); }; };
    auto results = [&](const char* op) {
        return [&w, op] {
            GameConstants::isGameOver = false;  // each ending is the level's first
            Send(w.FindAny("Logic"), op);
        };
    };
    // The video request belongs in this list only while no video is ready. The four loads in the
    // table run one frame each, about 0.07 s at 60 frames a second against a load latency of 0.1,
    // so none gets ready. Extra frames between the rows could make this request disappear.
    const Strings created = {"SetBannerVisibility(" + B + ", False)", "RequestRewardedVideo(" + RV + ")",
                             "RequestInterstitial(" + GO + ")"};
    // Read straight after the button press with no frame run, so these requests come from leaving
    // the level and do not wait for the menu to appear.
    const Strings toMenu = {"SetBannerVisibility(" + B + ", True)", "RequestInterstitial(" + MM + ")"};
    auto load = [&] {
        GameConstants::levelNo = 1;  // a completed level has raised it past the fixture's one level
        Load("ads_fixture");
    };
    const Moment moments[] = {
        {"gameplay scene created", load, created},
        {"pause", gameplay("PauseButton_OnClick"), {"ShowInterstitial(" + GO + ")"}},
        {"resume", gameplay("ResumeButton_OnClick"), {"RequestInterstitial(" + GO + ")"}},
        {"level complete", results("LevelComplete"), {"ShowInterstitial(" + GO + ")"}},
        {"level failed", results("LevelFailed"), {"ShowInterstitial(" + GO + ")"}},
        {"revive accepted", results("RV_Yes"), {"ShowRewardedVideo(" + RV + ")"}},
        {"result screen's next", results("NextButton_OnClick"), {}},
        {"gameplay scene reloaded", load, created},
        {"result screen's restart", results("RestartButton_OnClick"), {}},
        {"gameplay scene reloaded again", load, created},
        {"result screen's main menu", results("MainMenuButton_OnClick"), toMenu},
        {"gameplay scene once more", load, created},
        {"gameplay main menu", gameplay("MainMenuButton_OnClick"), toMenu},
    };
    // Each read consumes its lines, so a request sent too early or too late lands in the wrong row
    // and fails there under that row's name.
    for (const Moment& m : moments) {
        SCOPED_TRACE(m.name);
        m.act();
        EXPECT_EQ(Requests(), m.requests);
    }
}

TEST_F(AdsPlacements, OperationsAndTheTestPanelSendExactlyTheirRequest) {
    BootStarted("ads_menu_fixture");
    t->Seconds(0.5f);  // the menu interstitial is in
    Skip();
    engine::GameObject* panel = t->Find("AdsTestPanel");
    using kit::AdsService;
    // For the two load requests, whose result is not there yet when the effect is checked, right
    // after the press.
    auto any = [] { return true; };
    // The order carries state. The banner must exist to be hidden and shown, and is destroyed
    // before it is created again. ShowInterstitial uses the one loaded at start-up, and ShowRV the
    // one that LoadRV asked for in the row before.
    struct Case {
        const char* button;
        std::string request;
        std::function<bool()> effect;  // what the service shows for it
    } cases[] = {
        {"HideBanner", "SetBannerVisibility(" + B + ", False)", [&] { return !AdsService::Banner(B)->visible; }},
        {"ShowBanner", "SetBannerVisibility(" + B + ", True)", [&] { return AdsService::Banner(B)->visible; }},
        {"DestroyBanner", "DestroyBanner(" + B + ")", [&] { return !AdsService::Banner(B).has_value(); }},
        {"CreateBanner", "CreateBanner(" + B + ", TopLeft)", [&] { return AdsService::Banner(B).has_value(); }},
        {"ShowInterstitial", "ShowInterstitial(" + MM + ")",
         [] { return AdsService::Showing().kind == AdsService::ShowKind::Interstitial; }},
        {"LoadInterstitial", "RequestInterstitial(" + MM + ")", any},
        {"LoadRV", "RequestRewardedVideo(" + RV + ")", any},
        {"ShowRV", "ShowRewardedVideo(" + RV + ")",
         [] { return AdsService::Showing().kind == AdsService::ShowKind::RewardedVideo; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        Send(panel, c.button);
        EXPECT_EQ(Requests(), Strings{c.request});
        EXPECT_TRUE(c.effect());
        // Longer than the show length of 1 and the load latency of 0.1. Without it, an ad still on
        // screen or a video still loading would spoil the next row.
        t->Seconds(1.2f);  // whatever was shown has ended, whatever was asked for is in
    }
    EXPECT_EQ(kit::AdsService::Showing().kind, kit::AdsService::ShowKind::None);
    // The targeting of the video request, as the service read it (personal info allowed here).
    EXPECT_TRUE(t->log().Has("ads: rewarded video request for " + RV +
                             " keywords='rewarded, video, adverto' mediation settings 0 userData='' "
                             "location=37.7833,122.417 customer='customer101'"));
}

TEST_F(AdsPlacements, RewardedVideoIsNotRequestedWhileOneIsReady) {
    BootStarted();
    AdvertoManager::Load_RewardedVideo();
    ASSERT_TRUE(RunUntil([] { return AdvertoManager::IsLoaded_RewardedVideo(); }));
    Skip();
    // Taken as a base, because the first load has already logged this line.
    const int loaded = t->log().Count("OnRewardedVideoLoadedEvent: " + RV);

    // Two attempts, one direct and one from the scene's creation. Neither may send a video
    // request, while the scene's other two requests still go out.
    AdvertoManager::Load_RewardedVideo();
    Load("ads_fixture");  // a gameplay scene's creation asks too
    t->Seconds(0.5f);
    EXPECT_EQ(Requests(), (Strings{"SetBannerVisibility(" + B + ", False)", "RequestInterstitial(" + GO + ")"}));
    EXPECT_EQ(t->log().Count("OnRewardedVideoLoadedEvent: " + RV), loaded) << "no second loaded notification";

    // Once used up, the next moment asks again.
    AdvertoManager::Show_RewardedVideo();
    // Plays the video to its end, which leaves none ready. Skip then drops the show request, so
    // the last read holds the new load alone.
    t->Seconds(1.5f);
    Skip();
    AdvertoManager::Load_RewardedVideo();
    EXPECT_EQ(Requests(), Strings{"RequestRewardedVideo(" + RV + ")"});
}

TEST_F(AdsPlacements, ConsentBookkeepingLoadsTheDialogOnlyWhenTheServiceWantsIt) {
    // B and MM inside the request texts are placeholders, exchanged for the real ad units in the
    // loop.
    struct Case {
        bool required;
        Strings consentLines;
        Strings requests;
    } cases[] = {
        {false,
         {"_canCollectPersonalInfo: True", "_currentConsentStatus: Unknown", "_shouldShowConsentDialog: False",
          "_isGdprApplicable: False"},
         {"SdkInitialized", "CreateBanner(B, TopLeft)", "RequestInterstitial(MM)"}},
        {true,
         {"_canCollectPersonalInfo: False", "_currentConsentStatus: Unknown", "_shouldShowConsentDialog: True",
          "_isGdprApplicable: True"},
         {"SdkInitialized", "LoadConsentDialog()", "CreateBanner(B, TopLeft)", "RequestInterstitial(MM)",
          "ShowConsentDialog()"}},
    };
    // Both cases run inside one test, so the fixture's set-up and tear-down are called by hand to
    // give each a fresh service, fresh statics and a new world.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.required ? "consent required" : "no consent needed");
        SetUp();
        // The new world has a new log. A mark kept from the previous case would skip its first
        // lines.
        mark = 0;
        config.consentRequired = c.required;
        Boot();
        AdvertoManager::Instance();
        t->Frames(1);
        // Drops the initialisation and registrations of the first frame; the consent requests come
        // after them.
        Skip();
        t->Seconds(1);
        Strings expected;
        for (std::string r : c.requests) {
            // Replaces just the placeholder after the bracket: in "CreateBanner(B, TopLeft)" the
            // bracket is at 12, so the one character at 13 becomes the banner unit. The next line
            // does the same for the two characters of MM.
            if (auto at = r.find("(B,"); at != std::string::npos) r.replace(at + 1, 1, B);
            if (auto at = r.find("(MM)"); at != std::string::npos) r.replace(at + 1, 2, MM);
            expected.push_back(r);
        }
        EXPECT_EQ(Requests(), expected);
        // The four lines, in this order.
        std::vector<size_t> at;
        // Collects the log positions of the expected lines in the order they are listed. A missing
        // line gives fewer than four and a repeated one more; rising positions then prove the
        // order.
        const auto& lines = t->log().Lines();
        for (const std::string& s : c.consentLines)
            for (size_t i = 0; i < lines.size(); ++i)
                if (lines[i].text == s) at.push_back(i);
        ASSERT_EQ(at.size(), 4u);
        EXPECT_TRUE(std::is_sorted(at.begin(), at.end()));
        EXPECT_EQ(AdvertoManager::_shouldShowConsentDialog, c.required);
        // Compared as an optional, so an answer of false differs from no answer at all, which the
        // next test covers.
        EXPECT_EQ(AdvertoManager::_isGdprApplicable, std::optional<bool>(c.required));
        EXPECT_EQ(kit::AdsService::IsConsentDialogShowing(), c.required);
        EXPECT_EQ(t->log().Has("OnConsentDialogShownEvent: dialog shown"), c.required);
        if (c.required) {
            // Consent starts as Unknown and was refused for personal info until now; the answer
            // changes both, and the listener logs it within two frames.
            kit::AdsService::AnswerConsentDialog(true);
            t->Frames(2);
            EXPECT_TRUE(t->log().Has("OnConsetStatusChangedEvent: old=Unknown new=Given personalInfoOk=True"));
        }
        TearDown();
    }
}

TEST_F(AdsPlacements, ConsentAskedBeforeTheServiceIsUpPrintsAnUnsetAnswerAsEmpty) {
    Boot();
    // Called without creating the manager or initialising the service, so the service has no
    // answer yet. The optional stays unset and prints as nothing after the colon.
    AdvertoManager::SdkInitialized();
    EXPECT_TRUE(t->log().Has("_isGdprApplicable: "));
    EXPECT_FALSE(AdvertoManager::_isGdprApplicable.has_value());
    EXPECT_EQ(Requests(), Strings{"SdkInitialized"}) << "no dialog is loaded when nobody knows it is needed";
}

TEST_F(AdsPlacements, ASecondInstanceRemovesItselfAndItsListener) {
    Boot("ads_menu_fixture");
    AdvertoManager* first = AdvertoManager::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->gameObject().name, "Ads") << "the scene's own instance is used";
    t->Seconds(0.5f);

    // The first instance survived the load, so for a moment there are two. The newcomer has to
    // give way, or the game would hold a different manager after every return to the menu.
    Load("ads_menu_fixture");  // back to the menu: the scene brings another one
    t->Frames(1);
    EXPECT_EQ(AdvertoManager::Instance(), first);
    EXPECT_EQ(Managers(t->world()), 1);
    EXPECT_TRUE(t->log().Contains(": one already runs, this one removes itself"));
    // Counting managers alone would miss a listener left behind by the removed one, and each
    // payout would then be handled twice.
    EXPECT_EQ(kit::AdsService::Events().rewardedVideoLoaded.SubscriberCount(), 1) << "one listener hears the service";
    // Counts over the whole log, so it also shows that the second instance went away without
    // starting the service again.
    EXPECT_EQ(CountStarting("ads request: InitializeSdk("), 1);

    // A late instance made by hand goes the same way.
    engine::GameObject* extra = t->world().CreateObject("Extra");
    extra->AddComponent<AdvertoManager>();
    t->Frames(1);
    EXPECT_EQ(Managers(t->world()), 1);
    EXPECT_EQ(AdvertoManager::Instance(), first);
}

TEST_F(AdsPlacements, ClassForgetsADestroyedInstanceAndMakesANewOneOnNextUse) {
    BootStarted();
    AdvertoManager* first = AdvertoManager::Instance();
    // Destroys the whole object, listener included; the frame lets the removal finish before the
    // count.
    engine::Destroy(&first->gameObject());
    t->Frames(1);
    EXPECT_EQ(Managers(t->world()), 0);
    // Any static operation will do: it goes through the instance, and finding none, makes one.
    AdvertoManager::HideBanner();
    EXPECT_EQ(Managers(t->world()), 1);
}

TEST_F(AdsPlacements, AdUnitsThatAreNot32LowerCaseHexDigitsAreRejected) {
    const std::string good = "0123456789abcdef0123456789abcdef";
    // The form with separators is 32 characters long too, so a check of the length alone would let
    // it through.
    const char* bad[] = {
        "0123456789abcdef0123456789abcde",    // 31
        "0123456789abcdef0123456789abcdef0",  // 33
        "0123456789ABCDEF0123456789abcdef",   // upper case
        "0123456789abcdeg0123456789abcdef",   // not hex
        "01234567-89ab-cdef-0123-456789ab",   // separators
        "",
    };
    for (const char* id : bad) {
        SCOPED_TRACE(id);
        // Clears the units of the attempt before, so the empty banner unit below speaks for this
        // attempt. The banner setting itself is good, which shows that one bad unit blocks the
        // whole set.
        AdvertoManager::ResetForTests();
        game::GameSettings::Current() = {};
        game::GameSettings::Current().interstitialGOAdUnit = id;
        std::string error;
        EXPECT_FALSE(AdvertoManager::AssignAdUnits(&error));
        EXPECT_EQ(error, std::string("ad unit interstitialGO '") + id + "' is not 32 lower-case hexadecimal digits");
        EXPECT_TRUE(AdvertoManager::bannerAd_Id.empty()) << "nothing is assigned from a bad set";
    }
    AdvertoManager::ResetForTests();
    game::GameSettings::Current() = {};
    game::GameSettings::Current().rewardedVideoAdUnit = good;
    std::string error;
    EXPECT_TRUE(AdvertoManager::AssignAdUnits(&error)) << error;
    EXPECT_EQ(AdvertoManager::RewardedVideo_ID, good);
}

TEST_F(AdsPlacements, StartServicesRefusesBadSettingsAndConfiguresTheAdsOtherwise) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() /
                         ("skypatrol-ads-start-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    fs::create_directories(dir);
    const std::string unit = "fedcba9876543210fedcba9876543210";
    // The error names the settings file and the key inside it, so the expected text is built from
    // the same directory.
    struct Case {
        std::string settings;
        std::string error;  // empty: starts
    } cases[] = {
        {R"({"adUnits": {"banner": "FEDCBA9876543210FEDCBA9876543210"}})",
         (dir / "settings.json").string() +
             ": adUnits.banner: 'FEDCBA9876543210FEDCBA9876543210' is not 32 lower-case hexadecimal digits"},
        {R"({"adUnits": {"banner": ")" + unit + R"("}})", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        AdvertoManager::ResetForTests();
        game::GameSettings::Current() = {};
        // The stream is a temporary that closes at the end of the statement, so the file is
        // complete before the services read it. Each case overwrites the files of the one before.
        std::ofstream(dir / "settings.json") << c.settings;
        std::ofstream(dir / "ads.json") << R"({"seed": 99})";
        // With the service back to its defaults, a seed of 99 can come only from the ads.json
        // written above; the fixture's own seed of 7 is not applied, as Boot is not called here.
        kit::AdsService::Reset();
        engine::RuntimeOptions o;
        o.headless = true;
        o.memoryPrefs = true;
        engine::Runtime runtime(o);
        std::string error;
        // Success and an empty error text must go together, so one field of the case decides both
        // checks.
        EXPECT_EQ(game::StartServices(runtime, dir.string(), &error), c.error.empty());
        EXPECT_EQ(error, c.error);
        if (c.error.empty()) {
            EXPECT_EQ(AdvertoManager::bannerAd_Id, unit);
            EXPECT_EQ(kit::AdsService::Config().seed, 99u);
            // The manager comes with the first frame though no scene brings one.
            ASSERT_TRUE(runtime.Boot());
            runtime.Step();
            EXPECT_NE(runtime.world().FindAny("AdvertoManager"), nullptr);
            EXPECT_EQ(Managers(runtime.world()), 1);
        }
    }
    fs::remove_all(dir);
}
