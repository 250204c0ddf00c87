#pragma once

#include "app/GameRuntime.hpp"

#include <istream>
#include <string>

/// Runs a driver script against a running game: one command a line, `#` starts a comment.
/// wait S · tap X Y · click NAME · back · pause · resume · focus out · focus in · shot FILE.png ·
/// dump FILE.json · quit
/// · clock S (moves the wall clock of the real-time timers S seconds on) · error TEXT and
/// exception TEXT (log an error or a caught exception) · settle (runs frames until no HTTP
/// request is running, 10 s of real time at most) · play-level [S] (the scripted player wins
/// the level on screen, within S seconds of game time, 300 by default) · play-game [N] (plays on
/// from the screen up, through the map's road, until N more levels are won or none is left)
class ScriptRunner {
public:
    ScriptRunner(GameRuntime& runtime, float step) : runtime_(runtime), step_(step) {}

    /// Runs every line; false with `error` set ("line N: reason") on a script error.
    bool Run(std::istream& script, std::string& error);
    /// Runs S seconds of game time in steps.
    void Wait(float seconds);
    bool quit() const { return quit_; }
    /// Seconds the timers' wall clock is ahead of the real one.
    static inline double clockOffsetSeconds = 0;

private:
    struct Command;
    /// The commands by name, each run by one of the operations below.
    static const Command kCommands[];
    bool Execute(const std::string& line, std::string& error);
    bool WaitCommand(std::istream& in, std::string& error);
    bool TapCommand(std::istream& in, std::string& error);
    bool DragCommand(std::istream& in, std::string& error);
    bool ClickCommand(std::istream& in, std::string& error);
    bool TypeCommand(std::istream& in, std::string& error);
    bool KeyCommand(std::istream& in, std::string& error);
    bool BackCommand(std::istream& in, std::string& error);
    bool PauseCommand(std::istream& in, std::string& error);
    bool ResumeCommand(std::istream& in, std::string& error);
    bool FocusCommand(std::istream& in, std::string& error);
    bool ErrorCommand(std::istream& in, std::string& error);
    bool ExceptionCommand(std::istream& in, std::string& error);
    bool SettleCommand(std::istream& in, std::string& error);
    bool ShotCommand(std::istream& in, std::string& error);
    bool DumpCommand(std::istream& in, std::string& error);
    bool TextCommand(std::istream& in, std::string& error);
    bool ClockCommand(std::istream& in, std::string& error);
    bool SkipTutorialCommand(std::istream& in, std::string& error);
    bool PlayLevelCommand(std::istream& in, std::string& error);
    bool PlayGameCommand(std::istream& in, std::string& error);
    bool QuitCommand(std::istream& in, std::string& error);
    void Tap(float x, float y);
    /// Presses at (x1, y1), moves to (x2, y2) over `seconds` a frame at a time, releases.
    void Drag(float x1, float y1, float x2, float y2, float seconds, bool middle);
    GameRuntime& runtime_;
    float step_;
    bool quit_ = false;
};
