#pragma once

#include "engine/ui/Sprites.hpp"

namespace engine {

class PicturePainter;

/// Draws a recipe: one painter per shape, then the eyes, the glyph and the "off" slash the
/// recipe asks for over it.
class ShapePainter {
public:
    static void Paint(PicturePainter& p, const PictureSpec& s);
};

} // namespace engine
