#pragma once

#include "engine/Component.hpp"

#include <string>

/// The only door to the ads SDK; it logs what is asked of it.
class AdNetworkManager : public engine::Component {
public:
    enum class PlacementId { LevelComplete = 0, Respawn = 1, AddItem = 2 };
    enum class PlacementType {
        none = 0,
        oneEnergy,
        redAlienCharge,
        turquoiseAlienCharge,
        greenAlienCharge,
        whiteAlienCharge,
        coinsX2,
        respawn,
        bankFreeCoins,
        gameCompleteInterstitial,
        dailyReward
    };
    enum class ShowResult { Finished = 0, Closed = 1, Failed = 2, FailedLoad = 3 };

    static inline AdNetworkManager* inst = nullptr;
    static const char* PlacementIdName(PlacementId id);
    static const char* PlacementTypeName(PlacementType type);

    void OnCreate() override;
    void OnDestroy() override;

    void CheckCreateAndLoadAdsPlacement(PlacementId id);
    void ShowInterstitialAdsPlacement(PlacementId id, PlacementType type);
    int interstitialRequests() const { return interstitialRequests_; }

private:
    int interstitialRequests_ = 0;
};
