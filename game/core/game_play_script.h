#pragma once
// Runs a level: set-up, wake-up, objective, pause and resume, the police stars and the wall
// clock; and the jetpack: the flight toggle, the held up / down / fast buttons and the powers.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {
class Animation;
class Animator;
class Rigidbody;
class Text;
}  // namespace engine

namespace game {

class PlayerCharacterController;

class GamePlayScript : public engine::Component {
public:
    // --- Level ---
    engine::Handle<engine::Animation> wakeUp_Animation;
    std::vector<engine::Handle<engine::GameObject>> LevelsObject;     // entry n - 1 for level n
    std::vector<engine::Handle<engine::GameObject>> LevelSpawnPoint;  // entry n - 1 for level n
    std::vector<engine::Handle<engine::GameObject>> Enemies;          // all levels' enemies
    int currentLevel_No = 1;
    engine::Handle<engine::Text> objective_Text;
    engine::Handle<engine::Text> day_Text;
    engine::Handle<engine::GameObject> objective_Dialog;
    std::vector<engine::Handle<engine::GameObject>> policeStars;
    int activeStarts = 0;  // stars lit, and the next one to light
    engine::Handle<engine::GameObject> pauseHint;
    engine::Handle<engine::GameObject> inventroyHint;
    bool checkGetInVehicleButton = false;
    bool sit = false;  // in a car or on a motorbike

    // --- Flight ---
    std::vector<engine::Handle<engine::GameObject>> trail;  // entries 0..3 show while flying
    bool flyUp = false;
    bool flyDown = false;
    bool flyfast = false;

    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;

    // Buttons.
    void OkButton_OnClick();
    void Objective_Button_OnClick();
    void PauseButton_OnClick();
    void ResumeButton_OnClick();
    void RestartButton_OnClick();
    void MainMenuButton_OnClick();
    void Yes_ExitButton_OnClick();
    void FinishTotorial();

    // Scene events and other components.
    void ActicePoliceStars();
    void ResetPoliceStars();
    void OnPlayer_Death_Change();

    // The first frame's steps.
    void InitialValues();
    void LevelSetting();
    void SpawnPlayer();
    void PlayerAwake();

    // Flight controls.
    void FlyingButton_Onclick();
    void OnPointerDown_UpButton() { flyUp = true; }
    void OnPointerUp_UpButton() { flyUp = false; }
    void OnPointerDown_DownButton() { flyDown = true; }
    void OnPointerUp_DownButton() { flyDown = false; }
    void OnPointerdown_flyfast();
    void OnPointerUp_flyfast();
    void ResetFlyVariables();
    void FlyUpwards();
    void FlyDownwards();
    void Flyfast();

    // Powers: each raises its animator flag for a while.
    void magic1();
    void magic2();
    void magic3();

    // Timed routines.
    engine::Routine ChangeCameraDistance_ToWakeUp();
    engine::Routine SetandShowCurrentTime();
    engine::Routine magic1_delay();
    engine::Routine magic2_delay();
    engine::Routine magic3_delay();

private:
    void FlightStep();
    void FastPush();
    void SetPower(const char* name, bool on);
    PlayerCharacterController* Character() const;
    engine::Rigidbody* CharacterBody() const;
    engine::Animator* CharacterAnimator() const;
};

// "HH:mm:ss", 24-hour, two digits each.
std::string FormatClock(int hours, int minutes, int seconds);

}  // namespace game
