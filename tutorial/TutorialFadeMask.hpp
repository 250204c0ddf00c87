#pragma once

#include "engine/Math.hpp"
#include "engine/ui/Graphic.hpp"

#include <utility>
#include <vector>

/// The tutorial's dark fade. In mask mode every live cut-out (TutorialMaskCut) opens a hole in
/// it; otherwise it is one plain dark rect.
class TutorialFadeMask : public engine::Graphic {
public:
    bool maskMode = false;
    /// Height of one drawn band in canvas units; 0 draws one band per screen pixel row. Each
    /// band's ends shade their edge pixel by how much of it is dark, so a hole's rim is smooth.
    float bandHeight = 0.f;

    void Draw(engine::Renderer& r, float alpha) override;

    /// The holes' outlines in this object's local units (convex polygons).
    std::vector<std::vector<engine::Vec2>> HolePolygons() const;
    /// The dark spans of one horizontal line at local height y inside [x0, x1].
    static std::vector<std::pair<float, float>> DarkSpans(const std::vector<std::vector<engine::Vec2>>& holes, float y,
                                                          float x0, float x1);
};
