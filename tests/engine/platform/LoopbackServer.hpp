#pragma once

#include "tests/support/ChatServer.hpp"

#include <unistd.h>

#include <string>
#include <vector>

namespace testsupport {

/// A tiny HTTP/1.1 server on 127.0.0.1 (a free port) that records each request as it arrived
/// and answers every one with a fixed reply.
class LoopbackServer {
public:
    explicit LoopbackServer(std::string replyBody = "{\"ok\":true}", int status = 200)
        : server_(ChatServer::Reply{status, std::move(replyBody), 0, false}) {}

    int port() const { return server_.port(); }
    std::string base() const { return server_.base(); }
    std::vector<std::string> requests() {
        std::vector<std::string> out;
        for (const auto& r : server_.requests()) out.push_back(r.raw);
        return out;
    }

private:
    ChatServer server_;
};

/// A loopback port with nothing listening on it.
inline int ClosedLoopbackPort() {
    int port = 0;
    close(ChatServer::BindLoopback(port));
    return port;
}

} // namespace testsupport
