// The commands on a folder tree of their own: re-export, collect, collect-all and the download.
#include "tests/stats/StatsFixture.hpp"

#include "stats/ExportArchives.hpp"
#include "stats/SampleExport.hpp"

#include "engine/Files.hpp"
#include "engine/platform/Http.hpp"
#include "tests/engine/platform/LogCapture.hpp"
#include "tests/support/ChatServer.hpp"

#include <gtest/gtest.h>

#include <unistd.h>
#include <zlib.h>

#include <filesystem>
#include <map>

namespace {

using A = AnalyticsSystem;
namespace fs = std::filesystem;
using statstest::kBase119;
using statstest::Line;
using statstest::Player;

// Runs the re-export, collect, collect-all and download commands of AnalyticsSystem in this
// process, on a temporary folder tree that each test fills itself. Re-export turns month exports
// into one event file per build, collect turns a build's event file into chart data and pages, and
// the download unpacks archives into a month export. The commands take their folders, build and
// month from static members, so SetUp sets these anew and calls InitPath before a test uses
// A::path. Archives come from a local ChatServer with prepared replies.
const std::string kStatsCommandsSource = std::string(ORBITRUN_DATA_DIR) + "/..";

// Compresses in a single deflate call. That works because the output is sized by deflateBound,
// which must come after deflateInit2 as it depends on the chosen settings; Z_FINISH then completes
// the stream, and the string is cut to the bytes really written.
std::string StatsGzip(const std::string& bytes) {
    z_stream z{};
    deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY); // gzip wrapper
    std::string out(deflateBound(&z, bytes.size()) + 64, '\0');
    // zlib declares next_in without const but only reads from it, so the cast does not expose the
    // caller's string to change.
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    z.avail_in = static_cast<uInt>(bytes.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

class StatsCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ =
            fs::temp_directory_path() / ("orbitrun-stats-cmd-" + std::to_string(::getpid()) + "-" +
                                         std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(root_);
        // These statics outlive a test, and some tests change them, so each one is set again here.
        // InitPath has to come last because the paths follow from them: needDate _03_21, for
        // example, makes the download's output file _03_21.export.
        A::rootFolder = root_.string();
        A::siteTemplateFolder = kStatsCommandsSource + "/stats/data/site";
        A::needBuild = A::build::_119;
        A::needDate = A::date::_03_21;
        A::clearFraud = true;
        A::InitPath();
    }
    void TearDown() override {
        fs::remove_all(root_);
        A::rootFolder.clear();
    }
    // Creates the parent folders too, since SetUp removes root_ without making it again.
    static void Write(const std::string& file, const std::string& text) {
        fs::create_directories(fs::path(file).parent_path());
        ASSERT_TRUE(engine::Files::WriteAtomic(file, text));
    }
    // A missing file reads as "<missing>", so comparing with "" proves that the file exists and is
    // empty.
    static std::string Read(const std::string& file) { return engine::Files::ReadText(file).value_or("<missing>"); }

    fs::path root_;
};

TEST_F(StatsCommandsTest, ReexportSplitsTheMonthsByFirstBuild) {
    // The uneven spaces are deliberate: a line parsed and written out again would lose them, so
    // they show that the raw text is copied.
    const std::string line119 = R"({"data": {"user_id":"a"},  "user_meta":{"first_build":"1.1.9"}})";
    const std::string line116 = R"({"data":{"user_id":"b"},"user_meta":{"first_build":"1.1.6"}})";
    Write(A::MonthExportFile(A::date::_12_20), line116 + "\n");
    // Three lines that belong to no build: one that is not JSON, one without user_meta, and one
    // whose first_build is a number. They must be passed over without failing the run.
    Write(A::MonthExportFile(A::date::_01_21), "not json\n{\"data\":{}}\n{\"user_meta\":{\"first_build\":7}}\n");
    // The carriage return is dropped from the first line, and the second names a build that has no
    // event file, so it goes nowhere.
    Write(A::MonthExportFile(A::date::_02_21),
          line119 + "\r\n" + R"({"data":{},"user_meta":{"first_build":"1.2.0"}})" + "\n");
    Write(A::MonthExportFile(A::date::_03_21), "");
    Write(A::BuildEventFile(A::build::_118), "stale\n");
    A a;
    ASSERT_TRUE(a.AnalyticsSystemReexportUpdateEventFile());
    EXPECT_EQ(Read(A::BuildEventFile(A::build::_119)), line119 + "\n"); // the raw line, unchanged
    EXPECT_EQ(Read(A::BuildEventFile(A::build::_116)), line116 + "\n");
    // A build without lines still gets a file, an empty one; for _118 it replaces the stale
    // content.
    for (auto b : {A::build::_118, A::build::_117, A::build::_112}) EXPECT_EQ(Read(A::BuildEventFile(b)), "");
}

// A month large enough to be split in parts side by side: every line lands in its build's
// file once, in the month's order, whatever part it fell in.
TEST_F(StatsCommandsTest, ALargeMonthSplitsInLineOrder) {
    const std::string month = SampleExport::Make(12000, 3);
    // Makes sure the sample is over 2 MiB (2 << 20 = 2097152 bytes); a smaller one might not be
    // split in parts, and the test would then prove nothing.
    ASSERT_GT(month.size(), 2u << 20);
    for (A::date m : A::AllDates()) Write(A::MonthExportFile(m), m == A::date::_02_21 ? month : "");
    // The expected files are worked out here by a plain loop over whole parsed lines, independent
    // of the split under test.
    std::map<std::string, std::string> expected; // first build -> its lines
    std::size_t from = 0;
    while (from < month.size()) {
        // Every line, the last included, must end in a newline: without one find returns npos, and
        // end + 1 would wrap round to 0.
        const std::size_t end = month.find('\n', from);
        const std::string line = month.substr(from, end - from);
        from = end + 1;
        const auto j = engine::ParseJson(line);
        if (j && j->is_object() && j->contains("user_meta")) expected[(*j)["user_meta"]["first_build"]] += line + "\n";
    }
    A a;
    ASSERT_TRUE(a.AnalyticsSystemReexportUpdateEventFile());
    const std::pair<const char*, A::build> builds[] = {{"1.1.9", A::build::_119},
                                                       {"1.1.8", A::build::_118},
                                                       {"1.1.7", A::build::_117},
                                                       {"1.1.6", A::build::_116},
                                                       {"1.1.2", A::build::_112}};
    for (const auto& [name, b] : builds) {
        SCOPED_TRACE(name);
        // Without this check a build that is absent from the sample would pass by comparing two
        // empty texts.
        ASSERT_FALSE(expected[name].empty());
        EXPECT_EQ(Read(A::BuildEventFile(b)), expected[name]);
    }
}

// The split reads "user_meta"."first_build" from parse events; a line lands where the line's
// tree says, repeated and misplaced keys included.
TEST_F(StatsCommandsTest, TheSplitReadsTheFirstBuildAsTheTreeHoldsIt) {
    // For repeated keys the last one counts. first_build "1.1.6" then "1.1.9" lands in _119, while
    // "1.1.9" then 7 does not; a second user_meta replaces the first whole, so {"install_ts":1}
    // leaves no first_build. The key counts only directly inside a top-level user_meta, and a line
    // that is cut short or has text after its object is dropped altogether.
    const struct {
        const char* line;
        bool in119;
    } cases[] = {
        {R"({"user_meta":{"first_build":"1.1.9"}})", true},
        {R"({"data":{"first_build":"1.1.9"},"user_meta":{}})", false},
        {R"({"user_meta":{"x":{"first_build":"1.1.9"}}})", false},
        {R"({"user_meta":{"first_build":"1.1.9"},"data":{"first_build":"1.1.6"}})", true},
        {R"({"user_meta":{"first_build":"1.1.6","first_build":"1.1.9"}})", true},
        {R"({"user_meta":{"first_build":"1.1.9","first_build":7}})", false},
        {R"({"user_meta":{"first_build":"1.1.9","first_build":{"a":"1.1.9"}}})", false},
        {R"({"user_meta":{"first_build":"1.1.9"},"user_meta":5})", false},
        {R"({"user_meta":{"first_build":"1.1.9"},"user_meta":{"install_ts":1}})", false},
        {R"({"user_meta":"1.1.9","user_meta":{"first_build":"1.1.9"}})", true},
        {R"([{"user_meta":{"first_build":"1.1.9"}}])", false},
        {R"({"user_meta":{"first_build":"1.1.9"}} trailing)", false},
        {R"({"user_meta":{"first_build":"1.1.9")", false},
        {R"({"a":[[[{"user_meta":{"first_build":"1.1.9"}}]]],"user_meta":{"first_build":"1.1.9"}})", true},
    };
    std::string month, expected;
    for (const auto& c : cases) {
        month += std::string(c.line) + "\n";
        if (c.in119) expected += std::string(c.line) + "\n";
        const auto j = engine::ParseJson(c.line);
        // Checks the table itself against the tree parser, so a wrong in119 value fails here and
        // is not mistaken for an error of the split.
        const bool treeSays = j && j->is_object() && j->contains("user_meta") && (*j)["user_meta"].is_object() &&
                              (*j)["user_meta"].contains("first_build") && (*j)["user_meta"]["first_build"] == "1.1.9";
        EXPECT_EQ(treeSays, c.in119) << c.line;
    }
    for (A::date m : A::AllDates()) Write(A::MonthExportFile(m), m == A::date::_02_21 ? month : "");
    A a;
    ASSERT_TRUE(a.AnalyticsSystemReexportUpdateEventFile());
    EXPECT_EQ(Read(A::BuildEventFile(A::build::_119)), expected);
    // "1.1.6" occurs in two cases, once under data and once overridden by a later key, so neither
    // may reach this file.
    EXPECT_EQ(Read(A::BuildEventFile(A::build::_116)), "");
}

TEST_F(StatsCommandsTest, AMissingMonthLeavesTheBuildFilesAsTheyWere) {
    // _02_21 is left out on purpose; the other three months exist, so its absence is the only
    // cause of the failure.
    Write(A::MonthExportFile(A::date::_12_20), "");
    Write(A::MonthExportFile(A::date::_01_21), "");
    Write(A::MonthExportFile(A::date::_03_21), "");
    Write(A::BuildEventFile(A::build::_119), "kept\n");
    A a;
    EXPECT_FALSE(a.AnalyticsSystemReexportUpdateEventFile());
    EXPECT_EQ(Read(A::BuildEventFile(A::build::_119)), "kept\n");
    // Other extensions would be temporaries such as ".event.new", which a failed run must not
    // leave behind.
    for (const auto& e : fs::directory_iterator(fs::path(A::BuildEventFile(A::build::_119)).parent_path()))
        EXPECT_EQ(e.path().extension(), ".event") << e.path();
}

TEST_F(StatsCommandsTest, ReexportReadsTheRotatedPartsOfAMonthOldestFirst) {
    const auto line = [](const char* id) {
        return std::string(R"({"data":{"user_id":")") + id + R"("},"user_meta":{"first_build":"1.1.9"}})";
    };
    // The other months only need to exist, so that the result depends on _02_21 alone.
    for (auto m : {A::date::_12_20, A::date::_01_21, A::date::_03_21}) Write(A::MonthExportFile(m), "");
    const std::string month = A::MonthExportFile(A::date::_02_21);
    // The highest number is the oldest part and the file without a number the newest, so the
    // expected order is .2, .1, then the month itself.
    Write(month + ".2", line("oldest") + "\n");
    Write(month + ".1", line("older")); // cut short: its line still ends before the next part
    Write(month, line("newest") + "\n");
    A a;
    ASSERT_TRUE(a.AnalyticsSystemReexportUpdateEventFile());
    EXPECT_EQ(Read(A::BuildEventFile(A::build::_119)),
              line("oldest") + "\n" + line("older") + "\n" + line("newest") + "\n");
}

TEST_F(StatsCommandsTest, TheTemporariesOfAKilledReexportAreRemovedByTheNextRun) {
    for (auto m : A::AllDates()) Write(A::MonthExportFile(m), "");
    const std::string file = A::BuildEventFile(A::build::_117);
    // The two names an interrupted run can leave: the new file, and the temporary of the write
    // that makes it. Re-export must clear both although it has nothing to put in the build files.
    for (const std::string& left : {file + ".new", file + ".new.tmp"}) Write(left, "half");
    testsupport::LogCapture log;
    A a;
    ASSERT_TRUE(a.AnalyticsSystemReexportUpdateEventFile());
    for (const auto& e : fs::directory_iterator(fs::path(file).parent_path()))
        EXPECT_EQ(e.path().extension(), ".event") << e.path();
    // The comma after ".new" keeps this count from also matching the message for ".new.tmp".
    EXPECT_EQ(log.Count("stats: removed " + file + ".new, left by an earlier run"), 1);
    EXPECT_EQ(log.Count("stats: removed " + file + ".new.tmp, left by an earlier run"), 1);
}

/// Three players of build 1.1.9 with two real sessions each.
std::string StatsThreePlayers() {
    std::vector<engine::Json> lines;
    for (const char* id : {"p1", "p2", "p3"}) {
        const Player p{id};
        // The sessions start 2 hours (7200 s) and 25 hours (90000 s) after kBase119, so they are
        // 23 hours apart.
        statstest::Append(lines, statstest::PlainSession(p, kBase119 + 7200, 120, 8, "a"));
        statstest::Append(lines, statstest::PlainSession(p, kBase119 + 90000, 200, 8, "b"));
    }
    return statstest::Text(lines);
}

TEST_F(StatsCommandsTest, ASecondCollectCountsTheSameUsersAgainNotTwice) {
    Write(A::BuildEventFile(A::build::_119), StatsThreePlayers());
    A a;
    ASSERT_TRUE(a.AnalyticsSystemCollectUserEventData());
    const std::string first = Read(A::path.jsDataFile);
    // The same object collects again on purpose: users left over from the first run would change
    // the figures, so both the map size and the whole script are compared.
    ASSERT_TRUE(a.AnalyticsSystemCollectUserEventData());
    EXPECT_EQ(a._usersDict.size(), 3u);
    EXPECT_EQ(Read(A::path.jsDataFile), first);
    EXPECT_NE(first.find("\"3\""), std::string::npos); // the engagement summary's user count
}

TEST_F(StatsCommandsTest, CollectAllWritesEveryBuildFromAFreshMap) {
    // Only _119 has events; the other builds have empty files and must still get their script and
    // pages.
    for (auto b : A::AllBuilds()) Write(A::BuildEventFile(b), b == A::build::_119 ? StatsThreePlayers() : "");
    A a;
    ASSERT_TRUE(a.AnalyticsSystemCollectAllFile());
    for (auto b : A::AllBuilds()) {
        // A::path describes one build at a time, so needBuild is changed and InitPath called
        // before each build's files are read.
        A::needBuild = b;
        A::InitPath();
        SCOPED_TRACE(A::Name(b));
        const std::string script = Read(A::path.jsDataFile);
        // rfind with position 0 can match only at the start, so this tests that the script begins
        // with the build's own variable.
        EXPECT_EQ(script.rfind("var chartData" + A::Name(b) + " =\n", 0), 0u);
        EXPECT_TRUE(fs::exists(A::path.progressionBuildHtmlFile));
        EXPECT_TRUE(fs::exists(A::path.engagementBuildHtmlFile));
    }
    EXPECT_EQ(A::maxLifeCount, 3); // the last build run, _112
    const std::string overview = Read(A::path.dashboardBuildHtmlFile);
    EXPECT_NE(overview.find("data-build=\"_112\""), std::string::npos);
    // The last build's event file is empty, so any user still here would have been carried over
    // from _119.
    EXPECT_TRUE(a._usersDict.empty());
}

TEST_F(StatsCommandsTest, AMissingEventFileOrBasePageStopsTheCollect) {
    A a;
    EXPECT_FALSE(a.AnalyticsSystemCollectUserEventData());
    // With the event file now in place, though empty, the cleared template folder is the only
    // thing left to stop the second collect.
    Write(A::BuildEventFile(A::build::_119), "");
    A::siteTemplateFolder.clear();
    EXPECT_FALSE(a.AnalyticsSystemCollectUserEventData());
    // The collect must fail before it writes chart data, so no script appears without its pages.
    EXPECT_FALSE(fs::exists(A::path.jsDataFile));
}

TEST_F(StatsCommandsTest, DownloadChecksUnpacksAndCombinesTheArchives) {
    testsupport::ChatServer server(testsupport::ChatServer::Reply{404, "none", 0, false});
    server.Then({200, StatsGzip("{\"n\":1}\n{\"n\":2}\n"), 0, false});
    // This archive lacks a final newline and the next one starts with an empty line and uses CRLF.
    // The combined file must still hold one event per line, with no lines joined and no blank
    // ones.
    server.Then({200, StatsGzip("{\"n\":3}"), 0, false});
    server.Then({200, StatsGzip("\r\n{\"n\":4}\r\n"), 0, false});
    // The list mixes LF and CRLF endings and has a blank line, yet must yield exactly three
    // requests.
    Write(A::path.monthLinksFile,
          server.base() + "/a.gz\n" + server.base() + "/b.gz\r\n\n" + server.base() + "/c.gz\n");
    A a;
    a.AnalyticsSystemDownloadMonthStatisticsFile();
    ASSERT_TRUE(a.CoroutineUnpackArchiveAndCollectFile());
    // Archives are numbered from 1 in the order of the links, whatever their names on the server.
    for (const char* name : {"00001.json.gz", "00002.json.gz", "00003.json.gz"})
        EXPECT_TRUE(fs::exists(fs::path(A::path.archiveFolder) / name)) << name;
    EXPECT_EQ(Read(A::path.outputExportFile), "{\"n\":1}\n{\"n\":2}\n{\"n\":3}\n{\"n\":4}\n");
    EXPECT_EQ(fs::path(A::path.outputExportFile).filename(), "_03_21.export");
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 3u);
    // The address of b.gz ended in CRLF; the exact path shows that the carriage return was not
    // sent along.
    EXPECT_EQ(requests[1].Path(), "/b.gz");
}

TEST_F(StatsCommandsTest, ABrokenArchiveStopsTheDownloadAtItsAddress) {
    // A gzip stream ends in an 8-byte trailer, a checksum and a length of 4 bytes each. Cutting 6
    // bytes removes the length and half the checksum but leaves the compressed data whole, so the
    // cut shows only if the end of the stream is checked.
    const std::string whole = StatsGzip(std::string(4000, 'x'));
    const struct {
        const char* name;
        testsupport::ChatServer::Reply reply;
    } cases[] = {
        {"not gzip", {200, "plain text", 0, false}},
        {"cut short", {200, whole.substr(0, whole.size() - 6), 0, false}},
        {"HTTP error", {500, "oops", 0, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::ChatServer server;
        // The first archive is good and the second is the broken one, so each case fails midway
        // through the list of three.
        server.Then({200, StatsGzip("{}"), 0, false});
        server.Then(c.reply);
        const std::string links = (root_ / "links.txt").string();
        Write(links, server.base() + "/1\n" + server.base() + "/2\n" + server.base() + "/3\n");
        A a;
        a.AnalyticsSystemDownloadMonthStatisticsFile();
        // Passes its own link file here, where the test above relied on A::path.monthLinksFile.
        EXPECT_FALSE(a.CoroutineUnpackArchiveAndCollectFile(links));
        // Two requests mean that the third address was not asked after the second failed.
        EXPECT_EQ(server.requests().size(), 2u);
        EXPECT_TRUE(fs::exists(fs::path(A::path.archiveFolder) / "00001.json.gz"));
        // The good first archive stays on disk, but no export is written from an incomplete set.
        EXPECT_FALSE(fs::exists(A::path.outputExportFile));
        // Clears the tree between cases; otherwise the 00001.json.gz of one case would satisfy the
        // check in the next.
        fs::remove_all(root_);
    }
}

} // namespace
