#include "level/play/TrajectoryLogic.hpp"

#include "core/ui/FieldTags.hpp"
#include "core/data/Utils.hpp"
#include "level/play/GameLogic.hpp"
#include "level/field/FieldTuning.hpp"
#include "level/screen/GameScreen.hpp"
#include "level/player/PlayerGameLogic.hpp"

#include "engine/physics/SteadyForce.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/LineRenderer.hpp"

#include <vector>

namespace {
engine::Vec2 StepTowards(engine::Vec2 cur, engine::Vec2 target, float maxDelta) {
    engine::Vec2 d = target - cur;
    float len = d.Length();
    if (len <= maxDelta || len == 0.f) return target;
    return cur + d * (maxDelta / len);
}
} // namespace

TrajectoryLogic& TrajectoryLogic::CreateOn(engine::Entity& player) {
    engine::Entity& line = engine::Entity::Create("Trajectory", &player);
    auto& lr = line.AddComponent<engine::LineRenderer>();
    lr.width = FieldTuning::kAimLineWidth;
    lr.color = engine::Color(1, 1, 1, FieldTuning::kAimLineStartAlpha);
    lr.useEndColor = true;
    lr.endColor = engine::Color(1, 1, 1, FieldTuning::kAimLineEndAlpha);
    engine::Entity& dot = engine::Entity::Create("TrajectoryImg", &line);
    dot.transform().sizeOffset = {14, 14};
    auto& img = dot.AddComponent<engine::Image>();
    img.sprite = "aim_dot";
    img.raycastTarget = false;
    auto& logic = player.AddComponent<TrajectoryLogic>();
    logic._trajectoryObj = &line;
    logic._lineRenderer = &lr;
    logic._trajectoryImg = &img;
    logic._playerTransform = &player;
    logic.playerGameLogic = player.GetComponent<PlayerGameLogic>();
    line.SetActive(false);
    return logic;
}

void TrajectoryLogic::OnCreate() {
    if (auto* screen = GameScreen::Get())
        if (auto* field = screen->GameField.get()) _gameLogic = field->GetComponent<GameLogic>();
    if (!playerGameLogic) playerGameLogic = entity().GetComponent<PlayerGameLogic>();
    if (!_playerTransform) _playerTransform = &entity();
    initAngle = 0.f;
    leftAngle = 35.f;
    rightAngle = -35.f;
}

void TrajectoryLogic::PhysicsStep() {
    auto* line = _trajectoryObj.get();
    if (line && line->isActiveInTree()) GenerateTrajectory();
}

void TrajectoryLogic::ActivateTrajectory(bool isActive) {
    auto* line = _trajectoryObj.get();
    if (!line) return;
    line->SetActive(isActive);
    if (!isActive) return;
    if (auto* img = _trajectoryImg.get(); img && !img->enabled()) img->SetEnabled(true);
    line->transform().localRotationZ = initAngle;
}

void TrajectoryLogic::SetBorderTrajectory(const std::string& borderTag) {
    auto* line = _trajectoryObj.get();
    if (!line) return;
    if (borderTag == FieldTags::kRightBorder) line->transform().localRotationZ = rightAngle;
    else if (borderTag == FieldTags::kLeftBorder) line->transform().localRotationZ = leftAngle;
}

void TrajectoryLogic::GenerateTrajectory() {
    auto* line = _trajectoryObj.get();
    auto* lr = _lineRenderer.get();
    auto* player = _playerTransform.get();
    auto* pgl = playerGameLogic.get();
    if (!line || !lr || !player || !pgl) return;
    if (!_gameLogic) {
        if (auto* screen = GameScreen::Get())
            if (auto* field = screen->GameField.get()) _gameLogic = field->GetComponent<GameLogic>();
    }
    auto* gameLogic = _gameLogic.get();
    engine::Entity* planet = player->parent();
    if (!gameLogic || !planet) return;

    // The object stood on is the player's parent: a planet, or on a border the borders'
    // container (not a tile), so the calculation never turns the player here; the border
    // tilt of the line stands in for the jump's turn.
    engine::Vec3 target = gameLogic->CalculateMoveToPoint(*planet, *player);

    // The line bends by minus half the force times t squared; the body's mass plays no part.
    engine::Vec2 force{};
    if (auto* cf = pgl->_constantForce2D.get()) force = cf->force;

    // Points are worked out in the field's orientation; the line's own tilt (the border
    // angle) is applied on top, so undo the rotation and scale of the objects above it.
    engine::Affine2 toParent{};
    if (auto* p = line->transform().parent()) toParent = p->WorldMatrix().Inverse();

    const float speed = pgl->SpeedScaleIndex * static_cast<float>(pgl->multiplySpeed);
    // Written over the line's own points: every physics step redraws it.
    std::vector<engine::Vec2>& pts = lr->points;
    pts.resize(kPointCount);
    for (int k = 0; k < kPointCount; ++k) {
        float t = k < 2 ? 0.f : static_cast<float>(k - 1) * kPointStep;
        engine::Vec2 p = StepTowards({0, 0}, target.xy(), speed * t) - force * (t * t * 0.5f);
        pts[static_cast<std::size_t>(k)] = toParent.ApplyVector(p);
    }
    lr->useWorldSpace = false;
}
