/*
 * Drives the crash reporter from a logged error to the message that arrives at a local chat
 * server. A report is keyed by the hash of its stack and waits under the save's pending node until
 * the service accepts it; then its hash goes to the save's "crashlog" node. The tests therefore
 * read the server's request count, the pending node and the sent hashes side by side. The save
 * sits in static members and in stored preferences, so a test that plays a second run has to reset
 * the static part itself before it starts a new reporter.
 */
#include "services/CrashLogReporter.hpp"

#include "core/save/UserDataManager.hpp"
#include "engine/Assert.hpp"
#include "engine/Log.hpp"
#include "engine/Prefs.hpp"
#include "engine/platform/SystemInfo.hpp"
#include "tests/services/ChatBotFixture.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <ctime>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Server = testsupport::ChatServer;
using Type = CrashLogReporter::LogType;

// Distinct call sites: each gives its own stack.
void ErrorAtSiteA(const std::string& msg) { engine::Log::Error(msg); }
void ErrorAtSiteB(const std::string& msg) { engine::Log::Error(msg); }

class CrashLogReporterTest : public chatbottest::ChatBotFixture {
protected:
    /// The save loaded, then the resource manager's object; its first frame starts the listening.
    CrashLogReporter& StartReporter(Server& server) {
        // A test may load the save first and edit it, as the one with broken pending entries does.
        // Loading again here would put those edits at risk.
        if (!UserDataManager::isLoaded) StartManager();
        MakeClient(server, true);
        Frames(1);
        return *CrashLogReporter::Instance();
    }
    // An empty line inside the text is kept, but a line break at the very end adds no element:
    // "a\n\nb\n" gives three. A stray final break must be checked on the text itself.
    static std::vector<std::string> Lines(const std::string& text) {
        std::vector<std::string> out;
        std::string line;
        std::istringstream in(text);
        while (std::getline(in, line)) out.push_back(line);
        return out;
    }
    // Refers into the live save rather than to a copy, so each check calls it again after frames
    // or a restart.
    static const engine::Json& Pending() { return UserDataManager::UserData[CrashLogReporter::kPendingNode]; }
    /// Writes the save, ends the run and starts a new one on what was stored.
    void Restart(Server& server) {
        // Must come first: the in-memory document is emptied below, and whatever was not stored by
        // then is lost to the new run.
        UserDataManager::SaveUserData();
        engine::World::Get().Clear();
        Frames(1);
        // With the document emptied and the flag down, StartReporter loads the save again, so the
        // new run knows only what was stored.
        UserDataManager::UserData = engine::Json::object();
        UserDataManager::isLoaded = false;
        UserDataManager::_safePrefs.reset();
        StartReporter(server);
    }
};

TEST_F(CrashLogReporterTest, ReportHasItsElevenLines) {
    engine::SystemInfo::Override device;
    device.locale = "ru_RU.UTF-8";
    device.deviceName = "desk";
    device.deviceModel = "PC";
    device.operatingSystem = "Linux 6.1";
    engine::SystemInfo::SetOverride(device);
    const std::string report = CrashLogReporter::BuildReport("bad _thing_", "at f (a.cpp:1)", Type::Exception);
    // Cleared before the first ASSERT, which would leave the test early and let the made-up device
    // reach later tests.
    engine::SystemInfo::ClearOverride();
    const auto lines = Lines(report);
    // An ASSERT, since the indexed checks below would read past the end of a shorter report.
    ASSERT_EQ(lines.size(), 11u) << report;
    EXPECT_EQ(lines[0], "📢");
    // The report carries the current time, so only the form can be checked: month, day and hour
    // take one or two digits, minutes and seconds exactly two.
    EXPECT_TRUE(std::regex_match(lines[1], std::regex(R"(\*Date:\* \d{1,2}/\d{1,2}/\d{4} \d{1,2}:\d\d:\d\d (AM|PM))")))
        << lines[1];
    EXPECT_EQ(lines[2], "*Region:* Russian");
    EXPECT_EQ(lines[3], "*LogType:* Exception");
    EXPECT_EQ(lines[4], "*Project:* Orbitrun v.1.2.0");
    EXPECT_EQ(lines[5], "*Platform:* Linux 6.1");
    EXPECT_EQ(lines[6], "*Device:* desk model:PC");
    EXPECT_EQ(lines[7], "");
    // The message's own underscores stay as they are inside the pair that wraps it, hence the two
    // at the end.
    EXPECT_EQ(lines[8], "*Log:* _bad _thing__");
    EXPECT_EQ(lines[9], "*StackTrace:*");
    EXPECT_EQ(lines[10], "`at f (a.cpp:1)`");
    EXPECT_EQ(report.back(), '`'); // no line break after the last line
}

// The stack is 1510 characters: ten lines of 37 and thirty of 38. The shortest message must fit
// beside it whole; the other two must give way, because the stack is what locates the error.
TEST_F(CrashLogReporterTest, ALongMessageIsCutSoThatTheWholeStackStays) {
    std::string stack;
    for (int i = 0; i < 40; ++i) stack += "  at orbitrun(Deep::Function_" + std::to_string(i) + "+0x1f)\n";
    for (const std::size_t messageLength : {std::size_t{10}, std::size_t{3900}, std::size_t{20000}}) {
        SCOPED_TRACE(messageLength);
        const std::string message(messageLength, 'm');
        const std::string report = CrashLogReporter::BuildReport(message, stack, Type::Error);
        EXPECT_LE(TelegramHelper::Utf16Length(report), TelegramHelper::kMaxTextLength);
        // The stack whole at the end: the report fits before the client's own cut.
        EXPECT_EQ(report.substr(report.size() - stack.size() - 1), stack + "`");
        const bool cut = messageLength > 3000;
        // The marker stands before the closing underscore, so the cut happens inside the message
        // and its markup is still closed.
        EXPECT_EQ(report.find(TelegramHelper::kCutMarker + "_\n*StackTrace:*") != std::string::npos, cut);
        if (!cut) {
            EXPECT_NE(report.find("*Log:* _" + message + "_"), std::string::npos);
        }
    }
    // Broken UTF-8 in either part arrives replaced, never raw.
    const std::string report = CrashLogReporter::BuildReport("bad \xFF", "at \xC3", Type::Error);
    // Cleaning valid text changes nothing, so equality means that no broken byte is left in either
    // part. \xC3 opens a two-byte sequence whose second byte never comes; \xFF occurs nowhere in
    // UTF-8 and becomes U+FFFD, the bytes EF BF BD.
    EXPECT_EQ(report, TelegramHelper::ValidUtf8(report));
    EXPECT_NE(report.find("bad \xEF\xBF\xBD_"), std::string::npos);
}

TEST_F(CrashLogReporterTest, DateInTheStartupCulturesGeneralForm) {
    const char* oldTz = std::getenv("TZ");
    // Copied, because setenv may invalidate the pointer that getenv returned.
    const std::string saved = oldTz ? oldTz : "";
    setenv("TZ", "UTC", 1);
    tzset();
    struct Case {
        std::time_t t;
        const char* text;
    } cases[] = {
        {1798675200, "12/31/2026 12:00:00 AM"}, // midnight
        {1798718400, "12/31/2026 12:00:00 PM"}, // noon
        {1798722309, "12/31/2026 1:05:09 PM"},
        {1772368509, "3/1/2026 12:35:09 PM"},
    };
    // The clock has twelve hours, so midnight and noon both read 12 and only AM or PM separates
    // them. The third time is 3909 seconds after noon, which gives 1:05:09 PM.
    for (const auto& c : cases) EXPECT_EQ(UserDataManager::GeneralDateTimeText(c.t), c.text);
    if (oldTz) setenv("TZ", saved.c_str(), 1);
    else unsetenv("TZ");
    // The C library must read TZ again, or later tests would go on in UTC.
    tzset();
}

// The save recognises a sent report by this hash, so it has to outlive the process. The fixed
// value guards that: comparisons within one run would also pass with a seed that differs per
// process. A changed hash would make reports already sent look new.
TEST_F(CrashLogReporterTest, HashIsTheSameInEveryRunAndTellsStacksApart) {
    EXPECT_EQ(CrashLogReporter::HashOf(""), "-2128831035"); // the hash's offset basis, signed
    EXPECT_EQ(CrashLogReporter::HashOf("at f (a.cpp:1)"), CrashLogReporter::HashOf("at f (a.cpp:1)"));
    EXPECT_NE(CrashLogReporter::HashOf("at f (a.cpp:1)"), CrashLogReporter::HashOf("at f (a.cpp:2)"));
}

TEST_F(CrashLogReporterTest, TheEngineGivesEachErrorTheStackOfItsCallSite) {
    std::vector<std::string> stacks;
    const int id = engine::Log::AddRecordListener([&](const engine::Log::Record& r) {
        if (r.level == engine::Log::Level::Error) stacks.emplace_back(r.stackTrace);
        else EXPECT_TRUE(r.stackTrace.empty());
    });
    // The loop makes both calls from the same line. Two separate statements would differ in the
    // caller's line and so in the stack. Other tests repeat an error in a loop for the same
    // reason.
    for (int i = 0; i < 2; ++i) ErrorAtSiteA("same place " + std::to_string(i));
    ErrorAtSiteB("other place");
    engine::Log::Info("no stack for plain lines");
    // The listener holds a reference to the local vector, so it goes before an ASSERT can end the
    // test.
    engine::Log::RemoveListener(id);
    ASSERT_EQ(stacks.size(), 3u);
    EXPECT_EQ(stacks[0], stacks[1]);
    EXPECT_NE(stacks[0], stacks[2]);
    EXPECT_NE(stacks[0].find("ErrorAtSiteA"), std::string::npos) << stacks[0];
    // Given from the source root: no folder of the build machine, the same text in any checkout.
    EXPECT_NE(stacks[0].find("(tests/services/CrashLogReporterTest.cpp:"), std::string::npos) << stacks[0];
    EXPECT_EQ(stacks[0].find("[0x"), std::string::npos);                // no load address, which moves every run
    EXPECT_GT(std::count(stacks[0].begin(), stacks[0].end(), '\n'), 1); // the callers follow
}

// The hash covers the stack and not the message, so thirty different messages from one place make
// one report, with the text of the first.
TEST_F(CrashLogReporterTest, OneReportPerDistinctStackAtTheServer) {
    Server server;
    auto& reporter = StartReporter(server);
    // An error every frame, and the same place with another message: one report.
    for (int i = 0; i < 30; ++i) {
        ErrorAtSiteA("frame " + std::to_string(i));
        Frames(1);
    }
    ErrorAtSiteB("elsewhere");
    ASSERT_TRUE(FramesUntil([&] { return server.count() >= 2; }));
    // Waiting for two requests alone would miss a surplus one; the exact count is taken after
    // everything has been answered.
    ASSERT_TRUE(Settle());
    ASSERT_EQ(server.count(), 2u);
    const auto first = server.requests()[0];
    EXPECT_EQ(first.Method(), "sendMessage");
    EXPECT_NE(first.fields.at("text").find("*Log:* _frame 0_"), std::string::npos);
    EXPECT_NE(first.fields.at("text").find("ErrorAtSiteA"), std::string::npos);
    EXPECT_EQ(UserDataManager::UserData["crashlog"].size(), 2u);
    EXPECT_TRUE(Pending().empty());
    EXPECT_EQ(LogCount("Success!"), 2);
    // Repeats are left out of the reports but not out of the in-memory log: 30 errors from one
    // site and 1 from the other, plus whatever else was logged.
    EXPECT_EQ(reporter.LogList().size() >= 31u, true);
}

TEST_F(CrashLogReporterTest, WarningsAndPlainLinesAreKeptButNeverReported) {
    Server server;
    auto& reporter = StartReporter(server);
    engine::Log::Warning("careful");
    engine::Log::Info("hello");
    Frames(5);
    EXPECT_EQ(server.count(), 0u);
    ASSERT_GE(reporter.LogList().size(), 2u);
    const auto& last = reporter.LogList().back();
    EXPECT_EQ(last.Type, Type::Log);
    EXPECT_EQ(last.ToString(), "Log : hello\n");
    int warnings = 0;
    for (const auto& l : reporter.GetLogByType({Type::Warning})) warnings += l.Message == "careful";
    EXPECT_EQ(warnings, 1);
}

TEST_F(CrashLogReporterTest, AssertionsAndExceptionsAreReportedWithTheirType) {
    Server server;
    StartReporter(server);
    engine::Log::Exception("routine failed: boom");
    // Takes the log path of a failed assertion without the abort, so the test process lives on to
    // see the report.
    engine::Log::WriteError(engine::Log::Origin::Assert, "Assertion failed: x", "a.cpp", 3, "f");
    ASSERT_TRUE(FramesUntil([&] { return server.count() == 2; }));
    EXPECT_NE(server.requests()[0].fields.at("text").find("*LogType:* Exception"), std::string::npos);
    EXPECT_NE(server.requests()[1].fields.at("text").find("*LogType:* Assert"), std::string::npos);
}

// Storing the hash at the time of sending would lose the report if the send failed. While the
// answer is awaited, the pending entry and the in-flight mark must hold back a repeat instead.
TEST_F(CrashLogReporterTest, HashIsStoredOnlyAfterTheServiceConfirmed) {
    Server server(Server::Slow(400));
    auto& reporter = StartReporter(server);
    std::string hash;
    // The same call path twice: the second time while the first send waits for its answer.
    for (int i = 0; i < 2; ++i) {
        ErrorAtSiteA("slow one");
        if (i == 1) break;
        ASSERT_TRUE(FramesUntil([&] { return server.count() == 1; }));
        ASSERT_EQ(Pending().size(), 1u);
        // The sole pending entry's key is the report's hash, so the test need not rebuild the
        // stack text.
        hash = Pending().begin().key();
        EXPECT_TRUE(reporter.IsInFlight(hash));
        EXPECT_FALSE(UserDataManager::CheckCrashlogHashIsSend(hash));
    }
    ASSERT_TRUE(Settle());
    EXPECT_EQ(server.count(), 1u);
    EXPECT_TRUE(UserDataManager::CheckCrashlogHashIsSend(hash));
    EXPECT_TRUE(Pending().empty());
    EXPECT_FALSE(reporter.IsInFlight(hash));
}

TEST_F(CrashLogReporterTest, RefusedReportIsKeptAndSentAgainAfterARestart) {
    struct Case {
        const char* name;
        Server::Reply firstAnswer;
    };
    const std::vector<Case> cases = {
        {"ok false", Server::Refused()}, {"HTTP error", Server::ServerError()}, {"dropped", Server::Dropped()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from empty storage; the hash stored by the previous case would
        // otherwise suppress this one's report, which comes from the same call site.
        engine::Prefs::DeleteAll();
        UserDataManager::isLoaded = false;
        UserDataManager::_safePrefs.reset();
        Server server;
        server.Then(c.firstAnswer);
        StartReporter(server);
        std::string hash, text;
        // The same error again after the refusal: not sent again in this run.
        for (int i = 0; i < 2; ++i) {
            ErrorAtSiteA("refused first");
            if (i == 1) break;
            ASSERT_TRUE(FramesUntil([&] { return server.count() == 1; }));
            ASSERT_TRUE(Settle());
            ASSERT_EQ(Pending().size(), 1u);
            hash = Pending().begin().key();
            text = Pending()[hash]["text"];
            EXPECT_FALSE(UserDataManager::CheckCrashlogHashIsSend(hash));
            EXPECT_EQ(LogCount("Success!"), 0);
        }
        // Gives a wrongly repeated send time to reach the server before the count is checked.
        Frames(10);
        EXPECT_EQ(server.count(), 1u);

        Restart(server);
        ASSERT_TRUE(FramesUntil([&] { return server.count() == 2; }));
        ASSERT_TRUE(Settle());
        // The stored text is sent as it was, so the report still shows the time of the error and
        // not that of the restart.
        EXPECT_EQ(server.requests()[1].fields.at("text"), text);
        EXPECT_TRUE(UserDataManager::CheckCrashlogHashIsSend(hash));
        EXPECT_TRUE(Pending().empty());
        engine::World::Get().Clear();
        // The successful resend logged "Success!", which would break the next case's check for
        // none.
        logLines.clear();
    }
}

TEST_F(CrashLogReporterTest, PendingReportIsGivenUpAfterAFewTries) {
    Server server(Server::Refused());
    StartReporter(server);
    ErrorAtSiteA("never accepted");
    ASSERT_TRUE(FramesUntil([&] { return server.count() == 1; }));
    ASSERT_TRUE(Settle());
    // With a limit of N, this makes N + 1 restarts after the first run, so the last two runs must
    // send nothing.
    for (int run = 2; run <= CrashLogReporter::kMaxSendTries + 2; ++run) {
        Restart(server);
        // Settle returns quickly when no request is open, so the new run first gets frames in
        // which to begin its send.
        Frames(3);
        ASSERT_TRUE(Settle());
    }
    EXPECT_EQ(server.count(), static_cast<std::size_t>(CrashLogReporter::kMaxSendTries));
    EXPECT_TRUE(Pending().empty());
    // Giving up drops the report without recording it as sent.
    EXPECT_TRUE(UserDataManager::UserData["crashlog"].empty());
}

TEST_F(CrashLogReporterTest, BrokenPendingEntriesAreDroppedNotSent) {
    // One entry for each way to be broken: not an object, a text that is a number, tries that is a
    // string, negative tries, and no text at all.
    const std::vector<engine::Json> broken = {"text only", engine::Json{{"text", 5}, {"tries", 1}},
                                              engine::Json{{"text", "t"}, {"tries", "one"}},
                                              engine::Json{{"text", "t"}, {"tries", -4}}, engine::Json{{"tries", 1}}};
    // The save is loaded before the entries are planted, so StartReporter finds it loaded and
    // leaves them in place.
    StartManager();
    for (std::size_t i = 0; i < broken.size(); ++i)
        UserDataManager::UserData["crashlogPending"][std::to_string(i)] = broken[i];
    UserDataManager::UserData["crashlogPending"]["good"] = engine::Json{{"text", "kept"}, {"tries", 1}};
    Server server;
    StartReporter(server);
    ASSERT_TRUE(FramesUntil([&] { return server.count() == 1; }));
    ASSERT_TRUE(Settle());
    EXPECT_EQ(server.count(), 1u);
    EXPECT_EQ(server.requests()[0].fields.at("text"), "kept");
    EXPECT_TRUE(Pending().empty());

    // A pending node of the wrong kind is replaced, not trusted.
    UserDataManager::UserData["crashlogPending"] = "garbage";
    ErrorAtSiteB("after garbage");
    ASSERT_TRUE(FramesUntil([&] { return server.count() == 2; }));
}

TEST_F(CrashLogReporterTest, WithoutAConfiguredBotNothingIsSentOrKept) {
    Server server;
    auto& reporter = StartReporter(server);
    TelegramHelper::Current()->TOKEN.clear();
    ErrorAtSiteA("offline build");
    Frames(5);
    EXPECT_EQ(server.count(), 0u);
    // The node may never have been created or may be empty; both mean that nothing was kept.
    EXPECT_TRUE(Pending().is_null() || Pending().empty());
    EXPECT_EQ(reporter.LogList().back().Message, "offline build");
}

TEST_F(CrashLogReporterTest, InMemoryLogKeepsOnlyTheLastLines) {
    Server server;
    auto& reporter = StartReporter(server);
    for (std::size_t i = 0; i < CrashLogReporter::kMaxLogs + 250; ++i) engine::Log::Info("line " + std::to_string(i));
    ASSERT_EQ(reporter.LogList().size(), CrashLogReporter::kMaxLogs);
    EXPECT_EQ(reporter.LogList().back().Message, "line " + std::to_string(CrashLogReporter::kMaxLogs + 249));
    EXPECT_EQ(reporter.LogList().front().Message, "line 250");
}

// MakeClient is used directly because StartReporter would load the save first. Until the save is
// there, the reporter cannot tell which stacks were already sent, so it queues the errors.
TEST_F(CrashLogReporterTest, ErrorsBeforeTheSaveLoadedAreReportedOnceItHas) {
    Server server;
    // The reporter listens from its creation; the save manager comes later in the start-up.
    MakeClient(server, true);
    ErrorAtSiteA("while the save loads");
    ErrorAtSiteB("a second one");
    CrashLogReporter& reporter = *CrashLogReporter::Instance();
    EXPECT_EQ(reporter.WaitingForTheSave(), 2u);
    Frames(3);
    EXPECT_EQ(server.count(), 0u) << "nothing is sent before the save tells what went out already";
    StartManager();
    ASSERT_TRUE(FramesUntil([&] { return server.count() == 2; }));
    ASSERT_TRUE(Settle());
    EXPECT_NE(server.requests()[0].fields.at("text").find("*Log:* _while the save loads_"), std::string::npos);
    EXPECT_EQ(reporter.WaitingForTheSave(), 0u);
    EXPECT_EQ(UserDataManager::UserData["crashlog"].size(), 2u);
}

// Fails a project assertion as the game would, with the default handler that aborts.
void BreakAnInvariant() { ORBITRUN_ASSERT(1 + 1 == 3, "arithmetic broke"); }

// The death test runs its block in a child process, whose memory is lost to this one. Only what
// the child stored before SIGABRT carries over, so the reporter must save the report while
// handling the error: no later frame will come.
TEST_F(CrashLogReporterTest, AFailedAssertionIsStoredBeforeTheAbortAndSentAtTheNextStart) {
    Server server;
    // The run that fails: its send cannot finish before the abort, so it goes nowhere.
    EXPECT_EXIT(
        {
            StartReporter(server);
            TelegramHelper::Current()->baseUrl = "http://127.0.0.1:9/";
            BreakAnInvariant();
        },
        ::testing::KilledBySignal(SIGABRT), "");
    EXPECT_EQ(server.count(), 0u);

    // The next start reads what the failed run stored and sends its report.
    engine::Prefs::Reload();
    // This process still holds its own view of the save. Emptying it and dropping the flag makes
    // StartReporter load what the child stored.
    UserDataManager::UserData = engine::Json::object();
    UserDataManager::isLoaded = false;
    UserDataManager::_safePrefs.reset();
    StartReporter(server);
    ASSERT_TRUE(FramesUntil([&] { return server.count() == 1; }));
    ASSERT_TRUE(Settle());
    const std::string text = server.requests()[0].fields.at("text");
    EXPECT_NE(text.find("*LogType:* Assert"), std::string::npos) << text;
    EXPECT_NE(text.find("arithmetic broke"), std::string::npos) << text;
    EXPECT_EQ(UserDataManager::UserData["crashlog"].size(), 1u);
    EXPECT_TRUE(Pending().empty());
}

TEST_F(CrashLogReporterTest, NoTokenInAnyLogLineOfAReport) {
    Server server;
    // The first send is refused and the second accepted, so the log lines of both outcomes are
    // searched.
    server.Then(Server::Refused());
    StartReporter(server);
    ErrorAtSiteA("first");
    ErrorAtSiteB("second");
    ASSERT_TRUE(FramesUntil([&] { return server.count() == 2; }));
    ASSERT_TRUE(Settle());
    // The token's two halves are looked for separately, so a line that shows just one of them
    // fails as well.
    EXPECT_EQ(LogCount(chatbottest::kTokenKey), 0);
    EXPECT_EQ(LogCount("1234567890"), 0);
}

} // namespace
