#pragma once
// What both power-effect components share: four effect objects, each following its attach
// point on the character. Enabling hides all four; an animation event shows one; after all
// frame updates (so this frame's animated pose counts) each effect takes its point's world
// position, shown or hidden, keeping its own rotation and scale. Any field may be left empty.
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/reflection.h"

namespace game {

class GlintEffect : public engine::Component {
public:
    engine::Handle<engine::GameObject> CharacterEffect;
    engine::Handle<engine::GameObject> CharacterAttachPoint;
    engine::Handle<engine::GameObject> CharacterEffect2;
    engine::Handle<engine::GameObject> CharacterAttachPoint2;
    engine::Handle<engine::GameObject> Effect;
    engine::Handle<engine::GameObject> AttachPoint;
    engine::Handle<engine::GameObject> AdditionalEffect;
    engine::Handle<engine::GameObject> AdditionalEffectAttachPoint;

    void OnEnable() override;
    void LateUpdate() override;

    // The scene fields, in the order the scene editor lists them.
    template <class T>
    static void RegisterFields(engine::TypeBuilder<T>& b);

protected:
    void ShowEffect() { Show(Effect); }
    void ShowAdditionalEffect() { Show(AdditionalEffect); }
    void ShowCharacterEffect() { Show(CharacterEffect); }
    void ShowCharacterEffect2() { Show(CharacterEffect2); }

private:
    static void Show(const engine::Handle<engine::GameObject>& effect);
    static void Follow(const engine::Handle<engine::GameObject>& effect, const engine::Handle<engine::GameObject>& point);
};

template <class T>
void GlintEffect::RegisterFields(engine::TypeBuilder<T>& b) {
    using Ref = engine::Handle<engine::GameObject>;
    b.template Field<Ref>("CharacterEffect", &T::CharacterEffect);
    b.template Field<Ref>("CharacterAttachPoint", &T::CharacterAttachPoint);
    b.template Field<Ref>("CharacterEffect2", &T::CharacterEffect2);
    b.template Field<Ref>("CharacterAttachPoint2", &T::CharacterAttachPoint2);
    b.template Field<Ref>("Effect", &T::Effect);
    b.template Field<Ref>("AttachPoint", &T::AttachPoint);
    b.template Field<Ref>("AdditionalEffect", &T::AdditionalEffect);
    b.template Field<Ref>("AdditionalEffectAttachPoint", &T::AdditionalEffectAttachPoint);
}

}  // namespace game
