/*
 * Builds the cheats panel and holds the code behind its buttons. Create makes the dialog and one
 * container per screen, then turns the rows of a static table into buttons whose closures call
 * member functions through a reference that is tested on each tap. Start looks at the current
 * screen's tag and leaves the matching container visible. Many handlers edit the shared save in
 * UserDataManager and then ask the live screen, if there is one, to redraw; others switch the
 * scene or pass the work to the level-file tools and the runner.
 */
#include "devtools/CheatsPanelLogic.hpp"

#include "devtools/CheatBtnLogic.hpp"
#include "devtools/DevToolsHooks.hpp"
#include "devtools/DevToolsRunner.hpp"
#include "devtools/LevelFileTools.hpp"

#include "core/data/GameSettings.hpp"
#include "core/data/Utils.hpp"
#include "core/dialogs/CommonDialog.hpp"
#include "core/dialogs/RateUsDialog.hpp"
#include "core/hud/CoinsPanelLogic.hpp"
#include "core/hud/EnergyPanelLogic.hpp"
#include "core/save/SaveJson.hpp"
#include "core/save/UserDataManager.hpp"
#include "core/save/WorldTables.hpp"
#include "core/startup/FadeManager.hpp"
#include "core/startup/ScreenNames.hpp"
#include "engine/Entity.hpp"
#include "engine/Files.hpp"
#include "engine/Log.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Text.hpp"
#include "level/field/CreateGameField.hpp"
#include "level/screen/GameScreen.hpp"
#include "level/dialogs/LevelStartDialog.hpp"
#include "level/aliens/AlienItemLogic.hpp"
#include "level/format/LevelTags.hpp"
#include "level/play/MoveGameField.hpp"
#include "level/player/PlayerGameLogic.hpp"
#include "level/dialogs/StarPanelLogic.hpp"
#include "worldmap/shop/BuyEnergyDialog.hpp"
#include "services/TelegramHelper.hpp"
#include "tutorial/TutorialManager.hpp"
#include "worldmap/daily/DailyQuestManager.hpp"
#include "worldmap/daily/DailyRewardManager.hpp"
#include "worldmap/map/SelBtnObj.hpp"
#include "worldmap/map/SelectorCntLogic.hpp"
#include "worldmap/map/SelectorStarPanelLogic.hpp"
#include "worldmap/map/SelectorsScreen.hpp"
#include "core/data/RealTimeTimer.hpp"
#include "core/ui/UiFactory.hpp"
#include "core/ui/FieldTags.hpp"
#include "core/save/TutorialStageTable.hpp"

#include <map>
#include <random>

namespace {

using engine::Json;

const std::string kCheatsMainGroup = "MainScreenBtn";
const std::string kCheatsMapGroup = "SelectorScreenBtn";
const std::string kCheatsLevelGroup = "GameScreenBtn";
// The first letter is the Cyrillic capital Es: the cheat's coins are told apart in the reports.
const std::string kCheatsCoinType = "\u0421heat";
const std::string kCheatsCoinItem = "cheatPack";
constexpr float kCheatsHideSpeed = 5.f;
constexpr int kCheatsStarsPerLevel = 3;
// The gravity cheat writes one of these two into the player's multiplySpeed: 1300 with the flag
// on, 900 with it off.
constexpr int kCheatsGravitySpeedOn = 1300;
constexpr int kCheatsGravitySpeedOff = 900;

SelectorsScreen* CheatsMap() { return Utils::GetScreenController<SelectorsScreen>(ScreenNames::kSelectorScreenTag); }

// The coins panel of the screen now shown, when it is live: the map's or the level's.
CoinsPanelLogic* CheatsLiveCoinsPanel() {
    // The map is asked first and the level only when there is no map. A panel that exists but sits
    // in a hidden branch counts as not live, so the coin cheat then changes the save without
    // redrawing anything.
    CoinsPanelLogic* panel = nullptr;
    if (auto* map = CheatsMap()) panel = map->_coinsPanelLogic.get();
    else if (auto* level = GameScreen::Get())
        panel = level->CoinPanelObj ? level->CoinPanelObj->GetComponent<CoinsPanelLogic>() : nullptr;
    return panel && panel->entity().isActiveInTree() ? panel : nullptr;
}

EnergyPanelLogic* CheatsMapEnergyPanel() {
    auto* map = CheatsMap();
    return map ? map->_energyPanelLogic.get() : nullptr;
}

void CheatsRefreshStarPanel() {
    if (auto* map = CheatsMap())
        if (auto* stars = map->_selectorStarPanelLogic.get()) stars->UpdateSelStarPanel();
}

// A developer flag of "user"; a missing or mistyped one reads as off.
bool CheatsUserFlag(const char* key) {
    const Json& user = UserDataManager::UserData["user"];
    return user.is_object() && user.contains(key) && user[key].is_boolean() && user[key].get<bool>();
}

void CheatsSetUserFlag(const char* key, bool on) {
    Json& user = UserDataManager::UserData["user"];
    // Anything other than an object under "user" is replaced by an empty object first, since a key
    // can only be set on an object; whatever stood there is dropped.
    if (!user.is_object()) user = Json::object();
    user[key] = on;
}

// A missing key or a node that is no object counts as 0, so callers can do arithmetic on a new or
// incomplete save without checks of their own.
int CheatsSaveInt(const Json& node, const char* key) {
    return node.is_object() && node.contains(key) ? SaveJson::Int32(node[key]) : 0;
}

} // namespace

// Four aliens with three stages each, in the order add, item, go to level. The names must match
// TutorialStageTable, as CompleteStages looks them up by text and skips one it cannot find.
const std::vector<std::string>& CheatsPanelLogic::AlienStages() {
    static const std::vector<std::string> stages = {
        "TutorialAddGreenAlien",     "TutorialCheckGreenAlienItem",     "TutorialGoToLevelWithGreenAlien",
        "TutorialAddTurquoiseAlien", "TutorialCheckTurquoiseAlienItem", "TutorialGoToLevelWithTurquoiseAlien",
        "TutorialAddRedAlien",       "TutorialCheckRedAlienItem",       "TutorialGoToLevelWithRedAlien",
        "TutorialAddWhiteAlien",     "TutorialCoolWhiteAlienItem",      "TutorialGoToLevelWithWhiteAlien"};
    return stages;
}

const std::vector<CheatsPanelLogic::Cheat>& CheatsPanelLogic::Cheats() {
    using P = CheatsPanelLogic;
    // Row order matters: within a group it decides the button's place in the grid. The name
    // becomes both the object name and the visible label, need not equal the method's spelling,
    // and is compared by text in Create for the two toggle rows. One method may serve several
    // groups, as the coin cheat does in all three.
    static const std::vector<Cheat> cheats = {
        {kCheatsMainGroup, "MainScreenSartNewGameClickHandler", &P::MainScreenStartNewGameClickHandler},
        {kCheatsMainGroup, "MainScreenAdd1000CoinClickHandler", &P::MainScreenAdd1000CoinClickHandler},
        {kCheatsMainGroup, "MainScreneHideCheatUI", &P::MainScreenHideCheatUI},
        {kCheatsMainGroup, "MainScreneSendSaveFile", &P::MainScreenSendSaveFile},
        {kCheatsMainGroup, "MainScreenCreateRandomLevel", &P::MainScreenCreateRandomLevel},
        {kCheatsMainGroup, "OpenLevelEditorClickHandler", &P::OpenLevelEditorClickHandler},
        {kCheatsMapGroup, "SelectorUnlockAllLevelsClickHandler", &P::SelectorUnlockAllLevelsClickHandler},
        {kCheatsMapGroup, "MainScreenAdd1000CoinClickHandler", &P::MainScreenAdd1000CoinClickHandler},
        {kCheatsMapGroup, "SelectorScreenRemoveOneEnergy", &P::SelectorScreenRemoveOneEnergy},
        {kCheatsMapGroup, "SelectorScreenRecoveryAllEnergy", &P::SelectorScreenRecoveryAllEnergy},
        {kCheatsMapGroup, "SelectorAdd50StarClickHandler", &P::SelectorAdd50StarClickHandler},
        {kCheatsMapGroup, "SelectorAddUnlimEnergyClickHandler", &P::SelectorAddUnlimEnergyClickHandler},
        {kCheatsMapGroup, "SelectorShowReviewDialogClickHandler", &P::SelectorShowReviewDialogClickHandler},
        {kCheatsMapGroup, "SelectorClearAllAlienClickHandler", &P::SelectorClearAllAlienClickHandler},
        {kCheatsMapGroup, "SelectorAdd3AllAlienClickHandler", &P::SelectorAdd3AllAlienClickHandler},
        {kCheatsMapGroup, "SelectorScreenCompleteDailyQuestOneTask", &P::SelectorScreenCompleteDailyQuestOneTask},
        {kCheatsMapGroup, "SelectorScreenRestartDailyQuest", &P::SelectorScreenRestartDailyQuest},
        {kCheatsMapGroup, "SelectorShowAdvisorClickHandler", &P::SelectorShowAdvisorClickHandler},
        {kCheatsMapGroup, "SelectorScreenGOReuseOnOff", &P::SelectorScreenGOReuseOnOff},
        {kCheatsMapGroup, "SelectorScreenUpdateLevelTemplateClickHandler",
         &P::SelectorScreenUpdateLevelTemplateClickHandler},
        {kCheatsMapGroup, "SelectorScreenChangeLevelStructureByTemplateClickHandler",
         &P::SelectorScreenChangeLevelStructureByTemplateClickHandler},
        {kCheatsMapGroup, "SelectorScreenResaveAllLevelClickHandler", &P::SelectorScreenResaveAllLevelClickHandler},
        {kCheatsMapGroup, "SelectorScreenMakeScreenshotAllLevelsClickHandler",
         &P::SelectorScreenMakeScreenshotAllLevelsClickHandler},
        {kCheatsMapGroup, "SelectorScreenShowErrorLogClickHandler", &P::SelectorScreenShowErrorLogClickHandler},
        {kCheatsMapGroup, "OpenLevelEditorClickHandler", &P::OpenLevelEditorClickHandler},
        {kCheatsLevelGroup, "GameScreenCompleteLevel", &P::GameScreenCompleteLevel},
        {kCheatsLevelGroup, "MainScreenAdd1000CoinClickHandler", &P::MainScreenAdd1000CoinClickHandler},
        {kCheatsLevelGroup, "GameScreenMoveBackFieldClickHandler", &P::GameScreenMoveBackFieldClickHandler},
        {kCheatsLevelGroup, "GameScreenGravityOnOff", &P::GameScreenGravityOnOff},
        {kCheatsLevelGroup, "OpenLevelEditorClickHandler", &P::OpenLevelEditorClickHandler},
    };
    return cheats;
}

CheatsPanelLogic& CheatsPanelLogic::Create(engine::Entity& parent) {
    auto& obj = engine::Entity::Create("CheatPanel", &parent);
    CommonDialog::MakeDialogLayer(obj, CommonDialog::kLockSortingOrder - 1);
    obj.AddComponent<CommonDialog>();
    // The panel's anchor sits near the bottom edge; its body rises from there.
    auto& body = engine::Entity::Create("CheatPanelBody", &obj);
    body.transform().localPosition = {0, 560, 0};
    UiFactory::Picture(body, "CheatPanelBack", "btn_blue", {1040, 1500}, {}, {0.1f, 0.1f, 0.2f, 0.92f});
    auto& logic = obj.AddComponent<CheatsPanelLogic>();
    // The closures hold this reference rather than a raw pointer and test it on each tap, so a tap
    // that arrives after the panel is gone does nothing.
    engine::Ref<CheatsPanelLogic> self(logic);
    std::map<std::string, engine::Entity*> groups;
    std::map<std::string, int> counts;
    for (const auto& group : {kCheatsMainGroup, kCheatsMapGroup, kCheatsLevelGroup})
        groups[group] = &engine::Entity::Create(group, &body);
    logic.MainScreenBtn = groups[kCheatsMainGroup];
    logic.SelectorScreenBtn = groups[kCheatsMapGroup];
    logic.GameScreenBtn = groups[kCheatsLevelGroup];
    for (const auto& cheat : Cheats()) {
        // Two columns of buttons from the top of the panel down, labelled with the handler.
        const int n = counts[cheat.group]++;
        // Integer division puts two buttons on each row: n = 0 goes to (-255, 640), n = 1 to (255,
        // 640) and n = 5 to (255, 420). The map group is the longest; its last button, n = 18,
        // lands at (-255, -350), still within the 1500-high back.
        const engine::Vec2 pos{n % 2 == 0 ? -255.f : 255.f, 640.f - 110.f * static_cast<float>(n / 2)};
        auto handler = cheat.handler;
        auto& button = UiFactory::MakeButton(*groups[cheat.group], cheat.name, "btn_green", cheat.name, {500, 96}, pos,
                                             [self, handler] {
                                                 if (auto* p = self.get()) (p->*handler)();
                                             });
        button.entity().AddComponent<CheatBtnLogic>();
        if (auto* label = button.entity().FindChild("Label")) {
            auto* text = label->GetComponent<engine::Text>();
            if (text) text->fontSize = 22;
            // The two toggles keep a link to their text, because their caption must change with
            // the flag; renaming either row in the table would silently cut that link.
            if (cheat.name == "GameScreenGravityOnOff") logic.GravityBtnTxt = text;
            if (cheat.name == "SelectorScreenGOReuseOnOff") logic.GOReuseBtnTxt = text;
        }
    }
    // A child of the body and not of a group, so it stays visible whichever group Start turns on.
    UiFactory::MakeButton(body, "CloseCheatDialog", "btn_close", "", {100, 100}, {470, 700}, [self] {
        if (auto* p = self.get()) p->CloseCheatDialog();
    });
    return logic;
}

void CheatsPanelLogic::Start() {
    engine::Entity* root = Utils::GetCurrentScreenObj();
    if (!root) return;
    auto show = [&](const std::string& which) {
        if (auto* g = MainScreenBtn.get()) g->SetActive(which == kCheatsMainGroup);
        if (auto* g = SelectorScreenBtn.get()) g->SetActive(which == kCheatsMapGroup);
        if (auto* g = GameScreenBtn.get()) g->SetActive(which == kCheatsLevelGroup);
    };
    if (root->CompareTag(ScreenNames::kMainScreenTag)) show(kCheatsMainGroup);
    else if (root->CompareTag(ScreenNames::kSelectorScreenTag)) {
        show(kCheatsMapGroup);
        UpdateGOReuseOnOff();
    } else if (root->CompareTag(ScreenNames::kGameScreenTag)) {
        show(kCheatsLevelGroup);
        // This does more than set the caption: it also writes the saved gravity choice into the
        // player's speed, so opening the panel in a level applies the flag.
        UpdateGravityState();
    }
}

void CheatsPanelLogic::Hide() {
    if (auto* dialog = entity().GetComponent<CommonDialog>()) dialog->HideDialog(false, kCheatsHideSpeed);
}

void CheatsPanelLogic::CloseCheatDialog() { Hide(); }

void CheatsPanelLogic::OpenLevelEditorClickHandler() {
    auto& hooks = DevToolsHooks::Get();
    if (hooks.openLevelEditor) hooks.openLevelEditor();
    else FadeManager::FadeToScene(ScreenNames::kLevelEditorScene);
}

void CheatsPanelLogic::CompleteStages(const std::vector<std::string>& names) {
    for (const auto& name : names) {
        // An unknown name gives a negative number; it is logged and skipped so that one bad name
        // does not stop the stages after it.
        const int stage = TutorialStageTable::Number(name);
        if (stage < 0) {
            engine::Log::Error("cheats: no tutorial stage " + name);
            continue;
        }
        TutorialManager::UserDataSaveStageAsComplete(stage);
    }
}

// ---- title screen ------------------------------------------------------------------------------

void CheatsPanelLogic::MainScreenStartNewGameClickHandler() {
    FadeManager::FadeToScene(ScreenNames::kMainScene);
    UserDataManager::ReloadUserDataToDefault();
}

void CheatsPanelLogic::MainScreenAdd1000CoinClickHandler() {
    // Both branches add 1000 to the save. Only with a live panel is there something to redraw, and
    // there the coins carry the cheat's own type; elsewhere they are booked as "Buy".
    if (auto* panel = CheatsLiveCoinsPanel()) {
        UserDataManager::ChangeCoinsCountInUserData(1000, kCheatsCoinType, kCheatsCoinItem);
        panel->InstantUpdateCoinsPanel();
    } else {
        UserDataManager::ChangeCoinsCountInUserData(1000, "Buy", kCheatsCoinItem);
    }
}

void CheatsPanelLogic::MainScreenHideCheatUI() { GameSettings::UI = false; }

void CheatsPanelLogic::MainScreenSendSaveFile() {
    auto* bot = TelegramHelper::Current();
    if (!bot) {
        engine::Log::Warning("cheats: no chat-bot client; the save was not sent");
        return;
    }
    // The save is sent as it stands in memory, as indented text, so changes not yet written to
    // disk are included.
    bot->SendFile(engine::PrettyJson(UserDataManager::UserData), "save.txt", "userId");
}

std::string CheatsPanelLogic::RandomLevelFolder() { return engine::Paths::AppDataDir(); }

void CheatsPanelLogic::MainScreenCreateRandomLevel() {
    const auto draw = LevelFileTools::DrawFrom(UserDataManager::random);
    int written = 0;
    for (int level = SelectorCntLogic::kOriginLevelIndex; level <= SelectorCntLogic::kMaxLevelIndex; ++level) {
        if (WorldTables::IsOpenSpaceLevel(level)) continue;
        // ok() adds 1 or 0, so the total counts the levels written and a failed one does not stop
        // the loop. Open-space levels are passed over before this and do not count.
        written +=
            LevelFileTools::WriteRandomLevel(level, DevToolsHooks::LevelFolder(), RandomLevelFolder(), draw).ok();
    }
    engine::Log::Info("cheats: " + std::to_string(written) + " random levels written to " + RandomLevelFolder());
}

// ---- world map ---------------------------------------------------------------------------------

void CheatsPanelLogic::SelectorUnlockAllLevelsClickHandler() {
    auto* map = CheatsMap();
    SelectorCntLogic* cnt = map ? map->_selectorCntLogic.get() : nullptr;
    // Everything starts at the active button. Without a map, or without a built button at that
    // index, the cheat stops here and changes nothing.
    const int b = UserDataManager::GetActiveSelBtnObjIndex();
    SelBtnObj* current = cnt ? cnt->GetSelBtnObjByIndex(b) : nullptr;
    if (!current) return;
    int count = 0;
    // When the active button is not a plain level, the loop is skipped and count stays 0; the
    // tutorial stages are still completed and the map is still reloaded.
    if (current->_levelType == Utils::LevelType::Level) {
        // Every button from here on, by the map's own tables, so pages not built yet count too.
        for (int button = b; button <= WorldTables::kMaxButtonIndex; ++button) {
            const int level = WorldTables::LevelByButton(button);
            if (level < 1) continue; // a chest
            const Utils::LevelType type = cnt->GetLevelTypeByLevelIndex(level);
            if (type != Utils::LevelType::Level && type != Utils::LevelType::OpenSpaceLevel) continue;
            // A button exists only on a page that is built, so the visual effect is optional while
            // the save below is changed either way.
            if (SelBtnObj* slot = cnt->GetSelBtnObjByIndex(button)) slot->StartUnlockEffect({}, false);
            UserDataManager::InitLevelUserData(level);
            UserDataManager::SetLevelState(level, Utils::LevelState::Complete);
            for (int s = 0; s < 3; ++s)
                UserDataManager::SetLevelStarState(level, s, Utils::StarState::CollectOnComplete);
            ++count;
            if (type == Utils::LevelType::OpenSpaceLevel) {
                // An open-space level ends the run. Its key is marked as found, it becomes the
                // current level and its selector is made active, so the save points at it when the
                // map loads again; levels after it stay as they were.
                UserDataManager::SetFoundKey(level, "key1", Utils::StarState::CollectInLevel);
                UserDataManager::GetSelectorsUserData()["currentLevel"] = {{"lvlTag", Utils::ToString(type)},
                                                                           {"isRestart", false},
                                                                           {"passthroughIndex", level},
                                                                           {"selBtnIndex", button}};
                UserDataManager::SetActiveSelector(SelectorCntLogic::StaticGetSelectorByBtnIndex(button));
                break;
            }
        }
    }
    // Suppose the run covers three plain levels, a chest and then an open-space level: count is 4,
    // so 12 stars are added. The factor must equal the number of stars set per level in the loop.
    UserDataManager::AddCollectStar(kCheatsStarsPerLevel * count);
    // A copy, because the shared list is also used by the add-three cheat and must not gain the
    // daily quest and reward stages.
    std::vector<std::string> stages = AlienStages();
    for (const char* s : {"TutorialMoveDailyQuestBtnOnPanel", "TutorialTapToDailyQuestBtn",
                          "TutorialMoveDailyRewardBtnOnPanel", "TutorialTapToDailyRewardBtn"})
        stages.emplace_back(s);
    CompleteStages(stages);
    FadeManager::FadeToScene(ScreenNames::kSelectorScene);
}

namespace {

/// An open buy-energy dialog shows the ways that fit the new amount.
void CheatsRefreshBuyEnergyDialog() {
    if (engine::Entity* obj = engine::Entity::Find(BuyEnergyDialog::kObjectName))
        if (auto* dialog = obj->GetComponent<BuyEnergyDialog>()) dialog->AdsEnergyButtonUpdateState();
}

} // namespace

void CheatsPanelLogic::SelectorScreenRemoveOneEnergy() {
    if (auto* energy = CheatsMapEnergyPanel()) energy->RemoveEnergyCost(1);
    CheatsRefreshBuyEnergyDialog();
}

void CheatsPanelLogic::SelectorScreenRecoveryAllEnergy() {
    const Json& node = UserDataManager::GetEnergyUserData();
    // With energyMaxCount 5 and energyCount 2, three units are handed to the panel. A full or
    // overfull store gives 0 or less and is left alone. The units go through the map's panel, so
    // without one nothing is added.
    const int missing = CheatsSaveInt(node, "energyMaxCount") - CheatsSaveInt(node, "energyCount");
    if (missing > 0)
        if (auto* energy = CheatsMapEnergyPanel()) energy->EnergyRealTimerCallbackHandler(missing);
    CheatsRefreshBuyEnergyDialog();
}

void CheatsPanelLogic::SelectorAdd50StarClickHandler() {
    // The count only: stars a cheat gives were never collected, so the statistics keep their total.
    auto& score = UserDataManager::UserData["score"];
    score["starsCount"] = SaveJson::Int(score["starsCount"]) + 50;
    CheatsRefreshStarPanel();
}

void CheatsPanelLogic::SelectorAddUnlimEnergyClickHandler() {
    UserDataManager::SetActiveUnlimEnergyUserData(true, "energyUnlimStarterPack");
    if (auto* energy = CheatsMapEnergyPanel()) energy->EnergyPanelInitUpdate();
}

void CheatsPanelLogic::SelectorShowReviewDialogClickHandler() {
    if (auto* map = CheatsMap()) {
        if (auto* rate = map->_rateUsDialog.get()) rate->OpenRateUsDialog();
        map->OpenSpecialOfferDialogInQueue(OfferType::NoAdsLastCall);
        map->ShowEnergyNeedDialog(false);
    }
    Hide();
}

// Called by both alien cheats before they change amounts, so neither the purchase dialog nor an
// open level-start dialog keeps showing old numbers. The close link is a replaceable function and
// may be empty.
void CheatsPanelLogic::CloseAlienDialogs() {
    if (AlienItemLogic::links.closeBuyAlienDialog) AlienItemLogic::links.closeBuyAlienDialog();
    if (auto* map = CheatsMap())
        if (auto* start = map->_levelStartDialog.get(); start && start->entity().isActiveInTree())
            start->CloseDialogBtnClickHandler();
}

void CheatsPanelLogic::SelectorClearAllAlienClickHandler() {
    CloseAlienDialogs();
    Json& shop = UserDataManager::GetAlienShopUserData();
    if (!shop.is_array()) return;
    // Only the amount is cleared; an entry's state and the tutorial stages stay as they were.
    for (auto& entry : shop)
        if (entry.is_object()) entry["amount"] = 0;
}

void CheatsPanelLogic::SelectorAdd3AllAlienClickHandler() {
    CloseAlienDialogs();
    Json& shop = UserDataManager::GetAlienShopUserData();
    if (shop.is_array()) {
        for (auto& entry : shop) {
            if (!entry.is_object()) continue;
            int amount = CheatsSaveInt(entry, "amount") + 3;
            // An entry in state 2 moves to state 4 and gets another 3, so an amount of 1 becomes 7
            // there and 4 in other states. A second run finds state 4 and adds just 3.
            if (CheatsSaveInt(entry, "state") == 2) {
                entry["state"] = 4;
                amount += 3;
            }
            entry["amount"] = amount;
        }
    }
    // Runs even when the shop data is no array, so the alien tutorial stages are completed in
    // either case.
    CompleteStages(AlienStages());
}

void CheatsPanelLogic::SelectorScreenCompleteDailyQuestOneTask() {
    if (!UserDataManager::IsCurrentDailyChallengeActive()) return;
    const Json& tasks = UserDataManager::GetDailyQuestActiveChallengeTasks();
    if (!tasks.is_array()) return;
    for (int i = 0; i < static_cast<int>(tasks.size()); ++i) {
        if (UserDataManager::GetDailyQuestTaskState(i) != UserDataManager::QuestUIState::Available) continue;
        const auto [type, value, goal] = UserDataManager::GetDailyQuestTaskData(i);
        (void)value;
        // The full goal is reported and not the part still missing: at value 2 of goal 5 it
        // reports 5. Only the first available task is served; if there is none, the loop ends and
        // the panel stays open.
        DailyQuestManager::ReportGoal(type, goal, UserDataManager::GetCurrentLevelIndex());
        Hide();
        return;
    }
}

void CheatsPanelLogic::SelectorScreenRestartDailyQuest() {
    // Both systems are finished first and the title is reached by one switch: a second switch
    // started while the first runs would be lost or replay the fade.
    bool restarted = false;
    if (UserDataManager::IsCurrentDailyChallengeActive()) {
        // The timer is stopped before the challenge is finished, so it cannot run out later for a
        // challenge that is already over. The finish itself does not depend on the manager being
        // there.
        if (auto* manager = DailyQuestManager::inst)
            if (auto* timer = manager->entity().GetComponent<RealTimeTimer>()) timer->StopTimer();
        UserDataManager::FinishCurrentDailyQuestChallenge();
        restarted = true;
    }
    if (UserDataManager::IsCurrentDailyRewardActive()) {
        if (auto* manager = DailyRewardManager::inst)
            if (auto* timer = manager->entity().GetComponent<RealTimeTimer>()) timer->StopTimer();
        UserDataManager::FinishCurrentDailyReward();
        restarted = true;
    }
    // If neither was active there is nothing to restart, so the panel stays open and no scene
    // switch begins.
    if (!restarted) return;
    Hide();
    FadeManager::FadeToScene(ScreenNames::kMainScene);
}

void CheatsPanelLogic::SelectorShowAdvisorClickHandler() {
    auto* map = CheatsMap();
    if (auto* cnt = map ? map->_selectorCntLogic.get() : nullptr) {
        const int n =
            std::uniform_int_distribution<int>(1, SelectorCntLogic::kMaxLevelIndex - 1)(UserDataManager::random);
        cnt->SelectorCntMoveToActualLevel(n, true);
    }
    Hide();
}

void CheatsPanelLogic::SelectorScreenGOReuseOnOff() {
    CheatsSetUserFlag("isGOReuseActivate", !CheatsUserFlag("isGOReuseActivate"));
    UpdateGOReuseOnOff();
}

void CheatsPanelLogic::UpdateGOReuseOnOff() {
    if (auto* t = GOReuseBtnTxt.get())
        t->text = CheatsUserFlag("isGOReuseActivate") ? "GOReuse is ON" : "GOReuse is OFF";
}

void CheatsPanelLogic::SelectorScreenUpdateLevelTemplateClickHandler() {
    // Into the app-data folder, which the game reads first: the authored file stays.
    LevelFileTools::WriteSectorTemplates(DevToolsHooks::LevelFolder(), engine::Paths::AppDataDir(), false);
}

void CheatsPanelLogic::SelectorScreenChangeLevelStructureByTemplateClickHandler() {
    const std::string folder = DevToolsHooks::LevelFolder();
    // Source and target are the same folder, so the level files are rewritten in place, unlike the
    // template cheat above, which writes to another folder.
    LevelFileTools::PrettyPrintAll(folder, folder);
}

void CheatsPanelLogic::SelectorScreenResaveAllLevelClickHandler() {
    Hide();
    DevToolsRunner::Get().ReSaveAllLevelClickHandler();
}

void CheatsPanelLogic::SelectorScreenMakeScreenshotAllLevelsClickHandler() {
    Hide();
    DevToolsRunner::Get().TakeScreenShotAllLevel();
}

void CheatsPanelLogic::SelectorScreenShowErrorLogClickHandler() { engine::Log::Error("ErrorTest"); }

// ---- level -------------------------------------------------------------------------------------

void CheatsPanelLogic::GameScreenCompleteLevel() {
    GameScreen* screen = GameScreen::Get();
    if (!screen || !screen->_createGameField) return;
    const Json& level = screen->_createGameField->LevelData;
    // Level data may be an array of rows or a single object; the coin total is read from the first
    // row or from the object itself, and is 0 if missing.
    const Json& levelRow = level.is_array() && !level.empty() ? level[0] : level;
    const int coins = CheatsSaveInt(levelRow, "coins_in_level");
    const int levelIndex = UserDataManager::GetCurrentLevelIndex();
    const Utils::LevelType type = Utils::GetCurrentLevelType();
    Json& game = UserDataManager::GetGameUserData();
    if (!game.is_object()) return;
    game["currentObjectName"] = "";
    // The totals are stored as text, so 12 coins become "12" in both fields, as if the player had
    // picked up every coin. They are written before the star panel is refreshed so that it can
    // count them.
    game["collectCoinsInLevel"] = std::to_string(coins);
    game["collectAddedCoinsInLevel"] = std::to_string(coins);
    if (auto* stars = StarPanelLogic::Find()) stars->UpdateStarPanel();
    if (type == Utils::LevelType::OpenSpaceLevel && !UserDataManager::IsKeyFound(levelIndex, "key1")) {
        // The key is added only for an open-space level where it was not found earlier, which
        // avoids giving it twice; a value that is no array is replaced before the push.
        if (!game["collectKeysInLevel"].is_array()) game["collectKeysInLevel"] = Json::array();
        game["collectKeysInLevel"].push_back("key1");
    }
    // Must be asked before the next line: once the level is marked complete, a first completion
    // could no longer be told from a repeat.
    const bool first = UserDataManager::IsFirstCompleteCurrentLevel();
    UserDataManager::SetLevelState(levelIndex, Utils::LevelState::Complete);
    screen->StartGameCompleteEffectOnField(ResultNames::kHomePlanet, nullptr,
                                           engine::Entity::Find(LevelTags::kPlayerName), first);
    Hide();
}

void CheatsPanelLogic::GameScreenMoveBackFieldClickHandler() {
    if (GameScreen* screen = GameScreen::Get())
        if (auto* move = screen->MoveFieldCntObj ? screen->MoveFieldCntObj->GetComponent<MoveGameField>() : nullptr)
            move->StartMoveBackField(0);
    Hide();
}

void CheatsPanelLogic::GameScreenGravityOnOff() {
    // The key is part of the save data, so its spelling has to stay; under any other spelling,
    // saves that already hold the flag would read as off.
    CheatsSetUserFlag("isGravetyActivate", !CheatsUserFlag("isGravetyActivate"));
    UpdateGravityState();
}

void CheatsPanelLogic::UpdateGravityState() {
    engine::Entity* playerObj = engine::Entity::Find(LevelTags::kPlayerName);
    auto* player = playerObj ? playerObj->GetComponent<PlayerGameLogic>() : nullptr;
    // Without a player neither caption nor speed changes; the button keeps its earlier text,
    // though the flag itself is already set.
    if (!player) return;
    const bool on = CheatsUserFlag("isGravetyActivate");
    if (auto* t = GravityBtnTxt.get()) t->text = on ? "Gravity is On" : "Gravity is Off";
    player->multiplySpeed = on ? kCheatsGravitySpeedOn : kCheatsGravitySpeedOff;
}
