/*
 * Runs the paid unlock of a world: shows one of four views and, on a click, flies stars, takes the
 * price and writes the unlock to the save. The click checks the balance, keeps the price in
 * _pending and starts one routine per flying star and one for the close. The close routine pays
 * through CompleteUnlock, which empties _pending, and then hides the dialog. The active world
 * named in the save decides both the price and the found flags the views use.
 */
#include "worldmap/map/SelectorUnlockDialog.hpp"

#include "worldmap/map/SelectorStarPanelLogic.hpp"

#include "core/audio/AudioManager.hpp"
#include "core/audio/SoundIds.hpp"
#include "core/data/BalanceManager.hpp"
#include "core/data/Utils.hpp"
#include "core/dialogs/CommonDialog.hpp"
#include "core/hud/HudNames.hpp"
#include "core/hud/MoveItemManager.hpp"
#include "core/hud/MoveItemObject.hpp"
#include "core/save/SaveJson.hpp"
#include "core/save/UserDataManager.hpp"
#include "core/texts/SetLocalizationText.hpp"
#include "core/ui/UiFactory.hpp"

#include "engine/Log.hpp"
#include "engine/anim/Animator.hpp"
#include "engine/platform/Shell.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/FadeGroup.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"

#include <algorithm>

namespace {

void Shown(engine::Entity* o, bool shown) {
    if (o && o->isActive() != shown) o->SetActive(shown);
}

void Clickable(engine::Entity* o, bool clickable) {
    if (!o) return;
    if (auto* b = o->GetComponent<engine::Button>()) b->interactable = clickable;
}

void Animate(engine::Entity* icon, bool on) {
    if (!icon) return;
    if (auto* a = icon->GetComponent<engine::Animator>()) a->SetEnabled(on);
}

// The label's text is a localization key followed by the two numbers as text. With fullOpacity
// false the label keeps the alpha it has.
void Count(engine::Entity* lbl, const std::string& key, int have, int need, bool fullOpacity) {
    if (!lbl) return;
    Shown(lbl, true);
    if (fullOpacity)
        if (auto* g = lbl->GetComponent<engine::FadeGroup>()) g->SetAlpha(1.f);
    if (auto* loc = lbl->GetComponent<SetLocalizationText>())
        loc->SetNewLocalizationText({key, std::to_string(have), std::to_string(need)});
}

// A missing or non-text entry reads as the first world, so callers get a name in any case; it may
// still be a name the world tables do not know, which the unlock handler checks for.
std::string ActiveSelector() {
    const engine::Json& sel = SaveJson::Get(UserDataManager::UserData, "selectorsData");
    const engine::Json& w = SaveJson::Get(sel, "activeSelector");
    return w.is_string() ? w.get<std::string>() : std::string("sel_01");
}

} // namespace

// ---- cost ----------------------------------------------------------------------------------------

int SelectorUnlockDialog::ChestBeforeSelector(WorldTables::Selectors world) {
    // Returns the highest index in the chest table whose button number lies below the world's
    // first button. With a first button of 21 and chests on buttons 8, 15 and 24, the loop ends on
    // index 1. This relies on both tables being in ascending order: front() is taken as a page's
    // lowest button, and the last match as the nearest chest.
    const auto& pages = WorldTables::btnOnSelector();
    const auto w = static_cast<std::size_t>(world);
    if (w >= pages.size()) return -1;
    // A world without buttons of its own starts right after the last button before it.
    int first = 1;
    for (std::size_t i = 0; i < w; ++i)
        if (!pages[i].empty()) first = pages[i].back() + 1;
    if (!pages[w].empty()) first = pages[w].front();
    const auto& chests = WorldTables::chestButtons();
    int chest = -1;
    for (std::size_t c = 0; c < chests.size(); ++c)
        if (chests[c] < first) chest = static_cast<int>(c);
    return chest;
}

std::pair<int, int> SelectorUnlockDialog::SelectorCost(WorldTables::Selectors world) {
    const int chest = ChestBeforeSelector(world);
    if (chest < 0) return {0, 0};
    const auto id = static_cast<Utils::Chests>(chest);
    // The first number of each pair is the requirement. It is floored at zero, so a negative entry
    // cannot turn the later spending into a gain.
    return {std::max(0, Utils::GetStarRequirement(id).first), std::max(0, Utils::GetKeyRequirement(id).first)};
}

// Hands out a reference into the save itself, creating whatever level is missing on the way.
// Merely asking for the state can therefore add an entry for the active world, and a flag set
// through the result is a change to the save data.
engine::Json& SelectorUnlockDialog::SelectorState() {
    engine::Json& sel = UserDataManager::UserData["selectorsData"];
    if (!sel.is_object()) sel = engine::Json::object();
    engine::Json& states = sel["selectorsState"];
    if (!states.is_object()) states = engine::Json::object();
    engine::Json& state = states[ActiveSelector()];
    if (!state.is_object()) state = {{"needStarFound", false}, {"needKeysFound", false}, {"isUnlock", false}};
    return state;
}

// ---- views ---------------------------------------------------------------------------------------

void SelectorUnlockDialog::SetButtons(bool unlock, bool found, bool check) {
    Shown(UnlockBtnObj.get(), unlock);
    Shown(FoundBtnObj.get(), found);
    Shown(CheckBtnObj.get(), check);
    Clickable(UnlockBtnObj.get(), unlock);
    Clickable(FoundBtnObj.get(), found);
    Clickable(CheckBtnObj.get(), check);
}

void SelectorUnlockDialog::SetRequirementParts(bool shown) {
    Shown(StarIconObj.get(), shown);
    Shown(LvlIconObj.get(), shown);
    // Hiding takes the counts and done marks along, but showing brings back just the icons:
    // ShowReached and ShowProgress choose between count and mark for each requirement.
    if (!shown) {
        Shown(StarCountLblObj.get(), false);
        Shown(LvlCountLblObj.get(), false);
        Shown(doneImgStarObj.get(), false);
        Shown(doneImgLvlObj.get(), false);
    }
}

void SelectorUnlockDialog::ShowMessage(const std::string& key) {
    Shown(DialogLblObj.get(), true);
    if (auto* o = DialogLblObj.get())
        if (auto* loc = o->GetComponent<SetLocalizationText>()) loc->SetNewLocalizationText({key});
}

void SelectorUnlockDialog::ShowReached(const char* flag, engine::Entity* lbl, engine::Entity* icon,
                                       engine::Entity* done, int have, int need) {
    engine::Json& state = SelectorState();
    // The flag makes the celebration a one-time event per world and requirement. The first showing
    // leaves the count up, animates the icon, plays the sound and sets the flag; later showings
    // find it set and put the still icon beside the done mark. Nothing in this class clears it
    // again, so a balance that drops and recovers goes straight to the mark.
    if (SaveJson::Bool(SaveJson::Get(state, flag))) {
        Shown(lbl, false);
        Shown(done, true);
        Animate(icon, false);
        return;
    }
    Count(lbl, "selectorNeedCountDone", have, need, false);
    Animate(icon, true);
    state[flag] = true;
    AudioManager::PlaySound(SoundIds::kSelectorUnlockDialogCheckDone);
}

void SelectorUnlockDialog::ShowProgress(const char* flag, engine::Entity* lbl, engine::Entity* icon,
                                        engine::Entity* done, int have, int need) {
    if (have < need) {
        Count(lbl, "selectorNeedCount", have, need, true);
        Shown(done, false);
        Animate(icon, false);
        return;
    }
    Count(lbl, "selectorNeedCountDone", have, need, false);
    // ShowReached has the last word on the label: it hides the count just written when the flag
    // was already set.
    ShowReached(flag, lbl, icon, done, have, need);
}

// Does not compare the numbers: both requirements are shown as reached, so the caller must have
// checked that the player has enough. ShowDialogToNeedCollectMoreStars compares each one by itself
// and can show one reached beside one still short.
void SelectorUnlockDialog::ShowDialogToUnlockSelector(int needStars, int collectStars, int needKeys, int collectKeys) {
    SetButtons(true, false, false);
    SetRequirementParts(true);
    ShowReached("needStarFound", StarCountLblObj.get(), StarIconObj.get(), doneImgStarObj.get(), collectStars,
                needStars);
    ShowReached("needKeysFound", LvlCountLblObj.get(), LvlIconObj.get(), doneImgLvlObj.get(), collectKeys, needKeys);
    ShowMessage("selectorCollectNeedStars");
}

void SelectorUnlockDialog::ShowDialogToNeedCollectMoreStars(int needStars, int collectStars, int needKeys,
                                                            int collectKeys) {
    SetButtons(false, true, false);
    SetRequirementParts(true);
    ShowProgress("needStarFound", StarCountLblObj.get(), StarIconObj.get(), doneImgStarObj.get(), collectStars,
                 needStars);
    ShowProgress("needKeysFound", LvlCountLblObj.get(), LvlIconObj.get(), doneImgLvlObj.get(), collectKeys, needKeys);
    ShowMessage("selectorNeedStartToUnlockLbl");
}

void SelectorUnlockDialog::ShowDialogToNeedUnlockPreviousSelector() {
    SetButtons(false, true, false);
    SetRequirementParts(false);
    ShowMessage("selectorNeedUnlockPreviousSelector");
}

void SelectorUnlockDialog::ShowDialogToNeedWaitUpdate() {
    SetButtons(false, false, true);
    SetRequirementParts(false);
    ShowMessage("needNewLevelWaitForUpdateLbl");
}

// ---- buttons -------------------------------------------------------------------------------------

void SelectorUnlockDialog::UnlockSelectorBtnClickHandler() {
    const std::string w = ActiveSelector();
    WorldTables::Selectors world{};
    if (!WorldTables::SelectorsNames.TryParse(w, world)) {
        engine::Log::Error("unlock dialog: \"" + w + "\" is no world; nothing unlocked");
        return;
    }
    // A world with no chest before it costs (0, 0) and passes the check below. It then unlocks
    // with no star flying, after the close delay alone.
    const auto [stars, keys] = SelectorCost(world);
    const engine::Json& score = SaveJson::Get(UserDataManager::UserData, "score");
    const auto haveStars = SaveJson::Int(SaveJson::Get(score, "starsCount"));
    const auto haveKeys = SaveJson::Int(SaveJson::Get(score, "keysCount"));
    // The button may still be up from an earlier showing: never spend what the player lacks.
    if (haveStars < stars || haveKeys < keys) {
        engine::Log::Warning("unlock dialog: " + w + " needs " + std::to_string(stars) + " stars and " +
                             std::to_string(keys) + " keys; the player has " + std::to_string(haveStars) + " and " +
                             std::to_string(haveKeys));
        return;
    }
    // Stops a second click from starting another flight and replacing _pending while the first is
    // still running. SetButtons makes the button clickable again at the next showing.
    Clickable(UnlockBtnObj.get(), false);
    // The star counter counts down from the balance as the stars fly, like a chest's flight,
    // so the price is taken when they have all flown; the unlock is written with it, so a
    // scene left mid-flight neither pays nor unlocks.
    _pending = {w, stars, keys, ChestBeforeSelector(world)};
    StartFlyStarOnButton(stars);
}

void SelectorUnlockDialog::CompleteUnlock() {
    if (!_pending) return;
    // The pending unlock is copied and cleared before anything is spent, so a second close routine
    // finds nothing to pay.
    const Pending p = *_pending;
    _pending.reset();
    UserDataManager::SpentStars(p.stars);
    // A key price above zero implies a chest was found, so chestId is not -1 here.
    if (p.keys > 0) UserDataManager::SpentKeyItem(p.keys, p.chestId);
    engine::Json& sel = UserDataManager::UserData["selectorsData"];
    // Uses the world stored at the click, not the active one, which may have changed while the
    // stars were flying.
    engine::Json& state = sel["selectorsState"][p.world];
    if (!state.is_object()) state = {{"needStarFound", false}, {"needKeysFound", false}, {"isUnlock", false}};
    state["isUnlock"] = true;
    // The world's first level record is opened along with the world. A list that is missing or
    // empty, or a first entry that is no object, is replaced by an empty object first, and the
    // other records stay as they are.
    engine::Json& records = Utils::GetCurSelectorsUserData(p.world);
    if (!records.is_array()) records = engine::Json::array();
    if (records.empty()) records.push_back(engine::Json::object());
    if (!records[0].is_object()) records[0] = engine::Json::object();
    records[0]["levelIsUnlocked"] = true;
}

void SelectorUnlockDialog::CheckUpdateBtnClickHandler() { engine::Shell::OpenUrl(UserDataManager::gameData.storeLink); }

// ---- star flight ---------------------------------------------------------------------------------

void SelectorUnlockDialog::StartFlyStarOnButton(int starCount) {
    // At least 1, because the star count is divided by it below.
    const int weight = std::max(1, weightIndex);
    if (auto* panelObj = SelStarsPanelObj.get())
        if (auto* panel = panelObj->GetComponent<SelectorStarPanelLogic>())
            panel->InitSelStarPanelForRemoved(starCount, weight);
    // One flying star stands for `weight` stars, and a remainder gets no flight. With 25 stars at
    // weight 2 there are 12 flights, starting 0.15 s apart from 0.15 s to 1.8 s, and the first
    // close comes at 1 + 1.8 = 2.8 s. The price taken at the close is still the full 25.
    const int n = std::max(0, starCount / weight);
    for (int i = 1; i <= n; ++i) StartRoutine(kAddStarRoutine, CoroutineStartEffectAddStar(i));
    // The close waits for every star; the delay is never reset, so it keeps growing with each
    // unlock the dialog runs.
    delayCloseDialog += delayStartNextStarEffect * static_cast<float>(n);
    StartRoutine(kCloseRoutine, CoroutineStartCloseDialog());
}

engine::Routine SelectorUnlockDialog::CoroutineStartEffectAddStar(int i) {
    co_await engine::WaitSeconds(delayStartNextStarEffect * static_cast<float>(i));
    AudioManager::PlaySound(SoundIds::kStartSpentSound);
    auto* panelObj = SelStarsPanelObj.get();
    auto* panel = panelObj ? panelObj->GetComponent<SelectorStarPanelLogic>() : nullptr;
    engine::Entity* from = panel ? panel->selStarIconObj.get() : nullptr;
    // FoundBtnObj is hidden during an unlock but shares its place with the unlock button, so the
    // star heads for the button the player pressed.
    engine::Entity* to = FoundBtnObj.get();
    engine::Entity* root = Utils::GetCurrentScreenObj();
    if (from && to && root) {
        auto& item =
            MoveItemManager::Current().CreateMoveItemObj(HudNames::kStarIcon, *from, *to, 1.f, 0.8f, *root, 0, root);
        if (auto* move = item.GetComponent<MoveItemObject>()) move->InitMoveItemObject(nullptr, true, 1.f);
    }
    // Counts down even when no star could be drawn, so the counter does not depend on the flight's
    // picture.
    if (panel) panel->UpdateRemovedStarCount();
}

engine::Routine SelectorUnlockDialog::CoroutineStartCloseDialog() {
    co_await engine::WaitSeconds(delayCloseDialog);
    // Payment comes first, so the save already holds the unlock when the sound plays and the
    // dialog starts to hide.
    CompleteUnlock();
    AudioManager::PlaySound(SoundIds::kSelectorUnlockSound);
    if (auto* d = _commonDialog.get()) d->HideDialog(false, 2.f);
}

// ---- template ------------------------------------------------------------------------------------

SelectorUnlockDialog& SelectorUnlockDialog::Create(engine::Entity& parent) {
    auto& root = engine::Entity::Create("SelectroUnlockDlg", &parent);
    root.transform().anchorMin = {0, 0};
    root.transform().anchorMax = {1, 1};
    CommonDialog::MakeDialogLayer(root);
    root.AddComponent<engine::FadeGroup>();
    auto& fade = root.AddComponent<CommonDialog>();
    auto& dlg = root.AddComponent<SelectorUnlockDialog>();
    dlg._commonDialog = &fade;
    UiFactory::Backdrop(root, "UnlockBackdrop");
    auto& panel = engine::Entity::Create("UnlockPanel", &root);
    panel.transform().sizeOffset = {900, 900};
    UiFactory::Picture(panel, "UnlockPanelBack", "panel_dialog", {900, 900}).raycastTarget = true;

    auto& message = UiFactory::Label(panel, "DialogLbl", "", 44, {780, 200}, {0, 260});
    SetLocalizationText::Attach(message.entity(), "");
    dlg.DialogLblObj = &message.entity();
    // Builds one requirement row and hands its three parts back through the reference parameters.
    // The count and the done mark share the position (60, y), which is why the views hide one when
    // they show the other.
    auto requirement = [&](const std::string& what, const std::string& sprite, float y,
                           engine::Ref<engine::Entity>& icon, engine::Ref<engine::Entity>& count,
                           engine::Ref<engine::Entity>& done) {
        auto& img = UiFactory::Picture(panel, what + "IconObj", sprite, {110, 110}, {-150, y});
        img.raycastTarget = false;
        // The icon's animation stays off until ShowReached turns it on.
        img.entity().AddComponent<engine::Animator>().SetEnabled(false);
        icon = &img.entity();
        auto& lbl = UiFactory::Label(panel, what + "CountLbl", "", 52, {260, 90}, {60, y});
        lbl.entity().AddComponent<engine::FadeGroup>();
        SetLocalizationText::Attach(lbl.entity(), "");
        count = &lbl.entity();
        auto& mark = UiFactory::Picture(panel, what + "DoneImg", "icon_quest_done", {90, 90}, {60, y});
        mark.raycastTarget = false;
        mark.entity().SetActive(false);
        done = &mark.entity();
    };
    requirement("Star", "star", 60, dlg.StarIconObj, dlg.StarCountLblObj, dlg.doneImgStarObj);
    requirement("Key", "key", -80, dlg.LvlIconObj, dlg.LvlCountLblObj, dlg.doneImgLvlObj);
    // The click handlers hold this reference instead of `dlg` itself, so a click that arrives
    // after the dialog is destroyed does nothing.
    engine::Ref<SelectorUnlockDialog> ref(&dlg);
    dlg.UnlockBtnObj =
        &UiFactory::LocalizedButton(panel, "UnlockBtn", "btn_green", "unlockBtnLbl", {420, 140}, {0, -300}, [ref] {
             if (auto* d = ref.get()) d->UnlockSelectorBtnClickHandler();
         }).entity();
    dlg.FoundBtnObj =
        &UiFactory::LocalizedButton(panel, "FoundBtn", "btn_blue", "okBtnLbl", {420, 140}, {0, -300}, [ref] {
             if (auto* d = ref.get())
                 if (auto* f = d->_commonDialog.get()) f->HideDialog(false, 5.f);
         }).entity();
    dlg.CheckBtnObj =
        &UiFactory::LocalizedButton(panel, "CheckBtn", "btn_green", "updateBtnLbl", {420, 140}, {0, -300}, [ref] {
             if (auto* d = ref.get()) d->CheckUpdateBtnClickHandler();
         }).entity();
    root.SetActive(false);
    return dlg;
}
