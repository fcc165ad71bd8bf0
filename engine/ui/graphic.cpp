/*
 * Registers the fields and operations of Image and Text by name for reflection, and takes a
 * graphic's rect from its game object. What the two types share is registered by one template.
 */
#include "engine/core/reflection.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace engine {

Rect Graphic::WorldRect() const { return WorldRectOf(gameObject()); }

namespace {
template <class T>
void GraphicFields(TypeBuilder<T>& b) {
    // color is declared in Graphic, so &T::color is a pointer to a Graphic member. The cast makes
    // it a member of T, the type being registered.
    b.Field("color", static_cast<Color T::*>(&T::color));
    b.Field("raycastTarget", static_cast<bool T::*>(&T::raycastTarget));
    b.Op("SetAlpha", &T::SetAlpha);
}
}  // namespace

SKY_COMPONENT(Image) {
    GraphicFields(b);
    b.Field("sprite", &Image::sprite);
    b.Op("SetSprite", &Image::SetSprite);
}

SKY_COMPONENT(Text) {
    GraphicFields(b);
    b.Field("text", &Text::text);
    b.Field("fontSize", &Text::fontSize);
    b.Enum("alignment", &Text::alignment,
           {"UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter", "MiddleRight", "LowerLeft",
            "LowerCenter", "LowerRight"});
    b.Field("wrap", &Text::wrap);
    b.Field("bestFit", &Text::bestFit);
    b.Field("minFontSize", &Text::minFontSize);
    b.Field("maxFontSize", &Text::maxFontSize);
    b.Op("SetText", &Text::SetText);
    b.Op("SetFontSize", &Text::SetFontSize);
}

}  // namespace engine
