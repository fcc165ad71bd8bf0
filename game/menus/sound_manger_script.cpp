/*
 * Turns a sound's name into one of three ways of playing: a one-shot on the object's own source, a
 * new clip on that same source, or the end-of-level jingle on a separate source. PlayAudioClip
 * makes the choice, and each way goes through Ready, which checks source and clip before anything
 * plays. Start must have run first, since it fills the handle the first two ways use. Muting is
 * separate: it acts on the listener's volume and leaves the sources alone.
 */
#include "game/menus/sound_manger_script.h"

#include "engine/audio/audio.h"
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/reflection.h"

namespace game {

using engine::AudioSource;
using engine::Log;

void SoundMangerScript::Start() {
    audioSource_Component = GetComponent<AudioSource>();
    if (!audioSource_Component) Log::Error("Please Attach AudioSource to SoundManager Object");
}

namespace {

// Both a source and a clip are needed; a scene that left either empty gets an error, not a sound.
engine::AudioClip* Ready(AudioSource* source, const char* sourceField, const std::string& clip, const char* clipField) {
    // The source is checked before the clip, so a call with both missing logs one error, about the
    // source.
    if (!source) {
        Log::Error(std::string("SoundMangerScript: ") + sourceField + " is not set; nothing played");
        return nullptr;
    }
    if (clip.empty()) {
        Log::Error(std::string("SoundMangerScript: ") + clipField + " is not set; nothing played");
        return nullptr;
    }
    // A failed load also comes back as null, so callers need to test only the returned pointer.
    engine::AudioClip* c = engine::Audio::LoadClip(clip);
    if (!c) Log::Error(std::string("SoundMangerScript: ") + clipField + " '" + clip + "' cannot be loaded");
    return c;
}

}  // namespace

void SoundMangerScript::OneShot(const std::string& clip, const char* clipField) {
    if (auto* c = Ready(audioSource_Component.Get(), "audioSource_Component", clip, clipField))
        audioSource_Component->PlayOneShot(c);
}

// Unlike OneShot, this changes the clip the source holds, so whatever it held before is gone.
// Nothing is touched when Ready fails, and the old clip stays.
void SoundMangerScript::Replace(const std::string& clip, const char* clipField) {
    if (auto* c = Ready(audioSource_Component.Get(), "audioSource_Component", clip, clipField)) {
        audioSource_Component->SetClip(c);
        audioSource_Component->Play();
    }
}

// The first two steps don't depend on the jingle: even if it is missing or cannot be loaded, the
// object's own source is stopped and the gameplay source goes to 0.4. That is a set level, not a
// factor, so a source at 1.0 and one at 0.8 both end at 0.4, and nothing in this class raises it
// again.
void SoundMangerScript::LevelEnd(const std::string& jingle, const char* clipField) {
    if (audioSource_Component) audioSource_Component->Stop();
    if (gamePlay_AudioSource_Component) gamePlay_AudioSource_Component->volume = 0.4f;
    if (auto* c = Ready(GameoverAudioSource_Component.Get(), "GameoverAudioSource_Component", jingle, clipField)) {
        GameoverAudioSource_Component->SetClip(c);
        GameoverAudioSource_Component->Play();
    }
}

// Each clip travels with its field's name so that an error can say which scene field to fill. For
// example, "levelFailed" stops the own source, lowers the gameplay one and plays levelFailed_Clip
// on the game-over source. An unknown name, such as "LevelFailed", only logs a line.
void SoundMangerScript::PlayAudioClip(std::string name) {
    if (name == "buttonClick") OneShot(buttonClick_Clip, "buttonClick_Clip");
    else if (name == "selection") Replace(selection_Clip, "selection_Clip");
    else if (name == "mainmenu") Replace(mainmenu_Clip, "mainmenu_Clip");
    else if (name == "levelComplete") LevelEnd(levelComplete_Clip, "levelComplete_Clip");
    else if (name == "levelFailed") LevelEnd(levelFailed_Clip, "levelFailed_Clip");
    else if (name == "xpIncreament") OneShot(xpIncreament_Clip, "xpIncreament_Clip");
    else if (name == "xpDecreament") OneShot(xpDecreament_Clip, "xpDecreament_Clip");
    else if (name == "coincollect") OneShot(coinCollect, "coinCollect");
    else if (name == "parkingComplete") OneShot(parkingComplete_Clip, "parkingComplete_Clip");
    else if (name == "successfullyPurchased") OneShot(carPurchased_Clip, "carPurchased_Clip");
    else if (name == "timerWarning") OneShot(timerWarning_Clip, "timerWarning_Clip");
    else Log::Info("There is no audio Clip to play");
}

void SoundMangerScript::MuteCompleteAudio() {
    // True means muted: the first call turns false into true and sets the volume to 0, the second
    // goes back to false and 1. The flag is static, so all instances share it and it outlives any
    // one of them.
    AudioOn_OFF = !AudioOn_OFF;
    engine::Audio::SetListenerVolume(AudioOn_OFF ? 0.f : 1.f);
}

using engine::TypeBuilder;
SKY_COMPONENT(SoundMangerScript) {
    b.Field("audioSource_Component", &SoundMangerScript::audioSource_Component);
    b.Static("AudioOn_OFF", &SoundMangerScript::AudioOn_OFF);
    b.Field("GamePlayAudioSource_Component", &SoundMangerScript::GamePlayAudioSource_Component);
    b.Field("gamePlay_AudioSource_Component", &SoundMangerScript::gamePlay_AudioSource_Component);
    b.Field("GameoverAudioSource_Component", &SoundMangerScript::GameoverAudioSource_Component);
    b.Field("levelComplete_Clip", &SoundMangerScript::levelComplete_Clip);
    b.Field("levelFailed_Clip", &SoundMangerScript::levelFailed_Clip);
    b.Field("buttonClick_Clip", &SoundMangerScript::buttonClick_Clip);
    b.Field("coinCollect", &SoundMangerScript::coinCollect);
    b.Field("selection_Clip", &SoundMangerScript::selection_Clip);
    b.Field("mainmenu_Clip", &SoundMangerScript::mainmenu_Clip);
    b.Field("seatBelt_Clip", &SoundMangerScript::seatBelt_Clip);
    b.Field("parkingComplete_Clip", &SoundMangerScript::parkingComplete_Clip);
    b.Field("xpIncreament_Clip", &SoundMangerScript::xpIncreament_Clip);
    b.Field("xpDecreament_Clip", &SoundMangerScript::xpDecreament_Clip);
    b.Field("carPurchased_Clip", &SoundMangerScript::carPurchased_Clip);
    b.Field("timerWarning_Clip", &SoundMangerScript::timerWarning_Clip);
    b.Op("PlayAudioClip", &SoundMangerScript::PlayAudioClip);
    b.Op("MuteCompleteAudio", &SoundMangerScript::MuteCompleteAudio);
}

}  // namespace game
