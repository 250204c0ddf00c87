// An ads script of any shape: the stand-in network takes it, the ads manager loads its
// placements and shows a rewarded ad and the interstitial; never a crash, a hang or a throw.
#include "fuzz/FuzzQuiet.hpp"

#include "engine/Entity.hpp"
#include "engine/platform/Clients.hpp"
#include "engine/platform/LocalAdsClient.hpp"
#include "engine/platform/MainThread.hpp"
#include "services/AdNetworkManager.hpp"

#include <algorithm>
#include <memory>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    FuzzInitialize(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzQuietOnce();
    engine::Clients::Reset();
    engine::MainThread::Reset();
    engine::MainThread::Install();
    auto options = engine::LocalAdsClient::ParseScript(FuzzText(data, size), "ads.json", {});
    // Long scripted delays would only make the run wait; the shapes are what is under test.
    options.loadSeconds = std::min(options.loadSeconds, 0.05f);
    options.showSeconds = std::min(options.showSeconds, 0.05f);
    for (auto& [unit, script] : options.placements) {
        script.loadSeconds = std::min(script.loadSeconds, 0.05f);
        script.showSeconds = std::min(script.showSeconds, 0.05f);
    }
    engine::Clients::SetAds(std::make_unique<engine::LocalAdsClient>(options));
    FuzzFreshWorld();
    auto& m = engine::Entity::Create("AdNetworkManager").AddComponent<AdNetworkManager>();
    FuzzFrames(5);
    int answers = 0;
    m.ShowRewardedAd([&answers](AdNetworkManager::ShowResult) { ++answers; }, AdNetworkManager::PlacementId::AddItem,
                     AdNetworkManager::PlacementType::coinsX2);
    m.ShowInterstitialAd(AdNetworkManager::PlacementId::LevelComplete,
                         AdNetworkManager::PlacementType::gameCompleteInterstitial);
    FuzzFrames(20);
    if (answers > 1) __builtin_trap(); // a caller is answered once
    FuzzFreshWorld();
    engine::MainThread::Reset();
    engine::Clients::Reset();
    return 0;
}
