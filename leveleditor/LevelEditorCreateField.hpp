#pragma once

#include "engine/Component.hpp"

#include <string>

namespace engine {
class Entity;
}
class LevelEditorPlanetTemplateLogic;
class LevelEditorAsteroidTemplateLogic;
class LevelEditorItemLogic;

/// The editor's field builder, on a content object: makes rows, border tiles, items and
/// asteroids as children of it, and is the factory of new items.
class LevelEditorCreateField : public engine::Component {
public:
    static constexpr float kBorderOffset = 390.f;
    static constexpr float kBorderStartOffset = 410.f;
    static constexpr float kTileHeight = 96.f;
    /// Height of a planet or empty row in the stack (an asteroid field adds its own height).
    static constexpr float kRowHeight = 576.f;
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
    void UpdateColorState() {}

    /// The height a row takes in the stack: 576 for planet and empty rows, an asteroid field
    /// its asteroids' height more.
    static float RowSlotHeight(const engine::Entity& row);
    /// The foot of a row's slot, in the row's space.
    static float RowBottom(const engine::Entity& row);
    /// Lays the rows out again from the bottom one up, each on top of the one below; called
    /// after a row was added, replaced, removed or resized.
    void RestackRows();
    /// An empty row at child position `index` (0 is the top row).
    engine::Entity& CreateNewDefaultTemplate(int index);
    /// Replaces `curCntObj` by a new planet row of that tag and sprite, at its place.
    engine::Entity& CreateNewPlanet(engine::Entity& curCntObj, const std::string& curTag,
                                    const std::string& planetSpriteName);
    /// Replaces `curCntObj` by a new asteroid-field row, at its place.
    engine::Entity& CreateNewAsteroidField(engine::Entity& curCntObj);
    /// Removes a row; the start and home rows stay. False when the row stayed.
    bool RemoveTemplate(engine::Entity& curObj);
    /// Sets an asteroid row's height from `before` to `after` (row heights): border tiles follow
    /// in left-right pairs, the rows are stacked again and the row's items keep their place.
    void ResizeAsteroidField(engine::Entity& row, float before, float after);
    /// Puts a crystal on the surface of the planet image it stands on, at `angle` degrees.
    static void SeatCrystalOnPlanet(engine::Entity& crystal, engine::Entity& planet, float angle);
    /// A coin circle round a planet gets the radius the game draws it with.
    static void SetActualRadius(LevelEditorItemLogic& circle);
    /// Shows the current border type on every row of this field.
    void LevelEditorUpdateBorderVisualState();

    engine::Entity& CreateNewLineCoinsObject(engine::Entity& row);
    engine::Entity& CreateNewFieldCoinsObject(engine::Entity& row);
    engine::Entity& CreateNewCircleCoinsObject(engine::Entity& row, engine::Entity* planet, const std::string& place);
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
