/*
 * Turns a tap on the field into a launch. The button made by CreateTapButton calls ClickOnField,
 * which needs a resting player with a current object; it computes the target, releases that
 * object, then marks the player as flying and moves it under the field container. Other code does
 * the flight itself from EndPosition and MoveVector. The isPlayerMove flag keeps further taps out
 * until the flight is over.
 */
#include "level/play/GameLogic.hpp"

#include "core/audio/AudioManager.hpp"
#include "core/audio/SoundIds.hpp"
#include "core/hud/UserSkinManager.hpp"
#include "core/ui/FieldTags.hpp"
#include "core/data/Utils.hpp"
#include "core/data/TutorialFlags.hpp"
#include "level/field/CreateGameField.hpp"
#include "level/screen/GameScreen.hpp"
#include "level/format/LevelTags.hpp"
#include "level/planets/ObjectGameLogic.hpp"
#include "level/player/PlayerGameLogic.hpp"
#include "level/aliens/SlowMobiusSkillLogic.hpp"
#include "level/play/TrajectoryLogic.hpp"

#include "engine/Input.hpp"
#include "engine/ui/Button.hpp"

#include <cmath>

namespace {

constexpr int kPoseLaunched = 0;

// Prefers the player held by the screen's field and falls back to a search by name when a link in
// that chain is missing. Returns null if neither finds one.
engine::Entity* FindPlayer() {
    if (auto* screen = GameScreen::Get())
        if (auto* cnt = screen->MoveFieldCntObj.get())
            if (auto* field = cnt->GetComponent<CreateGameField>())
                if (auto* p = field->playerObject.get()) return p;
    return engine::Entity::Find(LevelTags::kPlayerName);
}

} // namespace

engine::Entity& GameLogic::CreateTapButton(engine::Entity& gameField, GameScreen& screen) {
    auto& btnObj = engine::Entity::Create(kTapButtonName, &gameField);
    btnObj.transform().StretchToParent();
    btnObj.transform().SetAsLastSibling();
    auto& btn = btnObj.AddComponent<engine::Button>();
    // The listener holds a reference that it checks on each click, instead of a raw pointer, so a
    // tap after the logic is gone does nothing.
    engine::Ref<GameLogic> logic = gameField.GetComponent<GameLogic>();
    btn.AddListener([logic] {
        if (auto* l = logic.get()) l->ClickOnField();
    });
    screen.GameField = &gameField;
    screen.GameFieldClickBtn = &btnObj;
    btnObj.SetActive(false);
    return btnObj;
}

void GameLogic::ClickOnField() {
    // A tap that comes in the frame of a space-key press is not a launch.
    if (engine::Input::spaceKeyDown()) return;
    engine::Entity* player = FindPlayer();
    if (!player) return;
    auto* pgl = player->GetComponent<PlayerGameLogic>();
    // A second tap in mid-flight would otherwise replace the target.
    if (!pgl || pgl->isPlayerMove) return;
    engine::Entity* planet = pgl->currentGameObj.get();
    if (!planet) return; // not standing on anything yet (still appearing)

    pgl->isPlayerOnObject = false;
    engine::Vec3 start = planet->transform().position();
    if (auto* tl = pgl->trajectoryLogic.get()) tl->ActivateTrajectory(false);
    // Must run before the player is moved to another parent below, since it reads local positions;
    // on a border it also turns the player.
    engine::Vec3 end = CalculateMoveToPoint(*planet, *player);
    std::string vector = GetMoveVector(start, end);

    const bool fromBorder = Utils::IsBorderTag(planet->tag());
    if (!fromBorder) {
        if (auto* ogl = planet->GetComponent<ObjectGameLogic>()) {
            // Any changed turning speed ends with the launch.
            ogl->rotateSpeed = ogl->defaultRotateSpeed;
            if (planet->CompareTag(FieldTags::kStartPlanet) && !TutorialFlags::isTutorialActive) {
                // Outside the tutorial, leaving the start planet frees it from its fixed stop and
                // sets it turning if it was still.
                ogl->isObjectFixedStop = false;
                if (!ogl->isObjectRotate) ogl->StartedRotateObject();
            }
            if (TutorialFlags::isDynamicTutorialActive && ogl->isObjectFixedStop && !TutorialFlags::isTutorialActive)
                ogl->isObjectFixedStop = false;
            if (SlowMobiusSkillLogic::isRewindSystemActive) {
                // The rewind data gathered so far is dropped when a new flight starts from a
                // planet; a launch from a border skips this along with the rest of the block.
                SlowMobiusSkillLogic::StopClearLongRewindingData();
                SlowMobiusSkillLogic::ClearRewindingDataList(false);
            }
        }
    }
    if (fromBorder) pgl->ActivateBorderGlideParticle(*planet, false);
    else pgl->DeactivateBorderGlideParticle();

    // The flight data is complete before OnLeavePlanet is called, so code reached from there
    // already sees a flying player.
    pgl->EndPosition = end;
    pgl->isPlayerMove = true;
    pgl->MoveVector = vector;
    if (auto* cnt = MoveFieldCntObj.get()) player->transform().SetParent(&cnt->transform(), true);
    UserSkinManager::SetNewSkinTypeIndexForUser(kPoseLaunched, *player);

    PlayerGameLogic::OnLeavePlanet(*planet);
    AudioManager::PlaySound(SoundIds::kPlayerJumpSound);
}

// Intersects the facing line with a distant vertical at x = 100000 or -100000. From (0, 0),
// rotation 45 gives a = 135, so d is -100000 and y is 100000: up and to the left. Rotation 315
// gives 405, hence d = 100000 and the same y: up and to the right.
engine::Vec3 GameLogic::CalculateMoveToPoint(engine::Entity& planet, engine::Entity& player) {
    double a = engine::MathUtil::Repeat360(player.transform().rotationZ());
    double x0 = planet.transform().localPosition.x;
    double y0 = planet.transform().localPosition.y;
    const bool right = planet.CompareTag(FieldTags::kRightBorder);
    const bool left = planet.CompareTag(FieldTags::kLeftBorder);
    if (right || left) {
        // On a border the line starts at the player itself, which need not be at the tile's own
        // position.
        x0 = player.transform().localPosition.x;
        y0 = player.transform().localPosition.y;
        a += right ? -45.0 : 45.0;
        // This turn stays on the player, so call the method once per launch; a second call would
        // add another 45 degrees.
        player.transform().localRotationZ = static_cast<float>(a);
    }
    a += 90.0;
    // Straight up or down has no finite tangent; a degree off keeps the target finite.
    if (std::fabs(a) == 90.0 || std::fabs(a) == 270.0) a += 1.0;
    // The tangent repeats every 180 degrees and cannot tell a direction from its opposite, so the
    // side is chosen from the angle.
    const double d = (a > 90.0 && a < 270.0) ? -100000.0 : 100000.0;
    const double y = y0 + (d - x0) * std::tan(a * 3.14159265358979323846 / 180.0);
    return {static_cast<float>(d), static_cast<float>(y), 0.f};
}

std::string GameLogic::GetMoveVector(engine::Vec3 startPoint, engine::Vec3 endPoint) {
    if (startPoint.y < endPoint.y) return kMoveUp;
    if (startPoint.y > endPoint.y) return kMoveDown;
    return "";
}
