#pragma once

#include "engine/Json.hpp"

#include <optional>
#include <string>

/// Checks a level document against the format's required keys before anything is built. A
/// refused level gets one log line naming the file and the row.
class LevelFileValidator {
public:
    /// The first problem, e.g. "row 3 (Asteroid): asteroid 1 \"direction\" must be 1 or -1";
    /// nullopt when the document is sound. A playable level needs rows, a "StartPlanet", a
    /// "HomePlanet" or "CheckPointPlanet" and planets of a size above 0. Sector template files
    /// ("level_data_base") are checked row by row per sector kind. Reads only: nothing is copied.
    static std::optional<std::string> FindProblem(const engine::Json& document);
    /// FindProblem on the document itself; a sound document leaves with its numeric texts
    /// written as numbers, so every later reader of its rows sees plain numbers.
    static std::optional<std::string> Check(engine::Json& document);
    /// True when sound; otherwise logs "Level <fileName>: <problem>" once and returns false.
    static bool Validate(const engine::Json& document, const std::string& fileName);
    /// Makes ResourceManager::LoadLevel refuse unsound files (the override then falls back to
    /// the shipped level).
    static void Install();
};
