#pragma once

#include "engine/ui/Display.hpp"

#include <functional>
#include <string>

/// Everything both executables share: the platform layer brought up in order, the game
/// registered, the first scene loaded, and one frame at a time.
class GameRuntime {
public:
    struct Options {
        bool headless = false;
        int width = 540;
        int height = 960;
        std::string appDataDir; ///< empty: the user's data directory
        /// A level ("lvl_005") to open in the editor once the game has started; empty: none.
        std::string editLevel;
        /// The project's level folder, where the editor writes its second copy; empty: none.
        std::string projectLevelsDir;
    };

    /// False (logged) when the display cannot be opened.
    bool Start(const Options& options);
    /// One frame of `dt` real seconds (events, the loop, drawing).
    void Frame(float dt);
    /// The quit notices (the save is written), then teardown.
    void Shutdown();
    bool quitRequested() const;
    /// SIGTERM and SIGINT ask the game to quit at the next frame, as closing the window does,
    /// so the save is written. For the driver, which has no window to receive them. A signal
    /// held blocked by whoever started the process is taken as soon as the handler stands.
    static void QuitOnStopSignals();
    /// True once SIGTERM or SIGINT has arrived.
    static bool StopSignalled();
    engine::Display& display() { return display_; }

private:
    engine::Display display_;
    bool started_ = false;
    std::string pendingEdit_;
};
