#pragma once

#include "engine/Json.hpp"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

/// Turns the game-analytics service's raw event exports into a static HTML dashboard: one
/// chart-data script and two pages per game build, plus one overview page. A developer-side
/// tool run from `orbitrun-stats`; nothing in the game calls it.
class AnalyticsSystem {
public:
    enum class build { _119 = 0, _118, _117, _116, _112 };
    enum class date { _12_20 = 0, _01_21, _02_21, _03_21 };
    enum class UserTag {
        AllUsers = 0,
        FraudUser,
        Users_1_Sessions,
        Users_2_Sessions,
        Users_3_Sessions,
        Users_4_Sessions,
        Users_5p_Sessions
    };
    enum class UserGroup { _0 = 0, _1, _2, _34, _56, _7p };
    enum class EventCategory { Empty = 0, Sessions, Progression, Ads, Resource, Fail, Conversion, Tutorial };
    enum class EventType {
        Empty = 0,
        SessionStart,
        SessionEnd,
        LevelStart,
        LevelFail,
        LevelComplete,
        SourceResource,
        SinkResource,
        AdsShow,
        AdsFailedShow,
        AdsRewardReceived,
        Open,
        Like,
        Dislike,
        Close,
        LoseTrigger,
        LoseTriggerUp,
        LoseTriggerBorder,
        LoseTriggerOpenSpace,
        DragOut,
        DragOutBorder,
        Geyser,
        IcePlanet,
        ObstacleMrGreen,
        ObstacleTulip,
        BubblePlanet,
        BombPlanet,
        ObstacleNet,
        TrexPlanetCaught,
        ObstacleLightning,
        ObstacleCrystal,
        Stage001,
        Stage005,
        Stage010,
        Stage020,
        Stage030,
        Stage040,
        Stage050,
        Stage055,
        Stage056,
        Stage060,
        Stage070,
        Stage080,
        Stage090,
        Stage100,
        Stage110,
        Stage116,
        Stage117,
        Stage120,
        Stage130,
        Stage140,
        Stage150,
        Stage160,
        Stage170,
        Stage180,
        Stage190,
        Stage200,
        Stage210,
        Stage220,
        Stage230,
        Stage240,
        StageTutorialDownJump,
        StageTutorialLoseTriggerBorder
    };
    enum class ResourceType {
        Empty = 0,
        Coins,
        Star,
        Key,
        Energy,
        RespawnPack,
        Life,
        Respawn,
        redAlien,
        turquoiseAlien,
        greenAlien,
        whiteAlien,
        Interstitial,
        coinsX2,
        bankFreeCoins
    };
    enum class ActionType {
        Empty = 0,
        Ads,
        Buy,
        Init,
        Collect,
        LevelFail,
        LvlStart,
        RateUsDialog,
        BankDialog,
        RespawnDialog,
        BuyEnergyDialog,
        BuyAlienDialog
    };
    enum class ItemType {
        Empty = 0,
        Energy,
        EnergyFullTank,
        RespawnPack,
        Life,
        Respawn,
        redAlien,
        turquoiseAlien,
        greenAlien,
        whiteAlien
    };

    /// Member names as written into files; Parse gives nullopt for a text that names none.
    static const std::string& Name(build v);
    static const std::string& Name(date v);
    static const std::string& Name(UserTag v);
    static const std::string& Name(UserGroup v);
    static const std::string& Name(EventCategory v);
    static const std::string& Name(EventType v);
    static const std::string& Name(ResourceType v);
    static const std::string& Name(ActionType v);
    static const std::string& Name(ItemType v);
    static std::optional<build> ParseBuild(const std::string& s);
    static std::optional<date> ParseDate(const std::string& s);
    static std::optional<EventType> ParseEventType(const std::string& s);
    static const std::vector<build>& AllBuilds();
    static const std::vector<date>& AllDates();

    class User;

    /// One exported event line.
    class Event {
    public:
        explicit Event(const engine::Json& line);

        EventCategory eventCategory = EventCategory::Empty;
        EventType eventType = EventType::Empty;
        ResourceType resourceType = ResourceType::Empty;
        ActionType actionType = ActionType::Empty;
        ItemType itemType = ItemType::Empty;
        std::int64_t clientTs = 0;
        int sessionNum = 0;
        std::string sessionId;
        std::string levelName = "lvl_000";
        int levelIndex = -1;
        int amount = 0;
        /// The ad's placement ("respawn", "oneEnergy", ...); an ad shown elsewhere is an interstitial.
        std::string adPlacement;

        /// True for a shown ad that was not a rewarded video.
        bool IsInterstitialShow() const;
        /// The decoded fields as texts, for a session's debug dump.
        engine::Json ShortSourceJson() const;

    private:
        // The event id's parts, only while the line is decoded: a month holds millions of events.
        std::vector<std::string> parts_;
        const std::string& Part(std::size_t i) const;
        EventCategory GetEventCategory(const std::string& category) const;
        EventType GetEventType(const std::string& category, const std::string& adAction) const;
        ResourceType GetResourceType() const;
        ActionType GetActionType() const;
        ItemType GetItemType() const;
        void GetLevelName();
        int GetEventAmount(const engine::Json& data) const;
    };

    class Session {
    public:
        Session(User& owner, std::vector<Event> events);

        User* user = nullptr;
        int sessionNum = 0;
        std::int64_t sessionStartTs = 0;
        std::int64_t sessionFinishTs = 0;
        std::int64_t sessionLength = 0;
        int retentionDay = 0;
        int activityDay = 0;
        bool isEmptySession = false;
        bool isShortSession = false;
        std::map<ResourceType, int> resourceBalance;
        std::vector<Event> sessionEvents;

        std::vector<const Event*> GetLevelStartEventList() const;
        std::vector<const Event*> GetLevelCompleteEventList() const;
        std::vector<const Event*> GetLevelFailEventList() const;
        engine::Json debugJsonSession() const;

    private:
        std::vector<const Event*> EventsOfType(EventType type) const;
    };

    class User {
    public:
        explicit User(const engine::Json& line);

        std::string id;
        std::string countryCode;
        std::string firstBuild;
        std::int64_t baseTs = 0;
        build shortVersion = build::_112;
        /// False when the first build named no member and was read as `_112`.
        bool knownBuild = true;
        std::int64_t cohortDayTs = 0;
        std::int64_t installTs = 0;
        int installDay = 0;
        std::int64_t playTime = 0;
        std::int64_t LifeTime = 0;
        std::int64_t lastActiveTS = 0;
        std::map<ResourceType, int> totalResourceBalance;
        std::vector<UserTag> userTag{UserTag::AllUsers};
        std::vector<int> retentionDays;
        std::vector<int> activityDays;
        // Sessions are shared between the lists; the user owns them all.
        std::vector<std::shared_ptr<Session>> sessionsList;
        std::vector<std::shared_ptr<Session>> emptySessionsList;
        std::vector<std::shared_ptr<Session>> shortSessionsList;
        std::vector<std::shared_ptr<Session>> realSessionsList;
        std::vector<int> sessionPerDayList;
        std::vector<std::int64_t> playTimePerDayList;
        std::vector<int> levelStartList;
        std::vector<int> levelCompleteList;
        std::vector<int> levelFailList;
        std::vector<Event> baseEventList;

        void AddBaseEvent(Event event) { baseEventList.push_back(std::move(event)); }
        bool HasTag(UserTag t) const;
        bool HasRetentionDay(int d) const;
        bool HasActivityDay(int d) const;
    };

    struct DataFilePath {
        std::string tools;
        std::string outputFolder;
        std::string testJsonPath;
        std::string outputTools;
        std::string outputExportFile;
        std::string monthExportFile;
        std::string monthLinksFile;
        std::string archiveFolder;
        std::string jsDataFile;
        std::string progressionBuildHtmlFile;
        std::string progressionBaseHtmlFile;
        std::string engagementBuildHtmlFile;
        std::string engagementBaseHtmlFile;
        std::string dashboardBuildHtmlFile;
        std::string dashboardBaseHtmlFile;
    };

    // ---- settings (shared by every instance) ---------------------------------------------------
    static build needBuild;
    static date needDate;
    static bool clearFraud;
    static int maxLifeCount;
    static int maxEnergyCount;
    static build lastBuild;
    static int minSessionLength;
    static int maxEventDeltaTime;
    static int maxLvlNum;
    static const std::vector<std::pair<build, std::int64_t>> baseTsVer;
    static const std::vector<int> allDayGroup;
    static const std::vector<int> allDayList;
    static const std::vector<int> sessionsNumList;
    static const std::vector<int> sessionsLengthGroupList;
    static DataFilePath path;
    /// The site folder under "_www", named after the maker's web domain.
    static std::string siteFolderName;
    /// Where this machine keeps the application data folder's parents: every path of `path`
    /// lies under it. Empty means the current folder.
    static std::string rootFolder;
    static std::int64_t BaseTs(build b);

    AnalyticsSystem();

    // ---- users and sessions ---------------------------------------------------------------------
    /// Users by id in the order they were first read.
    std::vector<std::pair<std::string, std::unique_ptr<User>>> _usersDict;
    /// One look-up by id (reading keeps an index of its own).
    User* FindUser(const std::string& id);

    /// What the last read of an event file met (for the run's log and tests).
    struct ReadCounts {
        int lines = 0;
        int skippedShort = 0;
        int skippedMalformed = 0;
        int droppedCountry = 0;
        int droppedBuild = 0;
        int droppedInstall = 0;
        int unknownBuildUsers = 0;
        /// Lines whose "data"."client_ts" is missing or no whole number of Unix seconds in range.
        int refusedClientTime = 0;
    };
    /// The latest device time a line may carry (2100-01-01), in Unix seconds.
    static constexpr std::int64_t kMaxClientTs = 4102444800;
    ReadCounts readCounts;

    void InitAnalyticsSystems();
    static void InitPath();
    /// Reads the event file of `needBuild`; false (and a log line) when it cannot be read.
    bool ReadEventFileAndCreateUserStruct();
    /// Reads event lines from a text (one line per event).
    /// `source` names the lines in the log ("the event file X").
    void ReadEventLines(const std::string& text, const std::string& source = "the event lines");
    void FormationSessionStruct();
    void ClearEmptyUser();

    // ---- pages and chart data -------------------------------------------------------------------
    const std::string autosetVersion = "<!--AUTOSET.VERSION-->";
    const std::string autosetMenu = "<!--AUTOSET.MENU-->";
    const std::string autosetSubMenu = "<!--AUTOSET.SUBMENU-->";
    const std::string autosetDataLink = "<!--AUTOSET.DATALINK-->";
    const std::string autosetActivePage = "<!--AUTOSET.ACTIVE.PAGE-->";
    const std::string autosetActiveTab1 = "<!--AUTOSET.ACTIVE.TAB1-->";
    const std::string autosetActiveTab2 = "<!--AUTOSET.ACTIVE.TAB2-->";
    const std::string autosetActiveTab3 = "<!--AUTOSET.ACTIVE.TAB3-->";
    const std::string autosetLastVersion = "<!--AUTOSET.LAST.VERSION-->";
    std::string menuDashboardLine;
    std::string menuLine;
    std::string subMenuLine;
    std::string scriptLink;

    /// Fills the markers of one base page; false (and a log line) when it cannot be read or written.
    bool CreateHtmlBasedFile(const std::string& basePath, const std::string& buildPath) const;
    /// The page text for one base page text (the same filling, without files).
    std::string FillPage(const std::string& baseText, const std::string& basePath) const;
    engine::Json CollectJsonData() const;
    /// What the last read refused or skipped, for the pages: "lines", "refusedClientTime",
    /// "skippedMalformed" and "refused" (the two together).
    engine::Json ReadCountsJsData() const;
    bool SaveJsFile(const engine::Json& exportJsonObj) const;
    /// The chart-data script's text for `needBuild`.
    static std::string ChartDataScript(const engine::Json& exportJsonObj);

    // ---- metrics ----------------------------------------------------------------------------------
    std::vector<std::vector<int>> daysList;
    std::vector<ItemType> buyItemType;
    std::vector<ItemType> otherBuyItemType;
    std::vector<ResourceType> alienItemType;
    engine::Json dailyNewUserTmpl, dailyRetentionTmpl, avgSessionCountPerDayTmpl, userPerSessionsGroupTmpl,
        avgSessionsLengthPerGroupTmpl, avgPlayTimePerGroupTmpl, engagementDashboardTmpl, lifeBalancePerSessionTmpl,
        energyBalancePerSessionTmpl, userProgressTmpl, levelAttemptTblTmpl, spentCoinsByTypeTmpl, levelInfoTblTmpl,
        sessionGroupPerLengthTmpl, adsShowPerDayTmpl;

    engine::Json CreateNewUsersJsData() const;
    engine::Json CreateRetentionJsData() const;
    engine::Json CreateAvgSessionCountPerDayJsData() const;
    engine::Json CreateUserPerSessionsGroupJsData() const;
    engine::Json CreateAvgSessionsLengthPerGroupJsData() const;
    engine::Json CreateAvgPlayTimePerGroupJsData() const;
    engine::Json CreateEngagementDashboardJsData() const;
    engine::Json CreateLifeBalancePerSessionJsData() const;
    engine::Json CreateEnergyBalancePerSessionJsData() const;
    engine::Json CreateUserProgressJsData() const;
    engine::Json CreateLevelAttemptTblJsData() const;
    engine::Json CreateSpentResourceByTypeJsData() const;
    engine::Json CreateLevelInfoTblJsData() const;
    engine::Json CreateSessionGroupPerLengthJsData() const;
    engine::Json CreateShowAdsPerDayJsData() const;

    static std::pair<float, float> ConvertSecondToMinutes(int seconds);
    static std::pair<float, float> ConvertSecondToMinutes(float seconds);
    /// "1.05" for 65 s.
    static std::string MinutesDotSeconds(std::pair<float, float> ms);
    /// "5m07s" for 307 s.
    static std::string MinutesAndSeconds(std::pair<float, float> ms);
    /// The shortest decimal text of a single-precision value ("2", "2.25").
    static std::string FloatText(float v);
    /// A single-precision value as a JSON number that prints as its shortest text.
    static engine::Json FloatJson(float v);
    /// Rounds halves to the even neighbour, at `digits` decimals.
    static float RoundTo(float v, int digits);
    static std::string GetSessionGroupName(UserGroup g);
    void ClearOutputDirectory() {}

    // ---- commands -------------------------------------------------------------------------------
    void AnalyticsSystemDownloadMonthStatisticsFile();
    /// Downloads every address of the links file (the month's when empty) into the archive
    /// folder as 00001.json.gz, ..., checks and unpacks each and combines them into the
    /// month's export file. Stops at the first failure; files written before it stay.
    bool CoroutineUnpackArchiveAndCollectFile(const std::string& linksFile = "");
    bool AnalyticsSystemReexportUpdateEventFile();
    bool AnalyticsSystemCollectUserEventData();
    bool AnalyticsSystemCollectAllFile();
    /// Splits every month export into one event file per build; false (build files untouched)
    /// when a month cannot be read or a file cannot be written.
    bool ReexportUpdateEventFile();
    static std::string BuildEventFile(build b);
    static std::string MonthExportFile(date m);
    /// Folder of the base pages, styles and chart code copied into the site folder when absent.
    static std::string siteTemplateFolder;

private:
    void MakeTemplates();
    void CollectActivityValue(User& u) const;
    static void CollectLevelNameValue(User& u);
    bool CopySiteTemplate() const;
    bool IsOverviewBase(const std::string& basePath) const;
};
