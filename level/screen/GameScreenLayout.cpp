// The level screen's own objects: the HUD strip with the pause button, the pause panel, the
// coins-and-energy panel shown above dialogs, the added-item popup, the effect layer, the
// leaving blocker and the small templates the screen creates; plus the hooks of the layers
// below that the screen fills.
#include "level/screen/GameScreen.hpp"

#include "core/hud/AddItemCntLogic.hpp"
#include "core/hud/CoinsPanelLogic.hpp"
#include "core/dialogs/CommonDialog.hpp"
#include "core/hud/EnergyPanelLogic.hpp"
#include "core/dialogs/InfoDialog.hpp"
#include "core/hud/LifePanelLogic.hpp"
#include "core/hud/MoveItemManager.hpp"
#include "core/hud/OptionsPanelLogic.hpp"
#include "core/startup/ScreenNames.hpp"
#include "core/ui/UiAnimNames.hpp"
#include "core/ui/UiFactory.hpp"
#include "core/startup/CoreHooks.hpp"
#include "level/field/CreateGameField.hpp"
#include "level/dialogs/GameCompleteDialog.hpp"
#include "level/dialogs/LevelStartDialog.hpp"
#include "level/dialogs/StarPanelLogic.hpp"
#include "level/screen/PausePanelLogic.hpp"
#include "level/dialogs/RespawnDialogLogic.hpp"
#include "level/screen/LevelHooks.hpp"
#include "level/aliens/AlienSkillLogic.hpp"
#include "level/aliens/SlowMobiusSkillLogic.hpp"

#include "engine/Templates.hpp"
#include "engine/anim/AnimationClip.hpp"
#include "engine/anim/Animator.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/FadeGroup.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/ParticleBurst.hpp"

using engine::Entity;

namespace {

// Draw orders of the screen's own canvases: the coins and energy lie above every dialog, the
// leaving blocker above everything.
constexpr int kUiPanelSortingOrder = 25;
constexpr int kLockSortingOrder = 40;
constexpr int kLifeSlots = 3;
// The result dialog's routine starts this slide and then waits for the result's delay. The
// shortest delay in its table is also 0.4 s, so the strip has just left when the dialog opens; a
// longer slide would overlap it.
constexpr float kUpMoveLength = 0.4f;
// Added to the strip's resting height: it travels from 860 to 1180.
constexpr float kUpMoveDistance = 320.f;
constexpr float kHandHideLength = 0.5f;
// The scene's own wait before leaving a try that collected no coins.
constexpr float kSceneFadeOutDelay = 0.3f;

GameScreen* CurrentScreen() { return GameScreen::Get(); }

// The burst starts by itself on activation. Its particles live 1.2 s and the entity is removed
// after 3 s, so a spawner need not clean up but must not keep a bare pointer beyond that.
Entity& VictoryAnimBuilder(Entity* parent) {
    auto& fx = Entity::Create("VictoryAnim", parent);
    engine::ParticleBurst::AddTo(fx, {.count = 40,
                                      .speed = 700.f,
                                      .lifetime = 1.2f,
                                      .size = 18.f,
                                      .color = engine::Color::FromHex(0xffd23a),
                                      .endColor = engine::Color::FromHex(0xff6a1a, 0.f),
                                      .playOnActivate = true});
    Entity::Destroy(&fx, 3.f);
    return fx;
}

// Unlike the victory effect this one sets no removal time, so its entity lasts until the spawner
// or the parent's end removes it.
Entity& CoinBurstBuilder(Entity* parent) {
    auto& fx = Entity::Create("DisappearCoinPtc", parent);
    engine::ParticleBurst::AddTo(fx, {.count = 10,
                                      .speed = 260.f,
                                      .lifetime = 0.5f,
                                      .size = 10.f,
                                      .color = engine::Color::FromHex(0xffc933),
                                      .endColor = engine::Color::FromHex(0xffc933, 0.f),
                                      .playOnActivate = true});
    return fx;
}

Entity& HandPointerBuilder(Entity* parent) {
    auto& img = UiFactory::Picture(*parent, "HandPointerAnim", "hand_pointer", {110, 110});
    Entity& o = img.entity();
    auto& anim = o.AddComponent<engine::Animator>();
    engine::AnimationClip hide(UiAnimNames::kHandPointerHideAnim, kHandHideLength);
    // The empty path addresses the pointer itself. The clip fades it out but neither deactivates
    // nor destroys it, so that is left to whoever plays the clip.
    hide.Curve("", engine::AnimationClip::kAlpha, {{0.f, 1.f}, {kHandHideLength, 0.f}});
    anim.AddClip(std::move(hide));
    return o;
}

void RegisterTemplates() {
    MoveItemManager::RegisterTemplates();
    AddItemCntLogic::RegisterTemplates();
    // A name that is already registered keeps its builder. This lets the screen be built
    // repeatedly, and a template registered earlier under the same name wins.
    auto once = [](const std::string& name, engine::Templates::Builder b) {
        if (!engine::Templates::Has(name)) engine::Templates::Register(name, std::move(b));
    };
    once("VictoryAnim", VictoryAnimBuilder);
    once("DisappearCoinPtc", CoinBurstBuilder);
    once("HandPointerAnim", HandPointerBuilder);
}

// Without overrideSorting the layer would be drawn in its parent's order, and the sorting number
// would have no effect.
Entity& OwnCanvasLayer(Entity& parent, const std::string& name, int order) {
    auto& o = UiFactory::Stretch(parent, name);
    auto& c = o.AddComponent<engine::Canvas>();
    c.overrideSorting = true;
    c.sortingOrder = order;
    return o;
}

} // namespace

// Builds the tree in order of need: the effect layer before the panels that take it, the panels
// before the dialogs that point to them. MoveFieldCntObj and GameFieldClickBtn are read here, so
// they must be set beforehand.
void GameScreen::BuildSceneObjects(Entity& cam, GameScreen& screen) {
    RegisterTemplates();
    GameScreen* s = &screen;
    // For callbacks that can outlive the screen; they test the reference each time they run.
    engine::Ref<GameScreen> ref(s);
    screen.delayFadeOutGameScene = kSceneFadeOutDelay;
    // An existing manager on the camera is reused, so a second one is never added beside it.
    screen.moveItemManager = cam.GetComponent<MoveItemManager>() ? cam.GetComponent<MoveItemManager>()
                                                                 : &cam.AddComponent<MoveItemManager>();

    // HUD: the upper strip slides away before the result dialog.
    auto& gameUI = UiFactory::Stretch(cam, "GameUI");
    screen.GameUI = &gameUI;
    auto& up = UiFactory::Stretch(gameUI, "UpUICnt");
    screen.UpUICntObj = &up;
    auto& upAnim = up.AddComponent<engine::Animator>();
    engine::AnimationClip moveUp(kMoveUpGameUIAnim, kUpMoveLength);
    // The curve finds its target by the child's name, so the entity created below must keep it.
    // Its first key must equal the panel's resting height of 860, or the strip would jump when the
    // slide begins.
    moveUp.Curve("GameTopHudPanel", engine::AnimationClip::kPositionY,
                 {{0.f, 860.f}, {kUpMoveLength, 860.f + kUpMoveDistance}});
    upAnim.AddClip(std::move(moveUp));
    auto& top = Entity::Create("GameTopHudPanel", &up);
    top.transform().localPosition = {0, 860, 0};
    top.transform().sizeOffset = {1080, 200};
    screen.GameTopHudPanelObj = &top;
    auto& star = StarPanelLogic::Create(top);
    // Left to right inside the field's borders (inner edges at x ±340): the star bar, the key,
    // the alien's skill; the pause button sits over the right border.
    star.entity().transform().localPosition = {-160, 0, 0};
    screen.StartPlanetObj = &star.entity();
    auto& key = UiFactory::Picture(top, "KeyItemFound", "key_icon", {70, 100}, {85, 0}).entity();
    key.SetActive(false);
    screen.KeyItemFoundObj = &key;
    auto& skill = Entity::Create("AlianSkillCnt", &top);
    skill.transform().localPosition = {200, 0, 0};
    screen.AlienSkillCntObj = &skill;
    AlienSkillLogic::Build(skill);
    auto& lives = LifePanelLogic::Create(top, kLifeSlots, &cam);
    lives.entity().transform().localPosition = {-195, -110, 0};
    screen.LifePanelObj = &lives.entity();
    // The pause panel is created further down, so the handler looks it up at the moment of the
    // tap. If the screen or the panel is missing, the tap does nothing.
    auto& pause = UiFactory::MakeButton(top, "PauseBtn", "icon_pause", "", {120, 120}, {440, -20}, [ref] {
        GameScreen* g = ref.get();
        Entity* panel = g ? g->PausePanel.get() : nullptr;
        if (auto* p = panel ? panel->GetComponent<PausePanelLogic>() : nullptr) p->PauseBtnClickHandler();
    });
    pause.interactable = false; // the field starts locked
    screen.PauseBtnObj = &pause.entity();
    auto& ufo = UiFactory::Picture(gameUI, "UfoAnimCnt", "ufo", {260, 160}, {0, 520}).entity();
    // Stays hidden until the victory routine switches it on, 0.8 s after a win.
    ufo.SetActive(false);
    screen.UfoAnimCnt = &ufo;

    screen.PausePanel = &PausePanelLogic::Create(cam, screen).entity();
    screen.TutorialDialogCnt = &UiFactory::Stretch(cam, "TutorialDialogCnt");
    screen.DiaryDialogCnt = &UiFactory::Stretch(cam, "DiaryDialogCnt");
    // Registered by the world map; the level screen only names it.
    screen.DiaryDialogPref = "DiaryDialogPref";

    // Coins and energy shown above the level's dialogs.
    auto& uiPanel = OwnCanvasLayer(cam, "GameSceneUIPanelCnt", kUiPanelSortingOrder);
    uiPanel.AddComponent<engine::FadeGroup>();
    uiPanel.AddComponent<CommonDialog>();
    // One step above the panel, 25 + 1 = 26, so effects pass in front of the coins and energy and
    // still lie below the leaving blocker at 40.
    auto& effects = OwnCanvasLayer(cam, "EffectOverScene", kUiPanelSortingOrder + 1);
    screen.EffectOverSceneObj = &effects;
    auto& energy = EnergyPanelLogic::Create(uiPanel, &effects);
    energy.entity().transform().localPosition = {-260, 860, 0};
    energy.EffectOverSceneObj = &effects;
    // Both fields name the same panel; whoever replaces it has to set both.
    screen.EnergyPanelObj = &energy.entity();
    screen.GameEnergyPanelObj = &energy.entity();
    auto& coins = CoinsPanelLogic::Create(uiPanel, &effects);
    coins.entity().transform().localPosition = {260, 860, 0};
    screen.CoinPanelObj = &coins.entity();
    // Hidden once its contents are in place, so the counters do not show during play.
    uiPanel.SetActive(false);
    screen.GameSceneUIPanelCnt = &uiPanel;

    // The level's dialogs, under the coins and energy panel.
    auto& start = LevelStartDialog::Create(cam);
    // The dialogs share the one energy panel of the screen instead of building their own, and the
    // same goes for the coins panel below.
    start.EnergyPanelObj = &energy.entity();
    screen.LevelStartDialogObj = &start.entity();
    auto& result = GameCompleteDialog::Create(cam);
    result.CoinsPanelObj = &coins.entity();
    result.EnergyPanelObj = &energy.entity();
    // The lives and the star bar are part of the upper strip, so the result dialog works with the
    // very objects seen during play.
    result.LifePanelObj = &lives.entity();
    result.GameScene = &cam;
    result.StarPanelLogic = &star.entity();
    screen.GameComplete = &result.entity();
    auto& respawn = RespawnDialogLogic::Create(cam, &effects);
    respawn.gameScreen = &cam;
    // Copied at this point: setting MoveFieldCntObj later would not reach the dialog.
    respawn.FieldMoveCnt = screen.MoveFieldCntObj;
    // Having this object is what makes a failed try lead to the respawn dialog; while it is empty
    // the result dialog opens instead.
    screen.RespawnDlgObj = &respawn.entity();

    screen.AddItemDialogObj = &AddItemCntLogic::Create(cam).entity();

    // Taken over every tap once the level is being left.
    auto& lock = OwnCanvasLayer(cam, "LockBtn", kLockSortingOrder);
    // Fully transparent, so the blocker covers the screen without being seen. It starts inactive,
    // as it would otherwise lie over the whole level from the beginning.
    lock.AddComponent<engine::Image>().color = {0, 0, 0, 0};
    lock.SetActive(false);
    screen.LockBtnObj = &lock;

    // Level 1's first tutorial stage switches off the field's own tap button.
    screen.GameFieldClickerObj = screen.GameFieldClickBtn;
    // Kept to spare later lookups. It stays empty if there is no field container yet, which the
    // field state hook makes up for with its own search.
    if (Entity* cnt = screen.MoveFieldCntObj.get()) screen._createGameField = cnt->GetComponent<CreateGameField>();
}

// The hooks hold no screen pointer but ask for the current one at each call. They therefore stay
// usable after a screen is gone and serve the next one without change.
void GameScreen::RegisterHooks() {
    // A missing screen, panel or panel logic counts as a closed panel.
    CoreHooks::Get().isPausePanelOpen = [] {
        GameScreen* s = CurrentScreen();
        Entity* panel = s ? s->PausePanel.get() : nullptr;
        auto* p = panel ? panel->GetComponent<PausePanelLogic>() : nullptr;
        return p && p->isPanelOpen;
    };
    CoreHooks::Get().onSetGameFieldState = [](const std::string& state, bool isRespawn) {
        GameScreen* s = CurrentScreen();
        CreateGameField* f = s ? s->_createGameField.get() : nullptr;
        // Falls back to the global field when no screen is current or its field was not found at
        // build time. With neither, the request is dropped.
        if (!f) f = CreateGameField::Get();
        if (f) f->GameFieldSetActiveState(state, isRespawn);
    };
    // One hook serves every screen: the level answers while it is shown and hands the other
    // screens to the answer that was there before.
    static std::function<void()> otherScreens;
    static bool wrapped = false;
    // The earlier answer may be saved only once. On a second registration onCloseBank already
    // holds the function set below; saving that as otherScreens would make it call itself without
    // end when no level is shown.
    if (!wrapped) {
        otherScreens = CoreHooks::Get().onCloseBank;
        wrapped = true;
    }
    CoreHooks::Get().onCloseBank = [] {
        if (GameScreen* s = CurrentScreen()) {
            LevelHooks::Get().closeBankDialog(s->BankDialogObj.get());
        } else if (otherScreens) {
            otherScreens();
        }
    };
    // The level supplies the first of the three callbacks, which takes down its advisers, and
    // leaves the other two empty.
    OptionsPanelLogic::RegisterScreenHooks(ScreenNames::kGameScreenTag, {[] {
                                                                             if (GameScreen* s = CurrentScreen())
                                                                                 s->GameScreenCancelAllAdviser();
                                                                         },
                                                                         {},
                                                                         {}});
    // Returns null when no level is shown, so the caller has to be ready to go without the
    // animation object.
    CoreHooks::Get().gameScreenCreateAddItemAnimObj = [](Entity& finishObj, const std::string& curSpr, int order,
                                                         float speedCorrect) -> Entity* {
        GameScreen* s = CurrentScreen();
        return s ? s->CreateAddItemAnimObj(finishObj, curSpr, order, speedCorrect) : nullptr;
    };
}

// ---- what the level-start dialog asks of this screen ------------------------------------------

void GameScreen::LevelStartPointAdviser(Entity& target, engine::Vec2 offset) {
    GameScreenAppointAdviserOnBtnObject(&target, offset);
}

void GameScreen::LevelStartShowAdviser(Entity& target) { GameScreenShowAdviser(&target); }

void GameScreen::LevelStartCancelAdvisers() { GameScreenCancelAllAdviser(); }

// Returns as soon as the energy dialog has been asked for, not when energy was gained. The retry
// is moved into that dialog, so it is used up here.
bool GameScreen::LevelStartNeedsEnergy(std::function<void()> retry) {
    GameScreenOpenEnergyDialog(std::move(retry));
    return true;
}

// True tells the start dialog that this screen has dealt with the request; it is no measure of
// whether a restart dialog was open.
bool GameScreen::LevelStartCloseRestartDialog() {
    CloseLevelRestartDialog();
    return true;
}

// A level without current alien skills has no badge to refresh, and the call passes without
// effect.
void GameScreen::LevelStartRefreshSkillBadge() {
    if (AlienSkillLogic* skills = AlienSkillLogic::Current()) skills->UpdateStateAlienSkillsItem();
}

void GameScreen::LevelStartArmRewind() { SlowMobiusSkillLogic::InitializeManager(); }

// Runs both checks, coins first. Neither depends on the outcome of the other.
void GameScreen::LevelStartCatchUpVisibleObjects() {
    CheckOnVisibleCoinsForStartAlchemistSkill();
    CheckOnVisibleRewindObjectForStartSlowMobiusSkill();
}
