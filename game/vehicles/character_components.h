#pragma once
// What vehicle entry switches on the player while it rides: its own physics and navigation
// parts, and the gameplay controller whose seated flag it keeps.
#include "engine/core/handle.h"

namespace engine {
class Collider;
class GameObject;
class Rigidbody;
}  // namespace engine

namespace game {

class GamePlayScript;

struct CharacterComponents {
    engine::Handle<engine::Rigidbody> myRigidbody;
    engine::Handle<engine::Collider> myCollider;
    // The part that keeps walking characters away from the player: an object of its own
    // (a child of the player, never the player itself), switched off while the player rides.
    engine::Handle<engine::GameObject> myNavMeshObstacle;
    engine::Handle<GamePlayScript> gamePlayScript;
};

}  // namespace game
