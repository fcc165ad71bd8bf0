/*
 * Clears static game and ads state by calling each owner's own reset.
 */
#include "tests/game/support/game_test.h"

#include "game/ads/adverto_manager.h"
#include "game/core/game_constants.h"
#include "game/core/game_manager.h"
#include "kit/ads/ads_service.h"

namespace test {

// TearDown destroys the world first, so what that writes here is cleared too.
void ResetGameState() {
    game::GameConstants::ResetForTests();
    game::GameManager::Instence.Reset();
    game::AdvertoManager::ResetForTests();
    kit::AdsService::Reset();
}

}  // namespace test
