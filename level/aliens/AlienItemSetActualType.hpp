#pragma once

#include "engine/Component.hpp"

#include <array>
#include <string>

/// Puts one of an alien tile's pictures on its own image.
class AlienItemSetActualType : public engine::Component {
public:
    /// Picture index: 0 silhouette, 1 open, 2 up, 3 fill, 4 skill.
    static constexpr int kSilhouette = 0;
    static constexpr int kOpen = 1;
    static constexpr int kUp = 2;
    static constexpr int kFill = 3;
    static constexpr int kSkill = 4;
    static inline const std::string kPath = "UI/Dialogs/LevelStartDialog/";

    /// Tile picture names by alien number (1 red … 4 white, 5 pink) and picture index.
    static const std::array<std::array<std::string, 5>, 5>& alienItemSprite();
    /// The sprite of a picture; empty outside the table.
    static std::string Sprite(int alienIndex, int stateIndex);

    /// Puts picture `stateIndex` of `alienIndex` on this object's image; out of range: kept.
    void UpdateAlienItemType(int alienIndex, int stateIndex);
};
