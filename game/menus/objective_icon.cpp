/*
 * Registers one image and two text handles under their field names, so that a scene can fill them
 * in.
 */
#include "game/menus/objective_icon.h"

#include "engine/core/reflection.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace game {

using engine::TypeBuilder;
SKY_COMPONENT(ObjectiveIcon) {
    b.Field("objectiveIcon", &ObjectiveIcon::objectiveIcon);
    b.Field("totalObject_Text", &ObjectiveIcon::totalObject_Text);
    b.Field("currentObjective_Text", &ObjectiveIcon::currentObjective_Text);
}

}  // namespace game
