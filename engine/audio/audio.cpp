/*
 * Turns clip names into cached AudioClip objects and keeps the game-wide volume and pause
 * settings. LoadClip resolves a name to a path, probes the file once and stores the clip under
 * that path. The setters write process-wide state and then ask the current world's AudioSystem, if
 * there is one, to pass it on to playing voices.
 */
#include "engine/audio/audio.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>

#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_system.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"

namespace engine {
namespace {

// Callers hold raw pointers to these clips, so entries are added but not removed, and the
// unique_ptr keeps each clip at a fixed address.
std::map<std::string, std::unique_ptr<AudioClip>>& ClipsByPath() {
    static std::map<std::string, std::unique_ptr<AudioClip>> clips;
    return clips;
}

// The dot has to come after the last slash: "ui/click.wav" has an extension, "v1.2/click" has
// none.
bool HasExtension(std::string_view name) {
    size_t slash = name.rfind('/');
    size_t dot = name.rfind('.');
    return dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash);
}

// "coin_collect" for <root>/assets/audio/coin_collect.ogg, "ui/click" for .../ui/click.wav;
// the file's stem for anything outside the audio folder.
std::string CanonicalName(const std::string& path) {
    std::filesystem::path p(path);
    std::string folder = Paths::Asset("audio/");
    if (path.compare(0, folder.size(), folder) == 0)
        return std::filesystem::path(path.substr(folder.size())).replace_extension().generic_string();
    return p.stem().string();
}

AudioSystem* CurrentSystem() {
    World* w = World::Current();
    return w ? w->GetSystem<AudioSystem>() : nullptr;
}

}  // namespace

std::string Audio::ResolveClipPath(std::string_view name) {
    if (!name.empty() && name.front() == '/') return std::string(name);
    std::string base = Paths::Asset("audio/" + std::string(name));
    if (HasExtension(name)) return base;
    // With an error_code a failing file check counts as not found instead of throwing.
    std::error_code ec;
    // The order matters: when both files exist, the .ogg is taken.
    for (const char* ext : {".ogg", ".wav"})
        if (std::filesystem::is_regular_file(base + ext, ec)) return base + ext;
    return base + ".ogg";
}

AudioClip* Audio::LoadClip(std::string_view name) {
    if (name.empty()) return nullptr;
    // Sounds played by name every few frames skip the file lookups (and their allocations).
    static std::map<std::string, std::string, std::less<>> resolved;
    static std::string resolvedRoot;
    // The remembered paths contain the asset root, so they are worthless once the root changes.
    if (resolvedRoot != Paths::Root()) {
        resolved.clear();
        resolvedRoot = Paths::Root();
    }
    auto known = resolved.find(name);
    // A name whose load failed has a path here but no clip. It falls through and is probed again,
    // so a file that turns up later is found.
    if (known != resolved.end())
        if (auto it = ClipsByPath().find(known->second); it != ClipsByPath().end()) return it->second.get();
    std::string path = ResolveClipPath(name);
    resolved[std::string(name)] = path;
    auto& clips = ClipsByPath();
    // Different names can lead to one file: "click" and "click.ogg" share a clip when the .ogg
    // exists.
    if (auto it = clips.find(path); it != clips.end()) return it->second.get();

    auto clip = std::make_unique<AudioClip>();
    std::string error;
    if (!ProbeAudioFile(path, *clip, &error)) {
        std::string where = path;
        if (!HasExtension(name) && name.front() != '/') where += " (or .wav)";
        Log::Error("audio clip '" + std::string(name) + "': " + error + ": " + where);
        return nullptr;
    }
    clip->name = CanonicalName(path);
    // Taken before the move, which leaves the unique_ptr empty.
    AudioClip* raw = clip.get();
    clips.emplace(path, std::move(clip));
    if (AudioSystem* system = CurrentSystem()) system->Backend().Prepare(*raw);
    return raw;
}

void Audio::SetListenerVolume(float volume) {
    AudioListener::volume = std::clamp(volume, 0.f, 1.f);
    if (AudioSystem* system = CurrentSystem()) system->Sync();
}

// Clamped again on reading, because scene data can write the static directly, past
// SetListenerVolume.
float Audio::GetListenerVolume() { return std::clamp(AudioListener::volume, 0.f, 1.f); }

void Audio::SetPaused(bool paused) {
    AudioListener::pause = paused;
    if (AudioSystem* system = CurrentSystem()) system->Sync();
}

namespace {
// Indexed by whether the group is Music: 0 holds Effects, 1 holds Music.
float groupVolume[2] = {1, 1};
}  // namespace

void Audio::SetGroupVolume(AudioGroup group, float volume) {
    groupVolume[group == AudioGroup::Music] = std::clamp(volume, 0.f, 1.f);
    if (AudioSystem* system = CurrentSystem()) system->Sync();
}

float Audio::GetGroupVolume(AudioGroup group) { return groupVolume[group == AudioGroup::Music]; }

bool Audio::IsPaused() { return AudioListener::pause; }

}  // namespace engine
