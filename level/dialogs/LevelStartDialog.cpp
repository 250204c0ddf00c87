/*
 * Turns a choice of level and alien into a started try, paid for with one unit of energy. Opening
 * stores the level number, then refreshes the stars, the tiles and the hand pointer. Play passes
 * the energy check, uses up the chosen alien, sends the start event and ends in a scene switch
 * from the map or in a new player inside the running level. Whatever differs between the two
 * screens is asked of the LevelStartDialogHost on the current screen root, which may be missing.
 * IsPlayLvlBtnClick and IsRestartLevelMode carry state between these steps, so the order in which
 * they change matters.
 */
#include "level/dialogs/LevelStartDialog.hpp"

#include "core/data/BalanceManager.hpp"
#include "core/dialogs/CommonDialog.hpp"
#include "core/save/TutorialStages.hpp"
#include "core/startup/FadeManager.hpp"
#include "core/save/SaveJson.hpp"
#include "core/startup/ScreenNames.hpp"
#include "core/texts/SetLocalizationText.hpp"
#include "core/save/TutorialStageTable.hpp"
#include "core/ui/UiFactory.hpp"
#include "core/save/UserDataManager.hpp"
#include "core/hud/UserSkinManager.hpp"
#include "core/data/TutorialFlags.hpp"
#include "core/data/Utils.hpp"
#include "core/startup/CoreHooks.hpp"
#include "level/aliens/AlienItemLogic.hpp"
#include "level/field/CreateGameField.hpp"
#include "level/screen/GameScreen.hpp"
#include "services/StatisticsManager.hpp"

#include "engine/Log.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/FadeGroup.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"

#include <array>

namespace {

constexpr float kShowSpeed = 8.f;
constexpr float kHideSpeed = 5.f;
const engine::Vec2 kAlienItemAdviserOffset{50, -100};
const engine::Vec2 kPlayBtnAdviserOffset{150, -60};
constexpr int kAlienTileCount = 4;
constexpr float kAlienTileSpacing = 210.f;
constexpr float kAlienTilesY = -150.f;

const std::string kLevelNameKey = "levelNameLbl";
const std::string kPlayBtnKey = "playBtnLbl";

// The stages that introduce the red, turquoise, green and white aliens (levels 3, 7, 11, 15).
const std::array<std::string, 4> kAlienStages = {TutorialStages::kAddRedAlien, TutorialStages::kAddTurquoiseAlien,
                                                 TutorialStages::kAddGreenAlien, TutorialStages::kAddWhiteAlien};

// Every dialog ever built, so the static entry finds one even when a scene puts it outside
// its screen root.
std::vector<engine::Ref<LevelStartDialog>>& Instances() {
    // Built on the first call, so it exists before the first dialog registers itself. Entries can
    // outlive their dialogs; Current removes the dead ones before it reads the list.
    static std::vector<engine::Ref<LevelStartDialog>> v;
    return v;
}

void Show(const engine::Ref<engine::Entity>& o, bool on) {
    if (auto* g = o.get()) g->SetActive(on);
}

} // namespace

// ---- building --------------------------------------------------------------------------------

LevelStartDialog& LevelStartDialog::Create(engine::Entity& parent) {
    auto& root = UiFactory::Stretch(parent, kObjectName);
    CommonDialog::MakeDialogLayer(root);
    root.AddComponent<engine::FadeGroup>();
    root.AddComponent<CommonDialog>();
    UiFactory::Backdrop(root, "Backdrop");
    auto& panel = UiFactory::Picture(root, "Panel", "dialog_panel", {900, 1100}).entity();
    auto& dlg = root.AddComponent<LevelStartDialog>();
    // The buttons hold a reference that is checked at the press, so a click arriving after the
    // dialog is gone does nothing.
    engine::Ref<LevelStartDialog> self(&dlg);
    auto call = [self](void (LevelStartDialog::*fn)()) {
        return [self, fn] {
            if (LevelStartDialog* d = self.get()) (d->*fn)();
        };
    };

    auto& title = UiFactory::Label(panel, "LevelNameLbl", "", 64, {800, 100}, {0, 440});
    title.bold = true;
    SetLocalizationText::Attach(title.entity(), "");
    dlg.LevelNameObj = &title.entity();

    UiFactory::StarRow(panel, "StarsBlock", 270.f, 170.f, 140.f, dlg.StarDisObj, dlg.StarUpObj);

    // The four skill aliens; the yellow one needs no tile, it is what a try without one wears.
    // They sit wholly below the panel's upper inset (its lower edge is the panel's middle).
    auto& tiles = engine::Entity::Create("AlienItemsCnt", &panel);
    tiles.transform().localPosition = {0, kAlienTilesY, 0};
    for (int alien = 1; alien <= kAlienTileCount; ++alien) {
        // Centres the row: with four tiles the middle is 2.5, so aliens 1 to 4 stand at x = -315,
        // -105, 105 and 315.
        const float x = kAlienTileSpacing * (static_cast<float>(alien) - (kAlienTileCount + 1) / 2.f);
        auto& tile = AlienItemLogic::Create(tiles, alien, {x, 0});
        tile.LevelStartDialogObj = &root;
        // The order matters: index k holds alien k + 1, and CheckNeedShowAdviser picks tiles by
        // that rule.
        dlg.AlienItemCntObj.emplace_back(&tile.entity());
    }

    auto& play = UiFactory::LocalizedButton(panel, "PlayLevelBtn", "btn_green", kPlayBtnKey, {420, 150}, {0, -380},
                                            call(&LevelStartDialog::PlayLevelBtnClickHandler));
    dlg.PlayLevelBtnObj = &play.entity();
    UiFactory::MakeButton(panel, "CloseBtn", "icon_close", "", {110, 110}, {400, 500},
                          call(&LevelStartDialog::CloseDialogBtnClickHandler));
    // Must start inactive, since OpenLevelStartDialog takes an active object for an open dialog
    // and returns.
    root.SetActive(false);
    Instances().emplace_back(&dlg);
    return dlg;
}

// Prefers a dialog below the current screen root and otherwise takes the last one built that still
// exists. Null comes back only when neither is found.
LevelStartDialog* LevelStartDialog::Current() {
    auto& all = Instances();
    // Drops empty references and objects already marked as destroyed, so that back() below cannot
    // hand out a dying dialog.
    std::erase_if(all, [](const engine::Ref<LevelStartDialog>& r) { return !r || r->entity().isDestroyed(); });
    if (auto* screen = Utils::GetCurrentScreenObj())
        if (auto* d = screen->GetComponentBelow<LevelStartDialog>(true)) return d;
    return all.empty() ? nullptr : all.back().get();
}

// ---- the screen's answers ---------------------------------------------------------------------

LevelStartDialogHost* LevelStartDialog::CurrentHost() {
    auto* screen = Utils::GetCurrentScreenObj();
    return screen ? screen->GetComponent<LevelStartDialogHost>() : nullptr;
}

// ---- opening ---------------------------------------------------------------------------------

void LevelStartDialog::OpenLevelStartDialogClickHandler(int _passthroughIndex, bool _isRestartLevel) {
    LevelStartDialog* dlg = Current();
    if (!dlg) {
        engine::Log::Error("LevelStartDialog: no dialog on the current screen; level " +
                           std::to_string(_passthroughIndex) + " not opened");
        return;
    }
    dlg->OpenLevelStartDialog(_passthroughIndex, _isRestartLevel);
}

void LevelStartDialog::OpenLevelStartDialog(int _passthroughIndex, bool _isRestartLevel) {
    // A second opening keeps the first one's level.
    if (entity().isActive()) return;
    // A started try leaves this flag set. Without the reset a reopened dialog would ignore Play.
    IsPlayLvlBtnClick = false;
    IsRestartLevelMode = _isRestartLevel;
    // Stored before the redraws below, because UpdateStarsBlockState reads the level from here, as
    // does the hint hook once Play is pressed.
    LevelPassthroughIndex = _passthroughIndex;
    SetCorrectLevelName(_passthroughIndex);
    if (auto* cd = entity().GetComponent<CommonDialog>()) cd->ShowDialog(kShowSpeed);
    else entity().SetActive(true);
    if (auto* p = PlayLevelBtnObj.get())
        if (auto* b = p->GetComponent<engine::Button>()) b->interactable = true;
    UpdateStarsBlockState();
    UpdateAlienItemsPanel();
    // Comes after the tiles are updated, since the hand skips a tile that is already chosen and
    // points at Play instead.
    CheckNeedShowAdviser(_passthroughIndex);
}

void LevelStartDialog::SetCorrectLevelName(int _lvlNumber) {
    auto* o = LevelNameObj.get();
    if (!o) return;
    auto* loc = o->GetComponent<SetLocalizationText>();
    if (!loc) loc = &o->AddComponent<SetLocalizationText>();
    loc->SetNewLocalizationText({kLevelNameKey, std::to_string(_lvlNumber)});
}

void LevelStartDialog::UpdateStarsBlockState() {
    // StarUpObj decides how many stars are handled. If StarDisObj is shorter, the empty reference
    // takes the place of the absent picture and Show ignores it.
    for (std::size_t i = 0; i < StarUpObj.size(); ++i) {
        const auto state = UserDataManager::GetLevelStarState(LevelPassthroughIndex, static_cast<int>(i));
        const engine::Ref<engine::Entity> none;
        const auto& dis = i < StarDisObj.size() ? StarDisObj[i] : none;
        // A star won but not yet carried to the map keeps whatever the dialog showed before.
        if (state == Utils::StarState::CollectOnSelector) {
            Show(StarUpObj[i], true);
            Show(dis, false);
        } else if (state == Utils::StarState::NotCollect) {
            Show(StarUpObj[i], false);
            Show(dis, true);
        }
    }
}

void LevelStartDialog::UpdateAlienItemsPanel() {
    for (auto& r : AlienItemCntObj)
        if (auto* item = r.get()) tiles->UpdateState(*item);
}

// Goes in tile order and stops at the first chosen tile, so a try uses up one alien at most.
engine::Entity* LevelStartDialog::GetCheckAlienItems() const {
    for (auto& r : AlienItemCntObj)
        if (auto* item = r.get(); item && tiles->IsChosen(*item)) return item;
    return nullptr;
}

void LevelStartDialog::ClearCheckAllAlienItems() {
    for (auto& r : AlienItemCntObj)
        if (auto* item = r.get()) tiles->ClearCheck(*item);
}

// ---- play ------------------------------------------------------------------------------------

void LevelStartDialog::PlayLevelBtnClickHandler() {
    // A second press after a start ends here, so one try cannot cost two units of energy.
    if (IsPlayLvlBtnClick) return;
    IsPlayLvlBtnClick = true;
    if (UserDataManager::IsUnlimEnergyModeActivate()) {
        OpenThisLevelCallbackHandler();
        // A free start is noted too: without a note the result dialog assumes that energy was
        // spent unless unlimited energy is active at that later moment.
        MarkEnergySpent(false);
    } else if (UserDataManager::CheckAvailableNeedEnergyAmount(1)) {
        // The switch is requested first and the unit spent right after, in the same step: the
        // save is written later in the switch, with the spend in it.
        OpenThisLevelCallbackHandler();
        UserDataManager::ChangeEnergyAmount(-1);
        MarkEnergySpent(true);
    } else {
        // Released before the energy dialog is asked, because its retry comes back through this
        // method and would otherwise stop at the guard on top.
        IsPlayLvlBtnClick = false;
        engine::Ref<LevelStartDialog> self(this);
        LevelStartDialogHost* host = CurrentHost();
        if (!host || !host->LevelStartNeedsEnergy([self] {
                if (auto* d = self.get()) d->PlayLevelBtnClickHandler();
            }))
            engine::Log::Warning("LevelStartDialog: no energy and no energy dialog on this screen");
        return;
    }
    IsPlayLvlBtnClick = true;
}

void LevelStartDialog::MarkEnergySpent(bool spent) {
    engine::Json& cur = SaveJson::ObjectIn(UserDataManager::UserData, "selectorsData")["currentLevel"];
    if (!cur.is_object()) {
        engine::Log::Warning("LevelStartDialog: no \"currentLevel\" to note the energy spent in");
        return;
    }
    cur[kEnergySpentKey] = spent;
}

void LevelStartDialog::OpenThisLevelCallbackHandler() {
    // The name of alien 0 goes into the start event when no tile is chosen; the saved skin index
    // is then left as it was.
    std::string alienName = UserSkinManager::GetAlienNameByType(0);
    if (engine::Entity* item = GetCheckAlienItems()) {
        // The tile is used up and the skin saved before the level starts, because a restart brings
        // in the player and refreshes the skill badge for the skin set here.
        tiles->Spend(*item);
        const int alienIndex = tiles->AlienIndex(*item);
        alienName = UserSkinManager::GetAlienNameByType(alienIndex);
        UserDataManager::SetNewSkinIndex(alienIndex);
    }

    const auto names = Utils::GetLevelNameForStatistics();
    if (StatisticsManager::instance)
        StatisticsManager::instance->LevelStartEvent(names.selName, names.levelName, names.levelIndex, alienName);

    if (const auto& start = CoreHooks::Get().startDynamicTutorial) {
        start(LevelPassthroughIndex);
    } else {
        // Shared by all dialogs and tries, so a missing hook is logged once per run and the level
        // starts without hints.
        static bool warned = false;
        if (!warned) engine::Log::Warning("LevelStartDialog: no in-level hint hook; hints stay off");
        warned = true;
    }

    if (!IsRestartLevelMode) {
        // From the map: the level to build is already in "selectorsData"."currentLevel".
        FadeManager::FadeToScene(ScreenNames::kGameScene);
        // The steps below act on a field that already stands in the scene. From the map there is
        // none yet, so the switch is all that is needed.
        return;
    }

    // Cleared before the dialog closes: with the flag still set, CloseDialogBtnClickHandler would
    // take its restart branch and leave for the map instead of starting the try.
    IsRestartLevelMode = false;
    LevelStartDialogHost* host = CurrentHost();
    // The host may close its own restart dialog; when it declines, or there is no host, this
    // dialog closes itself.
    if (!host || !host->LevelStartCloseRestartDialog()) CloseDialogBtnClickHandler();
    CreateGameField* field = nullptr;
    // The builder on the screen's own moving field comes first; the global accessor serves only
    // when the screen gives none.
    if (GameScreen* screen = GameScreen::Get(); screen && screen->MoveFieldCntObj)
        field = screen->MoveFieldCntObj->GetComponent<CreateGameField>();
    if (!field) field = CreateGameField::Get();
    if (field) field->ShowNewPlayerEffect();
    else engine::Log::Error("LevelStartDialog: restart without a field builder; no player brought in");
    if (host) {
        // These three depend on the alien of this try, so they follow the saving of its skin and
        // the arrival of the player.
        host->LevelStartRefreshSkillBadge();
        host->LevelStartArmRewind();
        host->LevelStartCatchUpVisibleObjects();
    }
}

// In restart mode there is no try to go back to, so closing leaves the level for the map. On the
// map the dialog just hides and takes its hand pointers with it.
void LevelStartDialog::CloseDialogBtnClickHandler() {
    if (IsRestartLevelMode) {
        HideSelf(kHideSpeed);
        if (GameScreen* screen = GameScreen::Get()) screen->GotoSelector();
        return;
    }
    HideSelf(kHideSpeed);
    CancelAllAdviser();
}

void LevelStartDialog::HideSelf(float speed) {
    auto* cd = entity().GetComponent<CommonDialog>();
    if (!cd) {
        entity().SetActive(false);
        return;
    }
    // Play or close pressed while the dialog still fades in (the tutorial presses Play at
    // once): it must still go, or it would stay over a started try.
    cd->CountAsShown();
    // The false keeps the object alive, so that the same dialog can be opened again.
    cd->HideDialog(false, speed);
}

// ---- advisers --------------------------------------------------------------------------------

bool LevelStartDialog::IsTutorialStageComplete(int stage) { return UserDataManager::IsTutorialStageComplete(stage); }

void LevelStartDialog::CheckNeedShowAdviser(int _passthroughIndex) {
    // A running chain has its own hand on the dialog.
    if (TutorialFlags::isTutorialActive) return;
    // A level of 0 means the caller named none, and the active button of the map gives the number.
    const int level = _passthroughIndex != 0 ? _passthroughIndex : UserDataManager::GetActiveSelBtnObjIndex();
    // Matches levels 3, 7, 11 and 15. Level 11 gives k = (11 - 3) / 4 = 2, the green alien's tile;
    // level 9 leaves a remainder of 2 and goes on to the balance table.
    if (level >= 3 && level <= 15 && (level - 3) % 4 == 0) {
        // The levels that introduce an alien point at its tile once its stage is done, and at
        // nothing before.
        const std::size_t k = static_cast<std::size_t>((level - 3) / 4);
        if (!IsTutorialStageComplete(TutorialStageTable::Number(kAlienStages[k]))) return;
        if (k < AlienItemCntObj.size())
            if (auto* item = AlienItemCntObj[k].get()) ShowAlienItemAdviser(*item);
        return;
    }
    // Here the balance table may name an alien from 1 to 4, whose tile index is one lower. Any
    // other value sends the hand to Play.
    const int alien = static_cast<int>(BalanceManager::GetAlienAdviserForLevel(level));
    if (alien >= 1 && alien <= 4) {
        const std::size_t k = static_cast<std::size_t>(alien - 1);
        if (k < AlienItemCntObj.size())
            if (auto* item = AlienItemCntObj[k].get()) ShowAlienItemAdviser(*item);
        return;
    }
    ShowPlayBtnAdviser();
}

void LevelStartDialog::ShowAlienItemAdviser(engine::Entity& alienItemObject) {
    // With the tile already chosen, Play is the next thing to press.
    if (tiles->IsChosen(alienItemObject)) {
        ShowPlayBtnAdviser();
        return;
    }
    PointAdviser(alienItemObject, kAlienItemAdviserOffset);
}

void LevelStartDialog::ShowPlayBtnAdviser() {
    if (auto* play = PlayLevelBtnObj.get()) PointAdviser(*play, kPlayBtnAdviserOffset);
}

void LevelStartDialog::PointAdviser(engine::Entity& target, engine::Vec2 offset) {
    LevelStartDialogHost* host = CurrentHost();
    if (!host) return;
    // The target and offset are handed over first, so the pointer shown by the next call finds
    // them set.
    host->LevelStartPointAdviser(target, offset);
    host->LevelStartShowAdviser(target);
}

void LevelStartDialog::CancelAllAdviser() {
    if (LevelStartDialogHost* host = CurrentHost()) host->LevelStartCancelAdvisers();
}
