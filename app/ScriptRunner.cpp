/*
 * Drives the game from a text script, one command per line, by pushing input and stepping the
 * runtime in frames of step_ seconds. Run reads the lines and hands each to Execute, which finds
 * the first word in kCommands and calls that method with the rest of the line. Commands that
 * inject input also run the frames in which the game sees it, so the next line acts on the result.
 * A failing command returns false with a text, to which Run adds the line number.
 */
#include "app/ScriptRunner.hpp"
#include "app/ScriptedGame.hpp"

#include "core/data/TutorialFlags.hpp"
#include "core/save/TutorialStageTable.hpp"
#include "core/save/TutorialStages.hpp"
#include "core/save/UserDataManager.hpp"
#include "core/startup/CoreHooks.hpp"

#include "engine/Files.hpp"
#include "engine/Input.hpp"
#include "engine/ui/NativeAlert.hpp"
#include "engine/Entity.hpp"
#include "engine/Json.hpp"
#include "engine/Log.hpp"
#include "engine/World.hpp"
#include "engine/ui/Button.hpp"
#include "engine/platform/Http.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiSystem.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <sstream>
#include <thread>

namespace {
// Driver taps are given in the portrait reference frame, origin bottom-left.
constexpr float kReferenceWidth = 1080.f;
constexpr float kReferenceHeight = 1920.f;

// What covers a button, named with its parent so a backdrop says whose it is.
std::string ScriptRunnerCoverName(const engine::Entity& cover) {
    // A cover at the top of the tree has no parent and goes by its bare name; otherwise the result
    // reads like "Dialog/Backdrop".
    const engine::Entity* parent = cover.parent();
    return parent ? parent->name() + "/" + cover.name() : cover.name();
}
} // namespace

bool ScriptRunner::Run(std::istream& script, std::string& error) {
    std::string line;
    int number = 0;
    // The quit checks come before getline, so no further line is read after a quit. Ending that
    // way returns true, just as running out of lines does.
    while (!quit_ && !runtime_.quitRequested() && std::getline(script, line)) {
        ++number;
        // Everything from the first # is cut, wherever it stands, so a button name or a typed text
        // cannot contain one. The line is still counted, which keeps the numbers in errors equal
        // to those of the script file.
        if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::string reason;
        if (!Execute(line, reason)) {
            error = "line " + std::to_string(number) + ": " + reason;
            return false;
        }
    }
    return true;
}

void ScriptRunner::Wait(float seconds) {
    // Rounds to the nearest whole frame: 0.5 s at a step of 1/60 gives 30 frames, and less than
    // half a step gives none. The quit check in the loop ends a long wait early.
    int frames = static_cast<int>(seconds / step_ + 0.5f);
    for (int i = 0; i < frames && !runtime_.quitRequested(); ++i) runtime_.Frame(step_);
}

void ScriptRunner::Tap(float x, float y) {
    // Scales from the reference frame to the current screen, so one script fits every size: on a
    // screen of 540 by 960, the point 270, 960 becomes 135, 480.
    engine::Vec2 px{x / kReferenceWidth * engine::Screen::width, y / kReferenceHeight * engine::Screen::height};
    engine::Input::PushPointer(engine::Input::PointerPhase::Down, px);
    // Press and release go into separate frames, so the game sees the pointer held down before it
    // is let go.
    runtime_.Frame(step_);
    engine::Input::PushPointer(engine::Input::PointerPhase::Up, px);
    runtime_.Frame(step_);
}

void ScriptRunner::Drag(float x1, float y1, float x2, float y2, float seconds, bool middle) {
    const auto button = middle ? engine::Input::PointerButton::Middle : engine::Input::PointerButton::Left;
    auto px = [](float x, float y) {
        return engine::Vec2{x / kReferenceWidth * engine::Screen::width, y / kReferenceHeight * engine::Screen::height};
    };
    engine::Input::PushPointer(engine::Input::PointerPhase::Down, px(x1, y1), button);
    runtime_.Frame(step_);
    // At least one move is sent, even for a duration of 0. A drag of 0.1 s at a step of 1/60 makes
    // 6 moves, and with the press and the release it takes 8 frames.
    const int steps = std::max(1, static_cast<int>(seconds / step_ + 0.5f));
    for (int i = 1; i <= steps; ++i) {
        // Counting from 1 skips the start point, which the press has already given, and brings t
        // to 1 on the last move. The pointer is therefore at the end point before the release.
        const float t = static_cast<float>(i) / static_cast<float>(steps);
        engine::Input::PushPointer(engine::Input::PointerPhase::Move, px(x1 + (x2 - x1) * t, y1 + (y2 - y1) * t),
                                   button);
        runtime_.Frame(step_);
    }
    engine::Input::PushPointer(engine::Input::PointerPhase::Up, px(x2, y2), button);
    runtime_.Frame(step_);
}

// The script's commands: each reads its arguments from the rest of the line and returns false
// with `error` set when they are wrong or the command cannot be done.
struct ScriptRunner::Command {
    const char* name;
    // A pointer to a member, so that one shared table serves every runner; Execute supplies the
    // instance.
    bool (ScriptRunner::*run)(std::istream& in, std::string& error);
};

// Names are matched exactly, case included, and the first match wins. A new command needs an entry
// here as well as its method, or Execute reports it as unknown.
const ScriptRunner::Command ScriptRunner::kCommands[] = {
    {"wait", &ScriptRunner::WaitCommand},
    {"tap", &ScriptRunner::TapCommand},
    {"drag", &ScriptRunner::DragCommand},
    {"click", &ScriptRunner::ClickCommand},
    {"type", &ScriptRunner::TypeCommand},
    {"key", &ScriptRunner::KeyCommand},
    {"back", &ScriptRunner::BackCommand},
    {"pause", &ScriptRunner::PauseCommand},
    {"resume", &ScriptRunner::ResumeCommand},
    {"focus", &ScriptRunner::FocusCommand},
    {"error", &ScriptRunner::ErrorCommand},
    {"exception", &ScriptRunner::ExceptionCommand},
    {"settle", &ScriptRunner::SettleCommand},
    {"shot", &ScriptRunner::ShotCommand},
    {"dump", &ScriptRunner::DumpCommand},
    {"text", &ScriptRunner::TextCommand},
    {"clock", &ScriptRunner::ClockCommand},
    {"skiptutorial", &ScriptRunner::SkipTutorialCommand},
    {"play-level", &ScriptRunner::PlayLevelCommand},
    {"play-game", &ScriptRunner::PlayGameCommand},
    {"quit", &ScriptRunner::QuitCommand},
};

bool ScriptRunner::Execute(const std::string& line, std::string& error) {
    std::istringstream in(line);
    std::string cmd;
    // A blank line, or one that held only a comment, has no first word and counts as done.
    if (!(in >> cmd)) return true;
    for (const Command& command : kCommands)
        if (cmd == command.name) return (this->*command.run)(in, error);
    // The comma expression sets the text and then yields false; the commands below report their
    // faults in the same form.
    return error = "unknown command '" + cmd + "'", false;
}

bool ScriptRunner::WaitCommand(std::istream& in, std::string& error) {
    float s = 0;
    if (!(in >> s) || s < 0) return error = "wait needs a number of seconds", false;
    Wait(s);
    return true;
}

bool ScriptRunner::TapCommand(std::istream& in, std::string& error) {
    float x = 0, y = 0;
    if (!(in >> x >> y)) return error = "tap needs X and Y", false;
    Tap(x, y);
    return true;
}

bool ScriptRunner::DragCommand(std::istream& in, std::string& error) {
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0, s = 0;
    // Stays "left" when the line ends after the five numbers, because an extraction that finds
    // nothing leaves the string untouched.
    std::string which = "left";
    if (!(in >> x1 >> y1 >> x2 >> y2 >> s) || s < 0) return error = "drag needs X1 Y1 X2 Y2 SECONDS", false;
    in >> which;
    if (which != "left" && which != "middle") return error = "drag button is left or middle", false;
    Drag(x1, y1, x2, y2, s, which == "middle");
    return true;
}

bool ScriptRunner::ClickCommand(std::istream& in, std::string& error) {
    std::string name;
    // Takes the rest of the line, so a name may contain spaces. Leading blanks are skipped, while
    // trailing ones stay part of the name.
    std::getline(in >> std::ws, name);
    if (name.empty()) return error = "click needs a button name", false;
    engine::Button* b = engine::UiSystem::FindButton(name);
    if (!b) return error = "no active button named " + name, false;
    // A tap cannot reach a button under an alert, a dialog or the tutorial's overlay, so neither
    // can the script: it must answer what covers the button first, as a player does.
    if (engine::NativeAlert::Covers(*b)) return error = "button " + name + " is covered by an alert", false;
    if (const engine::Entity* cover = engine::UiSystem::TapCover(*b)) {
        // A cover that is the button's own object gets its own message, as it would make no sense
        // to say that the button covers itself.
        if (cover == &b->entity()) return error = "button " + name + " does not take taps here", false;
        return error = "button " + name + " is covered by " + ScriptRunnerCoverName(*cover), false;
    }
    // Click comes after the cover checks and can still refuse. The frame that follows lets the
    // game react before the next command.
    if (!b->Click()) return error = "button " + name + " cannot be tapped now", false;
    runtime_.Frame(step_);
    return true;
}

bool ScriptRunner::TypeCommand(std::istream& in, std::string& error) {
    // Text for the focused text field, as the keyboard would send it.
    std::string text;
    std::getline(in >> std::ws, text);
    if (text.empty()) return error = "type needs a text", false;
    engine::Input::PushTyped(text);
    runtime_.Frame(step_);
    return true;
}

bool ScriptRunner::KeyCommand(std::istream& in, std::string& error) {
    std::string key;
    in >> key;
    // A missing word leaves key empty and is refused by the same test.
    if (key != "backspace" && key != "return") return error = "key is backspace or return", false;
    engine::Input::PushEditKey(key == "return" ? engine::Input::EditKey::Return : engine::Input::EditKey::Backspace);
    runtime_.Frame(step_);
    return true;
}

bool ScriptRunner::BackCommand(std::istream&, std::string&) {
    // The key is down for one frame and up for the next, so two back commands in a row are two
    // separate presses.
    engine::Input::SetBackKey(true);
    runtime_.Frame(step_);
    engine::Input::SetBackKey(false);
    runtime_.Frame(step_);
    return true;
}

bool ScriptRunner::PauseCommand(std::istream&, std::string&) {
    // Sends the notice without running a frame; work that its receivers leave for a later frame
    // waits until another command steps the game.
    engine::World::Get().BroadcastPause(true);
    return true;
}

bool ScriptRunner::ResumeCommand(std::istream&, std::string&) {
    engine::World::Get().BroadcastPause(false);
    return true;
}

bool ScriptRunner::FocusCommand(std::istream& in, std::string& error) {
    std::string way;
    in >> way;
    if (way != "out" && way != "in") return error = "focus needs out or in", false;
    // Unlike pause and resume, this runs a frame after the notice.
    engine::World::Get().BroadcastFocus(way == "in");
    runtime_.Frame(step_);
    return true;
}

// Two commands and two call sites on purpose: two distinct stacks for the crash reports.
bool ScriptRunner::ErrorCommand(std::istream& in, std::string& error) {
    std::string text;
    std::getline(in >> std::ws, text);
    if (text.empty()) return error = "error needs a text", false;
    engine::Log::Error("driver: " + text);
    runtime_.Frame(step_);
    return true;
}

bool ScriptRunner::ExceptionCommand(std::istream& in, std::string& error) {
    std::string text;
    std::getline(in >> std::ws, text);
    if (text.empty()) return error = "exception needs a text", false;
    engine::Log::Exception("driver: " + text);
    runtime_.Frame(step_);
    return true;
}

bool ScriptRunner::SettleCommand(std::istream&, std::string&) {
    // Real time: a request to a server finishes on the wall clock, not the stepped one.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Stops when no request is active or when ten real seconds are over, whichever comes first;
    // running out of time is not an error. The short sleep keeps the loop from spinning, yet each
    // pass still moves the game on by step_.
    while (engine::Http::ActiveCount() > 0 && std::chrono::steady_clock::now() < until) {
        runtime_.Frame(step_);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // These frames run even if nothing was active, and give the game time to act on the last
    // answer.
    for (int i = 0; i < 3; ++i) runtime_.Frame(step_);
    return true;
}

bool ScriptRunner::ShotCommand(std::istream& in, std::string& error) {
    std::string file;
    // Read as a single word, so a path with spaces is cut at the first one.
    if (!(in >> file)) return error = "shot needs a file name", false;
    if (!runtime_.display().renderer().SaveScreenshot(file)) return error = "cannot write " + file, false;
    return true;
}

bool ScriptRunner::DumpCommand(std::istream& in, std::string& error) {
    std::string file;
    if (!(in >> file)) return error = "dump needs a file name", false;
    // Writes the user data held in memory, not a copy of the save file, so changes that have not
    // been saved yet show up too.
    if (!engine::Files::WriteAtomic(file, engine::PrettyJson(UserDataManager::UserData)))
        return error = "cannot write " + file, false;
    return true;
}

bool ScriptRunner::TextCommand(std::istream& in, std::string& error) {
    // Prints what an active label shows, so a run can read the HUD.
    std::string name;
    std::getline(in >> std::ws, name);
    if (name.empty()) return error = "text needs an object name", false;
    engine::Entity* o = engine::Entity::Find(name);
    // A missing object, one that is inactive itself or through a parent, and one without a Text
    // all end in the same error.
    engine::Text* t = o && o->isActiveInTree() ? o->GetComponent<engine::Text>() : nullptr;
    if (!t) return error = "no active label named " + name, false;
    engine::Log::Info("text " + name + ": " + t->text);
    return true;
}

bool ScriptRunner::ClockCommand(std::istream& in, std::string& error) {
    double seconds = 0;
    if (!(in >> seconds)) return error = "clock needs a number of seconds", false;
    // Offsets add up: two calls with 3600 move the clock two hours, on top of what --clock-offset
    // gave. A negative number moves it back.
    clockOffsetSeconds += seconds;
    return true;
}

// The stages are marked through UserDataManager, while the hint hook is swapped in memory and
// takes the place of the one GameSetup installed. Nothing here puts that one back.
bool ScriptRunner::SkipTutorialCommand(std::istream&, std::string&) {
    // Runs that test the field itself: the level tutorials and the diary's count as seen.
    for (const std::string* stage :
         {&TutorialStages::kHelloWorld, &TutorialStages::kReadyToGo, &TutorialStages::kSecondTap,
          &TutorialStages::kBorderShow, &TutorialStages::kBorderAiming, &TutorialStages::kBorderGlide,
          &TutorialStages::kStartDiary, &TutorialStages::kMoveDiaryOnPanel, &TutorialStages::kTapToOpenDiary})
        UserDataManager::SaveTutorialStageAsComplete(TutorialStageTable::Number(*stage));
    // Nor do the in-level hints after a fall come up for the rest of the run.
    CoreHooks::Get().startDynamicTutorial = [](int) {
        TutorialFlags::isDynamicTutorialActive = false;
        return false;
    };
    return true;
}

bool ScriptRunner::PlayLevelCommand(std::istream& in, std::string& error) {
    // The limit is optional: without one, five minutes of game time.
    float limit = 300.f;
    // The argument is read as a word first, to tell a missing limit from a wrong one: no word
    // keeps 300, while "abc", 0 or a negative number is an error.
    if (std::string word; in >> word) {
        std::istringstream number(word);
        if (!(number >> limit) || !(limit > 0.f) || !std::isfinite(limit))
            return error = "play-level needs a positive number of seconds", false;
    }
    // The ScriptedGame lives for this one command, so its members carry nothing over to the next.
    return ScriptedGame(runtime_, step_).PlayLevel(limit, error);
}

bool ScriptRunner::PlayGameCommand(std::istream& in, std::string& error) {
    // Kept when no word follows, as with the limit of play-level. A given 0 is refused and does
    // not mean "no limit".
    int levels = 1000;
    if (std::string word; in >> word) {
        std::istringstream number(word);
        if (!(number >> levels) || levels <= 0) return error = "play-game needs a positive number of levels", false;
    }
    return ScriptedGame(runtime_, step_).PlayGame(levels, error);
}

bool ScriptRunner::QuitCommand(std::istream&, std::string&) {
    // Only sets the flag: Run stops before the next line and reports success, and the shutdown is
    // left to its caller.
    quit_ = true;
    return true;
}
