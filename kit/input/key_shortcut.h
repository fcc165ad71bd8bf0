#pragma once
// A desktop key for an on-screen control: the key taps the Button on this object, or holds
// its PointerEvents for as long as the key is down. Only a control the player could tap
// right now answers: active, interactable and not covered by another element (a dialog).
// One control answers a key per frame, so a dialog's key does not also reach what it covers.
#include <string>

#include "engine/core/component.h"

namespace kit {

class KeyShortcut : public engine::Component {
public:
    std::string key;  // a key name as engine/input/input.h lists them
    bool showHint = true;  // a small label with the key (as now bound) at the control's corner
    bool hintOnly = false; // the key is read elsewhere (the character's jump): only the label

    void OnLoaded() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;

private:
    engine::GameObject* BuildHint();  // the corner label, made once; nullptr when none is wanted

    bool holding_ = false;
};

}  // namespace kit
