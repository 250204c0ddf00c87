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
#include <optional>
#include <string>

namespace {

#if defined(__SANITIZE_ADDRESS__)
#define ORBITRUN_HEADLESS_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ORBITRUN_HEADLESS_SANITIZED 1
#endif
#endif
#ifndef ORBITRUN_HEADLESS_SANITIZED
// Before any library's or the game's own initialisers: they take tens of milliseconds, and a
// stop signal in that time would otherwise end the driver by the default action. (A sanitizer
// runtime must start before anything it watches is called, so its builds begin in main.)
void HeadlessEarliestStart() { GameRuntime::QuitOnStopSignals(); }
[[gnu::used, gnu::section(".preinit_array")]] void (*const kHeadlessEarliestStart)() = HeadlessEarliestStart;
#endif

/// The chat bot's settings file: a JSON object with the texts "baseUrl", "token" and "chatId";
/// nullopt with `fault` saying what is wrong.
std::optional<TelegramHelper::Settings> ReadChatBotSettings(const std::string& path, std::string& fault) {
    std::string text, error;
    if (engine::Files::Read(path, text, &error, engine::kMaxJsonBytes) != engine::Files::ReadStatus::Ok) {
        fault = "cannot read the file" + (error.empty() ? std::string() : " (" + error + ")");
        return std::nullopt;
    }
    const auto doc = engine::ParseJson(text);
    if (!doc) {
        fault = "not JSON";
        return std::nullopt;
    }
    if (!doc->is_object()) {
        fault = "not a JSON object";
        return std::nullopt;
    }
    TelegramHelper::Settings settings;
    for (auto [key, into] : {std::pair{"baseUrl", &settings.baseUrl}, std::pair{"token", &settings.token},
                             std::pair{"chatId", &settings.chatId}}) {
        const auto it = doc->find(key);
        if (it == doc->end()) {
            fault = std::string("\"") + key + "\" is missing";
            return std::nullopt;
        }
        if (!it->is_string()) {
            fault = std::string("\"") + key + "\" is not a text";
            return std::nullopt;
        }
        *into = it->get<std::string>();
    }
    if (!TelegramHelper::IsBaseUrlWellFormed(settings.baseUrl)) {
        fault = "\"baseUrl\" is not an http:// or https:// address without query or fragment";
        return std::nullopt;
    }
    if (!TelegramHelper::IsTokenWellFormed(settings.token)) {
        fault = "\"token\" is not digits, a colon and key characters (A-Z, a-z, 0-9, _ and -)";
        return std::nullopt;
    }
    if (!TelegramHelper::IsChatIdWellFormed(settings.chatId)) {
        fault = "\"chatId\" is not a whole number or @ and a name";
        return std::nullopt;
    }
    return settings;
}

} // namespace

// The whole game without a window: stepped clock, software rendering, injected input.
// orbitrun-headless --data DIR [--script FILE] [--step SECONDS] [--chat-bot FILE] [--edit lvl_NNN]
//                   [--levels-dir DIR]
int main(int argc, char** argv) {
    // Again, for the builds that could not do it earlier: from here on a stop signal is a quit.
    GameRuntime::QuitOnStopSignals();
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
        // Each fault has its own fixed line, and none of them quotes a value.
        std::string fault;
        const auto settings = ReadChatBotSettings(chatBotPath, fault);
        if (!settings) {
            std::printf("error: --chat-bot %s: %s\n", chatBotPath.c_str(), fault.c_str());
            return 2;
        }
        TelegramHelper::settingsOverride = *settings;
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

    // Stopped before anything was loaded: there is nothing to save.
    if (GameRuntime::StopSignalled()) {
        std::printf("stop signal before the start; quitting\n");
        return 0;
    }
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
        // A stop signal ends a command early; that is a quit, not a fault of the script.
        if (!runner.Run(script, error) && !GameRuntime::StopSignalled()) {
            std::printf("script error: %s\n", error.c_str());
            runtime.Shutdown();
            return 1;
        }
    }
    runtime.Shutdown();
    return 0;
}
