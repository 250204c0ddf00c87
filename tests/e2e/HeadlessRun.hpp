#pragma once

#include "engine/Json.hpp"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace e2e {

/// The three taps that carry a first-time player through level 1 to the home planet, from the
/// moment the level has faded in; the result dialog is up at the end.
inline const std::string kWinLevelOneTaps = "tap 540 500\nwait 4.4\ntap 540 500\nwait 4.35\ntap 540 500\nwait 6\n";

/// Writes the level override "lvl_NNN.json" into an app-data folder: a start planet and a home
/// planet above it, neither spinning. With the home planet straight above (homeX 0) one tap
/// wins; moved aside, the player flies off the top.
void WriteTwoPlanetLevel(const std::filesystem::path& dir, int level, float homeX);

/// A player past the first start: the privacy prompt accepted and the starting resources given.
void MarkPastTheFirstStart(engine::Json& save);
/// Turns a first run's save into a returning player standing before the first chest: every
/// tutorial stage seen, levels 1 to 8 won with all stars and the open-space key, level 9 open,
/// 100 coins, 24 stars, one key and 5 energy.
void MakeReturningPlayerBeforeTheFirstChest(engine::Json& save);

/// One run of orbitrun-headless in its own app-data folder.
struct HeadlessRun {
    std::filesystem::path dataDir;
    std::string output;
    int exitCode = -1;

    /// A fresh, empty app-data folder named after the test.
    static std::filesystem::path FreshDir(const std::string& name);
    /// A fresh folder whose save a first run has made and `edit` has then changed (the save
    /// document's player entry); false in `ok` when the first run or its save failed.
    static std::filesystem::path SeededSave(const std::string& name,
                                            const std::function<void(engine::Json& save)>& edit, bool* ok = nullptr);
    /// Runs the driver with this script; output holds stdout and stderr. `extraArgs` go on the
    /// driver's command line as they are (e.g. "--step 0.02", "--clock-offset 2000").
    static HeadlessRun Run(const std::filesystem::path& dataDir, const std::string& script,
                           const std::string& extraArgs = {});

    bool Printed(const std::string& line) const;
    /// The printed lines that begin with "result ", in order (one per end of a try).
    std::vector<std::string> ResultLines() const;
    std::string ReadFile(const std::string& name) const;
    /// The player entry of the saved game in "prefs.json"; an empty object when there is none.
    engine::Json SavedGame() const;
    /// The lines of a ".jsonl" event file whose "event" is `name`, in order.
    std::vector<engine::Json> EventLines(const std::string& file, const std::string& name) const;
};

} // namespace e2e
