/*
 * Converts between editor text and JSON numbers, copies and reverses JSON values, and saves a
 * level to disk. The parsers accept a text only when all of it is a number, and the stepping
 * helper chains parsing, clamping, rounding and formatting. No state is kept between calls.
 */
#include "leveleditor/LevelEditorUtils.hpp"

#include "engine/Files.hpp"

#include <charconv>
#include <cmath>

engine::Json LevelEditorUtils::DeepCopy(const engine::Json& curJsonObj) { return engine::Json(curJsonObj); }

engine::Json LevelEditorUtils::SortJsonArray(const engine::Json& levelJsonObject) {
    engine::Json out = engine::Json::array();
    if (!levelJsonObject.is_array()) return out;
    for (auto it = levelJsonObject.rbegin(); it != levelJsonObject.rend(); ++it) out.push_back(*it);
    return out;
}

std::optional<std::string> LevelEditorUtils::LevelEditorSaveFileJSON(const engine::Json& templateLevelDataArray,
                                                                     const std::string& fileName,
                                                                     const std::string& projectFolder) {
    const std::string text = templateLevelDataArray.dump(1);
    engine::Files::MakeDirs(engine::Paths::AppDataDir());
    const std::string appPath = engine::Paths::AppDataFile(fileName);
    // The app-data copy is written first, so when the project copy fails the returned error leaves
    // the new level already saved in app data.
    if (!engine::Files::WriteAtomic(appPath, text)) return "cannot write " + appPath;
    if (projectFolder.empty()) return std::nullopt;
    const std::string projectPath = projectFolder + "/" + fileName;
    if (!engine::Files::WriteAtomic(projectPath, text)) return "cannot write " + projectPath;
    return std::nullopt;
}

double LevelEditorUtils::Floor(double v) { return std::floor(v + 1e-4); }

double LevelEditorUtils::RoundHalfEven(double v, int decimals) {
    const double f = std::pow(10.0, decimals);
    return std::nearbyint(v * f) / f;
}

engine::Json LevelEditorUtils::MemberOf(const engine::Json& record, const char* key) {
    return record.is_object() && record.contains(key) ? record[key] : engine::Json();
}

engine::Json LevelEditorUtils::KeepOrEdited(const engine::Json& source, double shown, const engine::Json& edited) {
    // A stored 1.2345 shown as 1.235 differs by 0.0005, under the 0.001 tolerance, so the stored
    // value wins.
    if (source.is_number() && std::fabs(source.get<double>() - shown) < 1e-3) return source;
    return edited;
}

std::optional<int> LevelEditorUtils::IntegerText(const std::string& text) {
    int v = 0;
    const char* b = text.data();
    const char* e = b + text.size();
    auto [p, ec] = std::from_chars(b, e, v);
    // Parsing must end exactly at the last character: "12px" stops at "p" and is refused, as is a
    // value too large for int.
    if (text.empty() || ec != std::errc() || p != e) return std::nullopt;
    return v;
}

std::optional<double> LevelEditorUtils::NumberText(const std::string& text) {
    double v = 0;
    const char* b = text.data();
    const char* e = b + text.size();
    auto [p, ec] = std::from_chars(b, e, v);
    // from_chars also reads "inf" and "nan", which the isfinite test refuses.
    if (text.empty() || ec != std::errc() || p != e || !std::isfinite(v)) return std::nullopt;
    return v;
}

std::string LevelEditorUtils::NumberAsText(const engine::Json& v) {
    if (v.is_string()) return v.get<std::string>();
    if (v.is_number_integer()) return std::to_string(v.get<long long>());
    if (v.is_number()) {
        const double d = v.get<double>();
        // The limit keeps the cast within the range of long long.
        if (std::floor(d) == d && std::fabs(d) < 1e15) return std::to_string(static_cast<long long>(d));
        engine::Json copy = d;
        return copy.dump();
    }
    return {};
}

std::string LevelEditorUtils::StepNumberText(const std::string& text, double step, double min) {
    // "0.1" stepped by 0.2 gives 0.30000000000000004, which rounding turns into "0.3".
    double v = NumberText(text).value_or(0.0) + step;
    if (v < min) v = min;
    return NumberAsText(engine::Json(RoundHalfEven(v, 2)));
}
