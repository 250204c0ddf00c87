/*
 * Turns the command line into static settings of AnalyticsSystem and then runs one command on an
 * instance of it. Options may stand before or after the command; the words that are no option are
 * gathered in order, the first being the command. The exit code is 0 on success, 1 when the
 * command fails and 2 for wrong usage.
 */
#include "stats/AnalyticsSystem.hpp"

#include "engine/Log.hpp"

#include <cstdio>
#include <string>

#ifndef ORBITRUN_STATS_DATA_DIR
// The fallback is a relative path, so it holds only when the program is started from the folder
// that contains it.
#define ORBITRUN_STATS_DATA_DIR "stats/data"
#endif

namespace {

// Returns the exit code so that callers can return the call itself; asking for help therefore ends
// with 2 as well.
int StatsUsage() {
    std::printf("usage: orbitrun-stats --root DIR [--site-template DIR] [--month _MM_YY] [--all-sessions] COMMAND\n"
                "commands:\n"
                "  download [LINKS]  download the month's archives (LINKS, or the month's links file),\n"
                "                    check, unpack and combine them into output/extract/MONTH.export\n"
                "  reexport          split every month export into one event file per build\n"
                "  collect BUILD     write the pages and chart data of one build (_119 ... _112)\n"
                "  collect-all       the same for every build\n");
    return 2;
}

} // namespace

// The statistics dashboard builder: month exports in, a static site out.
int main(int argc, char** argv) {
    // Line buffering lets each message appear as it is finished, also when the output goes to a
    // pipe.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    engine::Log::SetSink([](engine::Log::Level level, std::string_view msg) {
        const char* prefix = level == engine::Log::Level::Error     ? "error: "
                             : level == engine::Log::Level::Warning ? "warning: "
                                                                    : "";
        // A string_view needn't end in a null character, so the length is passed as the precision.
        std::printf("%s%.*s\n", prefix, static_cast<int>(msg.size()), msg.data());
    });
    // Set before the options are read, so that --site-template can replace it.
    AnalyticsSystem::siteTemplateFolder = std::string(ORBITRUN_STATS_DATA_DIR) + "/site";
    std::vector<std::string> rest;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Takes the next argument and moves `i` past it, whatever it looks like. With none left it
        // gives an empty string, so a trailing --root ends in the usage text.
        auto value = [&]() -> std::string { return i + 1 < argc ? argv[++i] : std::string(); };
        if (a == "--root") AnalyticsSystem::rootFolder = value();
        else if (a == "--site-template") AnalyticsSystem::siteTemplateFolder = value();
        else if (a == "--month") {
            const auto m = AnalyticsSystem::ParseDate(value());
            if (!m) {
                std::printf("error: --month takes _12_20, _01_21, _02_21 or _03_21\n");
                return 2;
            }
            AnalyticsSystem::needDate = *m;
        } else if (a == "--all-sessions") AnalyticsSystem::clearFraud = false;
        else if (a == "--help" || a == "-h") return StatsUsage();
        else rest.push_back(a);
    }
    if (AnalyticsSystem::rootFolder.empty() || rest.empty()) return StatsUsage();
    AnalyticsSystem stats;
    const std::string& command = rest[0];
    bool ok = false;
    if (command == "download" && rest.size() <= 2) {
        stats.AnalyticsSystemDownloadMonthStatisticsFile();
        ok = stats.CoroutineUnpackArchiveAndCollectFile(rest.size() == 2 ? rest[1] : "");
    } else if (command == "reexport" && rest.size() == 1) {
        ok = stats.AnalyticsSystemReexportUpdateEventFile();
    } else if (command == "collect" && rest.size() == 2) {
        const auto b = AnalyticsSystem::ParseBuild(rest[1]);
        if (!b) {
            std::printf("error: unknown build %s (one of _119, _118, _117, _116, _112)\n", rest[1].c_str());
            return 2;
        }
        // The collecting call takes no argument and gets the build through this static.
        AnalyticsSystem::needBuild = *b;
        ok = stats.AnalyticsSystemCollectUserEventData();
    } else if (command == "collect-all" && rest.size() == 1) {
        ok = stats.AnalyticsSystemCollectAllFile();
    } else {
        // Also reached by a known command with the wrong number of words, such as collect without
        // a build, and by an unknown option, which lands in `rest`.
        return StatsUsage();
    }
    return ok ? 0 : 1;
}
