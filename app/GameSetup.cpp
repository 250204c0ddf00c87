#include "app/GameSetup.hpp"
#if ORBITRUN_DEVTOOLS
#include "app/DevToolsWiring.hpp"
#endif

#include "core/audio/AudioManager.hpp"
#include "core/data/BalanceManager.hpp"
#include "core/startup/CoreScenes.hpp"
#include "core/dialogs/DialogManager.hpp"
#include "core/startup/FadeManager.hpp"
#include "core/texts/LocalizationManager.hpp"
#include "core/startup/MainFunction.hpp"
#include "core/startup/MainScreen.hpp"
#include "core/data/ResourceManager.hpp"
#include "core/startup/ScreenNames.hpp"
#include "core/save/UserDataManager.hpp"
#include "core/hud/UserSkinManager.hpp"
#include "core/data/Utils.hpp"
#include "leveleditor/LevelEditorScene.hpp"
#include "level/aliens/AlienItemLogic.hpp"
#include "level/screen/GameScene.hpp"
#include "level/screen/GameScreen.hpp"
#include "level/screen/LevelHooks.hpp"
#include "worldmap/shop/ShopDialogsSetup.hpp"
#include "services/AdNetworkManager.hpp"
#include "services/CrashLogReporter.hpp"
#include "services/NotificationManager.hpp"
#include "services/ProgressAnalyticsManager.hpp"
#include "services/RemoteConfigManager.hpp"
#include "services/StatisticsManager.hpp"
#include "services/TelegramHelper.hpp"
#include "services/ServiceHooks.hpp"
#include "tutorial/ActiveTutorialDialog.hpp"
#include "tutorial/TutorialManager.hpp"
#include "worldmap/daily/DailyQuestManager.hpp"
#include "worldmap/daily/DailyRewardManager.hpp"
#include "worldmap/diary/DiaryDialog.hpp"
#include "worldmap/map/SelectorsScreen.hpp"
#include "worldmap/map/WorldMapScene.hpp"

#include "core/data/GameSettings.hpp"
#include "core/startup/CoreHooks.hpp"
#include "level/format/LevelFileValidator.hpp"

#include "engine/Entity.hpp"
#include "engine/Files.hpp"
#include "engine/platform/Clients.hpp"
#include "engine/platform/LocalAdsClient.hpp"
#include "engine/platform/LocalProgressAnalyticsClient.hpp"
#include "engine/platform/Network.hpp"
#include "engine/ui/AdOverlay.hpp"
#include "engine/ui/NativeAlert.hpp"
#include "engine/SceneManager.hpp"
#include "engine/Templates.hpp"

namespace GameSetup {
namespace {

// A manager template: an object named after the manager carrying it; its instance slot says
// whether one already lives.
template <class T>
void RegisterManager(const std::string& name, T*& slot) {
    engine::Templates::Register(name, [name](engine::Entity* parent) -> engine::Entity& {
        auto& o = engine::Entity::Create(name, parent);
        o.AddComponent<T>();
        return o;
    });
    MainFunction::RegisterInstanceCheck(name, [&slot] { return slot != nullptr; });
}

// The stand-in ads network of this build: scripted by an optional "ads.json" in the app-data
// folder, drawn as our own overlay, and closed by the player with its close button. A client
// set from outside (a test's) is kept.
void InstallLocalAds() {
    if (!dynamic_cast<engine::LocalAdsClient*>(&engine::Clients::Ads())) return;
    engine::LocalAdsClient::Options defaults;
    defaults.waitForClose = true;
    auto client = std::make_unique<engine::LocalAdsClient>(
        engine::LocalAdsClient::ReadScriptFile(engine::Paths::AppDataFile("ads.json"), defaults));
    client->overlayPresenter = [](const engine::LocalAdsClient::OverlayState& state) {
        engine::AdOverlay::Present(state, [] {
            if (auto* ads = dynamic_cast<engine::LocalAdsClient*>(&engine::Clients::Ads())) ads->Close();
        });
    };
    engine::Clients::SetAds(std::move(client));
}

MainScreen* CurrentMainScreen() { return Utils::GetScreenController<MainScreen>(ScreenNames::kMainScreenTag); }

} // namespace

void RegisterAll() {
    // Level files are checked before any field is built from them.
    LevelFileValidator::Install();
    const auto& settings = GameSettings::Get();
    if (!settings.networkProbeHost.empty())
        engine::Network::SetProbe(settings.networkProbeHost, settings.networkProbePort);
    // The alerts are drawn by the engine; their buttons sound like the game's own.
    engine::NativeAlert::onButtonPressed = [] {
        if (AudioManager::instance) AudioManager::instance->BtnClickHandler();
    };
    InstallLocalAds();
    // The analytics stand-in's export lines name the version the player first installed and
    // carry the game's clock (moved by the driver's --clock-offset).
    engine::LocalProgressAnalyticsClient::SetExportUserSource([] {
        const std::int64_t installTs = UserDataManager::GetInstallTs();
        return engine::LocalProgressAnalyticsClient::ExportUser{
            UserDataManager::GetFirstInstalledVersion(),
            installTs == 0 ? 0 : installTs + Utils::referenceTimeSpan / Utils::TicksPerSecond,
            UserDataManager::instance != nullptr};
    });
    engine::LocalProgressAnalyticsClient::SetExportClock([] { return Utils::LocalNowTicks() / Utils::TicksPerSecond; });
    // Core, the level and the map reach the layers above them through the core hooks.
    ServiceHooks::Install();
    ServiceHooks::InstallSaveReports();
    auto& hooks = CoreHooks::Get();
    hooks.startTutorialStage = [](int stage, bool isInitStart) {
        return TutorialManager::instance && TutorialManager::StartTutorialStage(stage, isInitStart);
    };
    // Level 1's first stage brings the player in itself.
    LevelHooks::Get().tutorialBringsPlayerIn = [](CreateGameField&) {
        return TutorialManager::instance != nullptr && UserDataManager::GetCurrentLevelIndex() == 1;
    };
    hooks.startDynamicTutorial = &TutorialManager::StartDynamicTutorial;
    LevelHooks::Get().openHintDialog = [](std::function<void()> onClose, int dialogType) {
        if (ActiveTutorialDialog* hint = ActiveTutorialDialog::ForLevelScreen())
            hint->OpenActiveTutorialDialog(std::move(onClose), dialogType);
        else if (onClose) onClose();
    };
    hooks.dailyRewardMaxCountSource = [] {
        return DailyRewardManager::inst ? DailyRewardManager::inst->maxRewardCount : 5;
    };
    // An alien tile's notices open on whichever screen carries its level-start dialog.
    AlienItemLogic::links.openUnlockInfo = [](const std::string& screenTag, int level) {
        if (screenTag == ScreenNames::kGameScreenTag) {
            if (GameScreen* s = GameScreen::Get()) s->GameScreenOpenAlienItemUnlockInfoDialog(level);
        } else if (engine::Entity* root = Utils::GetCurrentScreenObj()) {
            if (auto* s = root->GetComponent<SelectorsScreen>()) s->SelectorScreenOpenAlienItemUnlockInfoDialog(level);
        }
    };
    AlienItemLogic::links.openUnlockToUpdateInfo = [](const std::string& screenTag) {
        if (screenTag == ScreenNames::kGameScreenTag) {
            if (GameScreen* s = GameScreen::Get()) s->GameScreenOpenAlienItemUnlockToUpdateInfoDialog();
        } else if (engine::Entity* root = Utils::GetCurrentScreenObj()) {
            if (auto* s = root->GetComponent<SelectorsScreen>())
                s->SelectorScreenOpenAlienItemUnlockToUpdateInfoDialog();
        }
    };

    RegisterManager("ResourceManager", ResourceManager::instance);
    // The resource manager's object also carries the chat-bot client and the crash reporter.
    engine::Templates::Register("ResourceManager", [](engine::Entity* parent) -> engine::Entity& {
        auto& o = engine::Entity::Create("ResourceManager", parent);
        auto& resources = o.AddComponent<ResourceManager>();
        resources.TelegramHelper = &o.AddComponent<TelegramHelper>();
        resources.CrashLogReporter = &o.AddComponent<CrashLogReporter>();
        return o;
    });
    // The channel-A analytics session, made just before the gateway that sends through it.
    RegisterManager("ProgressAnalyticsManager", ProgressAnalyticsManager::instance);
    RegisterManager("StatisticsManager", StatisticsManager::instance);
    RegisterManager("BalanceManager", BalanceManager::instance);
    RegisterManager("RemoteConfigManager", RemoteConfigManager::instance);
    RegisterManager("UserDataManager", UserDataManager::instance);
    RegisterManager("UserSkinManager", UserSkinManager::instance);
    RegisterManager("LocalizationManager", LocalizationManager::instance);
    RegisterManager("AudioManager", AudioManager::instance);
    RegisterManager("TutorialManager", TutorialManager::instance);
    RegisterManager("AdNetworkManager", AdNetworkManager::inst);
    RegisterManager("NotificationManager", NotificationManager::instance);
    CoreScenes::RegisterTemplates();
    MainFunction::RegisterInstanceCheck("FadeManager", [] { return FadeManager::instance != nullptr; });
    RegisterManager("DailyQuestManager", DailyQuestManager::inst);
    RegisterManager("DailyRewardManager", DailyRewardManager::inst);
    DailyQuestManager::InstallLevelHook();
    RegisterManager("DialogManager", DialogManager::inst);

    engine::SceneManager::Register(FadeManager::sceneName.at(ScreenNames::kMainScene), ScreenNames::kMainScene,
                                   CoreScenes::BuildMainScene);
    engine::SceneManager::Register(FadeManager::sceneName.at(ScreenNames::kSelectorScene), ScreenNames::kSelectorScene,
                                   WorldMapScene::Build);
    engine::SceneManager::Register(FadeManager::sceneName.at(ScreenNames::kGameScene), ScreenNames::kGameScene, [] {
        GameScene::Build();
        ShopDialogsSetup::BuildForLevel();
    });
    engine::SceneManager::Register(FadeManager::sceneName.at(ScreenNames::kLevelEditorScene),
                                   ScreenNames::kLevelEditorScene, LevelEditorScene::Build);

    FadeManager::RegisterScreenHooks(
        ScreenNames::kMainScreenTag,
        [] {
            if (auto* s = CurrentMainScreen()) s->FadeOut();
        },
        [] {
            if (auto* s = CurrentMainScreen()) s->FadeIn();
        });
    MainFunction::RegisterBackKeyHandler(ScreenNames::kMainScreenTag, [] {
        if (auto* s = CurrentMainScreen()) s->MainScreenOpenGameExitDialog();
    });
    WorldMapScene::RegisterHooks();
    // The level screen's diary is made from the map's diary template and opens the same way.
    LevelHooks::Get().openDiaryDialog = [](engine::Entity* diary) {
        if (auto* d = diary ? diary->GetComponent<DiaryDialog>() : nullptr) d->OpenDiaryDialog();
    };
    GameScene::RegisterHooks();
    LevelEditorScene::RegisterHooks();
#if ORBITRUN_DEVTOOLS
    DevToolsWiring::Install();
#endif
}

} // namespace GameSetup
