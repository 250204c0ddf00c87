#pragma once

#include "engine/Json.hpp"

#include <optional>
#include <string>

/// JSON and number helpers shared by the editor's loader and writer.
/// The circle line's radius handle; level templates and the editor's objects carry this name as
/// written.
inline constexpr const char* kRadiusCoinsCircleName = "RadiusCoinsCyrcle";

class LevelEditorUtils {
public:
    /// A new node tree equal to `curJsonObj`.
    static engine::Json DeepCopy(const engine::Json& curJsonObj);
    /// A new array with the elements of `levelJsonObject` in reverse order.
    static engine::Json SortJsonArray(const engine::Json& levelJsonObject);
    /// Writes the pretty-printed level to "<fileName>" in the app-data folder and, when
    /// `projectFolder` is set, in that folder too; each copy through a temporary file and a
    /// rename. The error of the first copy that fails, nullopt when all were written.
    static std::optional<std::string> LevelEditorSaveFileJSON(const engine::Json& templateLevelDataArray,
                                                              const std::string& fileName,
                                                              const std::string& projectFolder);
    /// Rounds to the integer below.
    static double Floor(double v);
    /// Rounds to `decimals` places, halves to the even neighbour.
    static double RoundHalfEven(double v, int decimals);
    /// The value under `key` in a record; null when the record is no object or lacks the key.
    static engine::Json MemberOf(const engine::Json& record, const char* key);
    /// The number read from the file when the editor still shows it, else `edited`: an
    /// untouched value is written back exactly as it was read, never re-rounded.
    static engine::Json KeepOrEdited(const engine::Json& source, double shown, const engine::Json& edited);
    /// An integer text ("12", "-3"), nullopt for anything else.
    static std::optional<int> IntegerText(const std::string& text);
    /// A finite number as text ("1.5", "2"), nullopt for anything else.
    static std::optional<double> NumberText(const std::string& text);
    /// The number in `text` (0 when it is none) moved by `step`, never below `min`, as text.
    static std::string StepNumberText(const std::string& text, double step, double min);
    /// A JSON number or numeric text shown as text ("12" for 12, "1.5" for 1.5).
    static std::string NumberAsText(const engine::Json& v);
};
