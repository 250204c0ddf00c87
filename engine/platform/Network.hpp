#pragma once

#include <string>

namespace engine {

/// Whether the device can reach the network, found by a TCP connect to a probe address.
class Network {
public:
    enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

    /// The cached answer; refreshed every few seconds without blocking the frame (only the very
    /// first probe after SetProbe waits, up to the probe timeout). No probe set → NotReachable.
    static NetworkReachability Reachability();
    /// A numeric IPv4/IPv6 address and a port (names would need a blocking lookup). Empty host
    /// turns probing off. Clears the cache.
    static void SetProbe(std::string host, int port);
    static void SetProbeTimeout(float seconds); ///< 0.25 s by default
    static void SetCacheSeconds(float seconds); ///< 5 s by default
};

} // namespace engine
