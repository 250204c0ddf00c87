/*
 * Runs the headless game as a child process and gives tests access to what it printed and left on
 * disk. FreshDir makes a folder, Run executes a script there and fills in the output and exit
 * code, and the reading methods search that output or open files in the folder. Files are read at
 * the time of the call, so a later Run in the same folder changes what an earlier result returns.
 * SeededSave combines these steps to prepare a save for the next Run, and the free functions
 * supply save edits and a small level file.
 */
#include "tests/e2e/HeadlessRun.hpp"

#include "engine/Json.hpp"

#include <unistd.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <vector>

namespace e2e {
namespace {

// The folders this process made; removed when it ends, so test runs leave nothing behind.
struct MadeDirs {
    // A path may be listed twice when a name is reused; removing a folder that is already gone is
    // not an error.
    std::vector<std::filesystem::path> dirs;
    ~MadeDirs() {
        // With an error code, a folder that cannot be removed does not throw out of the
        // destructor, which would end the process.
        std::error_code ec;
        for (const auto& d : dirs) std::filesystem::remove_all(d, ec);
    }
};

// Built on first use and destroyed at normal process exit, so the folders stay readable for as
// long as tests run.
MadeDirs& Made() {
    static MadeDirs made;
    return made;
}

} // namespace

std::filesystem::path HeadlessRun::FreshDir(const std::string& name) {
    // The process id keeps runs of other checkouts on this machine out of each other's folders.
    auto dir = std::filesystem::temp_directory_path() /
               ("orbitrun-e2e-" + name + "-" + std::to_string(static_cast<long>(::getpid())));
    // Clears what an earlier call with the same name left, since the process id is the same for
    // the whole test program.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    Made().dirs.push_back(dir);
    return dir;
}

// Lets a real run create the save, then unpacks the text under "Save", edits it and packs it
// again. On failure the folder is still returned, but `edit` is not called.
std::filesystem::path HeadlessRun::SeededSave(const std::string& name,
                                              const std::function<void(engine::Json& save)>& edit, bool* ok) {
    auto dir = FreshDir(name);
    auto first = Run(dir, "wait 1\nquit\n");
    auto prefs = engine::ParseJson(first.ReadFile("prefs.json"));
    // The order matters: the exit code and the object check come first, because looking up "Save"
    // in a JSON array would throw.
    const bool made = first.exitCode == 0 && prefs && prefs->is_object() && (*prefs)["Save"].is_string();
    if (ok) *ok = made;
    if (!made) return dir;
    auto doc = engine::ParseJson((*prefs)["Save"].get<std::string>());
    if (!doc || !doc->is_array() || doc->empty()) {
        if (ok) *ok = false;
        return dir;
    }
    edit((*doc)[0]);
    (*prefs)["Save"] = doc->dump(2);
    std::ofstream(dir / "prefs.json") << prefs->dump(2);
    return dir;
}

HeadlessRun HeadlessRun::Run(const std::filesystem::path& dataDir, const std::string& script,
                             const std::string& extraArgs) {
    // The exit code starts at -1, so a pipe that cannot be opened is reported as a failed run with
    // empty output.
    HeadlessRun run;
    run.dataDir = dataDir;
    auto scriptPath = dataDir / "script.txt";
    std::ofstream(scriptPath) << script;
    // The working directory and --data are the same folder, so relative file names in a script end
    // up where ReadFile looks. Paths are quoted to survive spaces; extraArgs is not, so the shell
    // splits "--step 0.02" into two arguments.
    std::string cmd = "cd '" + dataDir.string() + "' && '" + std::string(ORBITRUN_BIN_DIR) +
                      "/app/orbitrun-headless' --data '" + dataDir.string() + "' --script '" + scriptPath.string() +
                      "' " + extraArgs + " 2>&1";
    FILE* pipe = popen(cmd.c_str(), "r");
    if (!pipe) return run;
    // A line longer than the buffer arrives in pieces that are joined here: 5000 characters come
    // as 4095 and then the rest.
    std::array<char, 4096> buf{};
    while (std::fgets(buf.data(), buf.size(), pipe)) run.output += buf.data();
    int status = pclose(pipe);
    // pclose returns a wait status, not the exit code itself. A driver killed by a signal may show
    // up as the shell's own code, such as 139 for signal 11, or as -1; both count as failure.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// Compares whole lines, so text before or after the wanted words on the same line prevents a
// match.
bool HeadlessRun::Printed(const std::string& line) const {
    std::istringstream in(output);
    std::string l;
    while (std::getline(in, l))
        if (l == line) return true;
    return false;
}

std::vector<std::string> HeadlessRun::ResultLines() const {
    std::vector<std::string> lines;
    std::istringstream in(output);
    // rfind at position 0 tests only the start of the line, so "end of try: result dialog after
    // 3.3 s" is not counted.
    for (std::string l; std::getline(in, l);)
        if (l.rfind("result ", 0) == 0) lines.push_back(l);
    return lines;
}

// A missing file gives an empty string, the same as an empty file. Binary mode keeps the bytes
// unchanged, which pictures need.
std::string HeadlessRun::ReadFile(const std::string& name) const {
    std::ifstream in(dataDir / name, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void MarkPastTheFirstStart(engine::Json& save) {
    save["user"]["privacyPolicyAccept"] = true;
    save["tutorialData"]["isFirstStart"] = false;
    save["tutorialData"]["initResource"] = true;
}

void MakeReturningPlayerBeforeTheFirstChest(engine::Json& s) {
    MarkPastTheFirstStart(s);
    auto stages = engine::Json::array();
    // Fills in stages 1 to 399, so the list does not depend on which of these numbers are in use.
    for (int i = 1; i < 400; ++i) stages.push_back(i);
    s["tutorialData"]["completeStages"] = stages;
    s["rateUsData"]["rateUsComplete"] = true;
    auto& levels = s["levelData"]["levels"];
    for (int l = 1; l <= 8; ++l) {
        levels[l]["state"] = "Complete";
        levels[l]["starState"] = {"CollectOnSellector", "CollectOnSellector", "CollectOnSellector"};
    }
    // The double braces make an object with one member; single braces would make an array of two
    // strings.
    levels[7]["keyState"] = {{"key_1", "CollectOnSellector"}};
    levels[9]["state"] = "Open";
    s["selectorsData"]["activeSelBtnObj"] = 9;
    // These totals agree with the levels above: 8 levels with 3 stars each give 24, and level 7
    // gives the one key. The assignment replaces the whole score entry, so other members are
    // dropped.
    s["score"] = {{"coinsCount", 100}, {"starsCount", 24}, {"keysCount", 1}};
    s["energy"]["energyCount"] = 5;
}

void WriteTwoPlanetLevel(const std::filesystem::path& dir, int levelNumber, float homeX) {
    auto borders = [](int n) {
        return engine::Json::array(
            {{{"tag", "LeftBorder"}, {"pattern", std::string(n, '#')}, {"sprite", "border_grass"}},
             {{"tag", "RightBorder"}, {"pattern", std::string(n, '#')}, {"sprite", "border_grass"}}});
    };
    auto planet = [&](const char* tag, const char* sprite, float x, float y, int tiles) {
        return engine::Json{{"tag", tag},
                            {"position", {{"x", x}, {"y", y}}},
                            {"sprite", sprite},
                            {"scale_index", 1.0},
                            {"rotate_speed", 0},
                            {"start_rotate", 0},
                            {"borders", borders(tiles)}};
    };
    // Both planets have a rotate speed and start angle of 0, so homeX alone decides whether the
    // flight from y 286 meets the home planet at y 862.
    engine::Json level = {{"level_type", "Level"},
                          {"coins_in_level", 3},
                          {"tasks", {{"task_1", 1}, {"task_2", 2}, {"task_3", 3}}},
                          {"player", {{"start_rotate", 0}}},
                          {"objects", engine::Json::array({planet("StartPlanet", "start_planet", 0, 286, 10),
                                                           planet("HomePlanet", "home_planet", homeX, 862, 6)})}};
    char name[32];
    // The number is padded to three digits, so level 1 becomes lvl_001.json.
    std::snprintf(name, sizeof name, "lvl_%03d.json", levelNumber);
    std::ofstream(dir / name) << engine::Json::array({level}).dump(1);
}

// Unpacks two layers, the preferences file and then the save text inside it. A failed step returns
// an empty object, so callers can look up keys without checking for null.
engine::Json HeadlessRun::SavedGame() const {
    auto prefs = engine::ParseJson(ReadFile("prefs.json"));
    if (!prefs || !prefs->is_object() || !(*prefs)["Save"].is_string()) return engine::Json::object();
    auto doc = engine::ParseJson((*prefs)["Save"].get<std::string>());
    return doc && doc->is_array() && !doc->empty() ? (*doc)[0] : engine::Json::object();
}

// Parses each line as its own JSON document. Lines that do not parse or have no "event" are
// skipped without ending the search, and a missing file gives an empty list.
std::vector<engine::Json> HeadlessRun::EventLines(const std::string& file, const std::string& name) const {
    std::vector<engine::Json> out;
    std::istringstream lines(ReadFile(file));
    for (std::string line; std::getline(lines, line);) {
        auto e = engine::ParseJson(line);
        if (e && e->is_object() && e->contains("event") && (*e)["event"] == name) out.push_back(*e);
    }
    return out;
}

} // namespace e2e
