#pragma once

#include "tests/services/AdsTestSupport.hpp"
#include "tests/worldmap/support/MapTestSupport.hpp"

#include "worldmap/shop/BankDialogModule.hpp"
#include "worldmap/shop/BankItemLogic.hpp"
#include "worldmap/shop/BuyAlienDialog.hpp"
#include "worldmap/shop/BuyEnergyDialog.hpp"
#include "worldmap/shop/BuyLifeDialog.hpp"
#include "worldmap/shop/NoAdsOfferLogic.hpp"
#include "worldmap/shop/ShopDialogsSetup.hpp"
#include "worldmap/shop/StarterPackLogic.hpp"
#include "worldmap/shop/TimedOfferDialogLogic.hpp"

#include "core/data/RealTimeTimer.hpp"
#include "core/dialogs/CommonDialog.hpp"
#include "core/hud/CoinsPanelLogic.hpp"
#include "core/save/SaveJson.hpp"
#include "services/StatisticsManager.hpp"

#include "engine/Entity.hpp"
#include "engine/ui/Button.hpp"

#include <string>
#include <vector>

namespace shoptest {

/// The world map as the game builds it, with the bank, the offer dialog and the buy dialogs
/// connected, the event gateway recording, and a wall clock the test moves.
class ShopFixture : public maptest::MapFixture {
protected:
    static constexpr float kShopStep = 1.f / 60.f;

    void SetUp() override {
        MapFixture::SetUp();
        realDialogs = true;
        now = kNow;
        Utils::SetTimeSource([this] { return now + Utils::referenceTimeSpan; });
        UserDataManager::UserData["realTimer"] = engine::Json::array();
        UserDataManager::UserData["score"]["coinsCount"] = 0;
        StatisticsManager::recorded.clear();
        engine::Entity::Create("StatisticsManager").AddComponent<StatisticsManager>();
        LocalizationManager::LoadLocKitResource();
        // The map's own hooks as the game registers them, the shop's among them.
        WorldMapScene::RegisterHooks();
    }
    void TearDown() override {
        ads.Remove();
        MapFixture::TearDown();
    }
    SelectorsScreen& Map(const std::string& prev = "") {
        auto& s = BuildMap(prev);
        map = &s;
        return s;
    }
    /// The stand-in ads client and manager, placements loaded.
    void WithAds() {
        ads.Install();
        RunFor(0.3f, kShopStep);
    }
    BankDialogModule& Bank() const { return *map->_bankDialogModule; }
    BuyEnergyDialog& Energy() const { return *map->_buyEnergyDialog; }
    BuyLifeDialog& Life() const { return *map->_buyLifeDialog; }
    SpecialOfferDialogLogic& Offer() const { return *map->specialOfferDialogLogic; }
    BankItemLogic* Item(const std::string& packId) const {
        engine::Entity* o = engine::Entity::Find("BankItem_" + packId);
        return o ? o->GetComponent<BankItemLogic>() : nullptr;
    }

    /// Taps a button by object name, as the driver's `click`; false when there is none to tap.
    bool Click(const std::string& name) {
        engine::Entity* o = engine::Entity::Find(name);
        auto* b = o ? o->GetComponent<engine::Button>() : nullptr;
        if (!b || !o->isActiveInTree() || !b->Click()) return false;
        Frames(1, kShopStep);
        return true;
    }
    static long long Coins() { return SaveJson::Int(UserDataManager::UserData["score"]["coinsCount"]); }
    static void SetCoins(long long c) { UserDataManager::UserData["score"]["coinsCount"] = c; }
    static int EnergyCount() {
        return static_cast<int>(SaveJson::Int(UserDataManager::UserData["energy"]["energyCount"]));
    }
    static void SetEnergy(int e) { UserDataManager::UserData["energy"]["energyCount"] = e; }
    static int Count(const std::string& event) {
        int n = 0;
        for (const auto& e : StatisticsManager::recorded) n += e.name == event;
        return n;
    }
    /// Saves an offer countdown with `left` seconds to go.
    void SaveCountdown(const std::string& name, double left) {
        UserDataManager::InitializeRealTimeTimerOnUserData(name, Utils::GetCorrectTime(), left);
    }
    static bool Saved(const std::string& timer) { return UserDataManager::RealTimerGetUserData(timer) != nullptr; }

    std::int64_t now = kNow;
    SelectorsScreen* map = nullptr;
    adstest::AdsEnv ads;
};

} // namespace shoptest
