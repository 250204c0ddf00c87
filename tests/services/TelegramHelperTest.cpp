/*
 * Tests the chat bot client against a local server that stores requests and plays back chosen
 * replies. A test makes a client for its server, sends, runs frames until the request or the
 * answer has arrived, and then looks at the stored request, the callback's value and the log.
 * Answers come through later frames, never inside the sending call. The tests cover the request
 * format, cutting and repairing text, what counts as success, refusal without usable settings, and
 * keeping the token out of the log.
 */
#include "services/TelegramHelper.hpp"

#include "core/dialogs/PolicyAcceptDialog.hpp"
#include "core/save/UserDataManager.hpp"
#include "engine/platform/SystemInfo.hpp"
#include "tests/services/ChatBotFixture.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using chatbottest::kChatId;
using chatbottest::kToken;
using Server = testsupport::ChatServer;

class TelegramHelperTest : public chatbottest::ChatBotFixture {};

// UTF-16 units, as the service counts a text's length.
std::size_t Units(const std::string& s) {
    // Continuation bytes, 10xxxxxx, are skipped, so each character counts once at its first byte.
    // A first byte of 0xF0 or more starts a four-byte character, which takes two units in UTF-16:
    // "д📢" gives 1 + 2 = 3.
    std::size_t n = 0;
    for (unsigned char c : s) {
        if ((c & 0xC0) != 0x80) n += (c >= 0xF0) ? 2 : 1;
    }
    return n;
}

TEST_F(TelegramHelperTest, RequestsAsTheServiceReceivesThem) {
    struct Case {
        const char* method;
        std::function<void(TelegramHelper&)> send;
        std::map<std::string, std::string> fields;
        const char* filePart; ///< field of the file part, or null
    };
    // Line breaks and a control byte show whether a file's content arrives byte for byte. The
    // length 15 covers the whole literal.
    const std::string bytes = std::string("[\n  {\"a\": 1}\n]\x01", 15);
    const std::vector<Case> cases = {
        {"getMe", [](TelegramHelper& b) { b.GetMe(); }, {}, nullptr},
        {"sendMessage",
         [](TelegramHelper& b) { b.SendMessage("hello"); },
         {{"chat_id", kChatId}, {"text", "hello"}},
         nullptr},
        {"sendDocument",
         [&](TelegramHelper& b) { b.SendFile(bytes, "Save.json", "🗂 caption"); },
         {{"chat_id", kChatId}, {"caption", "🗂 caption"}},
         "document"},
        {"sendPhoto",
         [&](TelegramHelper& b) { b.SendPhoto(bytes, "shot.png", "a photo"); },
         {{"chat_id", kChatId}, {"caption", "a photo"}},
         "photo"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        // A new server per case, so request 0 is this case's request.
        Server server;
        auto& bot = MakeClient(server);
        c.send(bot);
        ASSERT_TRUE(FramesUntil([&] { return server.count() == 1; }));
        ASSERT_TRUE(Settle());
        const auto r = server.requests().at(0);
        EXPECT_EQ(r.method, "POST");
        // No text and no parse mode in the address: only the method after the token.
        EXPECT_EQ(r.target, std::string("/bot") + kToken + "/" + c.method);
        // The whole map is compared, so an unexpected extra field fails too.
        EXPECT_EQ(r.fields, c.fields);
        if (c.filePart) {
            ASSERT_EQ(r.files.count(c.filePart), 1u);
            const auto& f = r.files.at(c.filePart);
            EXPECT_EQ(f.fileName, c.method == std::string("sendPhoto") ? "shot.png" : "Save.json");
            EXPECT_EQ(f.contentType, "filename");
            EXPECT_EQ(f.bytes, bytes);
        } else {
            EXPECT_TRUE(r.files.empty());
        }
        // Empties the world while this round's server still exists; the next round makes its own
        // client.
        engine::World::Get().Clear();
    }
}

TEST_F(TelegramHelperTest, MarkdownAndUrlCharactersArriveWhole) {
    Server server;
    auto& bot = MakeClient(server);
    // Contains characters with a meaning in addresses, forms and Markdown, where a missing escape
    // would cut or change the text, plus letters of two and four bytes.
    const std::string text = "a & b # c = d ? e + f %20 _under_ *star* `tick` [link](x) д 📢";
    bot.SendMessage(text);
    ASSERT_TRUE(FramesUntil([&] { return server.count() == 1; }));
    EXPECT_EQ(server.requests()[0].fields.at("text"), text);
    // Without a parse mode the service takes the text literally, so stray stars or underscores
    // cannot make it reject a message.
    EXPECT_EQ(server.requests()[0].fields.count("parse_mode"), 0u);
}

TEST_F(TelegramHelperTest, LongTextsAreCutToTheServiceLimitWithAMarker) {
    Server server;
    auto& bot = MakeClient(server);
    std::string stack;
    // 400 lines of 43 to 45 characters make nearly 17,900, like a long crash report.
    for (int i = 0; i < 400; ++i) stack += "  at orbitrun(Some::Deep::Function_" + std::to_string(i) + "+0x1f)\n";
    bot.SendMessage(stack);
    bot.SendFile("x", "Save.json", std::string(3000, 'c'));
    ASSERT_TRUE(FramesUntil([&] { return server.count() == 2; }));
    const std::string sent = server.requests()[0].fields.at("text");
    EXPECT_LE(Units(sent), TelegramHelper::kMaxTextLength);
    EXPECT_EQ(sent.substr(sent.size() - TelegramHelper::kCutMarker.size()), TelegramHelper::kCutMarker);
    // What stands before the marker must be an unchanged beginning of the original; rfind with
    // position 0 tests for a prefix.
    EXPECT_EQ(stack.rfind(sent.substr(0, sent.size() - TelegramHelper::kCutMarker.size()), 0), 0u);
    EXPECT_LE(Units(server.requests()[1].fields.at("caption")), TelegramHelper::kMaxCaptionLength);
}

// The limit includes the marker, so a cut text keeps at most the limit minus the marker's units. A
// text that fits exactly comes back unchanged and without a marker.
TEST_F(TelegramHelperTest, CutKeepsWholeCharacters) {
    const std::string marker = TelegramHelper::kCutMarker;
    // Measured, so the limits below follow if the marker's wording changes.
    const std::size_t m = Units(marker);
    struct Case {
        std::string text;
        std::size_t limit;
        std::string expected;
    } cases[] = {
        {"short", 10, "short"},
        {"exactly10!", 10, "exactly10!"},
        {std::string(20, 'a'), m + 5, "aaaaa" + marker},
        // An emoji takes two units and is never split.
        {"ab📢cd" + std::string(20, 'x'), m + 3, "ab" + marker},
        {"ab📢cd" + std::string(20, 'x'), m + 4, "ab📢" + marker},
        {"дддддддддддд", m + 2, "дд" + marker},
    };
    // "ab📢" needs four units. With three to spare the emoji is dropped whole and one unit stays
    // unused; with four it is kept. Cyrillic letters take two bytes but one unit, so two units
    // keep two of them.
    for (const auto& c : cases) EXPECT_EQ(TelegramHelper::CutToLimit(c.text, c.limit), c.expected) << c.text;
}

// Success needs a good HTTP status and a body that says ok. A status of 200 with ok false is a
// failure, and a late confirmation is still a success.
TEST_F(TelegramHelperTest, OnlyAConfirmedAnswerCountsAsSuccess) {
    struct Case {
        const char* name;
        Server::Reply reply;
        bool confirmed;
    };
    const std::vector<Case> cases = {
        {"ok true", Server::Ok(), true},
        {"ok false with an error", Server::Refused(), false},
        {"HTTP 200 with ok false", Server::OkFalse(), false},
        {"HTTP error", Server::ServerError(), false},
        {"dropped connection", Server::Dropped(), false},
        {"slow answer", Server::Slow(300), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Log counts below are per case.
        logLines.clear();
        Server server(c.reply);
        auto& bot = MakeClient(server);
        // Three states: still waiting, refused or confirmed. A plain bool could not tell waiting
        // from refused.
        std::optional<bool> answer;
        int framesWaited = 0;
        bot.SendMessage("report", [&](bool ok) { answer = ok; });
        EXPECT_FALSE(answer.has_value()); // never inline
        // The comma expression counts each poll without an answer and then yields false, so the
        // wait goes on.
        ASSERT_TRUE(FramesUntil([&] { return answer.has_value() || (++framesWaited, false); }));
        EXPECT_EQ(*answer, c.confirmed);
        EXPECT_EQ(LogCount("Success!"), c.confirmed ? 1 : 0);
        if (!c.confirmed) {
            EXPECT_EQ(LogCount("chat bot: sendMessage"), 1);
        }
        if (std::string(c.name) == "slow answer") {
            EXPECT_GT(framesWaited, 5); // the frames went on meanwhile
        }
        // Done while answer, which the callback refers to, is still in scope.
        engine::World::Get().Clear();
    }
}

TEST_F(TelegramHelperTest, ASuccessLogsTheStatusNotTheReply) {
    // The service's reply names the bot by its numeric id, the first part of the token.
    Server server(Server::Reply{
        200, R"({"ok":true,"result":{"message_id":7,"from":{"id":1234567890,"is_bot":true,"username":"x_bot"}}})", 0,
        false});
    auto& bot = MakeClient(server);
    std::optional<bool> answer;
    bot.SendMessage("report", [&](bool ok) { answer = ok; });
    ASSERT_TRUE(FramesUntil([&] { return answer.has_value(); }));
    EXPECT_TRUE(*answer);
    // The log line is built from the status, so the identifiers in the reply's body stay out of
    // it.
    EXPECT_EQ(LogCount("Success!\nHTTP 200"), 1);
    EXPECT_EQ(LogCount("1234567890"), 0);
    EXPECT_EQ(LogCount("x_bot"), 0);
}

TEST_F(TelegramHelperTest, WithoutTokenOrChatIdNothingLeavesTheMachine) {
    // The first round clears the token, the second the chat id; either one missing is enough to
    // stop a send.
    for (int which = 0; which < 2; ++which) {
        Server server;
        auto& bot = MakeClient(server);
        (which == 0 ? bot.TOKEN : bot.chat_id).clear();
        std::optional<bool> answer;
        // The callback must still be called, with false, or a caller would wait forever.
        bot.SendMessage("report", [&](bool ok) { answer = ok; });
        bot.SendFile("x", "Save.json", "c");
        ASSERT_TRUE(FramesUntil([&] { return answer.has_value(); }));
        EXPECT_FALSE(*answer);
        // Extra frames give a request that was wrongly sent time to arrive.
        Frames(5);
        EXPECT_EQ(server.count(), 0u);
        engine::World::Get().Clear();
    }
    EXPECT_TRUE(LogContains("no token or chat id set"));
}

TEST_F(TelegramHelperTest, SettingsDefaultToNoTokenAndTheServiceAddress) {
    // Created directly, because MakeClient would fill in the settings whose defaults are tested.
    auto& bot = engine::Entity::Create("ResourceManager").AddComponent<TelegramHelper>();
    EXPECT_FALSE(bot.IsConfigured());
    EXPECT_EQ(bot.API_URL().rfind("https://", 0), 0u);
    bot.TOKEN = kToken;
    // The base address ends with a slash, and the result must not double it before "bot".
    bot.baseUrl = "https://bots.example.org/";
    EXPECT_EQ(bot.API_URL(), std::string("https://bots.example.org/bot") + kToken + "/");
}

TEST_F(TelegramHelperTest, NoTokenInAnyLogLine) {
    Server server;
    // Replies are queued in sending order, so the four sends pass through the success line and
    // three kinds of failure line.
    server.Then(Server::Ok());
    server.Then(Server::Refused());
    server.Then(Server::Dropped());
    server.Then(Server::ServerError());
    auto& bot = MakeClient(server);
    bot.SendMessage("one");
    bot.SendFile("x", "Save.json", "two");
    bot.GetMe();
    bot.SendPhoto("x", "p.png", "three");
    ASSERT_TRUE(FramesUntil([&] { return server.count() == 4; }));
    ASSERT_TRUE(Settle());
    // The counts of zero that follow would prove nothing about an empty log.
    ASSERT_FALSE(logLines.empty());
    EXPECT_EQ(LogCount(chatbottest::kTokenKey), 0);
    EXPECT_EQ(LogCount("1234567890"), 0);
    // A request address contains the token right after "/bot", so no address may be logged either.
    EXPECT_EQ(LogCount("/bot"), 0);
}

// Follows a save report from the game code to the server: the hooks connect UserDataManager to the
// client, and both the version report and the contact button end in sendDocument.
TEST_F(TelegramHelperTest, SaveReportAndContactUsReachTheServerWithTheSave) {
    engine::SystemInfo::Override language;
    // The caption's region comes from the system language, so it is fixed here to make "Region:
    // German" hold on any machine.
    language.locale = "de_DE.UTF-8";
    engine::SystemInfo::SetOverride(language);
    Server server;
    MakeClient(server);
    StartManager();
    ServiceHooks::InstallSaveReports();
    // Gives the save some content to compare.
    UserDataManager::UserData["score"]["coinsCount"] = 77;
    UserDataManager::SendSaveToTelegram("version");
    PolicyAcceptDialog dialog;
    dialog.ContactUsClickHandler();
    ASSERT_TRUE(FramesUntil([&] { return server.count() == 2; }));
    engine::SystemInfo::ClearOverride();
    // In the order the two reports were sent, matching the request index.
    const std::vector<std::string> placements = {"version", "ContactUs"};
    for (std::size_t i = 0; i < 2; ++i) {
        const auto r = server.requests()[i];
        EXPECT_EQ(r.Method(), "sendDocument");
        ASSERT_EQ(r.files.count("document"), 1u);
        EXPECT_EQ(r.files.at("document").fileName, "Save.json");
        // Serialised again for comparison, so the save must not change between sending and this
        // line.
        EXPECT_EQ(r.files.at("document").bytes, UserDataManager::SerializeUserData());
        const std::string caption = r.fields.at("caption");
        EXPECT_NE(caption.find("\nRegion: German\n"), std::string::npos) << caption;
        EXPECT_NE(caption.find("\n\nPlacement: " + placements[i]), std::string::npos);
        EXPECT_EQ(r.fields.at("chat_id"), kChatId);
    }
}

TEST_F(TelegramHelperTest, InvalidUtf8IsSentWithReplacementCharacters) {
    const std::string r = "\xEF\xBF\xBD"; // U+FFFD
    // Bytes that begin a valid character but break off are replaced together: E2 82 gives one
    // mark. Bytes that cannot begin or continue one are replaced singly: ED may not be followed by
    // A0, so ED A0 80 gives three.
    const struct {
        // Some literals are split after a hex escape, because a following hex digit such as "b"
        // would be read as part of it.
        std::string text, expected;
    } cases[] = {
        {"plain д 📢", "plain д 📢"},
        {"a\xFF"
         "b",
         "a" + r + "b"},
        {"cut \xD0", "cut " + r}, // a character broken off at the end
        {"\xE2\x82"
         "x",
         r + "x"},                           // a three-byte start of two bytes: one replacement
        {"\xC0\xAF", r + r},                 // an overlong "/"
        {"\xED\xA0\x80", r + r + r},         // a surrogate
        {"\xF4\x90\x80\x80", r + r + r + r}, // past U+10FFFF
        {"\x80\x80", r + r},                 // continuation bytes alone
    };
    for (const auto& c : cases) EXPECT_EQ(TelegramHelper::ValidUtf8(c.text), c.expected) << c.text;

    Server server;
    auto& bot = MakeClient(server);
    bot.SendMessage("stack \xC3"
                    "(at f)");
    // Name and caption are text and get repaired, while the content must keep its FF byte.
    bot.SendFile("\xFF bytes stay",
                 "Save\xFF"
                 ".json",
                 "cap\xE2\x82");
    ASSERT_TRUE(FramesUntil([&] { return server.count() == 2; }));
    EXPECT_EQ(server.requests()[0].fields.at("text"), "stack " + r + "(at f)");
    EXPECT_EQ(server.requests()[1].fields.at("caption"), "cap" + r);
    EXPECT_EQ(server.requests()[1].files.at("document").fileName, "Save" + r + ".json");
    EXPECT_EQ(server.requests()[1].files.at("document").bytes, "\xFF bytes stay"); // a file is bytes
}

// The token becomes part of the request address, so characters such as "/", "?" or "#" would
// change where the request goes. A malformed token is refused before any request is made.
TEST_F(TelegramHelperTest, ATokenOfAnotherFormIsNeverSentWith) {
    EXPECT_TRUE(TelegramHelper::IsTokenWellFormed(kToken));
    // The shortest kind of number, with a hyphen and an underscore in the key.
    EXPECT_TRUE(TelegramHelper::IsTokenWellFormed("7:a-_Z9"));
    for (const std::string token : {"123:abc#frag", "123:../../x", "123:ab/cd", "123:ab?x=1", "123:ab cd", "abc:def",
                                    "-12:abc", "123", ":abc", "123:", "123:ab:cd", "123:дд"}) {
        SCOPED_TRACE(token);
        logLines.clear();
        EXPECT_FALSE(TelegramHelper::IsTokenWellFormed(token));
        Server server;
        auto& bot = MakeClient(server);
        bot.TOKEN = token;
        std::optional<bool> answer;
        bot.SendMessage("report", [&](bool ok) { answer = ok; });
        ASSERT_TRUE(FramesUntil([&] { return answer.has_value(); }));
        EXPECT_FALSE(*answer);
        EXPECT_EQ(server.count(), 0u);
        EXPECT_EQ(LogCount("chat bot: the token is not digits, a colon and key characters; sendMessage not sent"), 1);
        // The refusal describes the expected form without quoting the token, since a mistyped
        // token may still hold most of a real one.
        EXPECT_EQ(LogCount(token), 0);
        engine::World::Get().Clear();
    }
}

TEST_F(TelegramHelperTest, DeveloperToolsSendThroughTheResourceManagersClient) {
    Server server;
    MakeClient(server);
    // Stops the test before the pointer is used on the next line.
    ASSERT_NE(TelegramHelper::Current(), nullptr);
    // Sends without holding a reference to the client; the request must still reach the server
    // MakeClient was given.
    TelegramHelper::Current()->SendFile("[{}]", "save.txt", "userId");
    ASSERT_TRUE(FramesUntil([&] { return server.count() == 1; }));
    const auto r = server.requests()[0];
    EXPECT_EQ(r.files.at("document").fileName, "save.txt");
    EXPECT_EQ(r.fields.at("caption"), "userId");
}

} // namespace
