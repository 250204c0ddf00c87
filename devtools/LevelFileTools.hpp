#pragma once

#include "engine/Json.hpp"

#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

/// The authors' batch tools over level files: the pretty-print rewrite, the sector-template
/// writer, random levels drawn from the sector templates, and the shared listing, reading and
/// writing. Every tool reads the files of the folder it is given (never an app-data override)
/// and writes each file through a temporary name, so a failure leaves every file whole.
class LevelFileTools {
public:
    /// What a batch did: the files written, and every problem met (empty when all went well).
    struct Report {
        std::vector<std::string> written;
        std::vector<std::string> errors;
        bool ok() const { return errors.empty(); }
    };

    /// The sector arrays of "level_data_base", in the order the generator draws from.
    static const std::vector<std::string>& Sectors();
    /// Row spacing of the level format.
    static constexpr double kRowStep = 576;
    /// How many levels the sector templates are collected from.
    static constexpr std::size_t kTemplateLevelCount = 57;
    static inline const std::string kSectorTemplatesName = "level_data_base";
    static inline const std::string kSectorBaseName = "level_base";
    static inline const std::string kRandomTemplateName = "randomLevelTempl";

    /// Names (without ".json") of the level files "lvl_..." in `folder` matching none of the
    /// exclude patterns, sorted by name.
    static std::vector<std::string> ListLevelFiles(const std::string& folder,
                                                   const std::vector<std::string>& excludePatterns);
    /// `folder`/`name`.json (or `name` without extension) parsed, comments removed; nullopt
    /// with the reason in `error` when it is missing, not JSON, or no array with an object first.
    static std::optional<engine::Json> ReadLevelFile(const std::string& folder, const std::string& name,
                                                     std::string& error);
    /// The text a level file is written as (one-space indent, like the shipped files).
    static std::string LevelText(const engine::Json& doc);
    /// Writes `folder`/`fileName` through a temporary file; the folder is made when missing.
    static bool WriteLevelToFile(const std::string& folder, const std::string& fileName, const engine::Json& data,
                                 std::string& error);

    /// Rewrites every level of `levelsFolder` pretty-printed into `outFolder`. A broken file is
    /// reported and left alone; the others are still written.
    static Report PrettyPrintAll(const std::string& levelsFolder, const std::string& outFolder);

    /// The sector templates: "level_base" with its first element's five sector arrays filled
    /// with the rows of the first levels (tutorial files left out), sorted by the sprite of each
    /// row's first border. nullopt with `error` when the base or a level cannot be read.
    static std::optional<engine::Json> BuildSectorTemplates(const std::string& levelsFolder, std::string& error);
    /// BuildSectorTemplates written to `outFolder`/"level_data_base.json". The authored file
    /// of `levelsFolder` is replaced only when `replaceAuthored` is set.
    static Report WriteSectorTemplates(const std::string& levelsFolder, const std::string& outFolder,
                                       bool replaceAuthored);

    /// Draws a whole number in [lo, hi], both included.
    using Draw = std::function<int(int lo, int hi)>;
    /// A draw from a generator the caller keeps.
    static Draw DrawFrom(std::mt19937& rng);
    /// A level built from the random-level template: placeholders become rows drawn from the
    /// sector templates, the home planet follows them, the start angle aims at the first row.
    /// A template index is not drawn twice in one level while its sector has unused ones; a
    /// sector with no templates, or a template without the rows it needs, is an error.
    static std::optional<engine::Json> GenerateRandomLevel(const engine::Json& sectorTemplates,
                                                           const engine::Json& randomTemplate, const Draw& draw,
                                                           std::string& error);
    /// GenerateRandomLevel from the templates of `levelsFolder`, written to `outFolder` as
    /// "lvl_NNN.json".
    static Report WriteRandomLevel(int levelIndex, const std::string& levelsFolder, const std::string& outFolder,
                                   const Draw& draw);
    /// The start angle in degrees for a start planet and the row after it: the angle between
    /// their position vectors (the nearest asteroid for a belt), negative when the target is
    /// right of the origin.
    static float UpdateStartAngle(const engine::Json& startPlanetJson, const engine::Json& secondObjectJson);
    /// "lvl_" and the number in three digits.
    static std::string LevelFileName(int levelIndex);
};
