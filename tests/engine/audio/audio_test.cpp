// What a player hears from sources, checked against the recording backend.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>

#include "engine/core/reflection.h"
#include "tests/engine/audio/audio_fixture.h"

using namespace engine;
using audiotest::AudioFixture;
using Kind = AudioEvent::Kind;

// Play and PlayOneShot treat voices differently: Play replaces the voice of the source's earlier
// Play, while PlayOneShot adds one beside whatever is sounding.
TEST_F(AudioFixture, OneShotsOverlapWhilePlayRestartsItsOneVoice) {
    AudioSource* pickups = Source("Pickups", "");
    AudioSource* radio = Source("Radio", "coin_collect");
    AudioClip* coin = Audio::LoadClip("coin_collect");
    ASSERT_NE(coin, nullptr);
    // The three rounds below take 3/60 = 0.05 s, so the first one-shot must still be sounding when
    // they are counted.
    ASSERT_GT(coin->length, 0.2f);

    for (int i = 0; i < 3; ++i) {
        pickups->PlayOneShot(coin);
        radio->Play();
        world.Frame(1 / 60.f);
    }
    EXPECT_EQ(HeardFrom("Pickups"), 3);
    EXPECT_EQ(HeardFrom("Radio"), 1);
    EXPECT_EQ(pickups->Clip(), nullptr) << "a one-shot leaves the assigned clip alone";
    // Play stopped its previous voice each time and started over from the beginning.
    int radioStarts = 0, radioStops = 0;
    // Three calls to Play give three starts but only two stops, as the first had nothing to
    // replace.
    for (auto& e : heard->Events()) {
        radioStarts += e.source == "Radio" && e.kind == Kind::Start;
        radioStops += e.source == "Radio" && e.kind == Kind::Stop;
    }
    EXPECT_EQ(radioStarts, 3);
    EXPECT_EQ(radioStops, 2);
    for (auto& v : heard->Heard()) {
        if (v.source != "Radio") continue;
        // One frame has passed since the last Play, so the position is about 0.017 s and under the
        // 0.025 s limit. A voice carried on from the first Play would be at 0.05 s.
        EXPECT_LT(v.position, 1.5 / 60) << "restarted, not carried on";
    }

    // A one-shot over the source's own clip: Play again restarts the clip, the one-shot carries on.
    radio->PlayOneShot("selection");
    // No frame runs between these calls and the checks, so starting and replacing voices must take
    // effect immediately.
    radio->Play();
    EXPECT_EQ(heard->HeardCount("selection"), 1);
    EXPECT_EQ(HeardFrom("Radio"), 2);

    // Long enough for the last coin voices to run out. The extra 0.05 s covers the frame in which
    // a finished voice is noticed and released.
    Run(coin->length + 0.05);
    EXPECT_TRUE(heard->Heard().empty());
    EXPECT_FALSE(pickups->IsPlaying());
    EXPECT_FALSE(radio->IsPlaying());
    EXPECT_EQ(audio->VoiceCount(), 0) << "finished voices are let go";
}

// Voices of one source end independently: the one started first may be the last to finish, so
// neither start order nor the newest voice decides when the source falls silent.
TEST_F(AudioFixture, OverlappingVoicesEndByTheirOwnLengths) {
    AudioSource* s = Source("Car", "");
    float coin = Length("coin_collect"), horn = Length("car_horn");
    // The scenario depends on the asset lengths, so it is checked up front and not left to fail
    // confusingly later.
    ASSERT_GT(horn, coin);
    s->PlayOneShot("car_horn");
    Run(0.1);
    s->PlayOneShot("coin_collect");
    EXPECT_EQ(heard->Heard().size(), 2u);
    EXPECT_TRUE(s->IsPlaying()) << "one-shots count as playing";

    Run(coin + 0.02);  // the coin has run out; the horn, started earlier but longer, has not
    ASSERT_EQ(heard->Heard().size(), 1u);
    EXPECT_EQ(heard->Heard()[0].clip, "car_horn");
    // At pitch 1 and without pauses, the position is simply the time since the voice started.
    EXPECT_NEAR(heard->Heard()[0].position, heard->Clock() - heard->Heard()[0].startedAt, 1e-6);

    // The horn has already been sounding for a while, so running its full length again is more
    // than enough to finish it.
    Run(horn);
    EXPECT_TRUE(heard->Heard().empty());
    EXPECT_FALSE(s->IsPlaying());
}

// Uses both views of the backend: Sounding lists voices that are in progress even at volume 0,
// while Heard leaves out the silent ones.
TEST_F(AudioFixture, ListenerVolumeScalesEveryVoiceAndZeroSilencesEverything) {
    AudioSource* music = Source("Music", "mainmenu_music", false, 0.5f);
    music->loop = true;
    music->Play();
    music->PlayOneShot("coin_collect", 0.5f);
    auto volumes = [&] {
        std::vector<float> v;
        for (auto& s : heard->Sounding()) v.push_back(s.volume);
        return v;
    };
    // Voices come in start order. The music plays at its source's 0.5, and the one-shot multiplies
    // its own 0.5 by that, giving 0.25.
    EXPECT_EQ(volumes(), (std::vector<float>{0.5f, 0.25f}));

    Audio::SetListenerVolume(0);
    EXPECT_EQ(volumes(), (std::vector<float>{0.f, 0.f})) << "applied at once";
    EXPECT_EQ(heard->Sounding().size(), 2u);
    EXPECT_TRUE(heard->Heard().empty());
    music->PlayOneShot("selection");
    EXPECT_EQ(heard->Events(Kind::Start, "selection").at(0).volume, 0.f) << "new voices start silent too";
    EXPECT_TRUE(heard->Heard().empty());

    // Scene data writes the static directly; it reaches the voices by the end of the frame.
    AudioListener::volume = 0.5f;
    world.Frame(1 / 60.f);
    EXPECT_EQ(volumes()[0], 0.25f);
    // Out of range on purpose: 7 becomes 1, which brings the music back to 0.5 * 1 without a
    // frame.
    Audio::SetListenerVolume(7);
    EXPECT_EQ(Audio::GetListenerVolume(), 1.f) << "clamped";
    EXPECT_EQ(volumes()[0], 0.5f);
}

// A voice's volume is the product of its source, group and listener volumes, so each factor is
// changed in turn while the other group's voice is watched. The steps source never sets a group,
// yet the Effects volume governs it.
TEST_F(AudioFixture, MusicAndEffectsVolumesScaleOnlyTheirOwnSources) {
    AudioSource* music = Source("Music", "mainmenu_music", false, 0.5f);
    music->group = AudioGroup::Music;
    music->loop = true;
    AudioSource* steps = Source("Steps", "footstep", false, 0.8f);
    steps->loop = true;
    music->Play();
    steps->Play();
    auto volume = [&](const char* clip) {
        for (auto& s : heard->Sounding())
            if (s.clip == clip) return s.volume;
        // Means no voice has that clip. A negative value cannot match an expected volume, so a
        // missing voice fails the check instead of passing as silent.
        return -1.f;
    };
    Audio::SetGroupVolume(AudioGroup::Music, 0.5f);
    EXPECT_FLOAT_EQ(volume("mainmenu_music"), 0.25f) << "applied to the playing voice at once";
    EXPECT_FLOAT_EQ(volume("footstep"), 0.8f);
    Audio::SetGroupVolume(AudioGroup::Effects, 0);
    EXPECT_FLOAT_EQ(volume("footstep"), 0.f);
    EXPECT_FLOAT_EQ(volume("mainmenu_music"), 0.25f);
    Audio::SetListenerVolume(0.5f);
    // 0.5 from the source, 0.5 from the group and 0.5 from the listener make 0.125.
    EXPECT_FLOAT_EQ(volume("mainmenu_music"), 0.125f) << "the listener volume is on top";
    Audio::SetGroupVolume(AudioGroup::Music, 3);
    EXPECT_EQ(Audio::GetGroupVolume(AudioGroup::Music), 1.f) << "clamped";
    music->PlayOneShot("coin_collect");
    // The group volume is back at 1 by now, leaving source 0.5 * listener 0.5 = 0.25. Under the
    // Effects group, still at 0, it would be silent.
    EXPECT_FLOAT_EQ(heard->Events(Kind::Start, "coin_collect").at(0).volume, 0.25f) << "one-shots follow their source's group";
}

// Fields written directly on the source are picked up during the next frame, so each change here
// is followed by one before the backend is read.
TEST_F(AudioFixture, MuteAndVolumeChangesReachThePlayingVoice) {
    AudioSource* s = Source("Jetpack", "jetpack_thrust");
    s->loop = true;
    s->Play();
    Run(0.1);
    s->mute = true;
    world.Frame(1 / 60.f);
    ASSERT_EQ(heard->Sounding().size(), 1u);
    EXPECT_EQ(heard->Sounding()[0].volume, 0.f);
    EXPECT_TRUE(heard->Heard().empty());
    EXPECT_TRUE(s->IsPlaying()) << "muted, not stopped";
    // Read from Sounding, since a muted voice is missing from Heard.
    double before = heard->Sounding()[0].position;

    s->mute = false;
    s->volume = 0.3f;
    world.Frame(1 / 60.f);
    ASSERT_EQ(heard->Heard().size(), 1u);
    EXPECT_FLOAT_EQ(heard->Heard()[0].volume, 0.3f);
    EXPECT_GT(heard->Heard()[0].position, before) << "the clip ran on while muted";
    EXPECT_EQ(heard->Events(Kind::Start).size(), 1u);
    // Unmuting and the new volume fall in the same frame and reach the backend as one change, so
    // there are two in total: to 0, then to 0.3.
    auto changes = heard->Events(Kind::Volume);
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0].volume, 0.f);
    EXPECT_FLOAT_EQ(changes[1].volume, 0.3f);
    // Writing the same value again must not produce another backend call, because volumes are sent
    // only when the result differs.
    s->volume = 0.3f;
    world.Frame(1 / 60.f);
    EXPECT_EQ(heard->Events(Kind::Volume).size(), 2u) << "nothing sent when nothing changed";
}

// Stop covers both the looping voice and the one-shots of its source. Both sources play the same
// clip, so voices must be told apart by owner and not by clip.
TEST_F(AudioFixture, StopEndsEveryVoiceOfThatSourceOnly) {
    AudioSource* player = Source("Player", "jetpack_thrust");
    AudioSource* other = Source("Other", "");
    player->loop = true;
    player->Play();
    player->PlayOneShot("punch_hit");
    other->PlayOneShot("punch_hit");
    world.Frame(1 / 60.f);
    player->Stop();
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_EQ(HeardFrom("Player"), 0);
    EXPECT_EQ(HeardFrom("Other"), 1);
    EXPECT_TRUE(other->IsPlaying());
    // One stop for the loop and one for the one-shot. The repeated Stop below adds no further
    // events.
    EXPECT_EQ(heard->Events(Kind::Stop).size(), 2u);
    player->Stop();  // nothing left to stop
    EXPECT_EQ(heard->Events(Kind::Stop).size(), 2u);
}

TEST_F(AudioFixture, LoopingVoiceKeepsSoundingPastItsLength) {
    AudioSource* s = Source("Jetpack", "jetpack_thrust");
    float length = Length("jetpack_thrust");
    s->loop = true;
    s->Play();
    s->PlayOneShot("punch_hit");  // a one-shot never loops, whatever its source does
    // Two and a half lengths end in the middle of a pass, away from the wrap point, where the
    // position must have wrapped to stay below the clip's length.
    Run(length * 2.5);
    ASSERT_EQ(heard->Heard().size(), 1u);
    EXPECT_EQ(heard->Heard()[0].clip, "jetpack_thrust");
    EXPECT_TRUE(heard->Heard()[0].loop);
    EXPECT_LT(heard->Heard()[0].position, length);
    // Clearing the flag does not end the loop already playing. It is the following Play that
    // replaces it with a voice that runs out.
    s->loop = false;
    s->Play();  // loop is read when the voice starts
    Run(length + 0.05);
    EXPECT_FALSE(s->IsPlaying());
}

// A voice lasts its clip's length divided by its pitch, so at pitch 2 it must be gone after half
// the length. The 0.03 s is just under two frames of slack.
TEST_F(AudioFixture, PitchChangesHowLongAVoiceLasts) {
    AudioSource* s = Source("Horn", "car_horn");
    float length = Length("car_horn");
    s->pitch = 2;
    s->Play();
    EXPECT_EQ(heard->Events(Kind::Start).at(0).pitch, 2.f);
    Run(length / 2 + 0.03);
    EXPECT_FALSE(s->IsPlaying());
}

// An engine's loop follows its source's pitch while it plays; a voice that does not loop keeps
// the pitch it started with.
TEST_F(AudioFixture, ALoopingVoiceFollowsThePitchWhilePlayingAndCarriesOnFromWhereItWas) {
    AudioSource* engine = Source("Engine", "engine_idle");
    AudioSource* horn = Source("Horn", "car_horn");
    engine->loop = true;
    engine->Play();
    horn->Play();
    Run(0.5);
    // The engine started first, so it is entry 0, and it keeps that place when the horn ends.
    double before = heard->Heard().at(0).position;
    engine->pitch = 1.8f;
    horn->pitch = 1.8f;
    // A frame of zero length passes settings on to the voices without moving them, so the position
    // can be compared with the one read before the pitch change.
    world.Frame(0);
    engine->pitch = 1.8f;  // unchanged: nothing more is sent
    world.Frame(0);
    auto changes = heard->Events(Kind::Pitch);
    ASSERT_EQ(changes.size(), 1u) << "the horn's pitch was fixed when it started";
    EXPECT_EQ(changes[0].source, "Engine");
    EXPECT_FLOAT_EQ(changes[0].pitch, 1.8f);
    for (const SoundingVoice& v : heard->Heard()) {
        if (v.source == "Engine") {
            EXPECT_FLOAT_EQ(v.pitch, 1.8f);
            EXPECT_NEAR(v.position, before, 0.02) << "the loop carries on, not from its start";
        }
        if (v.source == "Horn") {
            EXPECT_FLOAT_EQ(v.pitch, 1);
        }
    }
    // A tenth of a second later the loop has moved on 1.8 tenths of its clip.
    before = heard->Heard().at(0).position;
    // The loop is about 0.5 s in and its clip is at least 1 s long, so these 0.18 s do not cross
    // the wrap point and a plain difference is enough.
    Run(0.1);
    EXPECT_NEAR(heard->Heard().at(0).position, before + 0.18, 0.02);
}

// Waking and re-activating take the same path: a source with playOnAwake and a clip starts during
// SetActive(true), without waiting for a frame. An empty clip name starts nothing.
TEST_F(AudioFixture, PlayOnAwakePlaysEachTimeTheSourceIsEnabled) {
    struct Case {
        const char* name;
        const char* clip;
        bool playOnAwake;
        int heard;
    };
    for (const Case& c : {Case{"Siren", "timer_warning", true, 1}, Case{"Quiet", "timer_warning", false, 0},
                          Case{"Empty", "", true, 0}}) {
        AudioSource* s = Source(c.name, c.clip, c.playOnAwake);
        EXPECT_EQ(HeardFrom(c.name), c.heard) << c.name << ": at once, before any frame";
        s->gameObject().SetActive(false);
        EXPECT_EQ(HeardFrom(c.name), 0) << c.name;
        s->gameObject().SetActive(true);
        EXPECT_EQ(HeardFrom(c.name), c.heard) << c.name << ": again on re-activation";
    }
    // Only Siren has both a clip and playOnAwake, and it starts once on waking and once on
    // re-activation.
    EXPECT_EQ(heard->StartCount("timer_warning"), 2);
}

// Runs one scenario through six ways of taking a source down, on the source itself, its object or
// its parent. Each must end the loop and the one-shot exactly once.
TEST_F(AudioFixture, SourcesStopWhenDisabledDeactivatedOrDestroyed) {
    struct Case {
        const char* name;
        std::function<void(AudioSource&)> act;
    };
    const Case cases[] = {
        {"SetEnabled(false)", [](AudioSource& s) { s.SetEnabled(false); }},
        {"SetActive(false)", [](AudioSource& s) { s.gameObject().SetActive(false); }},
        {"parent SetActive(false)", [](AudioSource& s) { s.gameObject().Parent()->SetActive(false); }},
        {"Destroy(object)", [](AudioSource& s) { Destroy(&s.gameObject()); }},
        {"Destroy(component)", [](AudioSource& s) { Destroy(&s); }},
        {"Destroy(parent)", [](AudioSource& s) { Destroy(s.gameObject().Parent()); }},
    };
    for (const Case& c : cases) {
        // Needed for the count of stops below to cover this case alone.
        heard->ClearEvents();
        GameObject* car = world.CreateObject("Car");
        // Tells afterwards whether the car still exists, since some cases destroy it and others
        // only the horn or its component. A raw pointer could not be tested for that.
        Handle<GameObject> carLeft(car);
        AudioSource* s = Source("Horn", "car_horn", false, 1, car);
        s->loop = true;
        s->Play();
        s->PlayOneShot("coin_collect");
        world.Frame(1 / 60.f);
        ASSERT_EQ(HeardFrom("Car/Horn"), 2) << c.name;
        c.act(*s);
        // The checks follow a whole frame, so a case may end its voices at once or during that
        // frame.
        world.Frame(1 / 60.f);
        EXPECT_EQ(HeardFrom("Car/Horn"), 0) << c.name;
        EXPECT_EQ(heard->Events(Kind::Stop).size(), 2u) << c.name;
        EXPECT_EQ(audio->VoiceCount(), 0) << c.name;
        if (carLeft) Destroy(carLeft.Get());
        // Lets the destruction finish before the next case creates a car with the same name and
        // path.
        world.Frame(1 / 60.f);
    }
    // The refusal warning contains this word, so its absence shows that taking a source down never
    // led to another attempt to play.
    EXPECT_FALSE(log.Contains("ignored")) << "no source was asked to play while down";
}

// Play and PlayOneShot on a disabled source do not queue the sound for later. They start nothing
// and leave a warning naming the source.
TEST_F(AudioFixture, PlayOnAnInactiveSourceIsRefusedWithAWarning) {
    AudioSource* s = Source("Horn", "car_horn");
    s->SetEnabled(false);
    s->Play();
    s->PlayOneShot("coin_collect");
    EXPECT_TRUE(heard->Events(Kind::Start).empty());
    EXPECT_TRUE(log.Contains("'Horn' ignored"));
}

// Goes through the ways a clip can fail: a bare name, a name with folder and extension, and two
// existing files with bad contents. Each must log an error and leave the source usable but silent.
TEST_F(AudioFixture, MissingOrBrokenClipLogsAnErrorAndPlaysNothing) {
    const std::string junk = testing::TempDir() + "audio_junk.ogg";
    const std::string notSound = testing::TempDir() + "audio_text.wav";
    // Starts with the Ogg signature, so it gets as far as the Vorbis decoder before failing. The
    // other file matches neither format despite its .wav extension. The temporary streams close at
    // the end of each statement, so the contents are on disk before loading.
    std::ofstream(junk) << "OggS but nothing else";
    std::ofstream(notSound) << "just some words";
    struct Case {
        std::string clip;
        std::string logged;
    };
    const Case cases[] = {
        {"no_such_sound", Paths::Asset("audio/no_such_sound.ogg (or .wav)")},
        {"ui/missing.wav", Paths::Asset("audio/ui/missing.wav")},
        {junk, "not a readable OGG Vorbis file"},
        {notSound, "neither OGG Vorbis nor WAV"},
    };
    for (const Case& c : cases) {
        // Keeps an error from an earlier case from satisfying this one.
        log.Clear();
        AudioSource* s = Source("Broken", c.clip, true);
        EXPECT_EQ(s->Clip(), nullptr) << c.clip;
        EXPECT_TRUE(LoggedError(c.logged)) << c.clip << " should log " << c.logged;
        EXPECT_TRUE(LoggedError(c.clip)) << "the message names the clip";
        s->Play();
        s->PlayOneShot(c.clip);
        world.Frame(1 / 60.f);
        // The events are not cleared between cases, so this also confirms that no earlier case
        // reached the backend.
        EXPECT_TRUE(heard->Events().empty()) << c.clip;
        EXPECT_FALSE(s->IsPlaying());
        Destroy(&s->gameObject());
    }
    std::remove(junk.c_str());
    std::remove(notSound.c_str());
}

// Pausing is one call to the backend and not a change to each voice: positions stop, voices
// started meanwhile wait at 0, and sources still report that they are playing.
TEST_F(AudioFixture, PauseHoldsEveryVoiceWhereItIs) {
    AudioSource* s = Source("Fx", "");
    float coin = Length("coin_collect");
    s->PlayOneShot("coin_collect");
    Run(0.1);
    Audio::SetPaused(true);
    EXPECT_TRUE(heard->Heard().empty());
    s->PlayOneShot("car_horn");  // waits for the resume
    // Far longer than the coin lasts, so a voice that kept running under the pause would be gone
    // by the next check.
    Run(coin * 4);
    ASSERT_EQ(heard->Sounding().size(), 2u);
    // Six frames make 0.1 s, and the tolerance is half a frame, so even one frame of drift would
    // show.
    EXPECT_NEAR(heard->Sounding()[0].position, 0.1, 0.5 / 60);
    EXPECT_EQ(heard->Sounding()[1].position, 0);
    EXPECT_TRUE(s->IsPlaying()) << "held, not finished";

    Audio::SetPaused(false);
    // The coin had 0.1 s behind it, so only the rest is left, plus a little under two frames of
    // slack.
    Run(coin - 0.1 + 0.03);
    ASSERT_EQ(heard->Heard().size(), 1u) << "the coin finished exactly its remaining part";
    EXPECT_EQ(heard->Heard()[0].clip, "car_horn");
    EXPECT_EQ(heard->Events(Kind::Pause).size(), 1u);
    EXPECT_EQ(heard->Events(Kind::Resume).size(), 1u);
}

TEST_F(AudioFixture, TimeScaleDoesNotSlowSound) {
    AudioSource* s = Source("Fx", "coin_collect");
    float coin = Length("coin_collect");
    // Sound advances with the frame's real time, not the scaled time. If it were scaled, the clip
    // would never end at scale 0.
    Time::timeScale = 0;  // the game's pause menu
    s->Play();
    Run(coin + 0.03);
    // Put back here because TearDown does not reset the time scale.
    Time::timeScale = 1;
    EXPECT_FALSE(s->IsPlaying());
}

// Scene data reaches audio by field and method name through reflection, so renaming any of these
// members breaks it without a compile error. Send returns how many components took the message.
TEST_F(AudioFixture, SceneDataPlaysAndStopsByName) {
    const TypeInfo* source = Reflection::Find("AudioSource");
    ASSERT_NE(source, nullptr);
    for (const char* f : {"clip", "volume", "mute", "loop", "playOnAwake"})
        EXPECT_NE(source->FindField(f), nullptr) << f;
    const TypeInfo* listener = Reflection::Find("AudioListener");
    ASSERT_NE(listener, nullptr);
    ASSERT_NE(listener->FindStatic("volume"), nullptr);

    AudioSource* s = Source("Button", "button_click");
    EXPECT_EQ(Reflection::Send(s->gameObject(), "Play", Arg{}), 1);
    EXPECT_EQ(Reflection::Send(s->gameObject(), "PlayOneShot", Arg::Of("selection")), 1);
    EXPECT_EQ(HeardFrom("Button"), 2);
    EXPECT_EQ(Reflection::Send(s->gameObject(), "Stop", Arg{}), 1);
    EXPECT_EQ(HeardFrom("Button"), 0);

    // A field changed by scene data after waking: Play looks the new clip up.
    Reflection::SetField(*source->FindField("clip"), s, "dialog_pop");
    s->Play();
    EXPECT_EQ(heard->HeardCount("dialog_pop"), 1);
    // Like a direct write to the static, this skips the setter, so it needs the frame below to
    // reach the voices.
    Reflection::SetStatic(*listener->FindStatic("volume"), 0);
    world.Frame(1 / 60.f);
    EXPECT_TRUE(heard->Heard().empty());
}

// The cache goes by the resolved file and not by the name asked for, so the short name, the name
// with extension and the full path share one pointer. An empty name gives null.
TEST_F(AudioFixture, ClipNamesResolveToOneCachedClip) {
    AudioClip* bare = Audio::LoadClip("coin_collect");
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(Audio::LoadClip("coin_collect.ogg"), bare);
    EXPECT_EQ(Audio::LoadClip(Paths::Asset("audio/coin_collect.ogg")), bare);
    EXPECT_EQ(bare->name, "coin_collect");
    EXPECT_EQ(bare->path, Paths::Asset("audio/coin_collect.ogg"));
    EXPECT_EQ(Audio::LoadClip(""), nullptr);
}

// Builds a minimal WAV by hand, which makes the expected values exact: 4000 samples at 8000 per
// second are 0.5 s.
TEST_F(AudioFixture, WavClipsLoadWithoutADevice) {
    // Half a second of 16-bit mono at 8 kHz.
    const std::string path = testing::TempDir() + "audio_tone.wav";
    const int rate = 8000, samples = 4000;
    {
        // The enclosing block closes the stream, flushing the file before LoadClip reads it.
        std::ofstream f(path, std::ios::binary);
        // Writes the integer's bytes as they lie in memory, which matches WAV's little-endian
        // layout on a little-endian host.
        auto u32 = [&](uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
        auto u16 = [&](uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
        f.write("RIFF", 4);
        // The size of what follows this field: 4 bytes for WAVE, 24 for the format chunk, 8 for
        // the data header and 8000 of samples, 8036 in all.
        u32(36 + samples * 2);
        f.write("WAVEfmt ", 8);
        u32(16);  // PCM, mono, 16-bit
        u16(1);
        u16(1);
        u32(rate);
        // Bytes per second, at two bytes per mono sample. The next two fields are the bytes per
        // frame and the bits per sample.
        u32(rate * 2);
        u16(2);
        u16(16);
        f.write("data", 4);
        u32(samples * 2);
        // Converted to int16_t first, because turning a negative floating-point value directly
        // into an unsigned type is undefined.
        for (int i = 0; i < samples; ++i) u16(uint16_t(int16_t(8000 * std::sin(i * 0.3))));
    }
    AudioClip* clip = Audio::LoadClip(path);
    ASSERT_NE(clip, nullptr);
    EXPECT_FLOAT_EQ(clip->length, 0.5f);
    EXPECT_EQ(clip->frequency, rate);
    EXPECT_EQ(clip->channels, 1);
    EXPECT_EQ(clip->name, "audio_tone");
    std::remove(path.c_str());
}

// Uses no fixture, so it captures the log and quiets stderr itself. A device that cannot be opened
// must cost the player sound but not the game.
TEST(Audio, HeadlessRunsGetTheRecordingBackendAndABadDeviceFallsBackToIt) {
    LogCapture log;
    Log::SetStderr(false);
    EXPECT_STREQ(CreateAudioBackend(true)->Name(), "null");

    const char* old = std::getenv("SDL_AUDIODRIVER");
    // Copied because setenv may invalidate the pointer from getenv. Afterwards old serves only to
    // tell whether the variable was set.
    std::string saved = old ? old : "";
    setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
    auto backend = CreateAudioBackend(false);
    // Restored before the checks, and a variable that was unset is removed again, so later tests
    // see the environment they would have had.
    if (old)
        setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    else
        unsetenv("SDL_AUDIODRIVER");
    EXPECT_STREQ(backend->Name(), "null");
    EXPECT_TRUE(log.Contains("the game plays silently"));
    Log::SetStderr(true);
}

// A long run keeps only the newest calls, oldest first, however the limit moves; the names in
// them stay readable after the clip and the source's path they came from are gone.
TEST(Audio, TheRecordingKeepsABoundedWindowOfTheNewestCalls) {
    NullAudioBackend rec;
    rec.SetRecordLimit(4);
    // The clip and the path are locals that die when the lambda returns, so a recording that held
    // on to them would be left dangling. Both names are long enough to live on the heap, outside
    // any small-string buffer. Odd and even ids get different clip names.
    auto start = [&](VoiceId id) {
        AudioClip clip;
        clip.name = "a_clip_name_well_past_the_short_string_" + std::to_string(id % 2);
        clip.length = 1;
        std::string path = "World/A Long Parent Name/Walker " + std::to_string(id);
        VoiceStart v;
        v.id = id;
        v.clip = &clip;
        v.source = path;
        rec.Start(v);
    };
    auto ids = [&] {
        std::vector<VoiceId> out;
        for (const AudioEvent& e : rec.Events()) out.push_back(e.voice);
        return out;
    };
    for (VoiceId id = 1; id <= 10; ++id) start(id);
    EXPECT_EQ(ids(), (std::vector<VoiceId>{7, 8, 9, 10}));
    EXPECT_EQ(rec.Events().front().source, "World/A Long Parent Name/Walker 7");
    EXPECT_EQ(rec.Events().back().clip, "a_clip_name_well_past_the_short_string_0");
    // The count covers only the window: of voices 7 to 10, just 7 and 9 are odd.
    EXPECT_EQ(rec.StartCount("a_clip_name_well_past_the_short_string_1"), 2);

    rec.SetRecordLimit(6);  // raised while wrapped: the window grows from where it is
    // Two more fill the window to six without dropping any. The 13th then pushes out voice 7.
    for (VoiceId id = 11; id <= 12; ++id) start(id);
    EXPECT_EQ(ids(), (std::vector<VoiceId>{7, 8, 9, 10, 11, 12}));
    start(13);
    EXPECT_EQ(ids(), (std::vector<VoiceId>{8, 9, 10, 11, 12, 13}));

    rec.SetRecordLimit(2);  // lowered: the newest survive
    start(14);
    EXPECT_EQ(ids(), (std::vector<VoiceId>{13, 14}));
    // The limit applies to recorded calls, not to voices. No voice was stopped and no time has
    // passed, so all 14 are still sounding.
    ASSERT_EQ(rec.Sounding().size(), 14u);
    EXPECT_EQ(rec.Sounding()[2].source, "World/A Long Parent Name/Walker 3");

    rec.ClearEvents();
    EXPECT_TRUE(rec.Events().empty());
    // Clearing leaves a working recording, and the next call becomes its first entry.
    start(15);
    EXPECT_EQ(ids(), (std::vector<VoiceId>{15}));
}

// The recording's names: one copy each, still intact after thousands more (several blocks of
// bytes, very long names among them) and after the strings they were copied from are gone.
TEST(Audio, KeptNamesStayIntactAndAreKeptOnce) {
    NameStore store;
    // Pairs an independent copy of each name with the view the store returned, so the two can be
    // compared after the loop's own string is gone.
    std::vector<std::pair<std::string, std::string_view>> kept;
    for (int i = 0; i < 6000; ++i) {
        std::string name = "City/Traffic/Car " + std::to_string(i);
        // Happens six times, at 7, 1007 and so on up to 5007, which mixes oversized names in among
        // the short ones.
        if (i % 1000 == 7) name += std::string(20000, char('a' + i % 26));  // bigger than a block's quarter
        kept.emplace_back(name, store.Keep(name));
    }
    EXPECT_TRUE(store.Keep("").empty());
    for (const auto& [name, view] : kept) {
        ASSERT_EQ(view, name);
        // Asks again with a fresh string and compares addresses, not text: equal addresses show
        // that the first copy was reused. The message is cut to 40 characters because some names
        // exceed 20000.
        EXPECT_EQ(store.Keep(std::string(name)).data(), view.data()) << name.substr(0, 40);
    }
}
