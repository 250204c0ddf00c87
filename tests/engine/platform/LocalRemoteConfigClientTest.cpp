/*
 * Checks a remote config client that takes its values from a JSON file in the app data folder.
 * Values pass through stages: Fetch reads remote-config.json and holds the result, Activate makes
 * it current and keeps it in remote-config-active.json, and GetString prefers activated values to
 * defaults. Callbacks answer on a later frame, so each step is followed by Frames(1). A failed
 * fetch leaves the earlier values in force.
 */
#include "engine/platform/LocalRemoteConfigClient.hpp"

#include <filesystem>

#include "engine/platform/MainThread.hpp"
#include "tests/engine/platform/LogCapture.hpp"
#include "tests/support/MainThreadFixture.hpp"

namespace {

using RC = engine::IRemoteConfigClient;

class LocalRemoteConfigClientTest : public testsupport::MainThreadFixture {
protected:
    void SetUp() override {
        MainThreadFixture::SetUp();
        bool set = false;
        client.SetDefaults({{"need_update", "1.0.0"}, {"dynamic_data", "{\"interstitialPeriodLevel\":5}"}},
                           [&] { set = true; });
        // The callback writes to a local variable, so it has to run before SetUp returns.
        Frames(1);
        EXPECT_TRUE(set);
    }
    void TearDown() override { MainThreadFixture::TearDown(); }
    // Asks with an age limit of 0, so the file is read anew each time. Activation follows a failed
    // fetch too, which lets the tests prove that it changes nothing then. If no answer came, the
    // result is Canceled, an outcome that none of the tests expect.
    RC::TaskOutcome FetchAndActivate() {
        std::optional<RC::TaskOutcome> outcome;
        client.Fetch(0, [&](RC::TaskOutcome o) { outcome = o; });
        // Even a local file is not answered inside the call; until the frame runs, the status
        // stays Pending.
        EXPECT_FALSE(outcome);
        EXPECT_EQ(client.Info().lastFetchStatus, RC::LastFetchStatus::Pending);
        Frames(1);
        EXPECT_TRUE(outcome);
        client.Activate({});
        Frames(1);
        return outcome.value_or(RC::TaskOutcome::Canceled);
    }
    engine::LocalRemoteConfigClient client;
};

TEST_F(LocalRemoteConfigClientTest, NoFileKeepsTheDefaults) {
    // A missing file counts as a completed fetch without values, not as a failure.
    EXPECT_EQ(FetchAndActivate(), RC::TaskOutcome::Completed);
    EXPECT_EQ(client.Info().lastFetchStatus, RC::LastFetchStatus::Success);
    EXPECT_EQ(client.GetString("need_update"), "1.0.0");
    EXPECT_EQ(client.GetString("unknown"), "");
}

TEST_F(LocalRemoteConfigClientTest, ReadsTheFileAtFetchTime) {
    engine::Files::WriteAtomic(engine::Paths::AppDataFile("remote-config.json"),
                               R"({"need_update": "1.3.0", "dynamic_data": {"interstitialPeriodLevel": 4}})");
    EXPECT_EQ(client.GetString("need_update"), "1.0.0"); // nothing before the fetch
    EXPECT_EQ(FetchAndActivate(), RC::TaskOutcome::Completed);
    EXPECT_EQ(client.GetString("need_update"), "1.3.0");
    // A nested object is handed out as compact text: the space after the colon in the file is
    // gone.
    EXPECT_EQ(client.GetString("dynamic_data"), "{\"interstitialPeriodLevel\":4}");
    EXPECT_GT(client.Info().fetchTime, 0);
}

TEST_F(LocalRemoteConfigClientTest, FetchedValuesWaitForActivation) {
    engine::Files::WriteAtomic(engine::Paths::AppDataFile("remote-config.json"), R"({"need_update": "2.0.0"})");
    // An empty callback is accepted; the fetch still takes place.
    client.Fetch(0, {});
    Frames(1);
    EXPECT_EQ(client.GetString("need_update"), "1.0.0");
    bool changed = false;
    client.Activate([&](bool c) { changed = c; });
    Frames(1);
    // Activation reports true because the value goes from "1.0.0" to "2.0.0".
    EXPECT_TRUE(changed);
    EXPECT_EQ(client.GetString("need_update"), "2.0.0");
}

TEST_F(LocalRemoteConfigClientTest, BrokenFileLogsOnceFailsAndKeepsValues) {
    testsupport::LogCapture log;
    engine::Files::WriteAtomic(engine::Paths::AppDataFile("remote-config.json"), "{\"need_update\": ");
    EXPECT_EQ(FetchAndActivate(), RC::TaskOutcome::Faulted);
    EXPECT_EQ(client.Info().lastFetchStatus, RC::LastFetchStatus::Failure);
    EXPECT_EQ(client.Info().lastFetchFailureReason, RC::FetchFailureReason::Error);
    // The same broken file fails again, but the count below shows that the second failure adds no
    // log line.
    EXPECT_EQ(FetchAndActivate(), RC::TaskOutcome::Faulted);
    EXPECT_EQ(client.GetString("need_update"), "1.0.0");
    EXPECT_EQ(log.Count("remote-config.json"), 1);

    // Valid JSON is not enough: the top level has to be an object, or the fetch fails and the
    // defaults stay.
    engine::Files::WriteAtomic(engine::Paths::AppDataFile("remote-config.json"), "[1, 2]"); // not an object
    EXPECT_EQ(FetchAndActivate(), RC::TaskOutcome::Faulted);
    EXPECT_EQ(client.GetString("dynamic_data"), "{\"interstitialPeriodLevel\":5}");
}

// Remote files of many gigabytes are refused by their size without being read.
TEST_F(LocalRemoteConfigClientTest, FilesPastTheSizeCapAreRefusedUnread) {
    testsupport::LogCapture log;
    for (const char* name : {"remote-config.json", "remote-config-active.json"}) {
        engine::Files::WriteAtomic(engine::Paths::AppDataFile(name), "{");
        // Sets the length to 64 GiB without writing the data, which takes little disk space where
        // sparse files are supported. The ull suffix keeps the shift from overflowing an int.
        std::filesystem::resize_file(engine::Paths::AppDataFile(name), 64ull << 30);
    }
    EXPECT_EQ(FetchAndActivate(), RC::TaskOutcome::Faulted);
    EXPECT_EQ(client.GetString("need_update"), "1.0.0");
    EXPECT_EQ(log.Count("remote-config.json cannot be read"), 1);
    // The client was built and given its defaults before this file was written, so the activated
    // values are loaded later than that, on first need.
    EXPECT_EQ(log.Count("remote-config-active.json cannot be read"), 1);
    EXPECT_EQ(log.Count("past the cap"), 2);
}

TEST_F(LocalRemoteConfigClientTest, ActivatedValuesAreAnsweredInTheNextRun) {
    engine::Files::WriteAtomic(engine::Paths::AppDataFile("remote-config.json"), R"({"forse_update": "1.5.0"})");
    EXPECT_EQ(FetchAndActivate(), RC::TaskOutcome::Completed);

    // The next run: a fresh client answers the activated value before its defaults or a fetch.
    engine::LocalRemoteConfigClient next;
    EXPECT_EQ(next.GetString("forse_update"), "1.5.0");
    // This client was given no defaults and the file has no such key, so the answer is empty.
    EXPECT_EQ(next.GetString("need_update"), "");
}

TEST_F(LocalRemoteConfigClientTest, BrokenActivatedFileIsIgnored) {
    testsupport::LogCapture log;
    engine::Files::WriteAtomic(engine::Paths::AppDataFile("remote-config-active.json"), "{\"forse_update\": ");
    // A new client is needed for each version of the file, as each one loads the activated values
    // for itself.
    engine::LocalRemoteConfigClient next;
    EXPECT_EQ(next.GetString("forse_update"), "");
    EXPECT_EQ(log.Count("remote-config-active.json"), 1);
    engine::Files::WriteAtomic(engine::Paths::AppDataFile("remote-config-active.json"), R"({"forse_update": 7})");
    engine::LocalRemoteConfigClient typed;
    EXPECT_EQ(typed.GetString("forse_update"), "") << "only texts are kept";
    // Asked twice so that the count below proves the complaint is not repeated.
    EXPECT_EQ(typed.GetString("forse_update"), "");
    EXPECT_EQ(log.Count("remote-config-active.json key \"forse_update\": 7 where a text was expected"), 1)
        << "said once, naming the file and the key";
}

TEST_F(LocalRemoteConfigClientTest, YoungCacheIsServedWithoutReading) {
    engine::Files::WriteAtomic(engine::Paths::AppDataFile("remote-config.json"), R"({"need_update": "1.1.0"})");
    // With no earlier fetch there is nothing to serve, so the file is read despite the large age
    // limit. The second call falls within that limit and never sees "9.9.9".
    client.Fetch(36610, {});
    Frames(1);
    engine::Files::WriteAtomic(engine::Paths::AppDataFile("remote-config.json"), R"({"need_update": "9.9.9"})");
    client.Fetch(36610, {});
    Frames(1);
    client.Activate({});
    Frames(1);
    EXPECT_EQ(client.GetString("need_update"), "1.1.0");
}

} // namespace
