#include "app/GameRuntime.hpp"

#include "app/EditorLaunch.hpp"
#include "app/GameSetup.hpp"
#include "leveleditor/LevelEditorLogic.hpp"
#if ORBITRUN_DEVTOOLS
#include "devtools/DevToolsHooks.hpp"
#endif

#include "engine/Engine.hpp"
#include "engine/Files.hpp"
#include "engine/Log.hpp"
#include "engine/SceneManager.hpp"
#include "engine/World.hpp"
#include "engine/anim/AnimationSystem.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/platform/Audio.hpp"
#include "engine/platform/MainThread.hpp"
#include "engine/platform/Shell.hpp"
#include "engine/ui/UiSystem.hpp"
#include "engine/platform/DesktopNotifier.hpp"

#include <csignal>

namespace {
volatile std::sig_atomic_t gStopSignal = 0;

extern "C" void OnStopSignal(int sig) { gStopSignal = sig; }
} // namespace

bool GameRuntime::Start(const Options& options) {
    if (!options.appDataDir.empty()) engine::Paths::SetAppDataDir(options.appDataDir);
    engine::Display::Options d;
    d.width = options.width;
    d.height = options.height;
    d.headless = options.headless;
    if (!display_.Open(d)) {
        engine::Log::Error("cannot open the display");
        return false;
    }
    // The window hands the game's links to the desktop's browser; the driver only logs them,
    // so no test run ever opens one.
    engine::Shell::SetLaunchEnabled(!options.headless);
    // Likewise no headless run puts a reminder on the desktop of whoever runs it.
    engine::DesktopNotifier::SetEnabled(!options.headless);
    engine::Audio::Init();
    engine::UiSystem::Install(display_.renderer());
    engine::PhysicsWorld::Get().Install();
    engine::AnimationSystem::Install();
    engine::MainThread::Install();
    GameSetup::RegisterAll();
    engine::SceneManager::LoadScene(0);
    LevelEditorLogic::projectLevelFolder = options.projectLevelsDir;
#if ORBITRUN_DEVTOOLS
    DevToolsHooks::Get().projectLevelFolder = options.projectLevelsDir;
#endif
    pendingEdit_ = options.editLevel;
    started_ = true;
    return true;
}

void GameRuntime::Frame(float dt) {
    display_.PumpEvents();
    engine::Engine::Get().Frame(dt);
    // The editor opens once the first scene has started and the save is loaded.
    if (!pendingEdit_.empty()) {
        if (!EditorLaunch::Open(pendingEdit_)) engine::Engine::Get().RequestQuit();
        pendingEdit_.clear();
    }
}

bool GameRuntime::quitRequested() const {
    // The handler only sets a flag; the quit itself runs here, on the main thread.
    if (gStopSignal != 0 && !engine::Engine::Get().quitRequested()) {
        engine::Log::Info(std::string("stop signal ") + (gStopSignal == SIGTERM ? "SIGTERM" : "SIGINT") + "; quitting");
        engine::Engine::Get().RequestQuit();
    }
    return engine::Engine::Get().quitRequested();
}

void GameRuntime::QuitOnStopSignals() {
    struct sigaction sa {};
    sa.sa_handler = OnStopSignal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
    sigset_t stops;
    sigemptyset(&stops);
    sigaddset(&stops, SIGTERM);
    sigaddset(&stops, SIGINT);
    sigprocmask(SIG_UNBLOCK, &stops, nullptr);
}

bool GameRuntime::StopSignalled() { return gStopSignal != 0; }

void GameRuntime::Shutdown() {
    if (!started_) return;
    started_ = false;
    engine::World::Get().BroadcastQuit();
    engine::World::Get().Clear();
    engine::Engine::Get().ClearHooks();
    engine::Audio::Shutdown();
    display_.Close();
}
