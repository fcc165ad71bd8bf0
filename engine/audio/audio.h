#pragma once
// The game-wide side of sound: the clip cache, the listener volume and pausing.
//
// Clip names are looked up under <root>/assets/audio: "coin_collect" finds coin_collect.ogg
// (or .wav); a name with an extension or a sub folder ("ui/click.wav") is taken as given;
// an absolute path is used as it is.
#include <string>
#include <string_view>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"

namespace engine {

class Audio {
public:
    // The cached clip, loaded on first use; nullptr, with an error naming the file, when it is
    // missing or unreadable. Clips live until the process ends, so pointers stay valid.
    static AudioClip* LoadClip(std::string_view name);
    // The file a name stands for (the .ogg guess for a bare name that exists in neither form).
    static std::string ResolveClipPath(std::string_view name);

    // Scales every voice; 0 silences everything (the game's sound switch). Clamped to 0..1.
    static void SetListenerVolume(float volume);
    static float GetListenerVolume();
    // The music and effects volume settings: scale every source of the group. Clamped to 0..1;
    // process-wide like the listener volume.
    static void SetGroupVolume(AudioGroup group, float volume);
    static float GetGroupVolume(AudioGroup group);
    // Holds every voice where it is (the window lost focus); voices started meanwhile wait.
    static void SetPaused(bool paused);
    static bool IsPaused();
};

}  // namespace engine
