#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// A file the game appends lines to, kept within a cap. Past `maxBytes` the file becomes
/// "<path>.1", the parts before it move one number up and the one past `keptParts` is removed,
/// so the record stays within (keptParts + 1) * maxBytes. Read in order, the parts are
/// "<path>.<n>" ... "<path>.1" (oldest first) and then the file itself.
class AppendedFile {
public:
    static constexpr int kKeptParts = 3;

    /// `what` starts its log lines ("analytics", "notifications").
    AppendedFile(std::string what, std::uintmax_t maxBytes, int keptParts = kKeptParts);

    /// Appends `line` and a line break in one write. A line that cannot be written whole (a
    /// full disk) is taken back out and counted: the first one dropped is said with the file
    /// and the reason, and how many were dropped is said once lines go through again.
    bool Append(const std::string& path, std::string_view line);
    /// Lines dropped since the last one that went through.
    std::uint64_t droppedLines() const { return dropped_; }

    /// The paths of the parts of `path` that exist, oldest first; the file itself last.
    static std::vector<std::string> Parts(const std::string& path);
    /// The text of every part in order, as one stream; empty when there is none.
    static std::string ReadAll(const std::string& path);

private:
    void RotateIfFull(const std::string& path);

    std::string what_;
    std::uintmax_t maxBytes_;
    int keptParts_;
    std::uint64_t dropped_ = 0;
    bool rotateReported_ = false;
};

} // namespace engine
