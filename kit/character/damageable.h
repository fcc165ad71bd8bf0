#pragma once
// Anything a melee hit or an AI attack can hurt: the player character and AI characters.
#include <cstddef>
#include <vector>

namespace engine {
class GameObject;
}

namespace kit {

class Damageable {
public:
    Damageable();
    Damageable(const Damageable&);
    Damageable& operator=(const Damageable&) { return *this; }
    virtual ~Damageable();
    // attacker may be nullptr (a fall, a scene event).
    virtual void TakeDamage(float amount, engine::GameObject* attacker) = 0;
    virtual bool IsDead() const = 0;

    // Every damageable that exists, of any world: a blow looks among these, not through every
    // component of the scene.
    static const std::vector<Damageable*>& All();

private:
    size_t slot_ = 0;
};

// The damageable component on the object or its nearest ancestor; nullptr when none.
Damageable* FindDamageable(engine::GameObject& object);

}  // namespace kit
