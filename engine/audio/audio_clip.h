#pragma once
// A sound file the game can play: where it is and how long it lasts. The sample data itself
// belongs to the backend that plays it (SDL_mixer decodes its own copy).
#include <string>

namespace engine {

struct AudioClip {
    std::string name;       // under assets/audio, without extension: "button_click", "ui/pop"
    std::string path;       // the file on disk
    float length = 0;       // seconds
    int frequency = 0;      // samples per second
    int channels = 0;
    long long samples = 0;  // per channel
};

// Reads the length and format of an OGG Vorbis or WAV file without an audio device.
// False, with the reason in *error, when the file is missing or not a readable sound.
bool ProbeAudioFile(const std::string& path, AudioClip& clip, std::string* error);

}  // namespace engine
