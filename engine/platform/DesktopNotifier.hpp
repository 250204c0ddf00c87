#pragma once

#include <string>

namespace engine {

/// Shows a notice through the desktop's notification service over the session bus. Without a
/// session bus or a build without D-Bus it shows nothing and says so by returning false.
class DesktopNotifier {
public:
    static bool Show(const std::string& appName, const std::string& title, const std::string& body,
                     const std::string& icon);
    /// True when this build can reach a notification service at all.
    static bool Available();
};

} // namespace engine
