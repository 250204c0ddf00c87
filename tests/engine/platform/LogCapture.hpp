/*
 * Gathers log messages through a listener that is registered as long as the object lives, so a
 * test can count the lines with a given text.
 */
#pragma once

#include "engine/Log.hpp"

#include <algorithm>
#include <string>
#include <vector>

namespace testsupport {

/// Collects every log line while it lives.
class LogCapture {
public:
    LogCapture() {
        id_ = engine::Log::AddListener([this](engine::Log::Level, std::string_view m) { lines.emplace_back(m); });
    }
    ~LogCapture() { engine::Log::RemoveListener(id_); }
    // Counts lines, not occurrences: a line that holds the text twice adds one.
    int Count(const std::string& part) const {
        return static_cast<int>(std::count_if(lines.begin(), lines.end(),
                                              [&](const std::string& l) { return l.find(part) != std::string::npos; }));
    }
    std::vector<std::string> lines;

private:
    int id_;
};

} // namespace testsupport
