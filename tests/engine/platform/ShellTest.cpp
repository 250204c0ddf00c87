/*
 * Checks what opening an address logs, remembers and refuses. The launch switch is shared by the
 * whole process; it is on only while addresses that must be refused are tried.
 */
#include "engine/platform/Shell.hpp"

#include "tests/engine/platform/LogCapture.hpp"

#include <gtest/gtest.h>

TEST(Shell, OpenUrlLogsAndLaunchesNothingByDefault) {
    testsupport::LogCapture log;
    engine::Shell::SetLaunchEnabled(false);
    EXPECT_FALSE(engine::Shell::OpenUrl("https://example.org/app"));
    EXPECT_EQ(log.Count("open url: https://example.org/app"), 1);
    // The address is remembered although nothing was launched.
    EXPECT_EQ(engine::Shell::LastUrl(), "https://example.org/app");
}

TEST(Shell, OpenUrlNeverLogsATokenInTheAddress) {
    testsupport::LogCapture log;
    engine::Shell::SetLaunchEnabled(false);
    engine::Shell::OpenUrl("https://privacy.example.org/data?token=s3cr3tT0k3n");
    engine::Shell::OpenUrl("https://privacy.example.org/u/5f2b9c41d7e8a6b3c0f9e2d1a4b7c8e9");
    EXPECT_EQ(log.Count("s3cr3tT0k3n"), 0);
    EXPECT_EQ(log.Count("5f2b9c41d7e8a6b3c0f9e2d1a4b7c8e9"), 0);
    // Both lines keep the host, while the secret is left out whether it stood in the query or in
    // the path.
    EXPECT_EQ(log.Count("open url: https://privacy.example.org"), 2);
}

TEST(Shell, RefusesNonWebAddressesEvenWhenEnabled) {
    testsupport::LogCapture log;
    // Enabled so that the refusals come from the address check and not from the switch.
    engine::Shell::SetLaunchEnabled(true);
    for (const char* url : {"file:///etc/passwd", "--help", "/usr/bin/env", "javascript:alert(1)"})
        EXPECT_FALSE(engine::Shell::OpenUrl(url)) << url;
    engine::Shell::SetLaunchEnabled(false);
    EXPECT_EQ(log.Count("not an http(s) or mailto address"), 4);
}
