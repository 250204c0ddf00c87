#pragma once

#include "engine/Entity.hpp"
#include "engine/ui/Text.hpp"

#include <string>

namespace testsupport {

/// Smallest share of its authored size a best-fit label may be drawn at and still count as
/// fitting: below it the words are shrunk out of reading.
inline constexpr float kLeastFitShare = 0.7f;

/// Why a drawn label leaves its rect, or "" when it fits: wrapped text taller or wider than
/// the rect, a line that does not wrap running past it, or best fit shrinking it too far.
/// Call after the label was drawn (the shrunk size is known only then).
inline std::string TextFitProblem(const engine::Text& t) {
    const engine::Vec2 box = t.transform().RectSize();
    if (t.text.empty() || box.x <= 0 || box.y <= 0) return {};
    const std::string where = t.entity().name() + " \"" + t.text + "\"";
    if (t.bestFit) {
        if (t.renderedFontSize() > 0 && t.renderedFontSize() < t.fontSize * kLeastFitShare)
            return where + " is shrunk to " + std::to_string(t.renderedFontSize()) + " of " +
                   std::to_string(t.fontSize);
        return {};
    }
    const engine::Vec2 need = t.wrap ? t.PreferredSize(box.x) : t.PreferredSize();
    if (need.x > box.x + 1.f || need.y > box.y + 1.f)
        return where + " needs " + std::to_string(static_cast<int>(need.x)) + " x " +
               std::to_string(static_cast<int>(need.y)) + " in " + std::to_string(static_cast<int>(box.x)) + " x " +
               std::to_string(static_cast<int>(box.y));
    return {};
}

} // namespace testsupport
