#pragma once
// Plays the game's named sounds and mutes all game audio. The eleven names are matched
// exactly, case and all.
#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {
class AudioSource;
}

namespace game {

class SoundMangerScript : public engine::Component {
public:
    engine::Handle<engine::AudioSource> audioSource_Component;  // taken from this object on the first frame
    static inline bool AudioOn_OFF = false;                     // all game audio muted
    engine::Handle<engine::AudioSource> GamePlayAudioSource_Component;
    engine::Handle<engine::AudioSource> gamePlay_AudioSource_Component;
    engine::Handle<engine::AudioSource> GameoverAudioSource_Component;
    // Clip names (assets/audio).
    std::string levelComplete_Clip, levelFailed_Clip, buttonClick_Clip, coinCollect, selection_Clip,
        mainmenu_Clip, seatBelt_Clip, parkingComplete_Clip, xpIncreament_Clip, xpDecreament_Clip,
        carPurchased_Clip, timerWarning_Clip;

    void Start() override;
    void PlayAudioClip(std::string currentClipName);
    void MuteCompleteAudio();

private:
    void OneShot(const std::string& clip, const char* clipField);
    void Replace(const std::string& clip, const char* clipField);
    void LevelEnd(const std::string& jingle, const char* clipField);
};

}  // namespace game
