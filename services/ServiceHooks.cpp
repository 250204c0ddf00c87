/*
 * Connects the core's hooks to the service managers, so core code can report events, read remote
 * values and show ads without including the services. Install fills the hook table and gives the
 * balance table its remote integer source; InstallSaveReports separately routes save reports to
 * the chat bot. The callbacks capture nothing and look up their manager when they run, so the
 * order of installation and manager creation does not matter, but a call made while a manager is
 * absent has no effect or yields no value.
 */
#include "services/ServiceHooks.hpp"

#include "services/AdNetworkManager.hpp"
#include "services/RemoteConfigManager.hpp"
#include "services/StatisticsManager.hpp"
#include "services/TelegramHelper.hpp"

#include "core/data/BalanceManager.hpp"
#include "core/save/UserDataManager.hpp"
#include "core/startup/CoreHooks.hpp"

#include "engine/Log.hpp"

namespace ServiceHooks {

// Each hook is assigned, not added to a list, so a second call replaces the callbacks instead of
// sending events twice.
void Install() {
    auto& hooks = CoreHooks::Get();
    // The instance is tested inside the callback because it may be null at the time of the call;
    // the event is then dropped, not kept for later. The other statistics hooks follow the same
    // rule.
    hooks.itemAcquiredEvent = [](const std::string& currency, float amount, const std::string& itemType,
                                 const std::string& itemId, int cost) {
        if (auto* s = StatisticsManager::instance) s->ItemAcquiredEvent(currency, amount, itemType, itemId, cost);
    };
    hooks.itemSpentEvent = [](const std::string& currency, float amount, const std::string& itemType,
                              const std::string& itemId) {
        if (auto* s = StatisticsManager::instance) s->ItemSpentEvent(currency, amount, itemType, itemId);
    };
    hooks.addCharacterFreeCoins = [] {
        if (auto* s = StatisticsManager::instance) s->AddCharacterFreeCoins();
    };
    hooks.levelStartEvent = [](const std::string& selName, const std::string& levelName, int levelIndex,
                               const std::string& alienSpent) {
        if (auto* s = StatisticsManager::instance) s->LevelStartEvent(selName, levelName, levelIndex, alienSpent);
    };
    hooks.firstInteractionEvent = [](const std::string& stageInd) {
        if (auto* s = StatisticsManager::instance) s->FirstInteractionEvent(stageInd);
    };
    hooks.firstPlayBtnClickEvent = [] {
        if (auto* s = StatisticsManager::instance) s->FirstPlayBtnClickEvent();
    };
    hooks.setCurrentScreen = [](const std::string& screenName, const std::string& screenClass) {
        if (auto* s = StatisticsManager::instance) s->AppAnalytics_SetCurrentScreen(screenName, screenClass);
    };
    hooks.openRateUsDialogEvent = [] {
        if (auto* s = StatisticsManager::instance) s->ProgressAnalytics_SendOpenRateUsDialogEvent();
    };
    hooks.likeClickRateUsDialogEvent = [] {
        if (auto* s = StatisticsManager::instance) s->ProgressAnalytics_SendLikeClickRateUsDialogEvent();
    };
    hooks.dislikeClickRateUsDialogEvent = [] {
        if (auto* s = StatisticsManager::instance) s->ProgressAnalytics_SendDislikeClickRateUsDialogEvent();
    };
    hooks.closeClickRateUsDialogEvent = [] {
        if (auto* s = StatisticsManager::instance) s->ProgressAnalytics_SendCloseClickRateUsDialogEvent();
    };
    // No value means that there is no manager to ask; with a manager, a key unknown to both the
    // client and the defaults gives an empty string instead.
    hooks.remoteStringValue = [](const std::string& key) -> std::optional<std::string> {
        if (auto* r = RemoteConfigManager::instance) return r->GetStringValue(key);
        return std::nullopt;
    };
    // The balance table's pacing values ("rateUsInitLevel", the interstitial levels) are remote.
    BalanceManager::SetRemoteIntSource([](const std::string& key) -> std::optional<int> {
        // GetDynamicInt answers just the four pacing keys: "rateUsInitLevel" gives 9 while its
        // default stands, whereas the lives experiment's key gives no value although it is in the
        // same JSON object.
        if (auto* r = RemoteConfigManager::instance) return r->GetDynamicInt(key);
        return std::nullopt;
    });
    hooks.showLevelCompleteInterstitial = [] {
        if (auto* ads = AdNetworkManager::inst)
            ads->ShowInterstitialAdsPlacement(AdNetworkManager::PlacementId::LevelComplete,
                                              AdNetworkManager::PlacementType::gameCompleteInterstitial);
    };
    // A static call, so unlike the ad hooks around it this one needs no instance and runs even
    // before the ad manager exists.
    hooks.privacyPolicyAccepted = [] { AdNetworkManager::UpdateConsent(); };
    hooks.loadGameScreenAds = [] {
        // LevelComplete is among the placements prepared here, and it is the one that
        // showLevelCompleteInterstitial later shows.
        if (auto* ads = AdNetworkManager::inst) {
            ads->CheckCreateAndLoadAdsPlacement(AdNetworkManager::PlacementId::Respawn);
            ads->CheckCreateAndLoadAdsPlacement(AdNetworkManager::PlacementId::AddItem);
            ads->CheckCreateAndLoadAdsPlacement(AdNetworkManager::PlacementId::LevelComplete);
        }
    };
}

void InstallSaveReports() {
    // The save reports (title screen, contact us) go to the chat bot as a document.
    UserDataManager::SetSaveReportHook(
        [](const std::string& caption, const std::string& fileName, const std::string& fileBytes) {
            // SendFile takes the bytes first and the caption last, the reverse of the hook's
            // parameters; all three are strings, so a mix-up would still compile.
            if (auto* bot = TelegramHelper::Current()) bot->SendFile(fileBytes, fileName, caption);
            else engine::Log::Info("chat bot: no client; the save report was not sent");
        });
}

} // namespace ServiceHooks
