// A remote-values file of any shape: the manager fetches and activates it, and every getter
// answers a value; never a crash, a hang or a throw.
#include "fuzz/FuzzQuiet.hpp"

#include "engine/Entity.hpp"
#include "engine/platform/Clients.hpp"
#include "engine/platform/LocalRemoteConfigClient.hpp"
#include "engine/platform/MainThread.hpp"
#include "services/RemoteConfigManager.hpp"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    FuzzInitialize(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzQuietOnce();
    // Clients and the main-thread queue are global and outlive a single input, so both are cleared
    // before the run and again after it.
    engine::Clients::Reset();
    engine::MainThread::Reset();
    engine::MainThread::Install();
    // The file is written before the manager exists, so whatever the manager reads at its start or
    // on the fetch is this input.
    engine::Files::WriteAtomic(engine::Paths::AppDataFile(engine::LocalRemoteConfigClient::kFileName),
                               FuzzText(data, size));
    FuzzFreshWorld();
    auto& m = engine::Entity::Create("RemoteConfigManager").AddComponent<RemoteConfigManager>();
    FuzzFrames(2);
    m.FetchDataAsync();
    FuzzFrames(5);
    m.UpdateDynamicData();
    (void)m.GetInterstitialInitLevel();
    (void)m.GetInterstitialPeriodLevel();
    (void)m.GetRateUsInitLevel();
    (void)m.GetRateUsPeriodLevel();
    (void)m.GetStartLifeExperimentTime();
    for (const auto& [key, value] : m.defaults()) (void)m.GetStringValue(key);
    (void)m.GetStringValue(RemoteConfigManager::kNeedUpdateKey);
    // The world is renewed first, so the manager is not left running on clients that have already
    // been reset.
    FuzzFreshWorld();
    engine::MainThread::Reset();
    engine::Clients::Reset();
    return 0;
}
