#pragma once

#include "tests/support/ChatServer.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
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
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    close(fd);
    return ntohs(a.sin_port);
}

} // namespace testsupport
