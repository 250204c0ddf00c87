#pragma once

#include "engine/Entity.hpp"
#include "engine/Math.hpp"
#include "engine/Object.hpp"

#include <functional>
#include <string>
#include <vector>

namespace engine {
class Button;
class Canvas;
class Image;
class Text;
} // namespace engine

/// Small builders for the screens' UI objects, so scene code reads as a layout.
namespace UiFactory {

/// A root canvas on `obj` (portrait reference 1080 x 1920, matching width).
engine::Canvas& MakeCanvas(engine::Entity& obj, int sortingOrder = 0);
/// An object that fills its parent.
engine::Entity& Stretch(engine::Entity& parent, const std::string& name);
engine::Image& Picture(engine::Entity& parent, const std::string& name, const std::string& sprite, engine::Vec2 size,
                       engine::Vec2 pos = {}, engine::Color color = {});
engine::Text& Label(engine::Entity& parent, const std::string& name, const std::string& text, int fontSize,
                    engine::Vec2 size, engine::Vec2 pos = {}, engine::Color color = {});
/// What a button plays when it is pressed.
enum class ClickSound { Click, BuyForCoins };
/// Makes the button play its sound ahead of its other handlers.
void AddClickSound(engine::Button& button, ClickSound sound = ClickSound::Click);
/// A button with a picture and an optional label; it plays the click sound and `onClick` runs
/// on a tap.
engine::Button& MakeButton(engine::Entity& parent, const std::string& name, const std::string& sprite,
                           const std::string& label, engine::Vec2 size, engine::Vec2 pos,
                           std::function<void()> onClick);
/// A price button: the same, with the buy sound instead of the click.
engine::Button& MakeBuyButton(engine::Entity& parent, const std::string& name, const std::string& sprite,
                              const std::string& label, engine::Vec2 size, engine::Vec2 pos,
                              std::function<void()> onClick);
/// A button whose label shows the localized text of `key`.
engine::Button& LocalizedButton(engine::Entity& parent, const std::string& name, const std::string& sprite,
                                const std::string& key, engine::Vec2 size, engine::Vec2 pos,
                                std::function<void()> onClick);
/// A row of three stars under a new object `name` at height y: "StarDis1…3" (empty, shown)
/// and "StarUp1…3" (lit, hidden) over them, the middle one raised; appends both to the lists.
engine::Entity& StarRow(engine::Entity& parent, const std::string& name, float y, float spacing, float starSize,
                        std::vector<engine::Ref<engine::Entity>>& emptyStars,
                        std::vector<engine::Ref<engine::Entity>>& litStars);
/// A full-screen dimmed backdrop that swallows taps.
engine::Image& Backdrop(engine::Entity& parent, const std::string& name, float alpha = 0.6f);

} // namespace UiFactory
