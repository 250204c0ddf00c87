#include "engine/platform/AppendedFile.hpp"

#include "engine/Files.hpp"
#include "engine/Log.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace engine {
namespace {

// A reader looks this far for parts, whatever cap the writer had.
constexpr int kMaxPartsRead = 99;

std::string PartPath(const std::string& path, int n) { return path + "." + std::to_string(n); }

} // namespace

AppendedFile::AppendedFile(std::string what, std::uintmax_t maxBytes, int keptParts)
    : what_(std::move(what)), maxBytes_(maxBytes), keptParts_(keptParts < 1 ? 1 : keptParts) {}

void AppendedFile::RotateIfFull(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec || size < maxBytes_) return;
    std::filesystem::remove(PartPath(path, keptParts_), ec);
    for (int n = keptParts_ - 1; n >= 1; --n) {
        if (std::filesystem::exists(PartPath(path, n), ec))
            std::filesystem::rename(PartPath(path, n), PartPath(path, n + 1), ec);
    }
    std::filesystem::rename(path, PartPath(path, 1), ec);
    if (ec && !rotateReported_) {
        rotateReported_ = true;
        Log::Warning(what_ + ": cannot rotate " + path + ": " + ec.message());
    }
}

bool AppendedFile::Append(const std::string& path, std::string_view line) {
    RotateIfFull(path);
    std::string text(line);
    text.push_back('\n');
    int reason = 0;
    // One write with O_APPEND: the line goes in whole after whatever is there, or not at all.
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        reason = errno;
    } else {
        struct stat before {};
        const bool sized = ::fstat(fd, &before) == 0 && S_ISREG(before.st_mode);
        const ssize_t n = ::write(fd, text.data(), text.size());
        if (n != static_cast<ssize_t>(text.size())) {
            reason = n < 0 ? errno : ENOSPC;
            // Half a line would spoil the next one too: the file goes back to where it was.
            if (n > 0 && sized) {
                const int undone = ::ftruncate(fd, before.st_size);
                (void)undone; // the drop is said either way
            }
        }
        if (::close(fd) != 0 && reason == 0) reason = errno;
    }
    if (reason != 0) {
        if (dropped_++ == 0)
            Log::Warning(what_ + ": cannot write " + path + " (" + std::strerror(reason) +
                         "); lines are dropped until it can");
        return false;
    }
    if (dropped_ > 0) {
        Log::Warning(what_ + ": " + std::to_string(dropped_) + " line(s) could not be written to " + path);
        dropped_ = 0;
    }
    return true;
}

std::vector<std::string> AppendedFile::Parts(const std::string& path) {
    std::vector<std::string> parts;
    std::error_code ec;
    int last = 0;
    while (last < kMaxPartsRead && std::filesystem::exists(PartPath(path, last + 1), ec)) ++last;
    for (int n = last; n >= 1; --n) parts.push_back(PartPath(path, n));
    if (std::filesystem::exists(path, ec)) parts.push_back(path);
    return parts;
}

std::string AppendedFile::ReadAll(const std::string& path) {
    std::string all;
    for (const std::string& part : Parts(path)) {
        std::string text = Files::ReadText(part).value_or("");
        // A part cut short by a crash still ends its last line before the next part begins.
        if (!text.empty() && text.back() != '\n') text.push_back('\n');
        all += text;
    }
    return all;
}

} // namespace engine
