#include "services/RemoteConfigManager.hpp"

#include "core/ManagerRule.hpp"

void RemoteConfigManager::Awake() {
    if (!RegisterManagerInstance(this, instance)) return;
    InitializeManager();
}

void RemoteConfigManager::OnDestroy() { UnregisterManagerInstance(this, instance); }

void RemoteConfigManager::InitializeManager() {
    dynamicData = engine::Json::object();
    dynamicData["interstitialInitLevel"] = 7;
    dynamicData["interstitialPeriodLevel"] = 5;
    dynamicData["rateUsInitLevel"] = 9;
    dynamicData["rateUsPeriodLevel"] = 10;
    dynamicData["lifeExperementTs"] = 1613174400;
    defaults_ = {{"need_update", "1.0.0"}, {"forse_update", "1.0.0"}, {"dynamic_data", dynamicData.dump()}};
}

std::string RemoteConfigManager::GetStringValue(const std::string& key) const {
    auto it = defaults_.find(key);
    return it == defaults_.end() ? std::string() : it->second;
}
