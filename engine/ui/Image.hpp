#pragma once

#include "engine/ui/Graphic.hpp"

#include <string>

namespace engine {

/// A picture in a rect. The sprite is a name the picture library resolves to a drawn picture
/// (see Sprites); an empty sprite draws a plain rect of `color`.
class Image : public Graphic {
public:
    enum class FillMethod { Horizontal, Vertical, Radial360 };

    std::string sprite;
    FillMethod fillMethod = FillMethod::Horizontal;
    bool filled = false;    ///< draw only fillAmount of the picture
    float fillAmount = 1.f; ///< 0…1
    bool preserveAspect = false;
    bool flipX = false; ///< the picture is mirrored left to right inside its rect
    /// Sets the rect size to the picture's natural size.
    void SetNativeSize();

    void Draw(Renderer& r, float alpha) override;
};

} // namespace engine
