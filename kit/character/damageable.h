#pragma once
// Anything a melee hit or an AI attack can hurt: the player character and AI characters.
namespace engine {
class GameObject;
}

namespace kit {

class Damageable {
public:
    virtual ~Damageable() = default;
    // attacker may be nullptr (a fall, a scene event).
    virtual void TakeDamage(float amount, engine::GameObject* attacker) = 0;
    virtual bool IsDead() const = 0;
};

// The damageable component on the object or its nearest ancestor; nullptr when none.
Damageable* FindDamageable(engine::GameObject& object);

}  // namespace kit
