/*
 * Checks how names become levels, texts and sprites, and how the review flow falls back to the
 * store page. Level tests write a shipped level under dataDir, often an override in the app data
 * folder, and then load. A usable override wins, a refused one gives way to the shipped level, and
 * when that fails too the result is an empty array. Review tests hold the client's callbacks in a
 * shared log, fire them by hand and then run frames so that the manager takes up the answer.
 */
#include "core/data/ResourceManager.hpp"

#include "engine/Files.hpp"
#include "engine/platform/Clients.hpp"
#include "engine/platform/MainThread.hpp"
#include "tests/core/data/DataTestSupport.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

class ResourceManagerTest : public datatest::DataFixture {
protected:
    void SetUp() override {
        DataFixture::SetUp();
        dataDir = appData / "shipped";
        std::filesystem::create_directories(dataDir / "Levels");
        engine::Paths::SetDataDir(dataDir.string());
    }
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // next load. An existing file is replaced, which the tests use to change a level.
    void Ship(const std::string& resource, const std::string& text) {
        std::ofstream(dataDir / (resource + ".json")) << text;
    }
    // Takes the name with its extension and without the Levels folder, unlike Ship.
    void Override(const std::string& file, const std::string& text) {
        engine::Files::WriteAtomic(engine::Paths::AppDataFile(file), text);
    }
    std::filesystem::path dataDir;
};

TEST(ResourceManagerComments, StripTable) {
    struct Case {
        const char* in;
        const char* out;
    };
    // A cut runs from the first blank before the slashes to the end of that line. In "a\r\n  //
    // x\r\nb" the first line break goes as part of the blanks and the second stays, which leaves
    // "a\r\nb".
    const Case cases[] = {
        {"a // b", "a"},
        {"{\"x\": 1} // note\n{\"y\": 2}", "{\"x\": 1}\n{\"y\": 2}"},
        // A comment-only line goes whole: the blanks before it include the previous line break.
        {"[1,\n   // just a note\n 2]", "[1,\n 2]"},
        // No blank before the slashes: a web address stays.
        {"\"http://x\"", "\"http://x\""},
        {"{\"u\": \"https://a.example/b\"} // link", "{\"u\": \"https://a.example/b\"}"},
        // Slashes at the very start of the text have no blank before them and stay.
        {"// head\n[1]", "// head\n[1]"},
        {"a\t//tab", "a"},
        // The rule is textual: a blank before "//" inside a string is cut as well.
        {"\"see //here\"", "\"see"},
        {"no comment", "no comment"},
        {"a\r\n  // x\r\nb", "a\r\nb"},
        {"a  /", "a  /"},
        {"a //", "a"},
        {"a / / b", "a / / b"},
    };
    for (const auto& c : cases) EXPECT_EQ(ResourceManager::ClearCommentSymbol(c.in), c.out) << c.in;
}

TEST(ResourceManagerComments, LongCommentLineAndLongBlankRunsAreStrippedInOnePass) {
    // At 200,000 characters, a strip that recursed per character or rescanned the blanks from
    // every position would overflow the stack or crawl. The second text has no comment, so every
    // blank must survive.
    const std::string longComment = "[1] //" + std::string(200000, 'c') + "\n[2]";
    EXPECT_EQ(ResourceManager::ClearCommentSymbol(longComment), "[1]\n[2]");
    const std::string blanks = "[1]" + std::string(200000, ' ') + "x";
    EXPECT_EQ(ResourceManager::ClearCommentSymbol(blanks), blanks);
}

TEST_F(ResourceManagerTest, TextResourcesLoseTheirComments) {
    Ship("notes", "[ {\"a\": 1} // the first\n ]");
    EXPECT_EQ(ResourceManager::LoadTextAssetAsText("notes"), "[ {\"a\": 1}\n ]");
    EXPECT_EQ(ResourceManager::LoadTextAssetAsText("missing"), "");
    EXPECT_EQ(CountLines(engine::Log::Level::Error, "missing"), 1);
}

TEST_F(ResourceManagerTest, OverrideIsReadFirstAndUnchanged) {
    Ship("Levels/lvl_005", R"([{"coins_in_level": 10}])");
    // The note has a blank before its slashes, so the comment strip used on shipped texts would
    // cut it. Reading it back whole shows that overrides skip that step.
    Override("lvl_005.json", R"([{"coins_in_level": 20, "note": "a //b"}])");
    auto level = ResourceManager::LoadLevel("lvl_005", "");
    ASSERT_TRUE(level.is_array());
    EXPECT_EQ(level[0]["coins_in_level"], 20);
    EXPECT_EQ(level[0]["note"], "a //b");

    Ship("Levels/lvl_003_tutorial", R"([{"coins_in_level": 3}])");
    // The suffix is joined to the name in both places: lvl_003 and _tutorial give
    // lvl_003_tutorial, shipped or overridden.
    EXPECT_EQ(ResourceManager::LoadLevel("lvl_003", "_tutorial")[0]["coins_in_level"], 3);
    Override("lvl_003_tutorial.json", R"([{"coins_in_level": 33}])");
    EXPECT_EQ(ResourceManager::LoadLevel("lvl_003", "_tutorial")[0]["coins_in_level"], 33);
}

TEST_F(ResourceManagerTest, MalformedOverrideFallsBackToShippedLevel) {
    Ship("Levels/lvl_007", "[{\"coins_in_level\": 10} // shipped\n]");
    // Four ways to be unusable: text that breaks off, an object in place of the array, an empty
    // array, and an array whose first element is no object.
    const char* broken[] = {"[{\"coins_in_level\": ", "{\"coins_in_level\": 5}", "[]", "[3]"};
    for (const char* text : broken) {
        // Without this, the count of one error line would add up over the rows.
        logLines.clear();
        Override("lvl_007.json", text);
        auto level = ResourceManager::LoadLevel("lvl_007");
        ASSERT_TRUE(level.is_array()) << text;
        EXPECT_EQ(level[0]["coins_in_level"], 10) << text;
        EXPECT_EQ(CountLines(engine::Log::Level::Error, "lvl_007.json"), 1) << text;
    }
}

// An override of many gigabytes is refused by its size, unread, and the shipped level plays.
TEST_F(ResourceManagerTest, AnOverridePastTheSizeCapFallsBackWithoutBeingRead) {
    Ship("Levels/lvl_007", "[{\"coins_in_level\": 10}]");
    Override("lvl_007.json", "[");
    // 64ull << 30 is 64 GiB; a plain int shift would overflow. Growing the file by resize usually
    // leaves a hole, so the test writes almost nothing to disk.
    std::filesystem::resize_file(engine::Paths::AppDataFile("lvl_007.json"), 64ull << 30);
    auto level = ResourceManager::LoadLevel("lvl_007");
    ASSERT_TRUE(level.is_array());
    EXPECT_EQ(level[0]["coins_in_level"], 10);
    EXPECT_EQ(CountLines(engine::Log::Level::Error, "lvl_007.json cannot be read"), 1);
    EXPECT_EQ(CountLines(engine::Log::Level::Error, "past the cap"), 1);
}

TEST_F(ResourceManagerTest, OverrideRefusedByTheValidatorFallsBack) {
    Ship("Levels/lvl_008", R"([{"coins_in_level": 10}])");
    Override("lvl_008.json", R"([{"coins_in_level": 0}])");
    // The validator returns a text to refuse a level and nullopt to accept it. The shipped level
    // has 10 coins and so passes the same rule that refuses the override.
    ResourceManager::SetLevelValidator([](engine::Json& doc) -> std::optional<std::string> {
        if (doc[0]["coins_in_level"] == 0) return std::string("\"coins_in_level\" must be above 0");
        return std::nullopt;
    });
    EXPECT_EQ(ResourceManager::LoadLevel("lvl_008")[0]["coins_in_level"], 10);
    EXPECT_EQ(CountLines(engine::Log::Level::Error, "lvl_008.json breaks the level format: \"coins_in_level\""), 1)
        << "one line names the file and the key";
}

TEST_F(ResourceManagerTest, MissingOrBrokenLevelIsAnEmptyArrayWithALogLine) {
    EXPECT_EQ(ResourceManager::LoadLevel("lvl_099"), engine::Json::array());
    EXPECT_EQ(CountLines(engine::Log::Level::Error, "lvl_099"), 1);
    Ship("Levels/lvl_010", "not json");
    EXPECT_EQ(ResourceManager::LoadLevel("lvl_010"), engine::Json::array());
    EXPECT_EQ(CountLines(engine::Log::Level::Error, "lvl_010"), 1);
    // A name that climbs out of the folder is refused, not resolved. logLines is not cleared in
    // this test, so each count filters by its own text.
    EXPECT_EQ(ResourceManager::LoadLevel("../prefs"), engine::Json::array());
    EXPECT_EQ(CountLines(engine::Log::Level::Error, "refused"), 1);
}

TEST_F(ResourceManagerTest, AKeptShippedLevelFollowsItsTextAndItsChecker) {
    Ship("Levels/lvl_011", R"([{"coins_in_level": 10}])");
    engine::Json first = ResourceManager::LoadLevel("lvl_011");
    ASSERT_EQ(first[0]["coins_in_level"], 10);
    first[0]["coins_in_level"] = 99; // the caller's copy, not the kept one
    EXPECT_EQ(ResourceManager::LoadLevel("lvl_011")[0]["coins_in_level"], 10);

    // The same length and, written at once, quite possibly the same time stamp: the text tells.
    Ship("Levels/lvl_011", R"([{"coins_in_level": 12}])");
    EXPECT_EQ(ResourceManager::LoadLevel("lvl_011")[0]["coins_in_level"], 12);

    // The text on disk is unchanged and was accepted a moment ago. Setting a validator must
    // therefore also drop the earlier acceptance, or the kept level would be returned unchecked.
    ResourceManager::SetLevelValidator([](engine::Json& doc) -> std::optional<std::string> {
        if (doc[0]["coins_in_level"] == 12) return std::string("\"coins_in_level\" is unlucky");
        return std::nullopt;
    });
    logLines.clear();
    EXPECT_EQ(ResourceManager::LoadLevel("lvl_011"), engine::Json::array()) << "a new checker sees the level again";
    EXPECT_EQ(CountLines(engine::Log::Level::Error, "unlucky"), 1);
    ResourceManager::SetLevelValidator({});

    Ship("Levels/lvl_011", "not json");
    logLines.clear();
    // Loads twice because a kept failure would return the empty array the second time without its
    // log line.
    for (int i = 0; i < 2; ++i) EXPECT_EQ(ResourceManager::LoadLevel("lvl_011"), engine::Json::array());
    EXPECT_EQ(CountLines(engine::Log::Level::Error, "lvl_011"), 2) << "a broken file is reported at every load";
}

TEST_F(ResourceManagerTest, LevelFileListFiltersNames) {
    Ship("Levels/lvl_001", "[{}]");
    Ship("Levels/lvl_002", "[{}]");
    Ship("Levels/lvl_003_tutorial", "[{}]");
    Ship("Levels/level_template", "[{}]");
    // Names come back without their extension and in this exact order. level_template is left out
    // even with no filter given.
    EXPECT_EQ(ResourceManager::GetLevelFileName({}),
              (std::vector<std::string>{"lvl_001", "lvl_002", "lvl_003_tutorial"}));
    // "tutorial" drops the names that contain it. The lone "(" would be malformed as a regular
    // expression; here it neither throws nor removes a name.
    EXPECT_EQ(ResourceManager::GetLevelFileName({"tutorial", "("}), (std::vector<std::string>{"lvl_001", "lvl_002"}));
}

TEST_F(ResourceManagerTest, SpritesAreNames) {
    // Only the part after the last slash is kept.
    EXPECT_EQ(ResourceManager::LoadTexture("UI/Skins/alien_red"), "alien_red");
    EXPECT_EQ(ResourceManager::LoadMultiTexture("UI/Skins/alien_red", 3),
              (std::vector<std::string>{"alien_red_0", "alien_red_1", "alien_red_2"}));
    std::ofstream(dataDir / "poses.sheet") << "pose_a\r\npose_b\n";
    // With no count given, the names come from the .sheet file, one per line, and the carriage
    // return must not end up in a name.
    EXPECT_EQ(ResourceManager::LoadMultiTexture("poses"), (std::vector<std::string>{"pose_a", "pose_b"}));
}

// A review client whose answers the test releases by hand.
class FakeReviewClient : public ReviewFlowClient {
public:
    // Shared between the test and the client, so the counts and callbacks stay reachable after the
    // manager has dropped the client.
    struct Log {
        int requests = 0;
        int launches = 0;
        std::function<void(bool, std::string)> request;
        std::function<void(bool)> launch;
    };
    explicit FakeReviewClient(std::shared_ptr<Log> log) : log_(std::move(log)) {}
    // Keeps the callback instead of calling it, which lets a test look at the manager while the
    // answer is still open.
    void RequestReviewFlow(std::function<void(bool, std::string)> done) override {
        ++log_->requests;
        log_->request = std::move(done);
    }
    void LaunchReviewFlow(const std::string&, std::function<void(bool)> done) override {
        ++log_->launches;
        log_->launch = std::move(done);
    }

private:
    std::shared_ptr<Log> log_;
};

class ReviewFlowTest : public datatest::DataFixture {
protected:
    void SetUp() override {
        DataFixture::SetUp();
        fake = std::make_shared<FakeReviewClient::Log>();
        // Every client made here writes to the same log, so counts add up over repeated inits. The
        // factory captures this and is cleared by the base TearDown.
        ResourceManager::SetReviewClientFactory([this] { return std::make_unique<FakeReviewClient>(fake); });
        ResourceManager::SetOpenUrlHook([this](const std::string& url) { opened.push_back(url); });
        manager = &engine::Entity::Create("ResourceManager").AddComponent<ResourceManager>();
    }
    std::shared_ptr<FakeReviewClient::Log> fake;
    std::vector<std::string> opened;
    ResourceManager* manager = nullptr;
};

TEST_F(ReviewFlowTest, LaunchBeforeInformationOpensTheStorePage) {
    manager->InitReviewClient();
    EXPECT_EQ(fake->requests, 1);
    // The request is still unanswered, so the like goes straight to the store page instead of
    // waiting.
    manager->ShowAppRateLogic();
    EXPECT_EQ(opened.size(), 1u);
    EXPECT_EQ(fake->launches, 0);
}

TEST_F(ReviewFlowTest, PreparedFlowLaunchesOnceThenTheStorePage) {
    manager->InitReviewClient();
    fake->request(true, "info");
    // The manager takes the answer up during a frame, so reviewInfo is read only after one has
    // run.
    Frames(1);
    ASSERT_TRUE(manager->reviewInfo.has_value());
    manager->ShowAppRateLogic();
    EXPECT_EQ(fake->launches, 1);
    manager->ShowAppRateLogic(); // while the first flow runs
    EXPECT_EQ(fake->launches, 1);
    EXPECT_EQ(opened.size(), 1u);
    fake->launch(true);
    // The client is not released at once after a successful launch, so the run has to be long
    // enough to reach it.
    RunFor(2.2f);
    EXPECT_EQ(manager->reviewClient, nullptr);
    manager->ShowAppRateLogic();
    EXPECT_EQ(opened.size(), 2u);
}

TEST_F(ReviewFlowTest, FailuresEndAtTheStorePage) {
    manager->InitReviewClient();
    fake->request(false, "");
    Frames(1);
    EXPECT_FALSE(manager->reviewInfo.has_value());
    manager->ShowAppRateLogic();
    EXPECT_EQ(opened.size(), 1u);

    // A new init after the failed request asks again; the earlier failure does not block the flow.
    manager->InitReviewClient();
    fake->request(true, "info");
    Frames(1);
    manager->ShowAppRateLogic();
    fake->launch(false);
    Frames(1);
    // One page from the refused request above and one from this failed launch. The later success
    // must leave the count at 2.
    EXPECT_EQ(opened.size(), 2u);
    // A failed launch keeps the information: the next like launches the flow again.
    EXPECT_EQ(manager->reviewInfo, std::optional<std::string>("info"));
    manager->ShowAppRateLogic();
    EXPECT_EQ(fake->launches, 2);
    fake->launch(true);
    RunFor(2.2f);
    EXPECT_FALSE(manager->reviewInfo.has_value());
    EXPECT_EQ(opened.size(), 2u);
}

TEST_F(ReviewFlowTest, ManagerRuleKeepsTheFirstInstance) {
    EXPECT_EQ(ResourceManager::instance, manager);
    auto& second = engine::Entity::Create("ResourceManager").AddComponent<ResourceManager>();
    EXPECT_EQ(ResourceManager::instance, manager);
    // The newcomer destroys its own entity, and instance goes on pointing at the first manager.
    EXPECT_TRUE(second.entity().isDestroyed());
}

} // namespace

namespace {

using datatest::DataFixture;

// Uses no fake: with no factory set, the manager makes its own client. The main thread queue is
// installed before the request and reset at the end, so that it does not carry over to other
// tests.
TEST_F(DataFixture, StoreReviewClientRunsTheWholeFlow) {
    engine::MainThread::Install();
    engine::Clients::Reset();
    auto& manager = engine::Entity::Create("ResourceManager").AddComponent<ResourceManager>();
    std::vector<std::string> opened;
    ResourceManager::SetOpenUrlHook([&](const std::string& url) { opened.push_back(url); });
    manager.InitReviewClient();
    Frames(3);
    ASSERT_TRUE(manager.reviewInfo.has_value());
    manager.ShowAppRateLogic();
    RunFor(2.5f);
    EXPECT_EQ(manager.reviewClient, nullptr);
    // A flow that succeeds must not open the store page as well.
    EXPECT_TRUE(opened.empty());
    engine::MainThread::Reset();
}

} // namespace
