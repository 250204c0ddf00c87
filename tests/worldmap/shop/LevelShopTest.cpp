/*
 * Checks that the bank, energy and life dialogs work inside a level as well as on the map. The
 * fixture builds a two-planet level, adds the shop dialogs to its screen and can make the player
 * fall, which brings up the respawn dialog. One test pays for a respawn through the bank, and the
 * other opens each dialog from its plus button.
 */
#include "tests/level/support/RespawnLevelFixture.hpp"

#include "worldmap/shop/BankDialogModule.hpp"
#include "worldmap/shop/BuyEnergyDialog.hpp"
#include "worldmap/shop/BuyLifeDialog.hpp"
#include "worldmap/shop/ShopDialogsSetup.hpp"

#include "core/data/BalanceManager.hpp"
#include "core/save/SaveJson.hpp"
#include "core/texts/LocalizationManager.hpp"
#include "level/dialogs/RespawnDialogLogic.hpp"
#include "services/StatisticsManager.hpp"

#include "engine/ui/Button.hpp"

#include <string>

namespace {

using engine::Entity;

/// A level whose try failed by a fall from row 1's planet, with the level's bank and buy
/// dialogs on the screen as the game puts them there.
class LevelShop : public leveltest::RespawnField {
protected:
    void SetUp() override {
        RespawnField::SetUp();
        BalanceManager::balance = BalanceManager::DefaultBalance();
        BalanceManager::LoadBalance();
        // Set after LoadBalance, so the respawn costs 40 here whatever the default balance says.
        BalanceManager::balance["respawn"]["respawnCost"] = 40;
        LocalizationManager::LoadLocKitResource();
        StatisticsManager::recorded.clear();
        Entity::Create("StatisticsManager").AddComponent<StatisticsManager>();
        // These links are static and would carry over from one test to the next, so they are
        // emptied here and again in TearDown.
        RespawnDialogLogic::adsLinks = {};
        ShopDialogsSetup::InstallHooks();
        Play({"Planet", "Planet"});
        // The dialogs are attached to the level's screen, so this follows Play. Bank() relies on
        // it, as it uses the bank's object without a null check.
        ShopDialogsSetup::BuildForLevel();
        Frames(1, kStep);
    }
    void TearDown() override {
        RespawnDialogLogic::adsLinks = {};
        BalanceManager::balance = BalanceManager::DefaultBalance();
        RespawnField::TearDown();
    }
    static long long Coins() { return SaveJson::Int(UserDataManager::UserData["score"]["coinsCount"]); }
    BankDialogModule* Bank() const { return screen->BankDialogObj->GetComponent<BankDialogModule>(); }
    bool RespawnOpen() const { return screen->RespawnDlgObj && screen->RespawnDlgObj->isActive(); }
    void Fail() {
        FallFromRowOne();
        RunFor(0.75f, kStep);
        ASSERT_TRUE(RespawnOpen());
    }
};

} // namespace

TEST_F(LevelShop, TheRespawnsBankStepBuysWithTheCoinsOfAGrantedPack) {
    UserDataManager::UserData["life"]["lifeCount"] = 0;
    // 10 coins are fewer than the price of 40, so the buy button leads to the bank instead of a
    // respawn.
    UserDataManager::UserData["score"]["coinsCount"] = 10;
    Fail();
    ASSERT_TRUE(Click("RespawnBuyBtn"));
    RunFor(0.3f, kStep);
    ASSERT_TRUE(Bank()->isOpen()) << "too few coins: the level's bank opens";
    EXPECT_EQ(Coins(), 10);
    ASSERT_TRUE(Click("BankItem_goldenpack1"));
    EXPECT_EQ(Coins(), 310);
    // The pack's coins are there at the tap, 10 + 300 = 310. The respawn is paid for later,
    // without another tap, which leaves 270.
    RunFor(4.f, kStep);
    EXPECT_EQ(Coins(), 310 - 40) << "the respawn was bought with the pack's coins";
    EXPECT_FALSE(Bank()->isOpen());
    RunFor(3.f, kStep);
    ASSERT_NE(Player(), nullptr);
    EXPECT_EQ(Player()->parent(), PlanetOf(1)) << "the player is back on the planet it fell from";
}

TEST_F(LevelShop, TheHudPlusButtonsOpenTheirDialogs) {
    screen->OpenGameSceneUIPanel();
    RunFor(0.5f, kStep);
    ASSERT_TRUE(Click("CoinsPlusBtn"));
    RunFor(0.3f, kStep);
    EXPECT_TRUE(Bank()->isOpen());
    Bank()->CloseBankDialogClickHandler();
    // Each dialog gets time to fade out before the next plus button is tapped.
    RunFor(1.f, kStep);
    ASSERT_TRUE(Click("EnergyPlusBtn"));
    RunFor(0.3f, kStep);
    EXPECT_TRUE(screen->BuyEnergyDialogObj->isActive());
    screen->BuyEnergyDialogObj->GetComponent<BuyEnergyDialog>()->CloseDialogBtnClickHandler();
    RunFor(1.f, kStep);
    ASSERT_TRUE(Click("LifePlusBtn"));
    RunFor(0.3f, kStep);
    EXPECT_TRUE(screen->BuyLifeDialogObj->isActive());
}
