/*
 * Reads a sound file's format and length into an AudioClip. ProbeAudioFile picks the Vorbis or WAV
 * reader by the first four bytes, then fills in the path and the length in seconds from what the
 * reader found.
 */
#include "engine/audio/audio_clip.h"

#include <SDL.h>

#include <cstdio>
#include <cstring>

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

namespace engine {
namespace {

bool ProbeVorbis(const std::string& path, AudioClip& clip, std::string* error) {
    int code = 0;
    stb_vorbis* v = stb_vorbis_open_filename(path.c_str(), &code, nullptr);
    if (!v) {
        *error = "not a readable OGG Vorbis file (stb_vorbis error " + std::to_string(code) + ")";
        return false;
    }
    stb_vorbis_info info = stb_vorbis_get_info(v);
    unsigned samples = stb_vorbis_stream_length_in_samples(v);
    // Closed before the checks, so the failing return below leaks nothing; info is a plain copy.
    stb_vorbis_close(v);
    if (info.sample_rate == 0 || info.channels <= 0) {
        *error = "OGG Vorbis file without a sample rate or channels";
        return false;
    }
    clip.frequency = int(info.sample_rate);
    clip.channels = info.channels;
    clip.samples = samples;
    return true;
}

// SDL reads WAV files without an audio device.
bool ProbeWav(const std::string& path, AudioClip& clip, std::string* error) {
    SDL_AudioSpec wav;
    Uint8* buffer = nullptr;
    Uint32 bytes = 0;
    if (!SDL_LoadWAV(path.c_str(), &wav, &buffer, &bytes)) {
        *error = std::string("not a readable WAV file (") + SDL_GetError() + ")";
        return false;
    }
    // Only the byte count and format are needed, so the samples are given back at once.
    SDL_FreeWAV(buffer);
    // One frame holds a sample for each channel: 16-bit stereo takes 2 * 2 = 4 bytes, so 176400
    // bytes are 44100 frames.
    int frameBytes = wav.channels * int(SDL_AUDIO_BITSIZE(wav.format) / 8);
    if (wav.freq <= 0 || frameBytes <= 0) {
        *error = "WAV file without a sample rate or channels";
        return false;
    }
    clip.frequency = wav.freq;
    clip.channels = wav.channels;
    clip.samples = bytes / frameBytes;
    return true;
}

}  // namespace

// The clip is written only on success; error must not be null, as each failure writes to it.
bool ProbeAudioFile(const std::string& path, AudioClip& clip, std::string* error) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        *error = "file not found";
        return false;
    }
    char magic[4] = {};
    size_t got = std::fread(magic, 1, 4, f);
    std::fclose(f);
    bool ok = false;
    // The content decides, not the extension, so a WAV file named .ogg still loads.
    if (got == 4 && std::memcmp(magic, "OggS", 4) == 0)
        ok = ProbeVorbis(path, clip, error);
    else if (got == 4 && std::memcmp(magic, "RIFF", 4) == 0)
        ok = ProbeWav(path, clip, error);
    else
        *error = "neither OGG Vorbis nor WAV";
    if (!ok) return false;
    clip.path = path;
    // Both readers refuse a sample rate of zero, so this division is defined. 66150 samples at
    // 44100 give 1.5 seconds.
    clip.length = float(double(clip.samples) / clip.frequency);
    return true;
}

}  // namespace engine
