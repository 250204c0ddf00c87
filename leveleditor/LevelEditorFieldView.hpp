#pragma once

#include "engine/Component.hpp"
#include "engine/Math.hpp"

#include <string>

namespace engine {
class Entity;
}

/// What the author sees of the field: each frame every row, tile, planet, item, handle and
/// coin of the shown content gets (or keeps) its picture, and the pictures follow the model
/// (sprites, hidden tiles and coins, transform handles, the coin-field handles). The model
/// itself is never changed here, so a save does not depend on what is drawn.
class LevelEditorFieldView : public engine::Component {
public:
    /// Name of the picture child of a row (drawn under everything else of the row).
    static inline const std::string kRowBackName = "RowBack";
    /// Name of the coin pictures of a coin group; each carries its place in the pattern.
    static inline const std::string kCoinName = "Coin";

    void AfterUpdate() override;
    /// Brings every picture of `content` up to date at once (the scene calls it each frame).
    static void Refresh(engine::Entity& content, bool transformMode);
    /// The place in its group's pattern of a coin picture; -1 for anything else.
    static int CoinSlotOf(const engine::Entity& coin);
};
