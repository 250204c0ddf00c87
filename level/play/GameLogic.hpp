#pragma once

#include "engine/Component.hpp"
#include "engine/Entity.hpp"
#include "engine/Math.hpp"
#include "engine/Object.hpp"

#include <string>

class GameScreen;

/// The tap on the field: sits on the game screen's full-screen field object; its field
/// button calls ClickOnField, which launches the player from the object it stands on.
class GameLogic : public engine::Component {
public:
    static inline const std::string kTapButtonName = "GameFieldCkickBtn";
    /// Vertical sense of a launch, as PlayerGameLogic::MoveVector holds it.
    static inline const std::string kMoveUp = "MoveUp";
    static inline const std::string kMoveDown = "MoveDown";

    engine::Ref<engine::Entity> MoveFieldCntObj; ///< field container the player flies under

    /// Builds the full-screen tap button as the last child of the field object (so it lies
    /// over the field's objects), wires it to ClickOnField and hands it to the screen's lock
    /// (GameFieldClickBtn). It starts inactive: the field is locked until the first unlock.
    static engine::Entity& CreateTapButton(engine::Entity& gameField, GameScreen& screen);

    /// Launches the player (none, or already flying: nothing).
    void ClickOnField();
    /// Flight target far along the player's facing, in the planet container's local frame.
    /// On a border tile it first turns the player 45 degrees into the jump.
    engine::Vec3 CalculateMoveToPoint(engine::Entity& planet, engine::Entity& player);
    /// "MoveUp", "MoveDown" or "" for equal heights.
    static std::string GetMoveVector(engine::Vec3 startPoint, engine::Vec3 endPoint);
};
