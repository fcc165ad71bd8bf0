#pragma once
// The closing screen: winning the last day ends the campaign with `closing_UI` over the result
// panel (which then offers no Next), showing the cash earned over the whole campaign.
#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {
class Text;
}

namespace game {

class CampaignEnd : public engine::Component {
public:
    static constexpr int kLastDay = 10;

    engine::Handle<engine::GameObject> closing_UI;
    engine::Handle<engine::Text> cash_Text;  // the stored cash once the last day is paid
    bool shown = false;

    void Start() override;
    void Update() override;
};

}  // namespace game
