#include "level/screen/GameScene.hpp"

#include "core/startup/FadeManager.hpp"
#include "core/ui/FieldTags.hpp"
#include "core/dialogs/InfoDialog.hpp"
#include "core/startup/MainFunction.hpp"
#include "core/startup/ScreenNames.hpp"
#include "core/ui/UiFactory.hpp"
#include "core/startup/CoreHooks.hpp"
#include "level/field/CreateGameField.hpp"
#include "level/field/FieldTemplates.hpp"
#include "level/play/GameLogic.hpp"
#include "level/screen/GameScreen.hpp"
#include "level/format/LevelTags.hpp"
#include "level/play/MoveGameField.hpp"
#include "level/obstacles/Obstacle.hpp"
#include "level/obstacles/ObstacleTemplates.hpp"
#include "level/player/PlayerTemplate.hpp"
#include "level/screen/RespawnGameLogic.hpp"
#include "level/aliens/SlowMobiusSkillLogic.hpp"
#include "level/aliens/MagnittoSkillLogic.hpp"
#include "level/aliens/AlchemistSkillLogic.hpp"
#include "level/planets/HazardPlanetTemplates.hpp"
#include "level/play/TargetPointerLogic.hpp"

#include "engine/physics/BoxShape.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"

namespace GameScene {

namespace {
GameScreen* Current() { return GameScreen::Get(); }

// Below the screen's canvas (order 0), so the HUD and dialogs are drawn and tapped first.
constexpr int kFieldCanvasOrder = -1;

// The triggers around the visible field that end a try when the player leaves it. They sit
// on the screen, not on the moving field.
void MakeLoseTrigger(engine::Entity& parent, const std::string& name, engine::Vec2 pos, engine::Vec2 size) {
    auto& o = engine::Entity::Create(name, &parent);
    o.SetTag(LevelTags::kLoseTrigger);
    o.transform().localPosition = {pos.x, pos.y, 0};
    auto& box = o.AddComponent<engine::BoxShape>();
    box.size = size;
    box.isTrigger = true;
}
} // namespace

void Build() {
    using engine::Entity;
    FieldTemplates::Register();
    ObstacleTemplates::Register();
    Obstacle::StartLevel();
    PlayerTemplate::Register();
    HazardPlanetTemplates::Register();

    auto& cam = Entity::Create(ScreenNames::kScreenRootName);
    cam.SetTag(ScreenNames::kGameScreenTag);
    UiFactory::MakeCanvas(cam);
    cam.AddComponent<MainFunction>();
    auto& screen = cam.AddComponent<GameScreen>();

    // The field has a canvas of its own, drawn under the screen's: the open-space zoom-out
    // changes its reference resolution and leaves the HUD and dialogs as they are. The
    // background sits in it, behind the field.
    auto& fieldCanvas = Entity::Create(LevelTags::kGameFieldCanvasName);
    UiFactory::MakeCanvas(fieldCanvas, kFieldCanvasOrder);
    UiFactory::Stretch(fieldCanvas, "Background").AddComponent<engine::Image>().sprite = "bg_space";

    // The field: a full-screen object with the tap logic; the moving container inside it
    // carries the builder and the scroll; border columns and free pooled objects live in it too.
    auto& gameField = UiFactory::Stretch(fieldCanvas, LevelTags::kGameFieldName);
    auto& gameLogic = gameField.AddComponent<GameLogic>();
    auto& move = Entity::Create(LevelTags::kMoveContainerName, &gameField);
    auto& builder = move.AddComponent<CreateGameField>();
    move.AddComponent<MoveGameField>();
    move.AddComponent<RespawnGameLogic>();
    auto& borders = Entity::Create("BordersCnt", &move);
    auto& cache = Entity::Create("CachedObjectCnt", &move);
    builder.bordersCntObj = &borders;
    builder.CachedObjectCnt = &cache;
    builder.playerPref = PlayerTemplate::kTemplateName;
    gameLogic.MoveFieldCntObj = &move;
    screen.MoveFieldCntObj = &move;

    MakeLoseTrigger(gameField, "DownLooseTrigger", {0, -1160}, {2400, 200});
    MakeLoseTrigger(gameField, FieldTags::kUpLoseTrigger, {0, 1160}, {2400, 200});
    MakeLoseTrigger(gameField, "LeftLooseTrigger", {-700, 0}, {200, 2600});
    MakeLoseTrigger(gameField, "RightLooseTrigger", {700, 0}, {200, 2600});

    auto& pointer = TargetPointerLogic::Create(gameField);
    builder.targetPointerObj = &pointer;
    GameLogic::CreateTapButton(gameField, screen);

    // The screen's own objects: HUD with the pause button, pause panel, UI panel, popups.
    GameScreen::BuildSceneObjects(cam, screen);
    screen.InfoDialogObj = &InfoDialog::Create(cam).entity();
    // The rewind's manager: armed at once for the skin this try was started with.
    Entity::Create("SlowMobiusSkill", &cam).AddComponent<SlowMobiusSkillLogic>();
}

void RegisterHooks() {
    FadeManager::RegisterScreenHooks(
        ScreenNames::kGameScreenTag,
        [] {
            if (auto* s = Current()) s->FadeOut();
        },
        [] {
            if (auto* s = Current()) s->FadeIn();
        });
    MainFunction::RegisterBackKeyHandler(ScreenNames::kGameScreenTag, [] {
        if (auto* s = Current()) s->GameScreenOpenLevelExitDialog();
    });
    CoreHooks::Get().onExitLevel = [] {
        if (auto* s = Current()) s->GotoSelector();
    };
    GameScreen::RegisterHooks();
    // The obstacle that ended the try, when a respawn is granted or a rewind finishes.
    CoreHooks::Get().killObstacleHook = [](engine::Entity& obstacle, engine::Entity& container) {
        Obstacle::KillObstacle(obstacle, nullptr, &container);
    };
}

} // namespace GameScene
