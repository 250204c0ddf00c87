#pragma once

#include "engine/Math.hpp"

#include <functional>
#include <string>

namespace engine {
class Button;
class Entity;
} // namespace engine
class CommonDialog;

/// What the three buy dialogs (alien, energy, lives) share: their frame, the price read from
/// the balance and the flight of the granted resource to its HUD panel.
namespace BuyDialogParts {

struct Frame {
    engine::Entity* root = nullptr;
    engine::Entity* panel = nullptr;
    CommonDialog* common = nullptr;
    engine::Button* closeBtn = nullptr;
};
/// A hidden dialog under `parent`: backdrop, panel, title and close button.
Frame BuildFrame(engine::Entity& parent, const std::string& name, const std::string& titleKey,
                 std::function<void()> onClose);

/// A whole, non-negative coin price from a balance value; `fallback` (with a log line) when the
/// value is missing, not a number or out of range.
int Price(double value, bool present, int fallback, const std::string& what);

/// Opens the screen's item-added popup and flies `sprite` with `amount` on it to `target`;
/// `onArrival` gets the flying item. Without a popup or a target `onArrival` runs at once with null.
void FlyResource(engine::Entity* target, const std::string& sprite, int amount, float speedCorrect,
                 std::function<void(engine::Entity*)> onArrival);

} // namespace BuyDialogParts
