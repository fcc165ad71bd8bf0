#pragma once
// The level's police officers and the search for the one nearest to the player.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace game {

class PoliceMan;

class PoliceContainer : public engine::Component {
public:
    static constexpr float kSearchHoldSeconds = 2;

    engine::Handle<engine::GameObject> tpsControler;  // the player; distances are measured from it
    std::vector<engine::Handle<PoliceMan>> policeMen;
    bool isCalled = false;          // a search ran less than kSearchHoldSeconds ago
    int selectedPolice_Index = 0;   // the last search's choice

    void Start() override;

    // Scene events and officers.
    void AssignPoliceMan_AIndex();
    void FindNearestPoliceMan();
    void Remove_PoliceMan_FromList(int y);

    engine::Routine FalseCalled();
};

}  // namespace game
