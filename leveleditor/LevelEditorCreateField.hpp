#pragma once

#include "engine/Component.hpp"

#include <string>

namespace engine {
class Entity;
}
class LevelEditorPlanetTempleteLogic;
class LevelEditorAsteroidTempleteLogic;
class LevelEditorItemLogic;

/// The editor's field builder, on a content object: makes rows, border tiles, items and
/// asteroids as children of it, and is the factory of new items.
class LevelEditorCreateField : public engine::Component {
public:
    static constexpr float kBorderOffset = 390.f;
    static constexpr float kBorderStartOffset = 410.f;
    static constexpr float kTileHeight = 96.f;
    /// Gap between a coin field's anchor and its first row.
    static constexpr float kCoinsFieldStartPos = 60.f;

    /// Current border picture set of new tiles.
    std::string borderType = "border_grass";
    int leftSpriteIndex = 1, rightSpriteIndex = 1;

    /// Starts the field: the loaded level, or a new default level without one.
    void CreateLevelEditorField();

    engine::Entity& CreatePlanetFieldObject(const std::string& tag, const std::string& sprite, bool withBorders);
    engine::Entity& CreateAsteroidFieldObject(bool isNewLevel);
    engine::Entity& CreateDefaultObject();
    void CreateBordersObject(engine::Entity& row, const std::string& leftPattern, const std::string& rightPattern,
                             const std::string& borderSprite);
    /// Places tiles of one side; '-' makes a hidden tile tagged "DragOut".
    void CreateSideBorders(engine::Entity& row, bool left, const std::string& pattern);
    void SetBorderType(const std::string& type) { borderType = type; }
    /// Next type in the cycle; a type outside it stays.
    void ChangeBorderType();
    void UpadateColorState() {}

    engine::Entity& CreateNewLineCoinsObject(engine::Entity& row);
    engine::Entity& CreateNewFieldCoinsObject(engine::Entity& row);
    engine::Entity& CreateNewCyrcleCoinsObject(engine::Entity& row, engine::Entity* planet, const std::string& place);
    engine::Entity& CreateNewLightningObsObject(engine::Entity& row, int pointCount);
    engine::Entity& CreateLightObstaclePoint(engine::Entity& row, engine::Entity& obstacle);
    engine::Entity& CreateNewTulipObsObject(engine::Entity& row);
    engine::Entity& CreateNewObstacleCrystalObject(engine::Entity& row, engine::Entity* parent,
                                                   const std::string& type);
    engine::Entity& CreateNewObstacleNetObject(engine::Entity& row, engine::Entity* tile);
    engine::Entity& CreateNewObstacleMrGreenObject(engine::Entity& row, const std::string& side, engine::Entity* tile);
    engine::Entity& CreateNewKeyObject(engine::Entity& row);
    engine::Entity& CreateNewAsteroidObject(engine::Entity& container, engine::Entity& row, const std::string& type);

    /// The item list of a planet or asteroid-field row; null for any other object.
    static std::vector<engine::Entity*>* ItemListOf(engine::Entity& row);
    static LevelEditorItemLogic* ItemOf(engine::Entity* obj);

private:
    engine::Entity& NewItem(engine::Entity& row, const std::string& name, const std::string& tag);
};
