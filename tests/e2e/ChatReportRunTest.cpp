/*
 * Runs the game against a local chat server and checks the reports it sends: which errors are
 * reported, what happens after a refusal, and how a save is sent from the title. Each of those
 * tests starts the server first, writes its address into a chat-bot file and passes that file to
 * the driver. Afterwards it compares the requests the server recorded with the crash lists in the
 * save. The last test needs no server, since it feeds faulty chat-bot files that must end the run
 * at once with one clear line.
 */
#include "tests/e2e/HeadlessRun.hpp"
#include "tests/support/ChatServer.hpp"

#include "engine/Json.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

using e2e::HeadlessRun;
using Server = testsupport::ChatServer;

namespace {

// Has the form the chat-bot file check accepts: digits, a colon, then key characters. The tests
// also search the output for part of it, so those search texts must change along with it.
constexpr const char* kToken = "1234567890:AAbbCCddEEffGGhhIIjjKKllMMnnOOppQQr";

/// A returning player's folder and the driver's chat-bot file pointing at the server.
std::filesystem::path Prepare(const std::string& name, const Server& server) {
    // The server must already be running, because its base address is written into the file here.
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
    // Finding "boom 1" proves that the first occurrence is the one reported and the later two are
    // dropped.
    EXPECT_NE(requests[0].fields.at("text").find("*Log:* _driver: boom 1_"), std::string::npos);
    EXPECT_NE(requests[0].fields.at("text").find("ScriptRunner"), std::string::npos); // the stack names the caller
    EXPECT_NE(requests[1].fields.at("text").find("*LogType:* Exception"), std::string::npos);
    // The save remembers one crashlog entry for each stack that was delivered, here the error and
    // the exception.
    EXPECT_EQ(run.SavedGame()["crashlog"].size(), 2u);
    // Neither the token nor the request path that contains it may show up in the printed output.
    EXPECT_EQ(run.output.find("AAbbCCdd"), std::string::npos);
    EXPECT_EQ(run.output.find("/bot"), std::string::npos);
}

TEST(ChatReports, ARefusedReportIsSentAgainAfterARestart) {
    Server server;
    // Sets up a refusal as the answer to the first request. The report sent again by the second
    // run is then accepted.
    server.Then(Server::Refused());
    auto dir = Prepare("chat-reports-retry", server);
    // The second boom has the same stack as the refused one. It must not cause another request in
    // this run, so the server still counts one.
    auto first = HeadlessRun::Run(dir, "wait 1\nerror boom\nsettle\nerror boom\nsettle\nquit\n", Args(dir));
    ASSERT_EQ(first.exitCode, 0) << first.output;
    ASSERT_EQ(server.requests().size(), 1u);
    // Keeps its own copy of the pending list, because its key is needed again after the second run
    // has rewritten the save.
    const auto pending = first.SavedGame()["crashlogPending"];
    ASSERT_EQ(pending.size(), 1u) << first.output;
    EXPECT_TRUE(first.SavedGame()["crashlog"].empty());
    EXPECT_EQ(first.output.find("Success!"), std::string::npos);

    auto second = HeadlessRun::Run(dir, "wait 1\nsettle\nquit\n", Args(dir));
    ASSERT_EQ(second.exitCode, 0) << second.output;
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2u) << second.output;
    // The second script raises no error at all, so an identical text shows that the report came
    // out of the save.
    EXPECT_EQ(requests[1].fields.at("text"), requests[0].fields.at("text"));
    const auto saved = second.SavedGame();
    // Delivery moves the entry from crashlogPending to crashlog under the same key. From then on
    // the stack counts as reported.
    EXPECT_TRUE(saved["crashlog"].contains(pending.begin().key()));
    EXPECT_TRUE(saved["crashlogPending"].empty());
    EXPECT_NE(second.output.find("Success!"), std::string::npos);
}

TEST(ChatReports, SaveReportFromTheTitleReachesTheServer) {
    Server server;
    auto dir = Prepare("chat-reports-save", server);
    // Five clicks on the version label together produce a single sendDocument request.
    auto run = HeadlessRun::Run(dir,
                                "wait 2\nclick GameVersionLbl\nclick GameVersionLbl\nclick GameVersionLbl\nclick "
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

TEST(ChatReports, EachFaultOfTheChatBotFileHasItsOwnLine) {
    auto dir = HeadlessRun::FreshDir("chat-reports-bad-file");
    const std::string file = (dir / "chat-bot.json").string();
    // Starts from a valid file and changes one key, so each case has exactly one fault. A
    // discarded value removes the key.
    auto with = [](const char* key, engine::Json value) {
        engine::Json j = {{"baseUrl", "http://127.0.0.1:1"}, {"token", kToken}, {"chatId", "-100200300"}};
        if (value.is_discarded()) j.erase(key);
        else j[key] = value;
        return j.dump();
    };
    // A discarded value marks removal because null can't: a null chatId is a case of its own,
    // reported as "not a text" and not as "missing".
    const engine::Json gone(engine::Json::value_t::discarded);
    const std::string kBadUrl = "\"baseUrl\" is not an http:// or https:// address without query or fragment";
    const std::string kBadToken = "\"token\" is not digits, a colon and key characters (A-Z, a-z, 0-9, _ and -)";
    const struct {
        std::string body; ///< empty: no file at all
        std::string fault;
    } cases[] = {
        {"", "cannot read the file"},
        {"not json", "not JSON"},
        {"[1, 2]", "not a JSON object"},
        {with("token", gone), "\"token\" is missing"},
        {with("token", 5), "\"token\" is not a text"},
        {with("chatId", nullptr), "\"chatId\" is not a text"},
        {with("baseUrl", "ftp://x"), kBadUrl},
        {with("baseUrl", "http://x/?a=1"), kBadUrl},
        {with("token", "123:abc#x"), kBadToken},
        {with("token", "123:../../x"), kBadToken},
        {with("chatId", "12; drop"), "\"chatId\" is not a whole number or @ and a name"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        // The cases share one path. Removing the file first makes an empty body mean an absent
        // file, whatever the previous case wrote.
        std::filesystem::remove(file);
        if (!c.body.empty()) std::ofstream(file) << c.body;
        auto run = HeadlessRun::Run(dir, "quit\n", Args(dir));
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_TRUE(run.Printed("error: --chat-bot " + file + ": " + c.fault)) << c.fault << "\n" << run.output;
        // The first and the last "error:" being at the same position means that it is printed only
        // once.
        EXPECT_EQ(run.output.find("error:"), run.output.rfind("error:")) << "one line\n" << run.output;
        EXPECT_EQ(run.output.find("AAbbCC"), std::string::npos) << "no secret in the line";
    }
}

} // namespace
