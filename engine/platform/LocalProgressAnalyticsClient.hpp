#pragma once

#include "engine/platform/EventFile.hpp"
#include "engine/platform/IProgressAnalyticsClient.hpp"

#include <cstdint>
#include <functional>
#include <vector>

namespace engine {

/// Records every event in "events-progressanalytics.jsonl", and again as the service's raw
/// export line in "progressanalytics.export" (capped and rotated: "progressanalytics.export.1"
/// and up hold the older lines), so the statistics dashboard can read the sessions played here.
/// Initialize starts a session.
class LocalProgressAnalyticsClient : public IProgressAnalyticsClient {
public:
    /// What the export lines say about the player; the game fills it in (app/).
    struct ExportUser {
        std::string firstBuild;     ///< the version the player first installed, "1.1.9"
        std::int64_t installTs = 0; ///< Unix seconds
        /// False while the game cannot tell yet (its save is not loaded): lines wait in memory
        /// until it can, so no line names the wrong player.
        bool known = true;
    };
    using ExportUserSource = std::function<ExportUser()>;
    /// Unix seconds of the device clock the game runs on.
    using ExportClock = std::function<std::int64_t()>;
    static void SetExportUserSource(ExportUserSource source);
    static void SetExportClock(ExportClock clock);
    static inline const std::string kUnknownCountry = "ZZ";
    /// The export file's path in the current app-data folder.
    static std::string ExportPath();
    /// Export lines kept in memory while the player is not known yet; past it the oldest go.
    static constexpr std::size_t kMaxWaiting = 1000;

    void Initialize(const std::string& gameKey, const std::string& secretKey) override;
    void NewDesignEvent(const std::string& eventId, std::optional<double> value) override;
    void NewProgressionEvent(ProgressionStatus status, const std::string& progression01,
                             std::optional<int> score) override;
    void NewResourceEvent(ResourceFlow flow, const std::string& currency, float amount, const std::string& itemType,
                          const std::string& itemId) override;
    void NewAdEvent(AdAction action, AdType adType, const std::string& adSdkName,
                    const std::string& adPlacement) override;

    bool initialized() const { return initialized_; }
    const EventFile& file() const { return file_; }

private:
    /// Appends one export line: "data" (with the given category, id and extra fields),
    /// "user_meta".
    void Export(const std::string& category, const std::string& eventId, const Json& extra = Json::object());

    EventFile file_{"progressanalytics"};
    AppendedFile export_{"game analytics", EventFile::kMaxBytes};
    bool waitingReported_ = false;
    bool initialized_ = false;
    std::string sessionId_;
    std::vector<Json> waiting_; ///< "data" parts written before the player was known
};

} // namespace engine
