#pragma once

#include <string>

namespace engine {

/// The system's browser or store app.
class Shell {
public:
    /// Logs "open url: <url>"; when launching is enabled, hands an http(s) or mailto address to
    /// xdg-open (no shell involved). Returns whether a launcher was started.
    static bool OpenUrl(const std::string& url);
    /// Off by default, so tests and the headless driver never open a browser.
    static void SetLaunchEnabled(bool on);
    static bool LaunchEnabled();
    /// The last address passed to OpenUrl (tests).
    static const std::string& LastUrl();
};

} // namespace engine
