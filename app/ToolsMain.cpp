/*
 * Runs one level-file command from the command line and turns its outcome into a process exit
 * code. The arguments are split into a command, options and at most one positional value, and the
 * command is then matched by name. Template, pretty-print and random-level work calls the level
 * file tools directly, while the two editor batches start a headless game and step it frame by
 * frame until the runner finishes. Both routes end in a report whose written files and errors are
 * printed the same way.
 */
#include "app/GameRuntime.hpp"

#include "devtools/CaptureSheet.hpp"
#include "devtools/DevToolsHooks.hpp"
#include "devtools/DevToolsRunner.hpp"
#include "devtools/LevelFileTools.hpp"

#include "core/save/TutorialStageTable.hpp"
#include "core/save/TutorialStages.hpp"
#include "core/save/UserDataManager.hpp"
#include "engine/Files.hpp"
#include "engine/Log.hpp"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <unistd.h>

// The level file tools without clicking. Each reads the level folder it is given (the shipped
// data/Levels by default) and writes into --out.
namespace {

int ToolsUsage() {
    std::printf("usage: orbitrun-tools COMMAND [--levels DIR] --out DIR\n"
                "  pretty                     every level rewritten pretty-printed\n"
                "  sector-templates           level_data_base.json from level_base and the levels\n"
                "                             (--replace level_data_base to replace the authored file)\n"
                "  random-level N [--seed S]  lvl_NNN.json drawn from the sector templates\n"
                "  resave                     every level opened in the level editor and written again\n"
                "  preview-strips             the level preview sheets, ten levels a sheet\n");
    // Exit code 2 marks a wrong command line, which keeps it apart from 1, used when the work
    // itself failed.
    return 2;
}

// Files already written are listed even when errors follow, so a partly successful run still shows
// what it produced.
int ToolsReport(const LevelFileTools::Report& report) {
    for (const auto& f : report.written) std::printf("wrote %s\n", f.c_str());
    for (const auto& e : report.errors) std::printf("error: %s\n", e.c_str());
    return report.ok() ? 0 : 1;
}

// The batches that lead through the level editor run in the whole game, headless, with an
// app-data folder of their own so no local edit or save takes part.
int ToolsRunBatch(const std::string& command, const std::string& levels, const std::string& out) {
    // mkdtemp replaces the X's in place and returns this same buffer, so it has to be a writable
    // array that outlives every use of appData.
    char pattern[] = "/tmp/orbitrun-tools-XXXXXX";
    const char* appData = mkdtemp(pattern);
    if (!appData) {
        std::printf("error: cannot make a temporary app-data folder\n");
        return 1;
    }
    // The drivers must be set before the runtime starts, because SDL reads them when its
    // subsystems initialise; the final 1 overrides a value from the caller's shell.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    GameRuntime runtime;
    GameRuntime::Options options;
    options.headless = true;
    options.width = 1080;
    options.height = 1920;
    options.appDataDir = appData;
    // Stays 1 unless a report replaces it, so a failed start also exits with an error.
    int status = 1;
    if (runtime.Start(options)) {
        // A fresh save would put the first-start privacy dialog over every picture.
        UserDataManager::UserData["user"]["privacyPolicyAccept"] = true;
        // The editor opens the tutorial copy of a level while that tutorial is to come; this
        // throwaway save has seen it, so each level opens its own file.
        UserDataManager::SaveTutorialStageAsComplete(TutorialStageTable::Number(TutorialStages::kAddRedAlien));
        DevToolsHooks::Get().projectLevelFolder = levels;
        CaptureSheet::outputFolder = out;
        auto& runner = DevToolsRunner::Get();
        runner.resaveFolder = out;
        runner.returnToMap = false;
        // Half a second of game time (30 frames of 1/60 s) passes before the batch is launched.
        for (int i = 0; i < 30; ++i) runtime.Frame(1.f / 60.f);
        if (command == "resave") runner.ReSaveAllLevelClickHandler();
        else runner.TakeScreenShotAllLevel();
        // A generous bound: each level gets its own scene switch.
        for (int frame = 0; !runner.finished && frame < 60 * 60 * 30; ++frame) runtime.Frame(1.f / 60.f);
        LevelFileTools::Report report;
        report.written = runner.written;
        report.errors = runner.errors;
        // Reached when 108000 frames, 30 minutes of game time, ran out; the added error makes the
        // result fail even if some files were written.
        if (!runner.finished) report.errors.push_back("the batch did not finish");
        status = ToolsReport(report);
        runtime.Shutdown();
    } else {
        std::printf("error: the game could not start\n");
    }
    // With an error code, a failed cleanup neither throws nor changes the batch's status.
    std::error_code ec;
    std::filesystem::remove_all(appData, ec);
    return status;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) return ToolsUsage();
    const std::string command = argv[1];
    std::map<std::string, std::string> opts;
    std::string positional;
    for (int i = 2; i < argc; ++i) {
        std::string a = argv[i];
        if (a.rfind("--", 0) == 0) {
            // Every option takes a value, so a trailing one is a usage error; a repeated option
            // keeps its last value.
            if (i + 1 >= argc) return ToolsUsage();
            opts[a] = argv[++i];
        } else if (positional.empty()) {
            positional = a;
        } else {
            return ToolsUsage();
        }
    }
    // Line buffering lets progress appear line by line when the output goes to a pipe.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    engine::Log::SetSink([](engine::Log::Level level, std::string_view msg) {
        if (level == engine::Log::Level::Error) std::printf("error: %.*s\n", static_cast<int>(msg.size()), msg.data());
    });
    const std::string levels = opts.count("--levels") ? opts["--levels"] : engine::Paths::DataDir() + "/Levels";
    if (!opts.count("--out")) return ToolsUsage();
    const std::string out = opts["--out"];

    if (command == "pretty") return ToolsReport(LevelFileTools::PrettyPrintAll(levels, out));
    if (command == "sector-templates") {
        // Any other value after --replace leaves this false.
        const bool replace = opts.count("--replace") && opts["--replace"] == LevelFileTools::kSectorTemplatesName;
        return ToolsReport(LevelFileTools::WriteSectorTemplates(levels, out, replace));
    }
    if (command == "random-level") {
        char* end = nullptr;
        const long n = std::strtol(positional.c_str(), &end, 10);
        // "12x" fails because parsing stops at the x, and a huge number is clamped by strtol and
        // then fails the upper limit.
        if (positional.empty() || *end != '\0' || n < 1 || n > 999) {
            std::printf("error: random-level needs a level number 1..999\n");
            return 2;
        }
        // The same seed repeats the same generator sequence; text that is not a number counts as
        // seed 0.
        std::mt19937 rng(opts.count("--seed") ? static_cast<unsigned>(std::strtoul(opts["--seed"].c_str(), nullptr, 10))
                                              : std::random_device{}());
        return ToolsReport(
            LevelFileTools::WriteRandomLevel(static_cast<int>(n), levels, out, LevelFileTools::DrawFrom(rng)));
    }
    if (command == "resave" || command == "preview-strips") return ToolsRunBatch(command, levels, out);
    return ToolsUsage();
}
