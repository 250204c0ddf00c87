#pragma once

#include "core/data/GameSettings.hpp"
#include "core/save/SafePrefs.hpp"
#include "core/save/SaveEnums.hpp"
#include "core/data/Utils.hpp"
#include "core/save/WorldTables.hpp"
#include "engine/Component.hpp"
#include "engine/Json.hpp"

#include <array>
#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

/// Owner of the one save document. It loads and migrates the document when it is created,
/// writes it to the preference store on pause, on quit, at every scene switch and on a reset,
/// and every read or change of the save goes through its accessors.
///
/// Every accessor works on the static document, so all of them are static members; calling
/// them through `UserDataManager::instance->` works as well. Accessors returning `Json&` hand
/// out references into the document (a reset replaces it; take them again afterwards).
class UserDataManager : public engine::Component {
public:
    using ChestState = ChestRewardLogicEnums::ChestState;
    using QuestUIState = DailyQuestManagerEnums::UIState;
    using QuestRewardLevel = DailyQuestManagerEnums::RewardLevel;
    using QuestTaskType = DailyQuestManagerEnums::TaskType;
    using RewardState = DailyRewardManagerEnums::RewardState;
    using RewardType = DailyRewardManagerEnums::RewardType;
    using RewardMode = DailyRewardManagerEnums::RewardMode;
    using Selectors = WorldTables::Selectors;

    // ---- names the save uses ----------------------------------------------------------
    static inline const std::string kSaveKey = "Save";
    /// Where an unreadable or repaired "Save" text is kept aside, so nothing is lost: the newest
    /// here, older ones under kBrokenSaveKey + ".1" … ".4", each with its time under the slot's
    /// name + ".time". A text past kMaxBrokenSaveInPrefs goes to a file of the app-data folder
    /// named kBrokenSaveKey + "-<time>.json" instead, so prefs.json stays small.
    static inline const std::string kBrokenSaveKey = "Save.broken";
    static constexpr int kKeptBrokenSaves = 5;
    static constexpr std::size_t kMaxBrokenSaveInPrefs = 1u << 20;
    /// Largest save text the load reads; the finished game's save is about 80 KB.
    static constexpr std::size_t kMaxSaveBytes = 32u << 20;
    /// The name of kept-aside slot `i` (0 is the newest).
    static std::string BrokenSaveSlot(int i);
    static inline const std::string kDefaultResource = "UserData/UserData";
    static inline const std::string kSaveFileName = "Save.json";
    /// A time long past (2020-08-26 15:22:44.548 local) for offer and gift times.
    static constexpr std::int64_t kFixedPastTime = 10691323545479978;

    // ---- static state -------------------------------------------------------------------
    static inline UserDataManager* instance = nullptr;
    /// The document object (element 0 of the stored array); empty until the load has run.
    static inline engine::Json UserData = engine::Json::object();
    /// The text the document was last parsed from.
    static inline std::string UserDataString;
    /// The checksum store, made by the load.
    static inline std::unique_ptr<SafePrefs> _safePrefs;
    /// The fixed game settings record (version, links, analytics keys).
    static inline const GameSettings& gameData = GameSettings::Get();
    /// The one random generator every random choice of the game draws from (default seed).
    static inline std::mt19937 random{};
    /// File of the file variant ("Save.json" in the app-data folder); set on first use.
    static inline std::string path;
    /// True once a document has been loaded; writes before that are refused.
    static inline bool isLoaded = false;

    /// Receives a save report: caption, file name and file contents. Empty: only logged.
    using SaveReportHook =
        std::function<void(const std::string& caption, const std::string& fileName, const std::string& fileBytes)>;
    static void SetSaveReportHook(SaveReportHook hook);
    /// Device facts for the report captions, read from the platform at each call.
    struct DeviceInfo {
        std::string systemLanguage; ///< the English name of the system language ("Russian")
        std::string operatingSystem;
        std::string deviceName;
        std::string deviceModel;
    };
    static DeviceInfo deviceInfo();
    /// Local date and time now in the start-up culture's general form ("12/26/2026 5:58:56 PM").
    static std::string ReportDateTimeText();
    static std::string GeneralDateTimeText(std::time_t t);

    // ---- lifecycle ----------------------------------------------------------------------
    /// Registers as instance (a second manager removes its object), survives scene loads, loads.
    void OnCreate() override;
    void OnDestroy() override;
    /// Writes the save when the app is paused (not when it resumes).
    void OnAppPause(bool paused) override;
    void OnAppQuit() override;

    /// The load sequence: checksum store, text, parse, skin reset, install time, patches,
    /// alien shop, statistics.
    static void InitializeManager();
    /// Loads the document from "Save", or from the default when there is none or it is unreadable.
    static void LoadUserDataInPreferences();
    static void LoadUserData() { LoadUserDataInPreferences(); }
    /// Writes the document to "Save" as a pretty one-element array, then the checksum.
    static void SaveUserData();
    /// Writes one node of the document into the stored save at once, the rest as it was stored
    /// (the whole document when nothing usable is stored); for a note made just before the
    /// process ends.
    static void StoreNodeNow(const std::string& node);
    /// Stores the text under "Save", then stamps the checksum and flushes the store.
    static void SavePreferences(const std::string& arraySaveToString);
    /// Replaces the document with the default and writes it at once (no patches).
    static void ReloadUserDataToDefault();
    /// File variant of the load ("Save.json" in the app-data folder, else the default).
    static void LoadUserDataInFile();
    static void SaveFileJSON(const std::string& arraySaveToString);
    /// Sends the document to the chat bot through the report hook.
    static void SendSaveToTelegram(const std::string& placement);
    /// The caption of a save report.
    static std::string BuildSaveReportCaption(const std::string& placement);
    /// The document as stored: a pretty-printed one-element array.
    static std::string SerializeUserData();

    /// The default document (element 0 of "UserData/UserData"), or the built-in copy when
    /// the resource is missing or unreadable (logged).
    static engine::Json LoadDefaultDocument();
    /// The built-in new-player document (same content as the shipped default).
    static engine::Json BuiltInDefaultDocument();
    /// Element 0 of a stored text when it is a one-element array holding an object; else
    /// nullopt with the reason in `error`. A node that holds no progress ("crashlog") past the
    /// key limit is read as empty and named in `emptiedNodes`; any other object past it refuses
    /// the text.
    static std::optional<engine::Json> ParseSaveText(const std::string& text, std::string* error = nullptr,
                                                     std::vector<std::string>* emptiedNodes = nullptr);
    /// Gives every container node that code reads its right kind (object or array), adding
    /// missing ones when `fillMissing`; returns how many were mended (each logged).
    static int RepairDocumentShape(bool fillMissing);
    /// Gives every stored value that code reads its right type and range (wrong types read as
    /// 0, false or the empty text; a missing gauge maximum gets the new player's); returns how
    /// many were mended (each logged).
    static int RepairLeafValues();
    /// Gives the entries of "levelData"."levels", "chestReward", "tutorialData"."completeStages"
    /// and the diary's lists the values code reads: an unknown state name becomes member 0, an
    /// element of the wrong kind is dropped or rebuilt. Sets `levelStatesLost` when a level's
    /// state could not be read. Returns how many were mended (each logged).
    static int RepairRecordValues(bool& levelStatesLost);
    /// A map position outside the map moves to the first level left to play, an unknown world
    /// name follows the position, and a "currentLevel" that names no level is cleared. Returns
    /// how many were mended (each logged).
    static int RepairMapPosition();
    /// A "levelData"."levels" node of the wrong kind as a list: every entry that can still be
    /// read keeps its level number (an object's decimal keys, an array's places); nothing else.
    static engine::Json SalvageLevels(const engine::Json& damaged);
    /// After "levelData"."levels" was rebuilt: the levels before the map position and before
    /// every open chest come back "Complete" (their stars as stored), the first level left to play
    /// is open, and the map position goes no further than it. Returns how many levels changed
    /// (one log line).
    static int AgreeLevelsWithProgress();
    /// Highest count the save holds (coins, stars, keys, energy, totals); play stops there too.
    static constexpr double kMaxCount = 1e9;

    // ---- migration ----------------------------------------------------------------------
    static void UserDataPatch();
    static engine::Json& GetUserDataPatch();
    /// (major, minor, patch); a missing or non-numeric part reads as 0.
    static std::array<int, 3> GetVersionParts(const std::string& version);
    /// True when the first three dot-separated parts are all whole numbers.
    static bool IsValidVersion(const std::string& version);
    /// True when oldVersion <= newVersion, comparing the three numbers in order; false when
    /// either text is not a valid version, with one line naming where that text came from
    /// (`oldFrom`, `newFrom`: a file and its key).
    static bool IsVersionLow(const std::string& oldVersion, const std::string& newVersion,
                             std::string_view oldFrom = "a version text", std::string_view newFrom = "a version text");
    static bool IsNeedPatch(const std::string& patchVersion);
    static bool IsCurrentPatchApply(const std::string& patchVersion);
    static void UserDataPatchApplyVersion(const std::string& patchVersion);
    /// The patch versions in the order they are tested.
    static const std::vector<std::string>& PatchVersions();
    static void InitInterstitialGameCompleteClearCount();
    static void InitActionUserData();
    static void InitLifePanel();
    static void InitCharacterFreeBonus();
    static void InitChestReward();
    static void InitCrashlogSystem();
    static void InitInterstitialUserData();
    static void InitDailyQuestSystem();
    static void InitDailyRewardSystem();
    static void ReInitLevelSystem();
    static void InitInstallTime();
    /// Records the version history's first entry once: the running version for a new save, the
    /// version that wrote a stored save (the earliest one it knows) otherwise.
    static void InitInstallVersion();
    static void InitCheckpointLevel();
    /// Appends a tutorial stage number to "tutorialData"."completeStages" unless listed.
    static void SaveTutorialStageAsComplete(int stage);
    /// True when the stage number is listed in "tutorialData"."completeStages".
    static bool IsTutorialStageComplete(int stage);

    // ---- levels, stars, keys ("levelData") -------------------------------------------------
    static engine::Json& GetLevelsUserDataArr();
    /// A level entry as a new player has it: locked, no star collected, no key.
    static engine::Json NewLevelEntry();
    static void InitLevelUserData(int levelIndex);
    static void InitializeUserDataForLevel();
    static Utils::LevelState GetLevelState(int levelIndex);
    static void SetLevelState(int levelIndex, Utils::LevelState levelState);
    static int GetCompleteLevelCount();
    static bool IsFirstCompleteCurrentLevel();
    static bool IsCurrentLevelComplete();
    static Utils::StarState GetLevelStarState(int lvlIndex, int levelStarIndex);
    static void SetLevelStarState(int lvlIndex, int levelStarIndex, Utils::StarState starState);
    static int GetLevelCollectStarCount(int lvlIndex);
    static void SetFoundKey(int lvlIndex, const std::string& keyId, Utils::StarState state);
    static bool IsKeyFound(int lvlIndex, const std::string& keyId);
    /// The level's "keyState" object for writing; made (and the list grown) when missing.
    static engine::Json& GetLevelKeysData(int lvlIndex);
    /// The level's "keyState" for reading; an empty object when the level or node is missing.
    static const engine::Json& FindLevelKeysData(int lvlIndex);

    // ---- score ------------------------------------------------------------------------------
    /// Adds the signed count to "coinsCount", reports it and updates the matching total.
    static void ChangeCoinsCountInUserData(double count, const std::string& type, const std::string& itemId);
    static void AddCollectStar(int amount);
    static void SpentStars(int amount);
    static void AddKeyItemCount();
    /// Spends keys (never below 0) and reports the full amount.
    static void SpentKeyItem(int needKeys, int chestId = 0);

    // ---- world-map position and the level being started ("selectorsData") ------------------
    static engine::Json& GetSelectorsUserData();
    static void UpdateActiveSelBtnObjIndex(int index);
    static int GetActiveSelBtnObjIndex();
    static Selectors GetActiveSelector();
    static void SetActiveSelector(Selectors newSelector);
    /// "currentLevel"."passthroughIndex", or -1 without a current level.
    static int GetLastActiveLevelIndex();
    /// "currentLevel"."selBtnIndex", or -1 without a current level.
    static int GetLastActiveBtnIndex();
    static void ClearLastActiveLevelData();
    static bool IsSelectorUnlocked(const std::string& selName);
    static std::pair<bool, int> IsPrevSelectorNeedStarComplete(const std::string& selName);
    static std::pair<bool, int> IsPrevSelectorNeedKeyComplete(const std::string& selName);

    // ---- the current try ("game") ----------------------------------------------------------
    static void InitializeGameUserData(int levelIndex);
    /// "game"; a null node when no try runs.
    static engine::Json& GetGameUserData();
    static void ClearGameUserData();
    /// "game"."currentLevelIndex", or -1 when no try runs.
    static int GetCurrentLevelIndex();
    static int GetRespawnCount();
    static int GetRespawnCountForAds();

    // ---- checkpoint levels -------------------------------------------------------------------
    /// Parses the stored level into `level` (null and false when absent or unreadable).
    static bool TryGetCheckpointLevelUserData(int levelIndex, engine::Json& level);
    static void AddCheckpointLevelInUserData(int levelIndex, const engine::Json& level);

    // ---- energy ------------------------------------------------------------------------------
    static engine::Json& GetEnergyUserData();
    static engine::Json& GetEnergyCount();
    static bool CheckAvailableNeedEnergyAmount(int needCount);
    static int GetNeedEnergyCount();
    static int GetExtraEnergyCount();
    /// Adds the signed count; a result of 0 or below is stored as 0.
    static void ChangeEnergyAmount(int count);
    static bool IsUnlimEnergyModeActivate();
    static void SetActiveUnlimEnergyUserData(bool needActivate, const std::string& unlimEnergyPackId);

    // ---- lives ----------------------------------------------------------------------------------
    static int GetActiveLifeCount();
    static int GetNeedLifeCountToMax(int maxCount);
    static int GetExtraLifeCount(int maxActiveLife);
    static void AddActiveLifeCount(int addLifeCount);
    static void SpentActiveLifeCount(int addLifeCount);
    static void InitLifeCount(int lifeCount);

    // ---- alien items ("alienShop", by Utils::AlienType value) ----------------------------------
    static engine::Json& GetAlienShopUserData();
    static int GetAlienItemAmount(int alienIndex);
    static void AddAlienItemUserData(int alienIndex, int addAmount, const std::string& changeType);
    static void SpentAlienItemUserData(int alienIndex, const std::string& changeType, int spentAmount);
    static void UpgradeShopItemLevel(int curIndex);

    // ---- sound and music ("options") -------------------------------------------------------------
    static void ChangeSoundState();
    static void UpdateSoundState();
    static void ChangeMusicState();
    static void UpdateMusicState();

    // ---- user node ---------------------------------------------------------------------------------
    static int GetCurrentSkinIndex();
    static void SetNewSkinIndex(int index);
    static void SetPrivacyPolicyAccepted(bool accept = true);
    static bool IsPrivacyPolicyAccepted();
    static void SetCurrentScreenName(const std::string& screenName);
    static std::string GetCurrentScreenName();

    // ---- ads ------------------------------------------------------------------------------------------
    static int GetInterstitialGameCompleteCount();
    static void InterstitialGameCompleteUpdateCount();
    static void InterstitialGameCompleteClearCount();
    /// "isInitInterstitial"; a missing key is first added as false.
    static bool IsInitInterstitialGameComplete();
    static void SetInterstitialGameCompleteShowInit();
    static bool GetNOAdsModeState();
    static void SetNOAdsModeActivate();

    // ---- rate-us ----------------------------------------------------------------------------------------
    static engine::Json& GetRateUsDialogData();
    static void RateUsDialogSetComplete();

    // ---- offers -------------------------------------------------------------------------------------------
    struct LastOfferStart {
        OfferType offerId = OfferType::None;
        /// Time since "lastOfferStartTime", in ticks.
        std::int64_t elapsedTicks = 0;
        double ElapsedSeconds() const { return Utils::TicksToSeconds(elapsedTicks); }
    };
    static engine::Json& GetOffersLastActivateUserData();
    static LastOfferStart GetLastOfferStartUserData();
    static void SetLastActivateActionId(OfferType offerType);
    static OfferType GetSpecialOfferActiveId();
    /// True once the pack of that offer was granted ("offers"."purchase"); a last-call type
    /// reads its base offer, None reads false.
    static bool GetPurchaseStateOffer(OfferType offerType);
    /// Marks the pack of that offer as granted (a last-call type marks its base offer).
    static void SetPurchaseStarterPackOffer(OfferType offerType);

    // ---- chests ----------------------------------------------------------------------------------------------
    static ChestState GetChestRewardState(int chestId);
    static void SetChestRewardState(int chestId, ChestState state);

    // ---- daily quest ("dailyQuestSystem") ----------------------------------------------------------------------
    static int GetDailyQuestActivityCount();
    static void UpdateDailyQuestActivityCount();
    static void InitNewDailyQuestChallenge(const engine::Json& taskArray);
    static void FinishCurrentDailyQuestChallenge();
    static bool IsCurrentDailyChallengeActive();
    static engine::Json& GetDailyQuestActiveChallengeTasks();
    static QuestRewardLevel GetDailyQuestActiveChallengeRewardLevel();
    static QuestUIState GetDailyQuestTaskState(int taskIndex);
    /// (type, value, goal) of a task.
    static std::tuple<QuestTaskType, int, int> GetDailyQuestTaskData(int taskIndex);
    /// (tasks in Done, tasks in NeedView).
    static std::pair<int, int> GetDailyQuestTaskCompleteCount();
    static void SetDailyQuestTaskState(int index, QuestUIState curState);
    static engine::Json& GetDailyQuestActiveChallengeGifts();
    static int GetDailyQuestLastActiveGiftIndex();
    static int GetDailyQuestLastNeedViewGiftIndex();
    static QuestUIState GetDailyQuestGiftState(int giftIndex);
    static void SetDailyQuestGiftState(int index, QuestUIState curState);

    // ---- daily reward ("dailyRewardSystem") --------------------------------------------------------------------
    static int GetDailyRewardActivityCount();
    static void UpdateDailyRewardActivityCount();
    static void InitNewDailyReward(const engine::Json& rewardDataObj);
    static bool IsCurrentDailyRewardActive();
    static void FinishCurrentDailyReward();
    static int GetActiveGuaranteedRewardIndex();
    static void UpdateActiveGuaranteedRewardIndex();
    static int GetActiveRandomRewardIndex();
    static void UpdateActiveRandomRewardIndex(int index);
    /// The item, or null without an active reward.
    static engine::Json GetCurrentRewardItemData(int rewardIndex, RewardMode mode);
    static RewardState GetDailyRewardItemState(int rewardIndex, RewardMode mode);
    static void SetDailyRewardItemState(int rewardIndex, RewardMode mode, RewardState state);
    static RewardType GetDailyRewardItemType(int rewardIndex, RewardMode mode);
    static int GetDailyRewardItemValue(int rewardIndex, RewardMode mode);

    // ---- the map character's gift ------------------------------------------------------------------------------
    static std::int64_t CharacterGiftGetSpendTime();
    static int GetCollectCharacterGiftCoinsCount();
    static int GetCollectCharacterGiftLifeCount();
    static void AddCollectCoinGiftCount();
    static void AddCollectLifeGiftCount();
    static void ResetCharacterGiftLifeCount();

    // ---- statistics and crash log ----------------------------------------------------------------------------------
    static engine::Json& GetUserStatisticsData();
    /// "installTs" cut to whole seconds of the time base; 0 when missing.
    static std::int64_t GetInstallTs();
    /// The version the player first installed: the first entry of the save's version history
    /// ("gameVersion"."installVersion", then the patches of "usedDataPath").
    static std::string GetFirstInstalledVersion();
    static bool CheckCrashlogHashIsSend(const std::string& hashCode);
    static void SaveCrashlog(const std::string& hashCode);

    // ---- real-time timer entries ("realTimer") ------------------------------------------------------------------------
    static engine::Json& RealTimersGetUserData();
    static void InitializeRealTimeTimerOnUserData(const std::string& timerName, std::int64_t checkRealTimerTicks,
                                                  double timeToFinish);
    /// The first entry with that name, or null.
    static engine::Json* RealTimerGetUserData(const std::string& timerName);
    /// Seconds since the entry's last check; 0 without an entry.
    static double RealTimerGetSpendTime(const std::string& timerName);
    /// The entry's "timeToFinish"; 0 without an entry.
    static double RealTimerGetLeftTime(const std::string& timerName);
    /// True without an entry, or when the time left now is at most the last-call duration.
    static bool IsRealTimerCompleteNow(const std::string& timerName);

private:
    static bool ApplyLoadedText(const std::string& text, bool fromStore);
    static void RunLoadSteps();
    static void FillAlienShopIfEmpty();
};
