#pragma once

#include "engine/Json.hpp"
#include "engine/platform/AppendedFile.hpp"

#include <cstdint>
#include <string>

namespace engine {

/// The local record of one analytics channel: "events-<channel>.jsonl" in the app-data folder,
/// one JSON object {"event": id, "params": {...}} per line, appended. Past `maxBytes` the file
/// moves to "<name>.1" and the older parts one number up (AppendedFile), so the record of a
/// long-lived install stays within a few times that size.
class EventFile {
public:
    static constexpr std::uintmax_t kMaxBytes = 4u << 20;

    explicit EventFile(std::string channel, std::uintmax_t maxBytes = kMaxBytes)
        : channel_(std::move(channel)), file_("analytics", maxBytes) {}

    void Append(const std::string& event, const Json& params = Json::object());
    /// The file's path in the current app-data folder.
    std::string Path() const;
    /// Every record of the file and its rotated parts, oldest first (tests, developer tools);
    /// broken lines are skipped.
    Json ReadAll() const;

private:
    std::string channel_;
    AppendedFile file_;
};

} // namespace engine
