// The balance table "JsonData/balance" of any shape: the loader strips comments, parses and
// sanitises it, and every getter answers a value; never a crash, a hang or a throw.
#include "fuzz/FuzzQuiet.hpp"

#include "core/data/BalanceManager.hpp"

// libFuzzer calls this once before the first input, so the set-up here is shared by the whole run.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    FuzzInitialize(argc, argv);
    return 0;
}

// Runs once per input in the same process. The text has to be in place under the loader's own path
// before LoadBalance is called, or the getters would answer from other content.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzQuietOnce();
    FuzzPutResource(BalanceManager::kResourcePath, FuzzText(data, size));
    BalanceManager::LoadBalance();
    using B = BalanceManager;
    (void)B::GetBalanceRevision();
    (void)B::GetRespawnFreeLimit();
    for (int alien = 0; alien <= 4; ++alien) (void)B::GetAlienShopBalance(static_cast<Utils::AlienType>(alien));
    (void)B::GetPackItemBalance("pack_01");
    (void)B::GetBankBalance();
    (void)B::GetCurrentInAppData("coins_01");
    (void)B::GetChestBalance();
    // The indexes mix a negative, zero and far larger numbers, so the lookup is also asked for
    // chests that a table need not hold.
    for (int chest : {-1, 0, 1, 10, 11, 100}) (void)B::GetChestRewardData(chest);
    for (int task : {-1, 0, 1, 2, 3}) (void)B::GetActiveDailyQuestReward(task);
    for (int button : {-1, 0, 1, 50, 98, 1000}) (void)B::GetAlienAdviserForLevel(button);
    (void)B::GetLifeRecoveryTile();
    (void)B::GetPackLifeCost();
    (void)B::GetCharacterDailyGiftCoinMaxCount();
    (void)B::GetCharacterDailyGiftLifeMaxCount();
    (void)B::GetOffersLastCallTimeBalance();
    (void)B::GetOffersStartLevelBalance();
    (void)B::GetOffersDelayTimeBalance();
    (void)B::GetOffersDurationBalance("x");
    (void)B::GetFreeSpinTimerBalance("x");
    (void)B::GetLevelNotificationRequest();
    (void)B::GetEnergyRecoveryTime();
    (void)B::GetEnergyFullTankCost();
    (void)B::GetRespawnCost();
    (void)B::GetRespawnTimer();
    // Zero tells libFuzzer that the input ran normally and may be kept in the corpus.
    return 0;
}
