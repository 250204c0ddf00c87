#pragma once

#include "engine/Component.hpp"
#include "engine/Json.hpp"
#include "engine/Math.hpp"

#include <string>
#include <vector>

namespace engine {
class Entity;
}

/// The editor's state of one item (coin group, obstacle, key) or asteroid: what its handles,
/// inputs and pictures show, and the record it was loaded from. Handles are child objects.
class LevelEditorItemLogic : public engine::Component {
public:
    engine::Json sourceRecord = engine::Json::object();
    /// Coin line and circle pattern; coin field rows.
    std::string coinsPattern;
    std::vector<std::string> patternRows;
    /// The coin field's spacing input.
    std::string spacingText;
    /// The shift a coin field was read with (its spacing when the record had "row_pos").
    float rowPosShift = 0.f;
    /// Lightning timing inputs and closed chain.
    std::string lightTimeText, delayCycleText;
    bool looped = false;
    /// The tulip's speed input.
    std::string speedText;
    /// Coin circle "Free" or "OnPlanet".
    std::string place = "Free";
    /// Crystal and asteroid kind ("purple"/"green", "stone"/"ice").
    std::string type;
    /// Crystal stand: the parent's tag text and object.
    std::string parentTag;
    engine::Entity* parentObj = nullptr;
    std::string keyId;
    /// Asteroid spin direction (1 or -1) and its place in its row while saving.
    int direction = 1;
    int objectIndex = 0;
    /// The row the item belongs to.
    engine::Entity* templateObj = nullptr;

    /// Where the coins of a coin line or circle stand, in the item's space, as the game places
    /// them: a line's slots run from the start handle to the finish handle (a one-character
    /// pattern counts as two slots, so its coin is at the start); a circle's slots stand
    /// "delta_angle" degrees apart from angle 0 (30 when the record has none).
    std::vector<engine::Vec2> CoinPlaces() const;
};
