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
    /// Gap between a coin field's anchor and its first row.
    static constexpr float kFieldStartPos = 60.f;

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

    /// One place of a coin group: its number in the pattern (a coin field's rows run on, top
    /// row first), where it stands in the item's space and whether a coin is there.
    struct CoinSlot {
        int index = 0;
        engine::Vec2 place{};
        bool shown = true;
    };
    /// Every place of the group, with or without its coin; empty for anything else.
    std::vector<CoinSlot> CoinSlots() const;
    /// Takes the coin at place `index` away ('-' in the pattern); false when none was there.
    bool HideCoin(int index);
    /// A coin field's spacing as a number; 0 when the input is not one.
    float FieldSpacing() const;
    /// Sets a coin field to `rows` x `cols` places (at least one each): new places get coins,
    /// places that stay keep theirs.
    void ResizeField(int rows, int cols);
    /// A coin line after one of its ends was moved: one place per 60 units of its length (at
    /// least one); places that stay keep their coin or gap, new ones get coins.
    void FitLineToLength();
    int FieldColumns() const { return patternRows.empty() ? 0 : static_cast<int>(patternRows[0].size()); }
};
