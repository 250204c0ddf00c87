/*
 * Finds the game's two base folders and does whole-file reads and replace-by-rename writes on
 * POSIX calls. Each folder sits in a function-local static string in which empty means not chosen
 * yet, so a path set before the first getter call is used as given, and otherwise the getter works
 * out a default and keeps it. Reads report a status, writes a bool, with the reason going to the
 * caller's error string or to the log.
 */
#include "engine/Files.hpp"

#include "engine/Log.hpp"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cstdint>
#include <fcntl.h>
#include <sys/stat.h>
#include <filesystem>
#include <unistd.h>

namespace engine {
namespace fs = std::filesystem;

namespace {
std::string& DataDirRef() {
    static std::string d;
    return d;
}
std::string& AppDirRef() {
    static std::string d;
    return d;
}

std::string DefaultDataDir() {
    // data/ beside the executable (or beside a folder above it, as in a build tree). No quiet
    // fallback to another copy: a game running on data it was not shipped with is worse than
    // one that says plainly what is missing.
    std::error_code ec;
    // The link names the running binary itself, so the search does not depend on the working
    // directory.
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        // Climbs one folder at a time and stops before the root: for /opt/g/build/run it tests
        // /opt/g/build/data/UserData, then /opt/g/data/UserData, then /opt/data/UserData.
        for (fs::path p = exe.parent_path(); !p.empty() && p != p.root_path(); p = p.parent_path()) {
            if (fs::exists(p / "data" / "UserData", ec)) return (p / "data").string();
        }
    }
    Log::Error("no data folder (data/UserData) beside " + (ec ? std::string("the executable") : exe.string()) +
               " or above it; game data will be missing");
    // This relative path resolves against the working directory. Being non-empty, it is kept by
    // DataDir, so the search and its log line are not repeated on each call.
    return "data";
}

std::string DefaultAppDir() {
    // A variable that is set but empty counts as unset; otherwise the path would start at the file
    // system root.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/orbitrun";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/orbitrun";
    return "orbitrun-data";
}
} // namespace

void Paths::SetDataDir(std::string dir) { DataDirRef() = std::move(dir); }

const std::string& Paths::DataDir() {
    if (DataDirRef().empty()) DataDirRef() = DefaultDataDir();
    return DataDirRef();
}

void Paths::SetAppDataDir(std::string dir) {
    AppDirRef() = std::move(dir);
    Files::MakeDirs(AppDirRef());
}

const std::string& Paths::AppDataDir() {
    // The default goes through the setter, which also makes the folder, so later calls only return
    // the stored string.
    if (AppDirRef().empty()) SetAppDataDir(DefaultAppDir());
    return AppDirRef();
}

std::string Paths::AppDataFile(const std::string& name) { return AppDataDir() + "/" + name; }

Files::ReadStatus Files::Read(const std::string& path, std::string& out, std::string* error, std::size_t maxBytes) {
    out.clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // Here `error` stays untouched, since absence is an ordinary result; a permission problem,
        // for instance, ends as Failed with its text.
        if (errno == ENOENT) return ReadStatus::Missing;
        if (error) *error = std::strerror(errno);
        return ReadStatus::Failed;
    }
    auto tooLarge = [&](const std::string& size) {
        ::close(fd);
        out.clear();
        if (error) *error = size + " bytes, past the cap of " + std::to_string(maxBytes);
        return ReadStatus::TooLarge;
    };
    struct stat st {};
    // Only a regular file has a size worth asking for; a pipe goes straight to the loop, where the
    // cap is checked chunk by chunk.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        const auto size = static_cast<std::uintmax_t>(st.st_size);
        if (size > maxBytes) return tooLarge(std::to_string(size));
        out.reserve(static_cast<std::size_t>(size));
    }
    char buf[64 * 1024];
    // The cap test compares n with the room left instead of adding to the size, so it cannot
    // overflow even with kNoCap. With a cap of 100000, a first chunk of 65536 leaves 34464, and a
    // following chunk of 40000 is refused before it is appended.
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n == 0) break;
        if (n < 0) {
            // A signal interrupted the call before it delivered data, so the read is simply
            // repeated.
            if (errno == EINTR) continue;
            if (error) *error = std::strerror(errno);
            ::close(fd);
            out.clear();
            return ReadStatus::Failed;
        }
        // A file that grew since its size was asked (or has none to ask) stops at the cap.
        if (static_cast<std::size_t>(n) > maxBytes - out.size())
            return tooLarge("more than " + std::to_string(maxBytes));
        out.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return ReadStatus::Ok;
}

std::optional<std::string> Files::ReadText(const std::string& path, std::size_t maxBytes) {
    std::string text;
    if (Read(path, text, nullptr, maxBytes) != ReadStatus::Ok) return std::nullopt;
    return text;
}

bool Files::Exists(const std::string& path) {
    std::error_code ec;
    return fs::exists(path, ec);
}

bool Files::WriteAtomic(const std::string& path, const std::string& contents) {
    // The temp file sits in the target's own folder because rename replaces a file in one step
    // only within a single file system.
    const std::string tmp = path + ".tmp";
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        Log::Error("cannot write " + tmp + ": " + std::strerror(errno));
        return false;
    }
    // Any failure before the rename leaves the old file as it was and no temp file behind.
    auto fail = [&](const char* what, int err) {
        Log::Error(std::string(what) + " failed for " + tmp + ": " + std::strerror(err) + "; " + path +
                   " left as it was");
        ::unlink(tmp.c_str());
        return false;
    };
    const char* p = contents.data();
    std::size_t left = contents.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A write of 0 bytes sets no errno, so EIO stands in for it. The code is copied before
            // close, which may overwrite errno.
            const int err = n < 0 ? errno : EIO;
            ::close(fd);
            return fail("write", err);
        }
        // A write may take only part of the data: if 4096 of 10000 bytes go out, the next round
        // starts there with 5904 left.
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    // A full disk or a failed device may only show at sync or close.
    if (::fsync(fd) != 0) {
        const int err = errno;
        ::close(fd);
        return fail("sync", err);
    }
    if (::close(fd) != 0) return fail("close", errno);
    if (std::rename(tmp.c_str(), path.c_str()) != 0) return fail("rename", errno);
    return true;
}

bool Files::MakeDirs(const std::string& path) {
    std::error_code ec;
    fs::create_directories(path, ec);
    // The return value of create_directories is false when the folder already exists, so success
    // is judged by the error code alone.
    return !ec;
}

} // namespace engine
