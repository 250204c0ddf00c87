#pragma once

#include "engine/Component.hpp"
#include "engine/Entity.hpp"
#include "engine/Object.hpp"

#include <string>

class PlayerGameLogic;
class GameLogic;
namespace engine {
class Image;
class LineRenderer;
} // namespace engine

/// The aim line. Put it on the player (F2's template) with CreateOn: it makes the child line
/// object "Trajectory" (an Image and a LineRenderer) and draws the coming flight there every
/// physics step while that child is active.
class TrajectoryLogic : public engine::Component {
public:
    static constexpr int kPointCount = 50;
    static constexpr float kPointStep = 0.1f;

    engine::Ref<PlayerGameLogic> playerGameLogic;
    engine::Ref<GameLogic> _gameLogic;
    engine::Ref<engine::Entity> _trajectoryObj;
    engine::Ref<engine::Image> _trajectoryImg;
    engine::Ref<engine::LineRenderer> _lineRenderer;
    engine::Ref<engine::Entity> _playerTransform;
    float initAngle = 0.f;
    float leftAngle = 35.f;
    float rightAngle = -35.f;

    /// Adds TrajectoryLogic to the player and builds its line child (hidden at first).
    static TrajectoryLogic& CreateOn(engine::Entity& player);

    void OnCreate() override;
    void PhysicsStep() override;

    /// Shows or hides the line object; shown: image enabled, rotation back to initAngle.
    void ActivateTrajectory(bool isActive);
    /// "RightBorder" tilts the line -35, "LeftBorder" +35; any other text does nothing.
    void SetBorderTrajectory(const std::string& borderTag);
    /// Recomputes the 50 points of the line from the player's planet and force.
    void GenerateTrajectory();
};
