#include "app/GameRuntime.hpp"
#include "app/ScriptRunner.hpp"

#include "core/data/Utils.hpp"
#include "services/TelegramHelper.hpp"

#include "engine/Files.hpp"
#include "engine/Json.hpp"

#include "engine/Log.hpp"
#include "engine/SceneManager.hpp"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

// The whole game without a window: stepped clock, software rendering, injected input.
// orbitrun-headless --data DIR [--script FILE] [--step SECONDS] [--chat-bot FILE] [--edit lvl_NNN]
//                   [--levels-dir DIR]
int main(int argc, char** argv) {
    std::string dataDir, scriptPath, chatBotPath, editLevel, levelsDir;
    float step = 1.f / 60.f;
    double clockOffset = 0;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&](const char* what) -> std::string {
            if (i + 1 >= argc) {
                std::printf("error: %s needs a value\n", what);
                std::exit(2);
            }
            return argv[++i];
        };
        if (a == "--data") dataDir = value("--data");
        else if (a == "--script") scriptPath = value("--script");
        else if (a == "--step") step = std::strtof(value("--step").c_str(), nullptr);
        else if (a == "--clock-offset") clockOffset = std::strtod(value("--clock-offset").c_str(), nullptr);
        else if (a == "--chat-bot") chatBotPath = value("--chat-bot");
        else if (a == "--edit") editLevel = value("--edit");
        else if (a == "--levels-dir") levelsDir = value("--levels-dir");
        else {
            std::printf("error: unknown option %s\n", a.c_str());
            return 2;
        }
    }
    if (dataDir.empty()) {
        std::printf("error: --data DIR is required\n");
        return 2;
    }
    if (!(step > 0.f && step <= 1.f)) {
        std::printf("error: --step must be between 0 and 1 second\n");
        return 2;
    }
    if (!chatBotPath.empty()) {
        // A file, not the command line: the token is a secret and a command line is public.
        auto text = engine::Files::ReadText(chatBotPath);
        auto doc = text ? engine::ParseJson(*text) : std::nullopt;
        auto field = [&](const char* key) -> std::optional<std::string> {
            if (!doc || !doc->is_object() || !doc->contains(key) || !(*doc)[key].is_string()) return std::nullopt;
            return (*doc)[key].get<std::string>();
        };
        auto url = field("baseUrl"), token = field("token"), chatId = field("chatId");
        if (!url || !token || !chatId) {
            std::printf("error: --chat-bot needs a JSON file with the texts baseUrl, token and chatId\n");
            return 2;
        }
        TelegramHelper::settingsOverride = TelegramHelper::Settings{*url, *token, *chatId};
    }
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);

    engine::Log::SetSink([](engine::Log::Level level, std::string_view msg) {
        const char* prefix = level == engine::Log::Level::Error     ? "error: "
                             : level == engine::Log::Level::Warning ? "warning: "
                                                                    : "";
        std::printf("%s%.*s\n", prefix, static_cast<int>(msg.size()), msg.data());
    });
    engine::SceneManager::SetLoadedListener([](const std::string& name) { std::printf("scene %s\n", name.c_str()); });

    std::ifstream script;
    if (!scriptPath.empty()) {
        script.open(scriptPath);
        if (!script) {
            std::printf("error: cannot read script %s\n", scriptPath.c_str());
            return 2;
        }
    }

    // The wall clock the real-time timers read, moved by --clock-offset and the `clock` command,
    // so a test can close the game and come back "hours later".
    {
        const std::int64_t startTicks = Utils::LocalNowTicks();
        const auto t0 = std::chrono::steady_clock::now();
        ScriptRunner::clockOffsetSeconds = clockOffset;
        Utils::SetTimeSource([startTicks, t0] {
            auto elapsed = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0);
            return startTicks + elapsed.count() * 10 +
                   static_cast<std::int64_t>(ScriptRunner::clockOffsetSeconds * Utils::TicksPerSecond);
        });
    }

    GameRuntime::QuitOnStopSignals();
    GameRuntime runtime;
    GameRuntime::Options options;
    options.headless = true;
    options.appDataDir = dataDir;
    options.editLevel = editLevel;
    options.projectLevelsDir = levelsDir;
    if (!runtime.Start(options)) {
        std::printf("error: the game could not start\n");
        return 1;
    }
    ScriptRunner runner(runtime, step);
    if (scriptPath.empty()) {
        while (!runtime.quitRequested()) runner.Wait(1.f);
    } else {
        std::string error;
        if (!runner.Run(script, error)) {
            std::printf("script error: %s\n", error.c_str());
            runtime.Shutdown();
            return 1;
        }
    }
    runtime.Shutdown();
    return 0;
}
