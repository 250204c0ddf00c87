#pragma once

#include "core/ui/FieldTags.hpp"
#include "core/startup/ScreenNames.hpp"
#include "engine/Component.hpp"
#include "engine/Entity.hpp"
#include "engine/Json.hpp"
#include "engine/Math.hpp"

#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class MainScreen;

/// Small static functions every subsystem uses, and the shared enumerations. As a component its
/// only behaviour is the connectivity probe at its first frame.
///
/// Screen controllers live in layers above core, so the lookups that return one are templates:
/// `Utils::GetGameScreenObj<GameScreen>()`; the title screen's lives in core and needs none.
class Utils : public engine::Component {
public:
    enum class LevelType { Level = 0, OpenSpaceLevel = 1, ChestReward = 2, CheckPointLevel = 3 };
    enum class LevelState { Lock = 0, Opened = 1, Open = 2, Complete = 3 };
    enum class StarState { NotCollect = 0, CollectInLevel = 1, CollectOnComplete = 2, CollectOnSelector = 3 };
    enum class AlienType { yellowAlien = 0, redAlien = 1, turquoiseAlien = 2, greenAlien = 3, whiteAlien = 4 };
    enum class Chests {
        Chest_01 = 0,
        Chest_02,
        Chest_03,
        Chest_04,
        Chest_05,
        Chest_06,
        Chest_07,
        Chest_08,
        Chest_09,
        Chest_10,
        Chest_11
    };

    // ---- enumeration names -------------------------------------------------------------
    /// Member name of a value (member 0's name for a value outside the enumeration).
    static std::string ToString(LevelType v);
    static std::string ToString(LevelState v);
    static std::string ToString(StarState v);
    static std::string ToString(AlienType v);
    static std::string ToString(Chests v);
    /// True and `out` set when `name` is a member name (exact, case-sensitive).
    static bool TryParse(std::string_view name, LevelType& out);
    static bool TryParse(std::string_view name, LevelState& out);
    static bool TryParse(std::string_view name, StarState& out);
    static bool TryParse(std::string_view name, AlienType& out);
    static bool TryParse(std::string_view name, Chests& out);
    /// The member of that name; the member with value 0 for an unknown name.
    template <class E>
    static E ParseEnum(std::string_view name) {
        E v{};
        return TryParse(name, v) ? v : E{};
    }
    template <class E>
    static E ParseEnum(const std::string& name) {
        return ParseEnum<E>(std::string_view(name));
    }
    template <class E>
    static E ParseEnum(const char* name) {
        return ParseEnum<E>(std::string_view(name));
    }
    /// Reads a JSON value stored by member name; value 0 when it is not a known name.
    template <class E>
    static E ParseEnum(const engine::Json& value) {
        return value.is_string() ? ParseEnum<E>(std::string_view(value.get_ref<const std::string&>())) : E{};
    }

    // ---- static fields -----------------------------------------------------------------
    static inline std::int64_t prevTicks = 0;
    static inline bool isNamingActivate = true;
    static inline const std::vector<std::string> planetTag = {
        FieldTags::kStartPlanet,      FieldTags::kPlanet,       FieldTags::kHomePlanet,
        FieldTags::kCheckPointPlanet, FieldTags::kIcePlanet,    FieldTags::kGeyserPlanet,
        FieldTags::kBombPlanet,       FieldTags::kBubblePlanet, FieldTags::kTrexPlanet};
    static inline const std::vector<std::string> borderTag = {FieldTags::kLeftBorder, FieldTags::kRightBorder};
    static inline const std::vector<std::string> piecesCntPlanetTag = {
        FieldTags::kIcePlanet, FieldTags::kGeyserPlanet, FieldTags::kBubblePlanet, FieldTags::kTrexPlanet};
    static inline const std::vector<std::string> pausedObjTag = {
        FieldTags::kStartPlanet, FieldTags::kPlanet,       FieldTags::kHomePlanet, FieldTags::kCheckPointPlanet,
        FieldTags::kIcePlanet,   FieldTags::kGeyserPlanet, FieldTags::kBombPlanet, FieldTags::kBubblePlanet,
        FieldTags::kTrexPlanet,  FieldTags::kAsteroid};
    static inline const std::vector<std::string> disappearPlanetTag = {FieldTags::kBombPlanet,
                                                                       FieldTags::kBubblePlanet};
    static inline const std::vector<std::string> obstacleTag = {FieldTags::kObstacleMrGreen, FieldTags::kObstacleNet,
                                                                FieldTags::kObstacleLightning,
                                                                FieldTags::kObstacleCrystal, FieldTags::kObstacleTulip};
    static inline const std::vector<std::string> timerPlanetTag = {FieldTags::kBombPlanet, FieldTags::kIcePlanet};
    static inline const std::vector<std::string> coinsCntTag = {FieldTags::kCoinsLine, FieldTags::kCoinsCircle,
                                                                FieldTags::kCoinsField};
    static inline const std::vector<std::string> excludePlanetTag = {FieldTags::kStartPlanet, FieldTags::kHomePlanet,
                                                                     FieldTags::kCheckPointPlanet};

    // ---- time base ---------------------------------------------------------------------
    static constexpr std::int64_t TicksPerSecond = 10'000'000;
    static constexpr std::int64_t TicksPerDay = 86'400 * TicksPerSecond;
    /// A civil date and time (local), the form of `referenceDateTime`.
    struct DateTime {
        int year, month, day, hour, minute, second;
    };
    static constexpr DateTime referenceDateTime{1986, 10, 10, 10, 10, 10};
    /// Ticks from 1970-01-01 00:00:00 to `referenceDateTime` (Unix time → time base).
    static const std::int64_t referenceTimeSpan;
    /// Ticks of a civil date and time counted from 1970-01-01 00:00:00 (no time zone applied).
    static std::int64_t CivilTicks(const DateTime& dt);

    /// The clock behind the time base: local wall-clock time as ticks since 1970-01-01 00:00:00
    /// local. Tests install their own; an empty function restores the device clock.
    using TimeSource = std::function<std::int64_t()>;
    static void SetTimeSource(TimeSource source);
    /// Local time as ticks since 1970-01-01 00:00:00 local, from the installed source.
    static std::int64_t LocalNowTicks();
    /// Now in the time base: 100-ns ticks of local time since `referenceDateTime`.
    static std::int64_t GetCorrectTime();
    /// Ticks from now to the next local midnight.
    static std::int64_t GetRemainingTimeToEndDay();
    static double TicksToSeconds(std::int64_t ticks) { return static_cast<double>(ticks) / TicksPerSecond; }
    static std::int64_t SecondsToTicks(double seconds) { return static_cast<std::int64_t>(seconds * TicksPerSecond); }

    // ---- current screen and controllers ------------------------------------------------
    /// The active screen root (the object named "Camera"), or null outside a loaded screen.
    static engine::Entity* GetCurrentScreenObj();
    /// The active screen root when it carries `tag`, else null.
    static engine::Entity* GetScreenObjWithTag(const std::string& tag);
    /// The controller T on the screen root tagged `tag`, or null when that screen is not shown.
    template <class T>
    static T* GetScreenController(const std::string& tag) {
        engine::Entity* o = GetScreenObjWithTag(tag);
        return o ? o->GetComponent<T>() : nullptr;
    }
    /// (the screen root tagged `tag`, its controller T); off that screen, (the current screen
    /// root, null). The tag, not the name alone, picks the root while a scene loads.
    template <class T>
    static std::pair<engine::Entity*, T*> GetScreenObjAndController(const std::string& tag) {
        if (engine::Entity* o = GetScreenObjWithTag(tag)) return {o, o->GetComponent<T>()};
        return {GetCurrentScreenObj(), nullptr};
    }
    /// (the screen root, its `GameScreen`); the controller is null off the level screen.
    /// `GameScreen` lives in a layer above, hence the template.
    template <class GameScreenT>
    static std::pair<engine::Entity*, GameScreenT*> GetGameScreenObj() {
        return GetScreenObjAndController<GameScreenT>(ScreenNames::kGameScreenTag);
    }
    /// (the screen root, its `MainScreen`); the controller is null off the title screen.
    static std::pair<engine::Entity*, MainScreen*> GetMainScreenObj();
    /// (the screen root, its `SelectorsScreen`); the controller is null off the world map.
    template <class SelectorsScreenT>
    static std::pair<engine::Entity*, SelectorsScreenT*> GetSelectorScreenObj() {
        return GetScreenObjAndController<SelectorsScreenT>(ScreenNames::kSelectorScreenTag);
    }
    /// (the screen root, its `LevelEditorLogic`); the controller is null off the editor screen.
    template <class LevelEditorLogicT>
    static std::pair<engine::Entity*, LevelEditorLogicT*> GetLevelEditorScreenObj() {
        return GetScreenObjAndController<LevelEditorLogicT>(ScreenNames::kLevelEditorScreenTag);
    }
    /// `MainFunction::isWidescreenDevice` on the screen root; false when there is none.
    static bool IsWidescreenDevice();

    /// Where a screen keeps the level it shows (the level array or its element 0); null when
    /// none is loaded. The game screen and the editor install one for their screen tag.
    using LevelDataSource = std::function<const engine::Json*()>;
    static void SetLevelDataSource(const std::string& screenTag, LevelDataSource source);
    /// "level_type" of the current screen's level; `Level` when absent, unknown or elsewhere.
    static LevelType GetCurrentLevelType();
    static bool isOpenSpaceLevel() { return GetCurrentLevelType() == LevelType::OpenSpaceLevel; }
    /// "level_type" of a level document (array or level object); `Level` when absent/unknown.
    static LevelType GetLevelType(const engine::Json& level);

    // ---- tag tests ---------------------------------------------------------------------
    static bool IsPlanetTag(const std::string& tag);
    static bool IsBorderTag(const std::string& tag);
    static bool IsPlanetPiecesCntTag(const std::string& tag);
    static bool IsPausedObjTag(const std::string& tag);
    static bool IsDisappearPlanetTag(const std::string& tag);
    static bool IsObstacleTag(const std::string& tag);
    static bool IsTimerPlanetTag(const std::string& tag);
    static bool IsCoinsCntTag(const std::string& tag);
    static bool IsExcludePlanetTag(const std::string& tag);

    // ---- level names and numbers -------------------------------------------------------
    /// "lvl_" + the number with at least three digits (7 → lvl_007, 1000 → lvl_1000).
    static std::string GetLevelNameByIndex(int levelIndex);
    /// The three characters after "lvl_" as a number; 0 when they do not parse.
    static int GetLevelIndexByName(const std::string& levelName);
    /// The last two characters as a number, minus 1 ("sel_03" → 2).
    static int GetLvlIndexByFullName(const std::string& fullName);
    /// LevelIndex plus the col × row of every world before selIndex; loads the table when null.
    static int LevelGetPassthroughIndex(int selIndex, int LevelIndex, const engine::Json* selDataTbl = nullptr);
    static std::string GetCurrentSelectorName();
    struct LevelNameForStatistics {
        std::string selName;
        std::string levelName;
        int levelIndex = 0;
    };
    /// ("sel_00", "lvl_000", 0) when no level is being started.
    static LevelNameForStatistics GetLevelNameForStatistics();
    static int ConvertStringToInt(const std::string& strToInt);
    static float ConvertStringToFloat(const std::string& strToFloat);

    // ---- save nodes (references into UserDataManager::UserData) --------------------------
    static engine::Json& GetCurrentScoreUserData();
    static engine::Json& GetUserStatisticsUserData();
    static engine::Json& GetCurrentUserParamUserData();
    static engine::Json& GetTutorialUserData();
    static engine::Json& GetDiaryUserData();
    static engine::Json& GetCurSelectorsUserData(const std::string& selName);

    // ---- content files (JSON arrays; empty array with a log line when unreadable) --------
    static engine::Json LoadTutorialData();
    static engine::Json LoadDiaryDataTbl();
    static engine::Json LoadSelectorsData();
    /// Reads a text resource through ResourceManager and parses it; empty array on failure.
    static engine::Json LoadJsonArrayResource(const std::string& resourcePath);

    // ---- diary navigation ----------------------------------------------------------------
    static engine::Json DiaryGetContainsCurrentTab(const engine::Json& diaryDataTbl);
    static engine::Json DiaryGetContainsCurrentPage(const engine::Json& diaryDataTbl);
    static int GetCurrentTabIndex(const engine::Json& diaryDataTbl);
    static int GetCurrentPageIndex(const engine::Json& diaryDataTbl);
    static bool IsCurrentPageUnlocked(const std::string& activeTab, const std::string& activePage);
    static void SetPageUnlock(const std::string& activeTab, const std::string& activePage);
    static void RemoveCheckPage(const std::string& activeTab, const std::string& activePage);
    static engine::Json& GetCheckNewPagesOnTabsData();
    static std::string GetFirstOpenPageOnCurrentTab(const std::string& tabName);
    static void UpdateLastActivePageOnTab(const std::string& tabName, const std::string& pageName);

    // ---- chest requirements: (needed from the balance, owned from the save) ------------
    static std::pair<int, int> GetStarRequirement(Chests chest);
    static std::pair<int, int> GetKeyRequirement(Chests chest);

    // ---- geometry and patterns -----------------------------------------------------------
    static float GetPlanetRadiusWithScale(const engine::Entity& planetObj);
    static engine::Vec3 GetObstaclePositionOnPlanet(const engine::Entity& planetObj, const engine::Entity& obstacleObj);
    /// floor("height_field" / 2) for an "Asteroid" record, else 0.
    static int GetDeltaForAsteroidField(const engine::Json& personObject);
    static int GetCoinsCountByPattern(const std::string& coinsPattern);
    static int GetCoinsCountByPattern(const char* coinsPattern) {
        return GetCoinsCountByPattern(std::string(coinsPattern));
    }
    static int GetCoinsCountByPattern(const engine::Json& coinsPattern);
    /// The border picture set from the border image's sprite name ("border_grass" by default).
    static std::string GetBorderType(const engine::Entity& borderObj);
    static std::string GetBorderTypeBySprite(const std::string& spriteName);
    static float GetYScaleIndexForCanvasScaler(const engine::Entity& canvasScalerObj);
    static float GetScreenRatio();
    /// Nearest multiple of fraction; exact halves go to the even multiple.
    static double RoundToFraction(double value, double fraction);
    static bool IsEven(int a, int mode);
    using Massive = std::vector<std::array<double, 2>>;
    static void SortMassive(Massive& massive);        ///< by column 0, largest first, stable
    static void InverseSortMassive(Massive& massive); ///< by column 0, smallest first, stable

    // ---- fail-reason names for statistics ------------------------------------------------
    /// The game screen's player state at the end of a try.
    struct PlayerFailState {
        bool isPlayerFall = false;
        bool isPlayerMove = false;
        std::string activeObjectName; ///< name of `GameScreen::ActiveObject`, empty when none
    };
    /// Installed by the game screen; without it the state reads as "not moving".
    static void SetPlayerFailStateSource(std::function<PlayerFailState()> source);
    static std::string GetLoseTriggerCompleteType();
    static std::string GetLoseTriggerCompleteType(const PlayerFailState& s, bool openSpaceLevel);
    static std::string GetDragOutCompleteType();
    static std::string GetDragOutCompleteType(const PlayerFailState& s);

    // ---- rate-us and lives ---------------------------------------------------------------
    /// Whether the rate-us prompt is due at the map position (+1 when asked from a level);
    /// asked from the map, a due prompt stores its first level.
    static bool CheckNeedOpenRateUsDialog(bool checkInLevel);
    static bool IsFullLifePanelActivate() { return false; }

    // ---- JSON and logging ----------------------------------------------------------------
    /// An independent copy, made through JSON text.
    static engine::Json DeepCopy(const engine::Json& curJsonObj);
    /// Status messages that are meant never to appear.
    template <class... S>
    static void Print(const S&...) {}
    /// Joins the texts without separators and writes them to the log.
    static void PrintRelease(std::initializer_list<std::string_view> parts);
    template <class... S>
    static void PrintRelease(const S&... parts) {
        PrintRelease({std::string_view(parts)...});
    }
    template <class... S>
    static void PrintPopup(const S&...) {}
    static void ObjectSetName(engine::Entity*, const std::string&) {}
    static void DebugCheckTime(const std::string& mes, bool isStart);

    // ---- connectivity --------------------------------------------------------------------
    /// Address the real-connection probe requests (a setting).
    static inline std::string realConnectionProbeUrl = "https://www.example.com/";
    /// Device reachability (engine::Network; no probe address set means no connection).
    static bool CheckInternetConnection();
    using ReachabilityProbe = std::function<bool()>;
    /// One request to the address; `done(true)` when it ended without an error.
    using PageRequest = std::function<void(const std::string& url, std::function<void(bool)> done)>;
    /// Replace the network layer (tests); an empty function restores it.
    static void SetReachabilityProbe(ReachabilityProbe probe);
    static void SetPageRequest(PageRequest request);
    /// Requests the probe page once and tells `action` whether that worked.
    engine::Routine CheckRealInternetConnection(std::function<void(bool)> action);
    void Start() override;
};
