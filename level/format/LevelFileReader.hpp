#pragma once

#include "engine/Json.hpp"
#include "level/format/LevelFile.hpp"

#include <optional>
#include <string>
#include <vector>

/// Reads level files into LevelFile. A missing key reads as its default (0, false, empty text,
/// `Level`); a number may also be given as numeric text.
class LevelFileReader {
public:
    static constexpr float kStartPos = 286.f;
    static constexpr float kDeltaPos = 576.f;

    /// Loads "lvl_NNN" (+ postfix) through ResourceManager and validates it; nullopt (already
    /// logged) when neither the override nor the shipped file is a sound level.
    static std::optional<LevelFile> Load(const std::string& levelName, const std::string& lvlPostfix = "");
    /// Reads a validated document (the array, or its element 0). Call LevelFileValidator first:
    /// this reader never refuses.
    static LevelFile Read(const engine::Json& document);
    static LevelFile::ObjectRow ReadRow(const engine::Json& row);
    static LevelFile::AdditionalItem ReadAdditional(const engine::Json& item);

    /// The template height of each row, derived from spacing alone: the start planet at 286,
    /// each later planet row 576 higher, an asteroid row its "height_field" + 576 higher.
    static std::vector<float> TemplateHeights(const LevelFile& level);
    /// One step of TemplateHeights: the height of a row with `tag` after a row at `y`.
    static float NextTemplateHeight(float y, const std::string& tag, float heightField);

    /// No number read from a level is larger than this.
    static constexpr double kMaxMagnitude = 1e6;

    // Lenient scalar readers shared with the validator and the field's components; none of
    // them throws, whatever the node holds.
    /// A finite JSON number or numeric text; nullopt for anything else ("nan", "inf", words).
    static std::optional<double> NumberValue(const engine::Json& v);
    static bool IsNumber(const engine::Json& v);
    static float Number(const engine::Json& node, const char* key, float fallback = 0.f);
    static int Int(const engine::Json& node, const char* key, int fallback = 0);
    static std::string Text(const engine::Json& node, const char* key, const std::string& fallback = {});
    static bool Flag(const engine::Json& node, const char* key);
    static LevelFile::Point ReadPoint(const engine::Json& node, const char* key);
};
