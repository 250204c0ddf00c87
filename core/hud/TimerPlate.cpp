#include "core/hud/TimerPlate.hpp"

#include "core/ui/UiFactory.hpp"

#include "engine/ui/Image.hpp"

#include <algorithm>
#include <cmath>

namespace {
// Clear space between the plate and the panel's edge, open and closed.
constexpr float kGap = 3.f;
} // namespace

engine::Image& TimerPlate::Create(engine::Entity& panel, const Layout& layout) {
    // The two heights are the panel's slide values, which may be shorter than the plate; the
    // anchor stretches the slide (not the plate) until open and closed are a plate apart.
    const float travel = std::abs(layout.closedY - layout.openY);
    const float stretch = travel > 0.f ? std::max(1.f, (layout.size.y + 2.f * kGap) / travel) : 1.f;
    auto& anchor = engine::Entity::Create(layout.name + "Anchor", &panel);
    const float openTop = layout.panelBottom - kGap;
    anchor.transform().localPosition = {layout.x, openTop - layout.size.y * 0.5f - stretch * layout.openY, 0};
    anchor.transform().scale = {1, stretch, 1};
    auto& plate = UiFactory::Picture(anchor, layout.name, "panel_timer", layout.size, {0, layout.openY}, layout.color);
    plate.entity().transform().scale = {1, 1.f / stretch, 1};
    return plate;
}

TimerPlate::Step TimerPlate::Slide(engine::Entity& plate, bool& opening, bool& closing, float openY, float closedY,
                                   float showSpeed, float hideSpeed, float dt) {
    float& y = plate.transform().localPosition.y;
    if (closing) {
        if (y >= closedY) {
            y = closedY;
            closing = false;
            return Step::Closed;
        }
        y = engine::MathUtil::StepTowards(y, closedY, dt * hideSpeed);
        return Step::Moving;
    }
    if (opening) {
        if (y <= openY) {
            y = openY;
            opening = false;
            return Step::Opened;
        }
        y = engine::MathUtil::StepTowards(y, openY, dt * showSpeed);
        return Step::Moving;
    }
    return Step::Idle;
}
