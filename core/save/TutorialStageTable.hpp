#pragma once

#include <string>
#include <utility>
#include <vector>

/// The tutorial's stages by name and number, in chain order (30 entries). Plain data, usable
/// before any manager exists (the save migration reads it).
class TutorialStageTable {
public:
    /// (name, number) rows in chain order.
    static const std::vector<std::pair<std::string, int>>& Entries();
    /// The stage's number, or -1 for an unknown name.
    static int Number(const std::string& name);
    /// The name of the first entry with that number, or empty.
    static std::string Name(int number);
};
