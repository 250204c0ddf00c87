#pragma once

#include "engine/Json.hpp"

#include <string>

namespace engine {

/// The local record of one analytics channel: "events-<channel>.jsonl" in the app-data folder,
/// one JSON object {"event": id, "params": {...}} per line, appended.
class EventFile {
public:
    explicit EventFile(std::string channel) : channel_(std::move(channel)) {}

    void Append(const std::string& event, const Json& params = Json::object());
    /// The file's path in the current app-data folder.
    std::string Path() const;
    /// Every record in the file (tests, developer tools); broken lines are skipped.
    Json ReadAll() const;

private:
    std::string channel_;
    bool reportedFailure_ = false;
};

} // namespace engine
