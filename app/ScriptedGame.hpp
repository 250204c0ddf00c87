#pragma once

#include "app/GameRuntime.hpp"

#include <string>

/// Plays the game from whatever screen is up, as a player would: the scripted player wins
/// the levels, the tutorial's taps go where its hand points, the map's dialogs are answered
/// (closed, or taken where taking is the way on), chests are opened and the map's road is
/// followed level by level.
class ScriptedGame {
public:
    ScriptedGame(GameRuntime& runtime, float step) : runtime_(runtime), step_(step) {}

    /// Wins the level on screen, taking a lost try up again through the respawn dialog a few
    /// times; false with `error` set when it cannot, or when no win comes within `limitSeconds`
    /// of game time. Returns once the result dialog is up.
    bool PlayLevel(float limitSeconds, std::string& error);
    /// Goes on from the screen that is up until `levels` more levels are won or every level of
    /// the map is complete; false with `error` set where it cannot go on.
    bool PlayGame(int levels, std::string& error);

private:
    /// Runs frames until `done` holds (true) or `seconds` of game time have gone (false).
    template <class Done>
    bool RunUntil(Done done, float seconds);
    /// Takes up a lost try again through the respawn dialog (a life, else a rewarded ad); false
    /// when it offers neither.
    bool Respawn();
    /// Taps what a dialog or the tutorial asks for; true when it tapped.
    bool AnswerOverlay();
    /// Taps the named button when it is up; true when it did.
    bool Click(const std::string& name);
    /// The map's next slot to play or open (a level or a chest), or -1 when none is left.
    int NextSlot(bool& isChest) const;

    GameRuntime& runtime_;
    float step_;
    // Game time spent waiting on the map for a tutorial overlay to offer its tap.
    float overlayWait_ = 0.f;
};
