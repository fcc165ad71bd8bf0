#pragma once
// Plays sounds from its object.
//
//   {"type": "AudioSource", "clip": "coin_collect", "volume": 0.8, "playOnAwake": false}
//
// The clip is looked up when the source wakes (and again on Play if `clip` was changed).
// With playOnAwake it plays each time it becomes enabled. Disabling the source, deactivating
// its object or destroying it stops every voice it started. Volume and mute changes reach its
// voices by the end of the frame; loop and pitch are read when a voice starts.
#include <string>
#include <string_view>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"

namespace engine {

// Which volume setting a source answers to: music, or everything else.
enum class AudioGroup { Effects, Music };

class AudioSource : public Component {
public:
    std::string clip;         // clip name (see Audio::LoadClip)
    float volume = 1;         // 0..1
    bool mute = false;
    bool loop = false;
    bool playOnAwake = true;
    float pitch = 1;          // playback speed, above 0
    AudioGroup group = AudioGroup::Effects;

    // The clip `clip` names, or the one set in code; nullptr if none or missing.
    AudioClip* Clip();
    void SetClip(AudioClip* clip);

    // Restarts the source's clip from the beginning; one voice per source.
    void Play();
    // Plays a clip over anything else the source plays; the assigned clip is left alone.
    void PlayOneShot(AudioClip* clip, float volumeScale = 1);
    void PlayOneShot(std::string_view clipName, float volumeScale = 1);
    // Stops the source's voices, one-shots included.
    void Stop();
    bool IsPlaying() const;

    void OnLoaded() override;  // the clip is found with the scene, not when first heard
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // For scene data: "PlayOneShot" with a clip name.
    void PlayOneShotNamed(const std::string& clipName) { PlayOneShot(clipName); }

private:
    bool CanPlay(const char* what) const;
    AudioClip* clip_ = nullptr;
    std::string resolved_;  // the name clip_ was looked up by
};

}  // namespace engine
