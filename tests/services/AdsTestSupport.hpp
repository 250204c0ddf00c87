#pragma once

#include "services/AdNetworkManager.hpp"
#include "services/StatisticsManager.hpp"

#include "core/save/UserDataManager.hpp"
#include "core/texts/LocalizationManager.hpp"

#include "engine/Entity.hpp"
#include "engine/platform/Clients.hpp"
#include "engine/platform/LocalAdsClient.hpp"
#include "engine/platform/MainThread.hpp"

#include <memory>
#include <string>
#include <vector>

namespace adstest {

/// What every ads test starts from: a new player's save with no timers running, the event
/// gateway recording what it is told, and the texts loaded for the toasts.
inline void StartFromANewPlayer() {
    UserDataManager::UserData = UserDataManager::BuiltInDefaultDocument();
    UserDataManager::UserData["realTimer"] = engine::Json::array();
    StatisticsManager::recorded.clear();
    engine::Entity::Create("StatisticsManager").AddComponent<StatisticsManager>();
    LocalizationManager::LoadLocKitResource();
}

/// A stand-in ads client under the test's control and the ads manager that drives it. Install
/// it after the fixture has set up the engine; Remove before the engine is torn down.
class AdsEnv {
public:
    using Options = engine::LocalAdsClient::Options;
    using Script = engine::LocalAdsClient::PlacementScript;
    using Outcome = engine::LocalAdsClient::Outcome;

    /// Quick loads and shows that wait for the close button, as the game has them.
    static Options Quick() {
        Options o;
        o.loadSeconds = 0.1f;
        o.showSeconds = 0.5f;
        o.waitForClose = true;
        return o;
    }

    void Install(Options options = Quick(), bool withManager = true) {
        engine::MainThread::Reset();
        engine::MainThread::Install();
        auto c = std::make_unique<engine::LocalAdsClient>(std::move(options));
        client = c.get();
        client->overlayPresenter = [this](const engine::LocalAdsClient::OverlayState& s) { overlay.push_back(s); };
        engine::Clients::SetAds(std::move(c));
        if (withManager) manager = &engine::Entity::Create("AdNetworkManager").AddComponent<AdNetworkManager>();
        stateEvents = 0;
        if (manager) manager->OnAdsStateChanged.Add([this] { ++stateEvents; });
    }
    void Remove() {
        engine::MainThread::Reset();
        engine::Clients::SetAds(nullptr);
        client = nullptr;
        manager = nullptr;
    }

    engine::LocalAdsClient* client = nullptr;
    AdNetworkManager* manager = nullptr;
    std::vector<engine::LocalAdsClient::OverlayState> overlay;
    int stateEvents = 0;
};

} // namespace adstest
