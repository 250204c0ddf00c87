#include "engine/platform/Shell.hpp"

#include "tests/engine/platform/LogCapture.hpp"

#include <gtest/gtest.h>

TEST(Shell, OpenUrlLogsAndLaunchesNothingByDefault) {
    testsupport::LogCapture log;
    engine::Shell::SetLaunchEnabled(false);
    EXPECT_FALSE(engine::Shell::OpenUrl("https://example.org/app"));
    EXPECT_EQ(log.Count("open url: https://example.org/app"), 1);
    EXPECT_EQ(engine::Shell::LastUrl(), "https://example.org/app");
}

TEST(Shell, RefusesNonWebAddressesEvenWhenEnabled) {
    testsupport::LogCapture log;
    engine::Shell::SetLaunchEnabled(true);
    for (const char* url : {"file:///etc/passwd", "--help", "/usr/bin/env", "javascript:alert(1)"})
        EXPECT_FALSE(engine::Shell::OpenUrl(url)) << url;
    engine::Shell::SetLaunchEnabled(false);
    EXPECT_EQ(log.Count("not an http(s) or mailto address"), 4);
}
