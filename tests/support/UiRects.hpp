#pragma once

#include "engine/Entity.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"

#include <algorithm>
#include <sstream>
#include <string>

namespace testsupport {

/// An axis-aligned rect in canvas units.
struct CanvasRect {
    float left = 0, bottom = 0, right = 0, top = 0;

    float width() const { return right - left; }
    float height() const { return top - bottom; }
    /// Overlap by more than `slack` units on both axes.
    bool Overlaps(const CanvasRect& o, float slack = 0.5f) const {
        return std::min(right, o.right) - std::max(left, o.left) > slack &&
               std::min(top, o.top) - std::max(bottom, o.bottom) > slack;
    }
    /// Inside `o`, allowing `slack` units past each edge.
    bool Inside(const CanvasRect& o, float slack = 0.5f) const {
        return left >= o.left - slack && right <= o.right + slack && bottom >= o.bottom - slack && top <= o.top + slack;
    }
    std::string str() const {
        std::ostringstream s;
        s << "[" << left << ".." << right << " x " << bottom << ".." << top << "]";
        return s.str();
    }
};

/// The object's rect in world (canvas) space, as laid out now.
inline CanvasRect RectOf(const engine::Entity& o) {
    const auto [lo, hi] = o.transform().GetWorldBounds();
    return {lo.x, lo.y, hi.x, hi.y};
}

/// The part of a centred label its words cover at the authored size (one line when it does
/// not wrap), in canvas space.
inline CanvasRect InkOf(const engine::Text& t) {
    const CanvasRect box = RectOf(t.entity());
    const engine::Vec2 need = t.wrap ? t.PreferredSize(t.transform().RectSize().x) : t.PreferredSize();
    const engine::Vec2 scale = t.transform().worldScale();
    const float w = std::min(need.x * scale.x, box.width());
    const float h = std::min(need.y * scale.y, box.height());
    const float cx = (box.left + box.right) / 2, cy = (box.bottom + box.top) / 2;
    return {cx - w / 2, cy - h / 2, cx + w / 2, cy + h / 2};
}

/// What the object and its shown descendants draw: the union of their pictures' rects and
/// their labels' words (blank and see-through pictures left out). Empty (all zero) when
/// nothing is drawn.
inline CanvasRect DrawnRectOf(const engine::Entity& o) {
    bool any = false;
    CanvasRect all;
    auto add = [&](const CanvasRect& r) {
        if (r.width() <= 0 || r.height() <= 0) return;
        if (!any) all = r;
        all = {std::min(all.left, r.left), std::min(all.bottom, r.bottom), std::max(all.right, r.right),
               std::max(all.top, r.top)};
        any = true;
    };
    auto visit = [&](auto&& self, const engine::Entity& e) -> void {
        if (!e.isActive()) return;
        if (auto* t = e.GetComponent<engine::Text>(); t && t->enabled() && !t->text.empty() && t->color.a > 0)
            add(InkOf(*t));
        if (auto* img = e.GetComponent<engine::Image>(); img && img->enabled() && img->color.a > 0.05f) add(RectOf(e));
        for (const auto& ch : e.children()) self(self, *ch);
    };
    visit(visit, o);
    return all;
}

} // namespace testsupport
