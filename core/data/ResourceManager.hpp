#pragma once

#include "engine/Component.hpp"
#include "engine/Entity.hpp"
#include "engine/Json.hpp"
#include "engine/Object.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

/// What the review flow needs of the store's review client. Both calls answer later, on the
/// main thread.
class ReviewFlowClient {
public:
    virtual ~ReviewFlowClient() = default;
    /// Asks for review information; `done(ok, info)`.
    virtual void RequestReviewFlow(std::function<void(bool ok, std::string info)> done) = 0;
    /// Launches the review flow with the information; `done(ok)`.
    virtual void LaunchReviewFlow(const std::string& info, std::function<void(bool ok)> done) = 0;
};

/// Loaders of the content shipped with the game (sprites, text resources without comments,
/// level files with the app-data override) and the store review flow of the rate-us dialog.
/// The first manager start-up creates; lives across scenes.
class ResourceManager : public engine::Component {
public:
    static inline ResourceManager* instance = nullptr;
    bool isPlayServicesAvailable = true;
    static inline engine::Ref<engine::Entity> activeDialogObj;
    /// Names of the pictures the developer tools captured.
    static inline std::vector<std::string> imageList;
    /// Components living on this object (chat-bot client, developer tools, crash reporter);
    /// set by whoever adds them to the template.
    engine::Ref<engine::Component> TelegramHelper;
    engine::Ref<engine::Component> ExportStatisticsData;
    engine::Ref<engine::Component> _analyticsSystem;
    engine::Ref<engine::Component> CrashLogReporter;
    static inline std::int32_t imageCntWidth = 0;
    static inline std::int32_t imageCntHeight = 0;
    static inline std::string prevSelName;
    engine::Json curArray = engine::Json::array();
    std::unique_ptr<ReviewFlowClient> reviewClient;
    std::optional<std::string> reviewInfo;
    std::vector<std::string> sectors = {"SectorGrass", "SectorIce", "SectorSand", "SectorVolcano", "SectorStone"};

    static inline const std::string kLevelsFolder = "Levels/";

    void OnCreate() override;
    void OnDestroy() override;
    void InitializeManager() {}

    /// The sprite name at a resource path (its last segment); empty when the path is empty.
    static std::string LoadTexture(const std::string& resourcePath);
    /// The sprites of a sheet in order: the names listed by "<path>.sheet" (one a line) when
    /// present, else the path's name with "_0" … "_N" for N = sheetSize - 1.
    static std::vector<std::string> LoadMultiTexture(const std::string& resourcePath, int sheetSize = 0);
    /// The resource's text without comments; empty with a log line when it is missing.
    static std::string LoadTextAssetAsText(const std::string& resourcePath);
    static std::optional<std::string> TryLoadTextAssetAsText(const std::string& resourcePath);
    /// Removes every match of `\s+//.*` (blank characters, two slashes, the rest of the line).
    static std::string ClearCommentSymbol(const std::string& txt);
    /// The level file: the app-data "<name><postfix>.json" when it is present and sound, else
    /// the shipped "Levels/<name><postfix>". A bad or missing file is logged; an empty array
    /// when neither can be used.
    static engine::Json LoadLevel(const std::string& levelName, const std::string& lvlPostfix = "");
    /// Checks a level document beyond being a JSON array with an object first: the problem to
    /// refuse it (LoadLevel logs it in its one line naming the file), nullopt to accept it. It
    /// may tidy the document it accepts. Installed by the level layer.
    using LevelValidator = std::function<std::optional<std::string>(engine::Json& level)>;
    static void SetLevelValidator(LevelValidator validator);
    /// Drops the shipped levels kept as parsed; the next load of each reads its file again.
    static void ForgetKeptLevels();
    /// Names of the shipped level files matching "lvl_.._?" and none of the exclude patterns.
    static std::vector<std::string> GetLevelFileName(const std::vector<std::string>& excludePattern);

    // Review flow.
    /// Makes the review client of a preparation; by default the store's (engine::Clients::Review).
    using ReviewClientFactory = std::function<std::unique_ptr<ReviewFlowClient>()>;
    static void SetReviewClientFactory(ReviewClientFactory factory);
    /// Opens an address; by default engine::Shell::OpenUrl.
    using OpenUrlHook = std::function<void(const std::string& url)>;
    static void SetOpenUrlHook(OpenUrlHook hook);
    /// The store page of the game (a setting).
    static inline std::string storeLink;
    /// Drops earlier information, makes a new client and starts asking it for information.
    void InitReviewClient();
    void ShowAppRateLogic();
    engine::Routine ShowReviewFlow();
    engine::Routine CoroutineRequestReview();
    /// True while a request for review information has not answered yet.
    bool reviewRequestPending() const { return requestPending_; }

private:
    void OpenStorePage();
    bool requestPending_ = false;
    bool launchRunning_ = false;
};
