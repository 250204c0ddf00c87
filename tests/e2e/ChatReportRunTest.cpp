#include "tests/e2e/HeadlessRun.hpp"
#include "tests/support/ChatServer.hpp"

#include "engine/Json.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

using e2e::HeadlessRun;
using Server = testsupport::ChatServer;

namespace {

constexpr const char* kToken = "1234567890:AAbbCCddEEffGGhhIIjjKKllMMnnOOppQQr";

/// A returning player's folder and the driver's chat-bot file pointing at the server.
std::filesystem::path Prepare(const std::string& name, const Server& server) {
    auto dir = HeadlessRun::FreshDir(name);
    std::ofstream(dir / "chat-bot.json")
        << engine::Json{{"baseUrl", server.base()}, {"token", kToken}, {"chatId", "-100200300"}}.dump();
    return dir;
}

std::string Args(const std::filesystem::path& dir) { return "--chat-bot " + (dir / "chat-bot.json").string(); }

TEST(ChatReports, ForcedErrorsGiveOneReportPerDistinctStack) {
    Server server;
    auto dir = Prepare("chat-reports-once", server);
    // The same error three times (one stack) and an exception (another stack).
    auto run = HeadlessRun::Run(dir,
                                "wait 1\nerror boom 1\nsettle\nerror boom 2\nwait 1\nerror boom 3\nexception kaput\n"
                                "settle\nquit\n",
                                Args(dir));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2u) << run.output;
    EXPECT_EQ(requests[0].target, std::string("/bot") + kToken + "/sendMessage");
    EXPECT_NE(requests[0].fields.at("text").find("*LogType:* Error"), std::string::npos);
    EXPECT_NE(requests[0].fields.at("text").find("*Log:* _driver: boom 1_"), std::string::npos);
    EXPECT_NE(requests[0].fields.at("text").find("ScriptRunner"), std::string::npos); // the stack names the caller
    EXPECT_NE(requests[1].fields.at("text").find("*LogType:* Exception"), std::string::npos);
    EXPECT_EQ(run.SavedGame()["crashlog"].size(), 2u);
    EXPECT_EQ(run.output.find("AAbbCCdd"), std::string::npos);
    EXPECT_EQ(run.output.find("/bot"), std::string::npos);
}

TEST(ChatReports, ARefusedReportIsSentAgainAfterARestart) {
    Server server;
    server.Then(Server::Refused());
    auto dir = Prepare("chat-reports-retry", server);
    auto first = HeadlessRun::Run(dir, "wait 1\nerror boom\nsettle\nerror boom\nsettle\nquit\n", Args(dir));
    ASSERT_EQ(first.exitCode, 0) << first.output;
    ASSERT_EQ(server.requests().size(), 1u);
    const auto pending = first.SavedGame()["crashlogPending"];
    ASSERT_EQ(pending.size(), 1u) << first.output;
    EXPECT_TRUE(first.SavedGame()["crashlog"].empty());
    EXPECT_EQ(first.output.find("Success!"), std::string::npos);

    auto second = HeadlessRun::Run(dir, "wait 1\nsettle\nquit\n", Args(dir));
    ASSERT_EQ(second.exitCode, 0) << second.output;
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2u) << second.output;
    EXPECT_EQ(requests[1].fields.at("text"), requests[0].fields.at("text"));
    const auto saved = second.SavedGame();
    EXPECT_TRUE(saved["crashlog"].contains(pending.begin().key()));
    EXPECT_TRUE(saved["crashlogPending"].empty());
    EXPECT_NE(second.output.find("Success!"), std::string::npos);
}

TEST(ChatReports, SaveReportFromTheTitleReachesTheServer) {
    Server server;
    auto dir = Prepare("chat-reports-save", server);
    auto run = HeadlessRun::Run(
        dir,
        "wait 2\nclick AlertButton0\nclick GameVersionLbl\nclick GameVersionLbl\nclick GameVersionLbl\nclick "
        "GameVersionLbl\nclick GameVersionLbl\nsettle\nquit\n",
        Args(dir));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u) << run.output;
    EXPECT_EQ(requests[0].Method(), "sendDocument");
    EXPECT_EQ(requests[0].files.at("document").fileName, "Save.json");
    EXPECT_NE(requests[0].fields.at("caption").find("Placement: version"), std::string::npos);
    EXPECT_TRUE(engine::ParseJson(requests[0].files.at("document").bytes).has_value());
}

TEST(ChatReports, DriverRefusesAChatBotFileWithoutItsTexts) {
    auto dir = HeadlessRun::FreshDir("chat-reports-bad-file");
    for (const std::string body : {R"({"baseUrl": "http://127.0.0.1:1", "token": 5, "chatId": "1"})", "not json"}) {
        std::ofstream(dir / "chat-bot.json") << body;
        auto run = HeadlessRun::Run(dir, "quit\n", Args(dir));
        EXPECT_EQ(run.exitCode, 2) << body;
        EXPECT_TRUE(run.Printed("error: --chat-bot needs a JSON file with the texts baseUrl, token and chatId"))
            << run.output;
    }
}

} // namespace
