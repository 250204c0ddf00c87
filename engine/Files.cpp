#include "engine/Files.hpp"

#include "engine/Log.hpp"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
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
    // data/ beside the executable, else the source tree's copy set at build time.
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        for (fs::path p = exe.parent_path(); !p.empty() && p != p.root_path(); p = p.parent_path()) {
            if (fs::exists(p / "data" / "UserData", ec)) return (p / "data").string();
        }
    }
#ifdef ORBITRUN_DATA_DIR
    return ORBITRUN_DATA_DIR;
#else
    return "data";
#endif
}

std::string DefaultAppDir() {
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
    if (AppDirRef().empty()) SetAppDataDir(DefaultAppDir());
    return AppDirRef();
}

std::string Paths::AppDataFile(const std::string& name) { return AppDataDir() + "/" + name; }

std::optional<std::string> Files::ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

bool Files::Exists(const std::string& path) {
    std::error_code ec;
    return fs::exists(path, ec);
}

bool Files::WriteAtomic(const std::string& path, const std::string& contents) {
    std::string tmp = path + ".tmp";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) {
        Log::Error("cannot write " + tmp);
        return false;
    }
    const char* p = contents.data();
    std::size_t left = contents.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n <= 0) {
            ::close(fd);
            Log::Error("write failed: " + tmp);
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    ::fsync(fd);
    ::close(fd);
    if (std::rename(tmp.c_str(), path.c_str()) != 0) {
        Log::Error("cannot replace " + path);
        return false;
    }
    return true;
}

bool Files::MakeDirs(const std::string& path) {
    std::error_code ec;
    fs::create_directories(path, ec);
    return !ec;
}

} // namespace engine
