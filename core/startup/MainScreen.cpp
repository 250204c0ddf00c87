/*
 * Runs the title scene: Start fills the version label, starts the music and decides which dialogs
 * to open, and the button handlers do the rest. State lives in the UserDataManager::UserData
 * document and is changed either directly or through the manager instance, which may be null and
 * is tested before use. The play button has two paths, the map for a returning player and level 1
 * for a first start; both prepare the save data before they ask FadeManager for the next scene.
 */
#include "core/startup/MainScreen.hpp"

#include "core/audio/AudioManager.hpp"
#include "core/audio/SoundIds.hpp"
#include "core/startup/FadeManager.hpp"
#include "core/dialogs/InfoDialog.hpp"
#include "core/dialogs/PolicyAcceptDialog.hpp"
#include "core/startup/ScreenNames.hpp"
#include "core/save/UserDataManager.hpp"
#include "core/data/Utils.hpp"
#include "core/startup/CoreHooks.hpp"

#include "engine/ui/Text.hpp"

namespace {} // namespace

void MainScreen::OnCreate() {
    if (MainMenuPanel) MainMenuPanel->SetActive(true);
    // Hidden until Start finds that the privacy policy has not been accepted.
    if (policyAcceptDialogObj) policyAcceptDialogObj->SetActive(false);
}

void MainScreen::Start() {
    UpdateGameVersion();
    AudioManager::PlayMusic(SoundIds::kSelectorMusic);
    auto* udm = UserDataManager::instance;
    if (udm) udm->SetNewSkinIndex(0);
    if (udm && !udm->IsPrivacyPolicyAccepted() && policyAcceptDialogObj) {
        if (auto* p = policyAcceptDialogObj->GetComponent<PolicyAcceptDialog>()) p->OpenPolicyAcceptDialog();
    }
    if (udm) udm->SetCurrentScreenName(ScreenNames::kMainScene);
    AudioManager::PreloadSoundFile("common");
    CheckNeedShowToUpdateDialog();
}

void MainScreen::MainScreenOpenGameExitDialog() {
    if (!InfoDialogObj) return;
    if (auto* d = InfoDialogObj->GetComponent<InfoDialog>()) d->OpenInfoDialog("ExitGameDialog", -1);
}

void MainScreen::UpdateGameVersion() {
    if (!gameVersionObj) return;
    auto* t = gameVersionObj->GetComponent<engine::Text>();
    const auto& gv = UserDataManager::UserData["gameVersion"];
    // A missing or non-string version gives an empty string, so the label reads just "v."; "1.4.2"
    // would read "v.1.4.2".
    std::string ver = gv.is_object() && gv.contains("curVersion") && gv["curVersion"].is_string()
                          ? gv["curVersion"].get<std::string>()
                          : std::string();
    if (t) t->text = "v." + ver;
}

// Both thresholds start at "1.0.0" and keep that value when the remote hook is unset or has no
// entry. The forced threshold is tested first, so a program below both opens only the forced
// dialog. The extra inequality keeps a version equal to the threshold from opening a dialog,
// whatever IsVersionLow answers for equal versions.
void MainScreen::CheckNeedShowToUpdateDialog() {
    const std::string program = UserDataManager::gameData.gameVersion;
    std::string need = "1.0.0", forced = "1.0.0";
    if (const auto& remote = CoreHooks::Get().remoteStringValue) {
        if (auto v = remote("need_update")) need = *v;
        if (auto v = remote("forse_update")) forced = *v;
    }
    InfoDialog* dlg = InfoDialogObj ? InfoDialogObj->GetComponent<InfoDialog>() : nullptr;
    if (!dlg) return;
    constexpr const char* kProgram = "the program version";
    if (UserDataManager::IsVersionLow(program, forced, kProgram, "remote config \"forse_update\"") &&
        program != forced) {
        dlg->OpenInfoDialog("ForcedUpdateDialog", -1);
    } else if (UserDataManager::IsVersionLow(program, need, kProgram, "remote config \"need_update\"") &&
               program != need) {
        dlg->OpenInfoDialog("NeedUpdateDialog", -1);
    }
}

void MainScreen::StartGameBtnClick() {
    auto* udm = UserDataManager::instance;
    auto& data = UserDataManager::UserData;
    data["game"] = nullptr;
    // Only a stored boolean true counts as a first start; a missing or differently typed value
    // takes the returning player's path to the map.
    const bool firstStart =
        data["tutorialData"]["isFirstStart"].is_boolean() && data["tutorialData"]["isFirstStart"].get<bool>();
    if (!firstStart) {
        if (udm) udm->ClearLastActiveLevelData();
        FadeManager::FadeToScene(ScreenNames::kSelectorScene);
        return;
    }
    data["selectorsData"]["currentLevel"] = {
        {"lvlTag", "Level"}, {"isRestart", false}, {"passthroughIndex", 1}, {"selBtnIndex", 1}};
    // Level 1 is played before the map has ever opened it; as "Open" its first win counts as the
    // first completion, as it does for every later level.
    if (UserDataManager::GetLevelState(1) == Utils::LevelState::Lock)
        UserDataManager::SetLevelState(1, Utils::LevelState::Open);
    const bool granted =
        data["tutorialData"]["initResource"].is_boolean() && data["tutorialData"]["initResource"].get<bool>();
    if (!granted && udm) {
        // Set before the grants so that they happen once per save: pressing play again while
        // isFirstStart is still true skips this block but still goes to level 1. Without a manager
        // instance the flag stays unset, and a later press can still grant.
        data["tutorialData"]["initResource"] = true;
        const auto& hooks = CoreHooks::Get();
        if (hooks.firstPlayBtnClickEvent) hooks.firstPlayBtnClickEvent();
        if (hooks.itemAcquiredEvent) hooks.itemAcquiredEvent("Energy", 5, "Init", "EnergyFullTank", 0);
        udm->ChangeEnergyAmount(-1);
        udm->ChangeCoinsCountInUserData(1000, "Init", "initCoinPack");
        // One number feeds both the save and the reported event, so the two agree: 5 with the full
        // life panel active, otherwise 3.
        const int lives = Utils::IsFullLifePanelActivate() ? 5 : 3;
        udm->InitLifeCount(lives);
        if (hooks.itemAcquiredEvent) hooks.itemAcquiredEvent("Life", static_cast<float>(lives), "Init", "LifeItem", 0);
        if (hooks.levelStartEvent) {
            auto names = Utils::GetLevelNameForStatistics();
            hooks.levelStartEvent(names.selName, names.levelName, names.levelIndex, "yellowAlien");
        }
        udm->UpdateActiveSelBtnObjIndex(1);
    }
    // From here on the steps run on every first-start press, whether or not the starting resources
    // were granted just now.
    if (AudioManager::instance) AudioManager::instance->StartMusicFadeOut();
    if (CoreHooks::Get().startDynamicTutorial) CoreHooks::Get().startDynamicTutorial(1);
    FadeManager::FadeToScene(ScreenNames::kGameScene);
}

void MainScreen::ClickGameVersionButton() {
    // The count is read before it is raised, so the fifth click sees 4. Later clicks see 5 and up
    // and never match again.
    const bool fifth = count == 4;
    ++count;
    if (fifth && !sendSave) {
        sendSave = true;
        if (UserDataManager::instance) UserDataManager::instance->SendSaveToTelegram("version");
    }
}
