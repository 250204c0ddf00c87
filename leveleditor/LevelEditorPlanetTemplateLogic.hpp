#pragma once

#include "engine/Component.hpp"
#include "engine/Json.hpp"

#include <string>
#include <vector>

namespace engine {
class Entity;
}

/// A planet row of the editor: its planet image ("PlanetButtonTemplate"), its border tiles and
/// its items. Keeps the record it was loaded from, so a save changes only what the editor owns.
class LevelEditorPlanetTemplateLogic : public engine::Component {
public:
    engine::Entity* planetObj = nullptr;
    /// The row's record as read; empty for a row added in the editor.
    engine::Json sourceRecord = engine::Json::object();
    /// The sprite shown on the planet image (tag "Planet": the level's own sprite).
    std::string planetSprite;
    /// "rotate_arrow_l" or "rotate_arrow_r": the sign of the planet's spin.
    std::string rotateArrowSprite = "rotate_arrow_l";
    /// The counter input of bubble, bomb and ice planets.
    std::string timerText;
    /// The row's own border picture set, kept per row.
    std::string borderSprite;
    std::vector<engine::Entity*> leftBordersObjList, rightBordersObjList;
    std::vector<engine::Entity*> additionalObjList;
    bool transformPanelActive = false;

    /// The level's name and coin counters on the home row, for screenshots; made when first
    /// shown. Null until then.
    engine::Entity* lvlNameObj = nullptr;
    engine::Entity* coinCountObj = nullptr;
    engine::Entity* addedCoinCountObj = nullptr;

    void TransformPanelSetActive(bool isActive) { transformPanelActive = isActive; }
    /// Rebuilds the two border lists from the tiles the row holds, in their order.
    void GetCurrentBorderObj();
    /// Puts a tulip on the top of the row's planet.
    void ObstacleTulipSetOnPlanet(engine::Entity& obstacleObj);
    /// Shows (with the level index and its coin count) or hides the home row's level name;
    /// any other row is left alone.
    void ActiveLevelNameObject(bool isActive);
};
