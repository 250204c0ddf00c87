// Prints the dashboard builder's time and peak memory on made-up month exports of several sizes:
// the month split into build files, then the pages and chart data of build _119. Each run is a
// process of its own, so its peak memory is the builder's alone. Reports, never judges.
//   stats_bench [--lines 10000,100000,1000000] [--runs N] [--keep DIR]
#include "stats/AnalyticsSystem.hpp"
#include "stats/SampleExport.hpp"

#include "engine/Files.hpp"
#include "engine/Log.hpp"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using A = AnalyticsSystem;

namespace {

using BenchClock = std::chrono::steady_clock;
// Uses the steady clock, so a change of the system time during a run cannot bend a figure.
double SecondsSince(BenchClock::time_point t) { return std::chrono::duration<double>(BenchClock::now() - t).count(); }

/// The child's part: reexport and collect under `root`, then its figures on one line.
int CollectUnder(const std::string& root) {
    // The parent parses this process's standard output from its first characters, so anything
    // printed ahead of the figures would make its fscanf fail.
    engine::Log::SetMinLevel(engine::Log::Level::Error);
    A::rootFolder = root;
    A::siteTemplateFolder = std::string(ORBITRUN_STATS_DATA_DIR) + "/site";
    // Month and build must fit what main wrote: it puts text only into the _03_21 export, and the
    // other months are empty.
    A::needDate = A::date::_03_21;
    A::needBuild = A::build::_119;
    A stats;
    const auto t0 = BenchClock::now();
    // A failed stage ends the process with status 1 and prints nothing, which RunChild reports as
    // a failed run.
    if (!stats.AnalyticsSystemReexportUpdateEventFile()) return 1;
    const double reexport = SecondsSince(t0);
    const auto t1 = BenchClock::now();
    if (!stats.AnalyticsSystemCollectUserEventData()) return 1;
    const double collect = SecondsSince(t1);
    // Taken after both stages, so CPU time and peak memory cover the whole process, its start-up
    // included, while the two stage times do not.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // User and system time together: 1 s 250000 us of user time and 0 s 500000 us of system time
    // give 1 + 0.75 = 1.75 s.
    const double cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                       static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    // The order and types here must match the fscanf in RunChild. On Linux ru_maxrss is in KiB.
    std::printf("%.3f %.3f %.3f %ld %zu\n", reexport, collect, cpu, usage.ru_maxrss, stats._usersDict.size());
    return 0;
}

// The five figures of one child run, in the order the child prints them.
struct BenchRun {
    double reexport = 0, collect = 0, cpu = 0;
    long peakKiB = 0;
    std::size_t users = 0;
};

// Starts this same program again in its --collect form and reads its line into `out`. The quotes
// keep a path with spaces in one argument. On false, `out` may be partly filled and must not be
// used.
bool RunChild(const std::string& self, const fs::path& root, BenchRun& out) {
    const std::string command = "'" + self + "' --collect '" + root.string() + "'";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return false;
    const int read =
        std::fscanf(pipe, "%lf %lf %lf %ld %zu", &out.reexport, &out.collect, &out.cpu, &out.peakKiB, &out.users);
    // pclose stands first so the pipe is closed and the child waited for even when the line was
    // short. Both a zero exit status and all five figures are needed.
    return pclose(pipe) == 0 && read == 5;
}

// Reads a comma list and drops pieces that are empty, zero, negative or not a number:
// "10000,,abc,5" gives 10000 and 5. If nothing is left, main measures nothing and returns 0.
std::vector<std::size_t> ParseSizes(const std::string& s) {
    std::vector<std::size_t> out;
    std::size_t from = 0;
    while (from <= s.size()) {
        // Without a further comma this is the end of the string, so `from` becomes size + 1 and
        // the loop stops. For "10,20" the pieces start at 0 and 3, then `from` is 6.
        const std::size_t comma = std::min(s.find(',', from), s.size());
        const long long v = std::atoll(s.substr(from, comma - from).c_str());
        if (v > 0) out.push_back(static_cast<std::size_t>(v));
        from = comma + 1;
    }
    return out;
}

} // namespace

int main(int argc, char** argv) {
    // The child form is taken before the options are read; RunChild passes exactly these two
    // arguments.
    if (argc == 3 && std::string(argv[1]) == "--collect") return CollectUnder(argv[2]);
    std::vector<std::size_t> sizes{10000, 100000};
    int runs = 3;
    std::string keep;
    // Options come as name and value. A last name without a value is ignored, and so is a pair
    // with an unknown name.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i];
        if (a == "--lines") sizes = ParseSizes(argv[i + 1]);
        else if (a == "--runs") runs = std::max(1, std::atoi(argv[i + 1]));
        else if (a == "--keep") keep = argv[i + 1];
    }
    // The real path of the running binary, so the child starts whatever argv[0] or the working
    // folder is.
    const std::string self = fs::canonical("/proc/self/exe").string();
    for (std::size_t lines : sizes) {
        // The process id keeps two benches running at once out of each other's temporary folder.
        const fs::path root = keep.empty()
                                  ? fs::temp_directory_path() / ("orbitrun-bench-stats-" + std::to_string(::getpid()))
                                  : fs::path(keep) / std::to_string(lines);
        // Clears what an earlier run left. With --keep this deletes the size's own subfolder, so
        // older results there are lost.
        fs::remove_all(root);
        A::rootFolder = root.string();
        const auto tMake = BenchClock::now();
        const std::string text = SampleExport::Make(lines);
        const double made = SecondsSince(tMake);
        // Every month gets an export file, though only the measured one has text in it.
        for (A::date m : A::AllDates()) {
            const fs::path file = A::MonthExportFile(m);
            fs::create_directories(file.parent_path());
            if (!engine::Files::WriteAtomic(file.string(), m == A::date::_03_21 ? text : std::string())) return 1;
        }
        std::vector<BenchRun> results;
        for (int r = 0; r < runs; ++r) {
            BenchRun run;
            if (!RunChild(self, root, run)) {
                std::printf("stats_lines %zu: the builder failed\n", lines);
                return 1;
            }
            results.push_back(run);
        }
        // Ordered by total time, so the median is one whole run and its printed parts add up to
        // its printed total.
        std::sort(results.begin(), results.end(),
                  [](const BenchRun& a, const BenchRun& b) { return a.reexport + a.collect < b.reexport + b.collect; });
        // `runs` is at least 1, so there is always an element. Three runs give index 1, the
        // middle; four give index 2, the slower of the two middle ones.
        const BenchRun& median = results[results.size() / 2];
        std::printf("stats_lines %zu users %zu (export made in %.2f s, %.1f MiB)\n", lines, median.users, made,
                    static_cast<double>(text.size()) / 1048576.0);
        std::printf("stats_build_s_median %.3f (reexport %.3f + collect %.3f; cpu %.3f s) of %d runs\n",
                    median.reexport + median.collect, median.reexport, median.collect, median.cpu, runs);
        // From KiB to MiB: 51200 becomes 50.0.
        std::printf("stats_peak_rss_mib %.1f\n", static_cast<double>(median.peakKiB) / 1024.0);
        if (keep.empty()) fs::remove_all(root);
    }
    return 0;
}
