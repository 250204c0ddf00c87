#pragma once

#include "engine/Component.hpp"

#include <functional>
#include <vector>

namespace engine {

/// A tap target: its object's Graphic (or rect) takes the tap and onClick runs. Buttons under
/// a canvas group that is not interactable, or an inactive or disabled button, do nothing.
class Button : public Component {
public:
    bool interactable = true;
    std::vector<std::function<void()>> onClick;

    void AddListener(std::function<void()> fn) { onClick.push_back(std::move(fn)); }
    void RemoveAllListeners() { onClick.clear(); }
    /// Runs the handlers as a tap would (the driver's `click NAME`); false when it cannot be tapped.
    bool Click();
    /// True when a tap would reach it now (active, enabled, interactable, groups allow).
    bool CanBeTapped() const;
};

} // namespace engine
