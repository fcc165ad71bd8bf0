/*
 * Waits frame by frame for the campaign to be won, then shows the closing screen once.
 * GameOverScript::LevelComplete stores the cash and raises levelNo in one call, so winning day 10
 * gives 11 here and the text reads the paid total.
 */
#include "game/results/campaign_end.h"

#include <string>

#include "engine/core/prefs.h"
#include "engine/core/reflection.h"
#include "engine/ui/text.h"
#include "game/core/game_constants.h"

namespace game {

void CampaignEnd::Start() {
    if (closing_UI) closing_UI->SetActive(false);
}

void CampaignEnd::Update() {
    // The last day's completion has raised the level number past the last day.
    if (shown || !GameConstants::levelComplete || GameConstants::levelNo <= kLastDay) return;
    shown = true;
    if (cash_Text) cash_Text->text = "$" + std::to_string(engine::Prefs::GetInt("cash", 0));
    if (closing_UI) closing_UI->SetActive(true);
}

using engine::TypeBuilder;
SKY_COMPONENT(CampaignEnd) {
    b.Field("closing_UI", &CampaignEnd::closing_UI);
    b.Field("cash_Text", &CampaignEnd::cash_Text);
    b.Field("shown", &CampaignEnd::shown);
}

}  // namespace game
