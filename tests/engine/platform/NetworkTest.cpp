/*
 * Checks that reachability is judged by connecting to a probe address. The probe and the cache
 * time are shared by the whole process, so each test clears the probe at its end.
 */
#include "engine/platform/Network.hpp"

#include "tests/engine/platform/LoopbackServer.hpp"

#include <gtest/gtest.h>

using R = engine::Network::NetworkReachability;

TEST(Network, NoProbeMeansOffline) {
    engine::Network::SetProbe("", 0);
    EXPECT_EQ(engine::Network::Reachability(), R::NotReachable);
}

TEST(Network, ProbeConnectDecidesAndIsCached) {
    testsupport::LoopbackServer server;
    engine::Network::SetCacheSeconds(60.f);
    engine::Network::SetProbe("127.0.0.1", server.port());
    EXPECT_EQ(engine::Network::Reachability(), R::ReachableViaLocalAreaNetwork);

    const int closed = testsupport::ClosedLoopbackPort();
    // The answer of the open port would stay cached for 60 s, so NotReachable here shows that a
    // new probe discards it.
    engine::Network::SetProbe("127.0.0.1", closed);
    EXPECT_EQ(engine::Network::Reachability(), R::NotReachable);
    engine::Network::SetProbe("", 0);
    engine::Network::SetCacheSeconds(5.f);
}

TEST(Network, NamesAreRefusedRatherThanLookedUp) {
    engine::Network::SetProbe("example.invalid", 80);
    EXPECT_EQ(engine::Network::Reachability(), R::NotReachable);
    engine::Network::SetProbe("", 0);
}
