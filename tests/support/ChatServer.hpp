/*
 * Runs a small HTTP/1.1 server inside the test process so that client code can be exercised over a
 * real socket. The constructor binds, listens and starts a thread that accepts a connection, reads
 * one request, parses its form fields, stores it, then picks and sends a reply. A test points its
 * client at base(), queues replies with Then() before the requests they are meant for, and
 * afterwards inspects requests() or count(). The script and the request log are shared between the
 * test and the server thread under one mutex.
 */
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

/// A stand-in for the chat service on 127.0.0.1 (a free port): it records every request and
/// answers each with the next scripted reply (then with the fallback): "ok" true, "ok" false
/// with an error, an HTTP error, a slow answer or a dropped connection. Connections are served
/// one after another on one thread.
class ChatServer {
public:
    // The factories below fill this by position, so reordering the fields would silently change
    // what they mean.
    struct Reply {
        int status = 200;
        std::string body = R"({"ok":true,"result":{"message_id":1}})";
        int delayMs = 0;
        bool drop = false; ///< close the connection without answering
    };
    static Reply Ok() { return {}; }
    // The description is pasted into the JSON unescaped, so it must not hold quotes or
    // backslashes.
    static Reply Refused(const std::string& description = "Bad Request: chat not found") {
        return {400, R"({"ok":false,"error_code":400,"description":")" + description + "\"}", 0, false};
    }
    // The HTTP status is 200 here, so a client notices the failure only by reading "ok" in the
    // body.
    static Reply OkFalse() { return {200, R"({"ok":false,"description":"Too Many Requests"})", 0, false}; }
    static Reply ServerError() { return {502, "<html>Bad Gateway</html>", 0, false}; }
    static Reply Slow(int ms) { return {200, R"({"ok":true})", ms, false}; }
    static Reply Dropped() { return {0, "", 0, true}; }

    struct FilePart {
        std::string fileName;
        std::string contentType;
        std::string bytes;
    };
    /// One request as the service received it.
    struct Request {
        std::string raw; ///< the request as it arrived
        std::string method;
        std::string target; ///< path and query
        std::string headers;
        std::string body;
        std::map<std::string, std::string> fields; ///< form fields (either encoding)
        std::map<std::string, FilePart> files;     ///< multipart file parts by field name

        std::string Path() const { return target.substr(0, target.find('?')); }
        // Last path segment, unlike `method`, which is the HTTP verb: "/x/sendMessage?a=1" gives
        // "sendMessage". Without a slash, rfind's npos + 1 wraps to 0 and the whole path is
        // returned.
        std::string Method() const { return Path().substr(Path().rfind('/') + 1); }
    };

    /// A TCP socket bound to a free loopback port; `port` gets the port.
    static int BindLoopback(int& port) {
        int fd = socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // sin_port is still zero here, which makes the kernel choose a port; getsockname then
        // reads back which one.
        bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        socklen_t len = sizeof a;
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
        port = ntohs(a.sin_port);
        return fd;
    }

    explicit ChatServer(Reply fallback = Ok()) : fallback_(std::move(fallback)) {
        fd_ = BindLoopback(port_);
        listen(fd_, 16);
        // Started in the body, not the initializer list: mutex_, script_ and requests_ are
        // declared after thread_ and must exist before Run uses them.
        thread_ = std::thread([this] { Run(); });
    }
    ~ChatServer() {
        stop_ = true;
        // Waits for a request in progress, including its scripted delay. The socket is closed only
        // after the join, so the thread never polls a closed descriptor.
        thread_.join();
        close(fd_);
    }
    ChatServer(const ChatServer&) = delete;
    ChatServer& operator=(const ChatServer&) = delete;

    int port() const { return port_; }
    std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }
    /// Replies for the next requests, in order.
    void Then(Reply r) {
        std::lock_guard lock(mutex_);
        script_.push_back(std::move(r));
    }
    // Returns a copy, so a test can walk it while the server thread keeps appending.
    std::vector<Request> requests() {
        std::lock_guard lock(mutex_);
        return requests_;
    }
    /// Requests received so far.
    std::size_t count() {
        std::lock_guard lock(mutex_);
        return requests_.size();
    }

    static std::string UrlDecode(const std::string& s) {
        std::string out;
        for (std::size_t i = 0; i < s.size(); ++i) {
            // "%41+b" becomes "A b"; a '%' with fewer than two characters after it is kept as it
            // is.
            if (s[i] == '+') out.push_back(' ');
            else if (s[i] == '%' && i + 2 < s.size()) {
                out.push_back(static_cast<char>(std::strtol(s.substr(i + 1, 2).c_str(), nullptr, 16)));
                i += 2;
            } else out.push_back(s[i]);
        }
        return out;
    }

private:
    void Run() {
        while (!stop_) {
            pollfd p{fd_, POLLIN, 0};
            // The 20 ms timeout lets the loop see stop_ even when no client connects.
            if (poll(&p, 1, 20) <= 0) continue;
            int c = accept(fd_, nullptr, nullptr);
            if (c < 0) continue;
            Serve(c);
            close(c);
        }
    }

    // Matches the name case-sensitively and needs a CRLF before it, so the first line of the text
    // is never matched. A missing header gives an empty string; the last one, with no CRLF after
    // it, runs to the end.
    static std::string Header(const std::string& headers, const std::string& name) {
        std::size_t at = headers.find("\r\n" + name + ": ");
        if (at == std::string::npos) return {};
        at += name.size() + 4;
        return headers.substr(at, headers.find("\r\n", at) - at);
    }

    static void ParseForm(const std::string& body, Request& r) {
        std::size_t start = 0;
        while (start < body.size()) {
            std::size_t end = body.find('&', start);
            if (end == std::string::npos) end = body.size();
            // Split before decoding, so an escaped "%26" stays inside its value. Pairs without '='
            // are skipped, and a repeated name keeps its last value.
            std::string pair = body.substr(start, end - start);
            std::size_t eq = pair.find('=');
            if (eq != std::string::npos) r.fields[UrlDecode(pair.substr(0, eq))] = UrlDecode(pair.substr(eq + 1));
            start = end + 1;
        }
    }

    static void ParseMultipart(const std::string& body, const std::string& boundary, Request& r) {
        const std::string delim = "--" + boundary;
        std::size_t at = body.find(delim);
        while (at != std::string::npos) {
            std::size_t partStart = at + delim.size();
            // The delimiter followed by "--" closes the whole body.
            if (body.compare(partStart, 2, "--") == 0) break;
            partStart += 2; // CRLF
            std::size_t headEnd = body.find("\r\n\r\n", partStart);
            std::size_t next = body.find("\r\n" + delim, headEnd);
            if (headEnd == std::string::npos || next == std::string::npos) break;
            // The leading CRLF lets Header find the part's first header too.
            const std::string head = "\r\n" + body.substr(partStart, headEnd - partStart);
            const std::string data = body.substr(headEnd + 4, next - headEnd - 4);
            const std::string disp = Header(head, "Content-Disposition");
            // `name` has to come before `filename` in the header, because the search for name="
            // would also match inside filename=".
            auto quoted = [&](const std::string& key) -> std::optional<std::string> {
                std::size_t k = disp.find(key + "=\"");
                if (k == std::string::npos) return std::nullopt;
                k += key.size() + 2;
                return disp.substr(k, disp.find('"', k) - k);
            };
            const std::string name = quoted("name").value_or("");
            // The presence of a filename, even an empty one, makes the part a file.
            if (auto file = quoted("filename")) r.files[name] = FilePart{*file, Header(head, "Content-Type"), data};
            else r.fields[name] = data;
            // Skips the CRLF so that `at` again points to a delimiter, as on the first pass.
            at = next + 2;
        }
    }

    void Serve(int c) {
        std::string raw;
        char buf[8192];
        std::size_t headerEnd = std::string::npos;
        std::size_t want = 0;
        for (;;) {
            pollfd p{c, POLLIN, 0};
            // The limit applies to each wait, not to the whole request. A body cut short by it is
            // still recorded with what arrived.
            if (poll(&p, 1, 3000) <= 0) break;
            ssize_t n = read(c, buf, sizeof buf);
            if (n <= 0) break;
            raw.append(buf, static_cast<std::size_t>(n));
            if (headerEnd == std::string::npos) {
                headerEnd = raw.find("\r\n\r\n");
                if (headerEnd != std::string::npos) {
                    const std::string cl = Header(raw.substr(0, headerEnd), "Content-Length");
                    want = cl.empty() ? 0 : std::strtoul(cl.c_str(), nullptr, 10);
                }
            }
            // With headerEnd at 100 and a Content-Length of 20, reading stops at 124 bytes.
            if (headerEnd != std::string::npos && raw.size() >= headerEnd + 4 + want) break;
        }
        // Incomplete headers are neither recorded nor use up a scripted reply.
        if (headerEnd == std::string::npos) return;
        Request r;
        r.raw = raw;
        const std::string first = raw.substr(0, raw.find("\r\n"));
        r.method = first.substr(0, first.find(' '));
        // For "POST /a?b=1 HTTP/1.1" this takes 11 - 4 - 1 = 6 characters from index 5: "/a?b=1".
        r.target = first.substr(r.method.size() + 1, first.rfind(' ') - r.method.size() - 1);
        r.headers = raw.substr(0, headerEnd);
        r.body = raw.substr(headerEnd + 4);
        const std::string type = Header(r.headers, "Content-Type");
        // 30 is the length of the prefix, leaving the boundary, which is expected unquoted.
        if (type.rfind("multipart/form-data; boundary=", 0) == 0) ParseMultipart(r.body, type.substr(30), r);
        else if (type == "application/x-www-form-urlencoded") ParseForm(r.body, r);
        Reply reply;
        {
            // Logging and choosing the reply share one lock, so log order matches script order.
            // The request is logged before the answer goes out, so a client holding its answer can
            // already find it in requests(). The lock ends before the delay, leaving count()
            // usable meanwhile.
            std::lock_guard lock(mutex_);
            requests_.push_back(r);
            if (!script_.empty()) {
                reply = script_.front();
                script_.pop_front();
            } else {
                reply = fallback_;
            }
        }
        if (reply.delayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(reply.delayMs));
        // Run closes the connection right after this return, so the client sees it end with no
        // response.
        if (reply.drop) return;
        const std::string text =
            "HTTP/1.1 " + std::to_string(reply.status) +
            " X\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(reply.body.size()) +
            "\r\nConnection: close\r\n\r\n" + reply.body;
        (void)!write(c, text.data(), text.size());
    }

    Reply fallback_;
    int fd_ = -1;
    int port_ = 0;
    // Atomic because the destructor sets it while the server thread reads it without the mutex.
    std::atomic<bool> stop_{false};
    std::thread thread_;
    // Guards script_ and requests_.
    std::mutex mutex_;
    std::deque<Reply> script_;
    std::vector<Request> requests_;
};

} // namespace testsupport
