/*
 * Tells whether a configured address accepts a TCP connection, using one process-wide probe
 * record. Reachability starts a non-blocking connect when the cached answer is missing or too old,
 * and PollConnect later turns the socket's state into a new answer. That poll runs from a
 * main-thread ticker, or inside Reachability itself while there is no answer to serve. The record
 * has no lock and the ticker touches it on the main thread, so calls that use it belong on that
 * thread too.
 */
#include "engine/platform/Network.hpp"

#include "engine/Log.hpp"
#include "engine/platform/MainThread.hpp"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace engine {
namespace {

using Clock = std::chrono::steady_clock;

struct Probe {
    std::string host;
    int port = 0;
    float timeout = 0.25f;
    float cacheSeconds = 5.f;
    bool haveResult = false;
    bool reachable = false;
    Clock::time_point resultTime;
    int fd = -1; // a connect in progress
    Clock::time_point started;
    // 0 means not added yet; MainThread hands out ids from 1.
    int ticker = 0;
};

Probe& P() {
    static Probe p;
    return p;
}

void CloseProbe() {
    if (P().fd >= 0) close(P().fd);
    P().fd = -1;
}

// Starts a non-blocking connect. Returns false when the address is unusable.
bool StartConnect() {
    Probe& p = P();
    sockaddr_storage addr{};
    socklen_t len = 0;
    auto* v4 = reinterpret_cast<sockaddr_in*>(&addr);
    auto* v6 = reinterpret_cast<sockaddr_in6*>(&addr);
    // inet_pton returns 1 only for a valid numeric address, so a host name fails both branches and
    // is rejected without a lookup.
    if (inet_pton(AF_INET, p.host.c_str(), &v4->sin_addr) == 1) {
        v4->sin_family = AF_INET;
        v4->sin_port = htons(static_cast<uint16_t>(p.port));
        len = sizeof *v4;
    } else if (inet_pton(AF_INET6, p.host.c_str(), &v6->sin6_addr) == 1) {
        v6->sin6_family = AF_INET6;
        v6->sin6_port = htons(static_cast<uint16_t>(p.port));
        len = sizeof *v6;
    } else {
        return false;
    }
    int fd = socket(addr.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    int rc = connect(fd, reinterpret_cast<sockaddr*>(&addr), len);
    // EINPROGRESS is the normal start of a non-blocking connect. Another error is already an
    // answer, so it is cached as unreachable and no socket stays open.
    if (rc != 0 && errno != EINPROGRESS) {
        close(fd);
        p.haveResult = true;
        p.reachable = false;
        p.resultTime = Clock::now();
        return true;
    }
    p.fd = fd;
    p.started = Clock::now();
    return true;
}

// Checks the connect in progress, waiting at most `waitMs`. Leaves a result when it is settled.
void PollConnect(int waitMs) {
    Probe& p = P();
    if (p.fd < 0) return;
    pollfd pfd{p.fd, POLLOUT, 0};
    int n = poll(&pfd, 1, waitMs);
    bool settled = false, ok = false;
    if (n > 0) {
        int err = 0;
        socklen_t el = sizeof err;
        // A ready socket only means that the connect has ended. SO_ERROR says how: 0 when
        // connected, otherwise the error, such as a refused connection.
        getsockopt(p.fd, SOL_SOCKET, SO_ERROR, &err, &el);
        settled = true;
        ok = err == 0;
    } else if (std::chrono::duration<float>(Clock::now() - p.started).count() >= p.timeout) {
        settled = true; // no answer in time counts as offline
    }
    if (!settled) return;
    CloseProbe();
    p.haveResult = true;
    p.reachable = ok;
    p.resultTime = Clock::now();
}

void EnsureTicker() {
    // One ticker serves every later probe; PollConnect returns at once while no connect is open.
    if (P().ticker) return;
    P().ticker = MainThread::AddTicker([] { PollConnect(0); });
}

} // namespace

Network::NetworkReachability Network::Reachability() {
    Probe& p = P();
    if (p.host.empty()) return NetworkReachability::NotReachable;
    EnsureTicker();
    const bool stale =
        !p.haveResult || std::chrono::duration<float>(Clock::now() - p.resultTime).count() >= p.cacheSeconds;
    if (stale && p.fd < 0) {
        if (!StartConnect()) {
            Log::Warning("network: probe address is not a numeric address; reporting offline");
            p.host.clear();
            return NetworkReachability::NotReachable;
        }
    }
    // With the default timeout of 0.25 this waits at most 250 ms. A connect that fails at once has
    // already left a result and skips the wait.
    if (!p.haveResult) PollConnect(static_cast<int>(p.timeout * 1000.f));
    // A stale answer is served while the refresh finishes in the background.
    return p.reachable ? NetworkReachability::ReachableViaLocalAreaNetwork : NetworkReachability::NotReachable;
}

void Network::SetProbe(std::string host, int port) {
    // Dropping the open connect keeps an answer about the old address from being stored for the
    // new one.
    CloseProbe();
    P().host = std::move(host);
    P().port = port;
    P().haveResult = false;
    P().reachable = false;
}

void Network::SetProbeTimeout(float seconds) { P().timeout = seconds; }
void Network::SetCacheSeconds(float seconds) { P().cacheSeconds = seconds; }

} // namespace engine
