#pragma once

#include "engine/Json.hpp"

#include <cstdint>
#include <string>

namespace engine {

/// The local record of one analytics channel: "events-<channel>.jsonl" in the app-data folder,
/// one JSON object {"event": id, "params": {...}} per line, appended. Past `maxBytes` the file
/// is moved to "<name>.1" (replacing the one before) and a new one begins, so the record of a
/// long-lived install stays within twice that size.
class EventFile {
public:
    static constexpr std::uintmax_t kMaxBytes = 4u << 20;

    explicit EventFile(std::string channel, std::uintmax_t maxBytes = kMaxBytes)
        : channel_(std::move(channel)), maxBytes_(maxBytes) {}

    void Append(const std::string& event, const Json& params = Json::object());
    /// The file's path in the current app-data folder.
    std::string Path() const;
    /// Every record in the file (tests, developer tools); broken lines are skipped.
    Json ReadAll() const;

private:
    void RotateIfFull() const;

    std::string channel_;
    std::uintmax_t maxBytes_;
    bool reportedFailure_ = false;
};

} // namespace engine
