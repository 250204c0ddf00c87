#pragma once

#include "core/data/EnumNameTable.hpp"
#include "engine/Component.hpp"
#include "engine/Math.hpp"

#include <array>
#include <cstddef>
#include <functional>
#include <string>

namespace engine {
class Entity;
}
class MoveItemObject;

/// Makes flying items (MoveItemObject) from a sprite, between two objects, in the coordinates
/// of a third. Sits on each screen's root; Current() finds (or puts) one there.
class MoveItemManager : public engine::Component {
public:
    /// Kinds of item that fly or drop; the member names key the reward tables.
    enum class DropItemType {
        Coin = 0,
        Life = 1,
        Energy = 2,
        redAlien = 3,
        turquoiseAlien = 4,
        greenAlien = 5,
        whiteAlien = 6
    };
    /// Launch side of an item dropped on the map.
    enum class DropDirection { Left = 0, Right = 1, Random = 2 };
    static inline const EnumNameTable<DropItemType, 7> kDropItemTypeNames{
        {"Coin", "Life", "Energy", "redAlien", "turquoiseAlien", "greenAlien", "whiteAlien"}};
    static inline const EnumNameTable<DropDirection, 3> kDropDirectionNames{{"Left", "Right", "Random"}};
    static std::string ToString(DropItemType t) { return kDropItemTypeNames.Name(t); }
    /// The member named `name`; Coin for an unknown name.
    static DropItemType ParseDropItemType(const std::string& name) { return kDropItemTypeNames.Parse(name); }

    /// The item template (an image with a MoveItemObject, a trail and two amount labels).
    std::string MoveItemObj = "MoveItemObj";
    /// The picture of each kind of item, indexed by DropItemType (used as it is, like
    /// CreateMoveItemObjWithSprite's sprite).
    std::array<std::string, 7> MoveItemSpr = DefaultMoveItemSpr();
    /// The built-in pictures: the HUD's coin, heart and energy icons, then each alien.
    static std::array<std::string, 7> DefaultMoveItemSpr();
    /// Entry `type` of MoveItemSpr.
    const std::string& GetMoveItemSpr(DropItemType type) const { return MoveItemSpr[static_cast<std::size_t>(type)]; }

    /// The manager on the current screen's root (added there when missing); without a screen,
    /// one on a scene object of its own.
    static MoveItemManager& Current();
    /// Registers the built-in "MoveItemObj" template unless one is registered.
    static void RegisterTemplates();

    /// An item with the sprite at "UI/HudPanel/" + `spriteName`, from `startObj` to `finObj`
    /// (world positions expressed in `inversePosObj`'s coordinates), scales `scaleStart` to
    /// `scalefinish` on all axes, draw order `order`. Built under `parent` (a scene root when
    /// null) and not started: the caller calls InitMoveItemObject.
    engine::Entity& CreateMoveItemObj(const std::string& spriteName, engine::Entity& startObj, engine::Entity& finObj,
                                      float scaleStart, float scalefinish, engine::Entity& inversePosObj, int order,
                                      engine::Entity* parent = nullptr);
    /// The same with a sprite name used as it is.
    engine::Entity& CreateMoveItemObjWithSprite(const std::string& itemSpr, engine::Entity& startObj,
                                                engine::Entity& finObj, float scaleStart, float scalefinish,
                                                engine::Entity& inversePosObj, int order,
                                                engine::Entity* parent = nullptr);
    /// A HUD panel's flight: one icon from the panel's icon to `other` when `change` is
    /// negative, the other way otherwise, laid out on `layer` and started at once (onArrive on
    /// landing). Nothing when any of the three objects is gone.
    void LaunchPanelIcon(const std::string& spriteName, engine::Entity* panelIcon, engine::Entity* other,
                         engine::Entity* layer, int change, int order,
                         std::function<void(engine::Entity&)> onArrive = {});
    /// Fills start, finish, scales and order into an existing item.
    static void InitMoveItemObj(MoveItemObject& moveItemObject, engine::Entity& startObj, engine::Entity& finObj,
                                float scaleStart, float scalefinish, engine::Entity& inversePosObj, int order);
    /// A world position in `inversePosObj`'s local coordinates (z relative to it).
    static engine::Vec3 PositionIn(engine::Entity& obj, engine::Entity& inversePosObj);
};
