#pragma once
// A coloured quad, optionally showing a picture (by name; the renderer finds the texture).
#include <string>

#include "engine/ui/graphic.h"

namespace engine {

class Image : public Graphic {
public:
    std::string sprite;  // empty: a plain quad in `color`

    void SetSprite(std::string name) { sprite = std::move(name); }
};

}  // namespace engine
