#pragma once

#include <cstdint>
#include <string>

namespace engine {

/// Shows and closes notices through the desktop's notification service over the session bus.
/// Without a session bus, a build without D-Bus, or while switched off, it shows nothing and
/// says so by returning 0.
class DesktopNotifier {
public:
    /// Off by default, so tests and the headless driver never put a notice on a desktop.
    static void SetEnabled(bool on);
    static bool Enabled();
    /// Talks to the bus at this address from now on (a private bus in tests); empty goes back
    /// to the session bus of the environment.
    static void UseBusAddress(const std::string& address);

    /// The service's id of the new notice, or 0 when none was shown. Waits briefly for the id.
    static std::uint32_t Show(const std::string& appName, const std::string& title, const std::string& body,
                              const std::string& icon);
    /// Asks the service to take a notice off the desktop; false when it cannot be asked.
    static bool Close(std::uint32_t id);
    /// True when this build can reach a notification service at all.
    static bool Available();
    /// The game's icon as the service takes it (a file address), or empty when it is missing.
    static std::string GameIcon();
};

} // namespace engine
