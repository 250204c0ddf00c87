#include "engine/platform/DesktopNotifier.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// In a child process: the bus connection is made once per process, on first use.
TEST(DesktopNotifier, WithoutASessionBusShowsNothingAndSaysSo) {
    EXPECT_EXIT(
        {
            unsetenv("DBUS_SESSION_BUS_ADDRESS");
            setenv("XDG_RUNTIME_DIR", "/nonexistent-orbitrun-runtime", 1);
            const bool shown = engine::DesktopNotifier::Show("Orbitrun", "title", "body", "icon_0");
            std::exit(shown || engine::DesktopNotifier::Available() ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
