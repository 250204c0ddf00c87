#include "engine/platform/Shell.hpp"

#include "engine/platform/Http.hpp"

#include "engine/Log.hpp"

#include <cerrno>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace engine {
namespace {

bool& Enabled() {
    static bool on = false;
    return on;
}

std::string& Last() {
    static std::string url;
    return url;
}

std::vector<pid_t>& Children() {
    static std::vector<pid_t> pids;
    return pids;
}

// The launcher exits on its own; collect it later so no zombie is left behind.
void ReapFinished() {
    auto& pids = Children();
    for (auto it = pids.begin(); it != pids.end();) {
        int status = 0;
        if (waitpid(*it, &status, WNOHANG) != 0) it = pids.erase(it);
        else ++it;
    }
}

bool AllowedScheme(const std::string& url) {
    // Anything else (file:, a bare path, an option-like "-...") could make the launcher run
    // something local rather than show a page.
    for (const char* scheme : {"http://", "https://", "mailto:"}) {
        if (url.rfind(scheme, 0) == 0) return true;
    }
    return false;
}

} // namespace

bool Shell::OpenUrl(const std::string& url) {
    // Addresses may carry tokens (a personal-data page, a store link with a referrer): log them
    // the way HTTP requests are logged, host and a harmless path only.
    Log::Info("open url: " + Http::RedactUrl(url));
    Last() = url;
    if (!Enabled()) return false;
    if (!AllowedScheme(url)) {
        Log::Warning("open url: not an http(s) or mailto address, not opened");
        return false;
    }
    ReapFinished();
    std::string prog = "xdg-open";
    std::vector<char*> argv{prog.data(), const_cast<char*>(url.c_str()), nullptr};
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, prog.c_str(), nullptr, nullptr, argv.data(), environ);
    if (rc != 0) {
        Log::Warning(std::string("open url: cannot start xdg-open: ") + std::strerror(rc));
        return false;
    }
    Children().push_back(pid);
    return true;
}

void Shell::SetLaunchEnabled(bool on) { Enabled() = on; }
bool Shell::LaunchEnabled() { return Enabled(); }
const std::string& Shell::LastUrl() { return Last(); }

} // namespace engine
