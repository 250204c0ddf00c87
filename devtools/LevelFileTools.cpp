/*
 * Reads, checks and writes level JSON and builds new level data from it: re-indented copies, rows
 * gathered per sector, and random levels. ReadLevelFile passes on only an array whose first
 * element is an object, so its callers can index [0] directly. Failures travel as a text in
 * `error` beside an empty or false result; the methods that return a Report log that text and add
 * it to the report. BuildSectorTemplates collects the rows that GenerateRandomLevel draws from, so
 * the templates file must exist before WriteRandomLevel can succeed.
 */
#include "devtools/LevelFileTools.hpp"

#include "core/data/ResourceManager.hpp"
#include "core/data/Utils.hpp"
#include "engine/Files.hpp"
#include "engine/Log.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <cstdint>
#include <set>

namespace {

using engine::Json;
namespace fs = std::filesystem;

// Outside values are checked before use: a wrong type reads as the fallback.
double LftNumber(const Json& obj, const char* key, double fallback = 0) {
    if (!obj.is_object() || !obj.contains(key) || !obj[key].is_number()) return fallback;
    const double v = obj[key].get<double>();
    // A value that is not finite would spread through the height sum to the rows above it, so it
    // reads as the fallback too.
    return std::isfinite(v) ? v : fallback;
}

std::string LftText(const Json& obj, const char* key) {
    if (!obj.is_object() || !obj.contains(key) || !obj[key].is_string()) return {};
    return obj[key].get<std::string>();
}

double LftPos(const Json& row, const char* axis) {
    return row.is_object() && row.contains("position") ? LftNumber(row["position"], axis) : 0;
}

// The sprite of a row's first border, empty when the row has none.
std::string LftFirstBorderSprite(const Json& row) {
    if (!row.is_object() || !row.contains("borders") || !row["borders"].is_array() || row["borders"].empty()) return {};
    return LftText(row["borders"][0], "sprite");
}

// Only the first two borders take the sprite; further ones keep theirs, and a row without a border
// array is left untouched.
void LftSetBorderSprites(Json& row, const std::string& sprite) {
    if (!row.contains("borders") || !row["borders"].is_array()) return;
    auto& borders = row["borders"];
    for (std::size_t i = 0; i < 2 && i < borders.size(); ++i)
        if (borders[i].is_object()) borders[i]["sprite"] = sprite;
}

// Whole heights are written as whole numbers, as the authored files have them.
Json LftHeight(double h) {
    // 12.0 becomes 12, while 12.5 stays a double. The limit keeps the cast well inside the 64-bit
    // range, beyond which it would be undefined.
    if (std::floor(h) == h && std::fabs(h) < 1e15) return static_cast<std::int64_t>(h);
    return h;
}

bool LftIsLevelDocument(const Json& doc) { return doc.is_array() && !doc.empty() && doc[0].is_object(); }

} // namespace

const std::vector<std::string>& LevelFileTools::Sectors() {
    // The names double as keys in the templates document, and the generator picks by position, so
    // reordering them changes which level a given seed produces.
    static const std::vector<std::string> sectors = {"SectorGrass", "SectorIce", "SectorSand", "SectorVolcano",
                                                     "SectorStone"};
    return sectors;
}

std::string LevelFileTools::LevelFileName(int levelIndex) {
    // Level 7 gives "lvl_007"; numbers above 999 simply get longer. Sixteen bytes hold the prefix,
    // the longest 32-bit number with its sign, and the terminator.
    char buf[16];
    std::snprintf(buf, sizeof buf, "lvl_%03d", levelIndex);
    return buf;
}

// Returns sorted names without their .json ending. Each exclude pattern is a regular expression
// that may match anywhere, so "_tutorial" drops "lvl_003_tutorial". A folder that cannot be opened
// is logged and gives an empty list.
std::vector<std::string> LevelFileTools::ListLevelFiles(const std::string& folder,
                                                        const std::vector<std::string>& excludePatterns) {
    static const std::regex levelPattern("lvl_.._?");
    std::vector<std::regex> excludes;
    for (const auto& p : excludePatterns) excludes.emplace_back(p);
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        if (!entry.is_regular_file()) continue;
        std::string name = entry.path().filename().string();
        // The ending comes off before the dot test below: "lvl_003.json" becomes "lvl_003" and
        // passes, while "lvl_003.json.tmp" keeps its dots and is dropped.
        if (name.size() > 5 && name.ends_with(".json")) name.resize(name.size() - 5);
        if (name.rfind("lvl_", 0) != 0 || !std::regex_search(name, levelPattern)) continue;
        if (name.find('.') != std::string::npos) continue; // temporaries and other extensions
        bool excluded = false;
        for (const auto& ex : excludes) excluded = excluded || std::regex_search(name, ex);
        if (!excluded) names.push_back(name);
    }
    if (ec) engine::Log::Error("level tools: cannot list " + folder + ": " + ec.message());
    // The directory's own order differs between machines; a batch must not.
    std::sort(names.begin(), names.end());
    return names;
}

std::optional<Json> LevelFileTools::ReadLevelFile(const std::string& folder, const std::string& name,
                                                  std::string& error) {
    std::string path = folder + "/" + name + ".json";
    // A file stored without the ending is accepted as well; when neither exists, the error names
    // the path without it.
    if (!engine::Files::Exists(path)) path = folder + "/" + name;
    auto text = engine::Files::ReadText(path);
    if (!text) {
        error = path + " is missing or unreadable";
        return std::nullopt;
    }
    std::string why;
    auto doc = engine::ParseJson(ResourceManager::ClearCommentSymbol(*text), &why);
    if (!doc) {
        error = path + " is not JSON: " + why;
        return std::nullopt;
    }
    if (!LftIsLevelDocument(*doc)) {
        error = path + " is not an array with an object first";
        return std::nullopt;
    }
    return doc;
}

std::string LevelFileTools::LevelText(const Json& doc) { return doc.dump(1) + "\n"; }

bool LevelFileTools::WriteLevelToFile(const std::string& folder, const std::string& fileName, const Json& data,
                                      std::string& error) {
    if (!engine::Files::MakeDirs(folder)) {
        error = "cannot make the folder " + folder;
        return false;
    }
    const std::string path = folder + "/" + fileName;
    if (!engine::Files::WriteAtomic(path, LevelText(data))) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

// One bad file does not stop the batch: its error is recorded and the loop goes on. Passing the
// same folder twice rewrites the levels in place.
LevelFileTools::Report LevelFileTools::PrettyPrintAll(const std::string& levelsFolder, const std::string& outFolder) {
    Report report;
    for (const auto& name : ListLevelFiles(levelsFolder, {})) {
        std::string error;
        auto doc = ReadLevelFile(levelsFolder, name, error);
        if (doc && WriteLevelToFile(outFolder, name + ".json", *doc, error)) {
            report.written.push_back(name + ".json");
            Utils::Print("Change Level structure on file " + name);
            continue;
        }
        engine::Log::Error("level tools: " + error + "; left as it was");
        report.errors.push_back(error);
    }
    return report;
}

// Copies rows of ordinary levels into one list per sector, chosen by the sprite of each row's
// first border. It gives up at the first unreadable level, so a partial set is never returned.
std::optional<Json> LevelFileTools::BuildSectorTemplates(const std::string& levelsFolder, std::string& error) {
    auto base = ReadLevelFile(levelsFolder, kSectorBaseName, error);
    if (!base) return std::nullopt;
    static const std::vector<std::pair<std::string, std::string>> spriteToSector = {{"border_grass", "SectorGrass"},
                                                                                    {"border_ice", "SectorIce"},
                                                                                    {"border_sand", "SectorSand"},
                                                                                    {"border_volcano", "SectorVolcano"},
                                                                                    {"border_stone", "SectorStone"}};
    Json lists = Json::object();
    // A sector without matching rows still gets its key with an empty list; GenerateRandomLevel
    // fails when it draws such a sector.
    for (const auto& s : Sectors()) lists[s] = Json::array();

    auto names = ListLevelFiles(levelsFolder, {"_tutorial"});
    // The limit applies to the sorted names before their type is known, so levels skipped below
    // still use up places.
    if (names.size() > kTemplateLevelCount) names.resize(kTemplateLevelCount);
    for (const auto& name : names) {
        auto level = ReadLevelFile(levelsFolder, name, error);
        if (!level) return std::nullopt;
        const Json& first = (*level)[0];
        if (LftText(first, "level_type") != "Level" || !first.contains("objects") || !first["objects"].is_array())
            continue;
        for (const auto& row : first["objects"]) {
            const std::string tag = LftText(row, "tag");
            // The two ends of a random level come from its own template, so only the rows between
            // them are gathered.
            if (tag == "StartPlanet" || tag == "HomePlanet") continue;
            const std::string sprite = LftFirstBorderSprite(row);
            // A row whose first border is missing or carries another sprite matches no sector and
            // is left out.
            for (const auto& [border, sector] : spriteToSector)
                if (sprite == border) lists[sector].push_back(row);
        }
    }
    for (const auto& s : Sectors()) (*base)[0][s] = std::move(lists[s]);
    Utils::Print("Write Level Data Template on file");
    return base;
}

LevelFileTools::Report LevelFileTools::WriteSectorTemplates(const std::string& levelsFolder,
                                                            const std::string& outFolder, bool replaceAuthored) {
    Report report;
    const std::string fileName = kSectorTemplatesName + ".json";
    std::error_code ec;
    // Compares the directories themselves, so two spellings of one path count as the same. With
    // the error code, a folder that does not exist yet gives false instead of an exception, and
    // the refusal is skipped.
    const bool sameFolder = fs::equivalent(levelsFolder, outFolder, ec);
    if (sameFolder && !replaceAuthored && engine::Files::Exists(outFolder + "/" + fileName)) {
        report.errors.push_back("refusing to replace the authored " + outFolder + "/" + fileName +
                                " (name it to replace it)");
        engine::Log::Error("level tools: " + report.errors.back());
        return report;
    }
    std::string error;
    auto templates = BuildSectorTemplates(levelsFolder, error);
    if (templates && WriteLevelToFile(outFolder, fileName, *templates, error)) {
        report.written.push_back(fileName);
        return report;
    }
    engine::Log::Error("level tools: sector templates not written: " + error);
    report.errors.push_back(error);
    return report;
}

// The returned function refers to the caller's generator, which must outlive it. Both bounds are
// included: draw(0, 4) can give 4, hence the size minus one at the calls.
LevelFileTools::Draw LevelFileTools::DrawFrom(std::mt19937& rng) {
    return [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
}

// Walks the template's rows in order, with `h` as the height of the next row. The start planet
// sets the base, each placeholder becomes `section_count` drawn rows, and rows with other tags are
// dropped. With the start at y 0 and one placeholder of 2, the sections stand at 1 and 2 times
// kRowStep and the home planet at 3, unless an asteroid row adds height.
std::optional<Json> LevelFileTools::GenerateRandomLevel(const Json& sectorTemplates, const Json& randomTemplate,
                                                        const Draw& draw, std::string& error) {
    if (!LftIsLevelDocument(sectorTemplates) || !LftIsLevelDocument(randomTemplate)) {
        error = "the sector templates and the random-level template must be arrays with an object first";
        return std::nullopt;
    }
    const Json& sectorsDoc = sectorTemplates[0];
    Json level = randomTemplate;
    Json& first = level[0];
    if (!first.contains("objects") || !first["objects"].is_array()) {
        error = "the random-level template has no \"objects\"";
        return std::nullopt;
    }

    // A separate array, because the loop is still reading the template's own rows; it replaces
    // them only after the check of both ends.
    Json rows = Json::array();
    double h = 0;
    std::string sprite;
    std::set<int> drawn;
    for (const auto& row : first["objects"]) {
        const std::string tag = LftText(row, "tag");
        if (tag == "StartPlanet") {
            rows.push_back(row);
            h = LftPos(row, "y") + kRowStep;
        } else if (tag == "RandomPlanet") {
            // One sector is drawn per placeholder, so all sections of that placeholder share it.
            const std::string& sector = Sectors()[static_cast<std::size_t>(draw(0, int(Sectors().size()) - 1))];
            if (!sectorsDoc.contains(sector) || !sectorsDoc[sector].is_array() || sectorsDoc[sector].empty()) {
                error = "the sector templates have no rows of " + sector;
                return std::nullopt;
            }
            const Json& templates = sectorsDoc[sector];
            const int count = static_cast<int>(templates.size());
            // A missing count means one section, 0 gives none, and 2.7 is cut to 2. The range is
            // tested before the cast to int, which is undefined for a value too large.
            const double sections = LftNumber(row, "section_count", 1);
            if (sections < 0 || sections > 1000) {
                error = "a placeholder's \"section_count\" is out of range";
                return std::nullopt;
            }
            for (int s = 0; s < static_cast<int>(sections); ++s) {
                // A level uses each template once while its sector has unused ones left, then
                // reuses them: drawing only from the unused ones always ends.
                std::vector<int> unused;
                for (int i = 0; i < count; ++i)
                    if (!drawn.count(i)) unused.push_back(i);
                int index = 0;
                if (unused.empty()) index = draw(0, count - 1);
                else index = unused[static_cast<std::size_t>(draw(0, int(unused.size()) - 1))];
                drawn.insert(index);
                // A copy, because its height is set below and the same template may be drawn
                // again.
                Json section = templates[static_cast<std::size_t>(index)];
                if (!section.is_object()) {
                    error = sector + " template " + std::to_string(index) + " is not an object";
                    return std::nullopt;
                }
                if (!section.contains("position") || !section["position"].is_object())
                    section["position"] = {{"x", 0}, {"y", 0}};
                section["position"]["y"] = LftHeight(h);
                // Added after the row has its own height, so only later rows move: a
                // "height_field" of 5 puts the next one kRowStep + 5 further on.
                if (LftText(section, "tag") == "Asteroid") h += LftNumber(section, "height_field");
                // The latest sprite found is kept for the home planet; a section without one
                // leaves the earlier sprite in place.
                if (auto s2 = LftFirstBorderSprite(section); !s2.empty()) sprite = s2;
                rows.push_back(std::move(section));
                h += kRowStep;
            }
        } else if (tag == "HomePlanet") {
            Json home = row;
            if (!home.contains("position") || !home["position"].is_object()) home["position"] = {{"x", 0}, {"y", 0}};
            home["position"]["y"] = LftHeight(h);
            LftSetBorderSprites(home, sprite);
            rows.push_back(std::move(home));
        }
    }
    // The size is tested first because rows[0] and back() need an element. A start planet followed
    // directly by a home planet is accepted.
    if (rows.size() < 2 || LftText(rows[0], "tag") != "StartPlanet" || LftText(rows.back(), "tag") != "HomePlanet") {
        error = "the random-level template needs a start planet first and a home planet last";
        return std::nullopt;
    }
    first["objects"] = std::move(rows);
    Json& objects = first["objects"];
    // Has to follow the placing of the rows, since the angle depends on their final positions. It
    // is stored for the player and the start planet alike, so the two agree.
    const float angle = UpdateStartAngle(objects[0], objects[1]);
    if (!first.contains("player") || !first["player"].is_object()) first["player"] = Json::object();
    first["player"]["start_rotate"] = angle;
    objects[0]["start_rotate"] = angle;
    // The start planet takes its look from the row after it, and keeps its own when that row has
    // no border sprite.
    if (auto above = LftFirstBorderSprite(objects[1]); !above.empty()) LftSetBorderSprites(objects[0], above);
    return level;
}

// Each step runs only if the one before it gave a result, so `error` keeps the first failure and
// nothing is written. An existing file of that number in the output folder is replaced.
LevelFileTools::Report LevelFileTools::WriteRandomLevel(int levelIndex, const std::string& levelsFolder,
                                                        const std::string& outFolder, const Draw& draw) {
    Report report;
    std::string error;
    auto sectors = ReadLevelFile(levelsFolder, kSectorTemplatesName, error);
    auto templ = sectors ? ReadLevelFile(levelsFolder, kRandomTemplateName, error) : std::nullopt;
    auto level = templ ? GenerateRandomLevel(*sectors, *templ, draw, error) : std::nullopt;
    const std::string fileName = LevelFileName(levelIndex) + ".json";
    if (level && WriteLevelToFile(outFolder, fileName, *level, error)) {
        report.written.push_back(fileName);
        return report;
    }
    engine::Log::Error("level tools: random level " + fileName + " not written: " + error);
    report.errors.push_back(error);
    return report;
}

// Returns the degrees between the directions from the origin to the two positions, negative when
// the target has a positive x. Start (0, 10) and target (10, 10) give a cosine of 100 / (10 *
// 14.14) = 0.707, so 45 degrees, returned as -45.
float LevelFileTools::UpdateStartAngle(const Json& startPlanetJson, const Json& secondObjectJson) {
    const double px = LftPos(startPlanetJson, "x"), py = LftPos(startPlanetJson, "y");
    double qx = LftPos(secondObjectJson, "x"), qy = LftPos(secondObjectJson, "y");
    // For a belt the target is one asteroid, placed at the row's position plus its own offset;
    // with an empty list the row's position remains the target.
    if (!Utils::IsPlanetTag(LftText(secondObjectJson, "tag")) && secondObjectJson.contains("asteroids") &&
        secondObjectJson["asteroids"].is_array()) {
        // The belt's nearest asteroid; the first of equals wins.
        Utils::Massive distances;
        std::vector<std::pair<double, double>> points;
        for (const auto& a : secondObjectJson["asteroids"]) {
            const Json offset = a.is_object() && a.contains("offset") ? a["offset"] : Json::object();
            const double ax = qx + LftNumber(offset, "x"), ay = qy + LftNumber(offset, "y");
            // The index travels beside the distance, so after the sort it still leads to the right
            // coordinates in `points`.
            distances.push_back({std::hypot(ax - px, ay - py), static_cast<double>(points.size())});
            points.emplace_back(ax, ay);
        }
        if (!points.empty()) {
            Utils::InverseSortMassive(distances);
            const auto& nearest = points[static_cast<std::size_t>(distances[0][1])];
            qx = nearest.first;
            qy = nearest.second;
        }
    }
    const double lp = std::hypot(px, py), lq = std::hypot(qx, qy);
    // A position at the origin has no direction and would divide by zero, so the angle is 0.
    if (lp < 1e-9 || lq < 1e-9) return 0.f;
    // Rounding can push the quotient just past 1 for parallel directions, where acos would return
    // NaN.
    const double cosine = std::clamp((px * qx + py * qy) / (lp * lq), -1.0, 1.0);
    double angle = std::acos(cosine) * 180.0 / 3.14159265358979323846;
    if (qx > 0) angle = -angle;
    return static_cast<float>(angle);
}
