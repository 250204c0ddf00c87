#include "services/AdNetworkManager.hpp"

#include "core/startup/ManagerRule.hpp"

#include "engine/Log.hpp"

const char* AdNetworkManager::PlacementIdName(PlacementId id) {
    switch (id) {
        case PlacementId::LevelComplete: return "LevelComplete";
        case PlacementId::Respawn: return "Respawn";
        case PlacementId::AddItem: return "AddItem";
    }
    return "LevelComplete";
}

const char* AdNetworkManager::PlacementTypeName(PlacementType type) {
    static const char* names[] = {
        "none",    "oneEnergy", "redAlienCharge", "turquoiseAlienCharge",     "greenAlienCharge", "whiteAlienCharge",
        "coinsX2", "respawn",   "bankFreeCoins",  "gameCompleteInterstitial", "dailyReward"};
    int i = static_cast<int>(type);
    return i >= 0 && i <= 10 ? names[i] : "none";
}

void AdNetworkManager::OnCreate() { RegisterManagerInstance(this, inst); }
void AdNetworkManager::OnDestroy() { UnregisterManagerInstance(this, inst); }

void AdNetworkManager::CheckCreateAndLoadAdsPlacement(PlacementId id) {
    engine::Log::Debug(std::string("ads: prepare ") + PlacementIdName(id));
}

void AdNetworkManager::ShowInterstitialAdsPlacement(PlacementId id, PlacementType type) {
    ++interstitialRequests_;
    engine::Log::Info(std::string("ads: interstitial requested ") + PlacementIdName(id) + " " +
                      PlacementTypeName(type));
}
