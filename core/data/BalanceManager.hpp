#pragma once

#include "core/data/Utils.hpp"
#include "engine/Component.hpp"
#include "engine/Json.hpp"

#include <functional>
#include <optional>
#include <string>
#include <vector>

/// The balance table "JsonData/balance": every price, recovery time, reward, offer timing and
/// cooldown. Loaded once when the manager is created and never changed afterwards. After the
/// load every key the getters read is present with the right type: a missing or mistyped value
/// is logged once and replaced by the built-in default, so callers may read nodes directly.
class BalanceManager : public engine::Component {
public:
    static inline BalanceManager* instance = nullptr;
    /// Element 0 of the table (sanitised); the built-in defaults until a load has run.
    static inline engine::Json balance = engine::Json::object();
    static inline std::string balanceRevision = "0";

    static inline const std::string kResourcePath = "JsonData/balance";
    /// `MoveItemManager::DropItemType` member names in value order (the reward maps' order).
    static inline const std::vector<std::string> kDropItemNames = {
        "Coin", "Life", "Energy", "redAlien", "turquoiseAlien", "greenAlien", "whiteAlien"};

    /// One reward of a chest or daily-quest gift: the `MoveItemManager::DropItemType` value
    /// (its index in kDropItemNames), its member name and the amount.
    struct RewardItem {
        int dropItemType = 0;
        std::string name;
        int amount = 0;
        bool operator==(const RewardItem&) const = default;
    };
    using RewardMap = std::vector<RewardItem>;

    void OnCreate() override;
    void OnDestroy() override;

    /// The parsed element 0 of "JsonData/balance", sanitised against the defaults.
    static engine::Json LoadBalanceDataTbl();
    /// Loads the table into `balance` / `balanceRevision` (the manager does this at creation).
    static void LoadBalance();
    /// Sanitises a parsed table in place; returns the number of values replaced (each logged).
    static int SanitizeBalance(engine::Json& table);
    /// The built-in table used for every missing or mistyped value.
    static const engine::Json& DefaultBalance();
    /// Every key path the getters read, "/"-separated ("energy/recoveryTime", "bank/0/id").
    static std::vector<std::string> RequiredKeyPaths();

    static const std::string& GetBalanceRevision() { return balanceRevision; }
    static const engine::Json& GetEnergyBalance();
    static const engine::Json& GetRespawnBalance();
    /// 1 with "ads"."noAds" in the save, else "respawn"."respawnFreeLimit".
    static int GetRespawnFreeLimit();
    /// "alienShop"[alien name][the save's upgrade level of that alien].
    static const engine::Json& GetAlienShopBalance(Utils::AlienType alienType);
    /// "packItem"[id]; an empty object (logged once) for an unknown id.
    static const engine::Json& GetPackItemBalance(const std::string& packItemId);
    static const engine::Json& GetBankBalance();
    /// The first "bank" entry with that "id", or null.
    static const engine::Json* GetCurrentInAppData(const std::string& inAppId);
    static const engine::Json& GetChestBalance();
    static RewardMap GetChestRewardData(int chestId);
    /// The gift at taskIndex of the running challenge's reward level.
    static RewardMap GetActiveDailyQuestReward(int taskIndex);
    /// Builds a reward map from one reward entry, in DropItemType order.
    static RewardMap BuildRewardMap(const engine::Json& entry);
    /// "levelAlienAdvisor"[index]; yellowAlien past the end.
    static Utils::AlienType GetAlienAdviserForLevel(int curSelBtnObjIndex);
    static float GetLifeRecoveryTile();
    static int GetPackLifeCost();
    static int GetCharacterDailyGiftCoinMaxCount();
    static int GetCharacterDailyGiftLifeMaxCount();
    static float GetOffersLastCallTimeBalance();
    static int GetOffersStartLevelBalance();
    static float GetOffersDelayTimeBalance();
    /// "offers"."offerDuration"[type name] ("StarterPack", "NoAds"); 0 logged once when absent.
    static float GetOffersDurationBalance(const std::string& offerTypeName);
    /// "ads"[placement type name]; 0 logged once when absent.
    static float GetFreeSpinTimerBalance(const std::string& freeSpinType);
    static int GetLevelNotificationRequest();

    // Typed readers of the nodes above, for callers that want one number.
    static float GetEnergyRecoveryTime();
    static int GetEnergyFullTankCost();
    static int GetRespawnCost();
    static float GetRespawnTimer();

    /// Remote integer values ("rateUsInitLevel", ...); installed by the remote configuration.
    using RemoteIntSource = std::function<std::optional<int>(const std::string& key)>;
    static void SetRemoteIntSource(RemoteIntSource source);
    static int GetRemoteInt(const std::string& key);
    /// Remote "rateUsInitLevel" + 1.
    static int GetRateUsDialogShowLevelBalance();
    /// Remote "rateUsPeriodLevel" + 1.
    static int GetRateUsDialogShowPeriodBalance();
    /// Remote "interstitialInitLevel" while the start phase lasts, else "interstitialPeriodLevel".
    static int GetGameSceneInterstitialBalance();

    /// The start phase of interstitials ("ads"."isInitInterstitial" of the save).
    using FlagSource = std::function<bool()>;
    static void SetInitInterstitialSource(FlagSource source);
};
