/*
 * Runs the HTTP client against a loopback server and checks both ends: the raw request the server
 * received and the result the callback got. A request starts on the test thread and is answered
 * later, while frames run; the callback stores the result in an optional that FramesUntil watches.
 * The tests of the URL helpers call them directly and use no network.
 */
#include "engine/platform/Http.hpp"

#include "engine/platform/MainThread.hpp"
#include "tests/engine/platform/LogCapture.hpp"
#include "tests/engine/platform/LoopbackServer.hpp"
#include "tests/support/MainThreadFixture.hpp"

#include <chrono>
#include <optional>
#include <thread>

namespace {

// The colon splits it into two parts, and the log test searches for a piece of each, so a leak of
// either half is noticed.
constexpr const char* kToken = "1234567890:AAbbCCddEEffGGhhIIjjKKllMMnnOOppQQr";

class HttpTest : public testsupport::MainThreadFixture {
protected:
    void SetUp() override {
        MainThreadFixture::SetUp();
        engine::Http::SetTimeouts(5, 10);
    }
    void TearDown() override {
        // The callbacks write to locals of the test body, which are gone by now, so a request
        // still pending must not answer any more.
        engine::Http::CancelAll();
        MainThreadFixture::TearDown();
    }
    // Frames until the request answered; the wait bounds a hang, it measures nothing.
    void FramesUntil(const std::optional<engine::HttpResult>& r) {
        // Results are delivered by frames, so each round runs one and then sleeps 1 ms to give the
        // transfer time. After 5000 rounds, at least 5 s, it gives up.
        for (int i = 0; i < 5000 && !r; ++i) {
            Frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_TRUE(r.has_value()) << "no answer";
    }
};

TEST_F(HttpTest, PostCarriesQueryFormFieldsAndFilePartIntact) {
    testsupport::LoopbackServer server("{\"ok\":true}");
    std::optional<engine::HttpResult> result;
    // Nine JSON characters, a newline and two control bytes make 12; the explicit length and the
    // odd bytes show that the content is sent as binary.
    const std::string bytes = std::string("[{\"a\":1}]\n\x01\x02", 12);
    // The URL already ends in a question mark, so the query must follow without a second one. In
    // the expected request line & becomes %26, the space %20, # %23, = %3D, and the Cyrillic
    // letter its two UTF-8 bytes D0 B4.
    engine::Http::Post(server.base() + "/bot" + kToken + "/sendDocument?", {{"text", "a&b #c=д"}},
                       {{"chat_id", "-100123"}, {"caption", "🗂 Date"}},
                       {{"document", "Save.json", bytes, "filename"}},
                       [&](const engine::HttpResult& r) { result = r; });
    EXPECT_FALSE(result.has_value()); // never inline
    FramesUntil(result);
    EXPECT_TRUE(result->ok()) << result->error;
    EXPECT_EQ(result->status, 200);
    EXPECT_EQ(result->body, "{\"ok\":true}");

    auto reqs = server.requests();
    ASSERT_EQ(reqs.size(), 1u);
    const std::string& req = reqs[0];
    EXPECT_EQ(req.rfind(std::string("POST /bot") + kToken + "/sendDocument?text=a%26b%20%23c%3D%D0%B4 HTTP/1.1\r\n", 0),
              0u)
        << req.substr(0, 120);
    EXPECT_NE(req.find("multipart/form-data; boundary="), std::string::npos);
    EXPECT_NE(req.find("name=\"chat_id\"\r\n\r\n-100123\r\n"), std::string::npos);
    EXPECT_NE(req.find("name=\"caption\"\r\n\r\n🗂 Date\r\n"), std::string::npos);
    EXPECT_NE(req.find("name=\"document\"; filename=\"Save.json\"\r\nContent-Type: filename\r\n\r\n" + bytes + "\r\n"),
              std::string::npos);
}

TEST_F(HttpTest, FormFieldsAloneAreUrlEncoded) {
    testsupport::LoopbackServer server;
    std::optional<engine::HttpResult> result;
    engine::Http::Post(server.base() + "/sendMessage", {}, {{"text", "!!!"}}, {},
                       [&](const engine::HttpResult& r) { result = r; });
    FramesUntil(result);
    auto req = server.requests().at(0);
    EXPECT_NE(req.find("Content-Type: application/x-www-form-urlencoded"), std::string::npos);
    // The body ends the request: 5 characters for text= and 9 for three times %21 make 14.
    EXPECT_EQ(req.substr(req.size() - 14), "text=%21%21%21");
}

TEST_F(HttpTest, RefusedConnectionIsAnErrorNotSuccess) {
    std::optional<engine::HttpResult> result;
    const int port = testsupport::ClosedLoopbackPort();
    engine::Http::Post("http://127.0.0.1:" + std::to_string(port) + "/bot" + kToken + "/sendMessage", {}, {}, {},
                       [&](const engine::HttpResult& r) { result = r; });
    FramesUntil(result);
    EXPECT_FALSE(result->ok());
    EXPECT_FALSE(result->error.empty());
    EXPECT_EQ(result->status, 0);
}

TEST_F(HttpTest, HttpErrorStatusIsNotOk) {
    testsupport::LoopbackServer server("{\"ok\":false}", 400);
    std::optional<engine::HttpResult> result;
    engine::Http::Get(server.base() + "/x", {}, [&](const engine::HttpResult& r) { result = r; });
    FramesUntil(result);
    // A complete answer with status 400 leaves error empty, so ok() has to weigh the status as
    // well, and the body is still handed over.
    EXPECT_TRUE(result->error.empty());
    EXPECT_EQ(result->status, 400);
    EXPECT_FALSE(result->ok());
    EXPECT_EQ(result->body, "{\"ok\":false}");
}

TEST_F(HttpTest, TokenInThePathOrQueryNeverReachesTheLog) {
    testsupport::LogCapture log;
    testsupport::LoopbackServer server;
    const int closed = testsupport::ClosedLoopbackPort();
    std::optional<engine::HttpResult> a, b;
    engine::Http::Post(server.base() + "/bot" + kToken + "/getMe", {{"key", kToken}}, {}, {},
                       [&](const engine::HttpResult& r) { a = r; });
    engine::Http::Get("http://127.0.0.1:" + std::to_string(closed) + "/bot" + kToken, {},
                      [&](const engine::HttpResult& r) { b = r; });
    FramesUntil(a);
    FramesUntil(b);
    ASSERT_FALSE(log.lines.empty());
    EXPECT_EQ(log.Count("AAbbCCdd"), 0);
    EXPECT_EQ(log.Count("1234567890"), 0);
    // Each captured line has to name the host. The method name may appear for the first request
    // only; the second URL ends in the token itself, which must be masked.
    EXPECT_EQ(log.Count("127.0.0.1"), static_cast<int>(log.lines.size())); // the host is named
    EXPECT_EQ(log.Count("/getMe"), 1);
}

TEST_F(HttpTest, RedactsEverythingButHostAndMethod) {
    struct Case {
        const char* url;
        const char* logged;
    } cases[] = {
        {"https://api.example.org/bot123:abc/sendMessage?chat_id=1&text=x",
         "https://api.example.org/***/sendMessage?***"},
        {"https://api.example.org/bot1234567890:AAbbCCddEEffGGhhIIjjKKllMMnnOOppQQr", "https://api.example.org/***"},
        {"https://user:pw@host:8443/a/b/c", "https://host:8443/***/c"},
        {"http://host", "http://host"},
        {"http://host/getMe", "http://host/getMe"},
    };
    for (const auto& c : cases) EXPECT_EQ(engine::Http::RedactUrl(c.url), c.logged) << c.url;
}

TEST_F(HttpTest, BuildUrlJoinsQueries) {
    EXPECT_EQ(engine::Http::BuildUrl("http://h/p", {{"a", "1 2"}}), "http://h/p?a=1%202");
    EXPECT_EQ(engine::Http::BuildUrl("http://h/p?", {{"a", "x"}}), "http://h/p?a=x");
    // The separator depends on the URL: a question mark if it has none, nothing after a trailing
    // one, and & after an existing query. The characters ~-._ need no escaping.
    EXPECT_EQ(engine::Http::BuildUrl("http://h/p?z=0", {{"a", "x"}, {"b", "~-._"}}), "http://h/p?z=0&a=x&b=~-._");
    EXPECT_EQ(engine::Http::BuildUrl("http://h/p", {}), "http://h/p");
}

TEST_F(HttpTest, DownloadWritesTheFileOnlyOnSuccess) {
    testsupport::LoopbackServer server("level data");
    std::optional<engine::HttpResult> result;
    const std::string dest = (appData / "lvl.json").string();
    engine::Http::Download(server.base() + "/lvl.json", dest, [&](const engine::HttpResult& r) { result = r; });
    FramesUntil(result);
    EXPECT_TRUE(result->ok()) << result->error;
    EXPECT_EQ(engine::Files::ReadText(dest).value_or(""), "level data");

    testsupport::LoopbackServer missing("not found", 404);
    std::optional<engine::HttpResult> second;
    const std::string dest2 = (appData / "other.json").string();
    engine::Http::Download(missing.base() + "/x", dest2, [&](const engine::HttpResult& r) { second = r; });
    FramesUntil(second);
    EXPECT_FALSE(second->ok());
    // The body of the 404 must end up neither in the target nor in a .part file beside it.
    EXPECT_FALSE(engine::Files::Exists(dest2));
    EXPECT_FALSE(engine::Files::Exists(dest2 + ".part"));
}

} // namespace
