#pragma once
// Holds the references of an objective icon for the scene; it does nothing by itself.
#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace game {

class ObjectiveIcon : public engine::Component {
public:
    engine::Handle<engine::Image> objectiveIcon;
    engine::Handle<engine::Text> totalObject_Text;
    engine::Handle<engine::Text> currentObjective_Text;
};

}  // namespace game
