/*
 * Assembles a checkpoint level from a frame of planets and sector rows, replacing each sector with
 * randomly drawn template rows. The frame is first checked against the templates, then walked once
 * while a running height places each row above the one before. Start angles and border sprites
 * come last, because they depend on neighbouring rows. The overload with only a level and an index
 * loads the templates, then publishes the result to the field and the user data; the other touches
 * nothing but the level and the random generator.
 */
#include "level/field/CreateGameField.hpp"

#include "core/ui/FieldTags.hpp"
#include "core/data/ResourceManager.hpp"
#include "core/data/Utils.hpp"
#include "core/save/UserDataManager.hpp"
#include "engine/Log.hpp"
#include "level/field/FieldBuildShared.hpp"
#include "level/format/LevelFileReader.hpp"

#include <cmath>
#include <limits>
#include <map>
#include <set>

using engine::Json;
using namespace FieldBuild;

namespace {

constexpr float kCheckpointRowSpacing = 576.f;
const std::vector<std::string> kCheckpointSectorTags = {FieldTags::kSectorGrass, FieldTags::kSectorIce,
                                                        FieldTags::kSectorSand, FieldTags::kSectorVolcano,
                                                        FieldTags::kSectorStone};

bool CheckpointIsSectorTag(const std::string& tag) {
    for (const auto& s : kCheckpointSectorTags)
        if (s == tag) return true;
    return false;
}

// Changes only the height; a template row without a usable position gets x 0.
void CheckpointSetY(Json& row, float y) {
    if (!row.contains("position") || !row["position"].is_object()) row["position"] = {{"x", 0}, {"y", 0}};
    row["position"]["y"] = y;
}

std::string CheckpointFirstBorderSprite(const Json& row) {
    const Json& borders = Arr(row, "borders");
    return borders.empty() ? std::string() : Txt(borders[0], "sprite");
}

// Only the first two borders take the sprite, and a row without a border array stays as it is.
void CheckpointSetBorderSprites(Json& row, const std::string& sprite) {
    if (!row.contains("borders") || !row["borders"].is_array()) return;
    Json& borders = row["borders"];
    for (std::size_t k = 0; k < borders.size() && k < 2; ++k)
        if (borders[k].is_object()) borders[k]["sprite"] = sprite;
}

// A start or checkpoint planet whose next row gives no angle keeps the angle it was written with.
void CheckpointSetStartRotate(Json& from, const Json& to) {
    // Read before the assignment below, which overwrites this same key.
    const float fallback = LevelFileReader::Number(from, "start_rotate");
    from["start_rotate"] = CreateGameField::UpdateStartAngle(from, to).value_or(fallback);
}

} // namespace

// Gives the angle in degrees between the two position vectors, both measured from the field's
// origin, negative when the target lies at positive x. From (0, 576) to (576, 576) the cosine is
// about 0.707, so the result is -45. Returns nothing when the next row is neither a planet nor
// holds asteroids.
std::optional<float> CreateGameField::UpdateStartAngle(const Json& from, const Json& to) {
    const LevelFile::Point pf = LevelFileReader::ReadPoint(from, "position");
    const LevelFile::Point pt = LevelFileReader::ReadPoint(to, "position");
    const double px = pf.x, py = pf.y;
    double qx = pt.x, qy = pt.y;
    if (!Utils::IsPlanetTag(Txt(to, "tag"))) {
        const Json& asteroids = Arr(to, "asteroids");
        if (asteroids.empty()) return std::nullopt;
        // A row of asteroids is aimed at through its nearest asteroid. Offsets are relative to the
        // row's position, and squared distance is enough for comparing. On a tie the first
        // asteroid wins.
        double best = std::numeric_limits<double>::infinity();
        for (const auto& a : asteroids) {
            const LevelFile::Point off = LevelFileReader::ReadPoint(a, "offset");
            const double ax = pt.x + off.x, ay = pt.y + off.y;
            const double d = (ax - px) * (ax - px) + (ay - py) * (ay - py);
            if (d < best) {
                best = d;
                qx = ax;
                qy = ay;
            }
        }
    }
    const double lp = std::hypot(px, py), lq = std::hypot(qx, qy);
    // Either point on the field's origin gives no direction: the planet faces straight up.
    if (lp == 0.0 || lq == 0.0) return 0.f;
    // Rounding can push the quotient just past 1 or -1, where acos would return NaN.
    const double c = std::clamp((px * qx + py * qy) / (lp * lq), -1.0, 1.0);
    double angle = std::acos(c) * 180.0 / 3.14159265358979323846;
    if (qx > 0.0) angle = -angle;
    return static_cast<float>(angle);
}

bool CreateGameField::GenerateCheckpointLevel(Json& levelData, int levelInd) {
    const Json doc = ResourceManager::LoadLevel("level_data_base", "");
    // A document of another shape becomes an empty object, so a level that asks for sector rows is
    // then refused for lack of templates.
    const Json templates = doc.is_array() && !doc.empty() && doc[0].is_object() ? doc[0] : Json::object();
    if (!GenerateCheckpointLevel(levelData, templates, UserDataManager::random, levelInd)) return false;
    // Reached only on success, so a refused level leaves both the field's rows and the user data
    // as they were.
    ObjectDataArray = Arr(levelData, "objects");
    UserDataManager::AddCheckpointLevelInUserData(levelInd, levelData);
    return true;
}

// Returns false before the first write to the level, so a refused level is unchanged. The
// generator is passed in, which lets the same seed and templates repeat a layout.
bool CreateGameField::GenerateCheckpointLevel(Json& levelData, const Json& templates, std::mt19937& random,
                                              int levelInd) {
    const std::string where = "game: checkpoint level " + std::to_string(levelInd);
    if (!levelData.is_object()) {
        engine::Log::Error(where + " is no level object");
        return false;
    }
    const Json& frame = Arr(levelData, "objects");

    // Every sector must be fillable before anything is drawn: each kind draws from its own
    // list without repeats, so it can give at most as many rows as it has templates.
    std::map<std::string, int> need;
    for (const auto& row : frame) {
        const std::string tag = Txt(row, "tag");
        // Rows with the same tag add up: two ice sectors asking for 3 and 4 rows need 7 ice
        // templates. A negative count adds 0.
        if (CheckpointIsSectorTag(tag)) need[tag] += std::max(0, LevelFileReader::Int(row, "section_count"));
    }
    for (const auto& [tag, count] : need) {
        // A sector kind that asks for no rows needs no templates either.
        if (count == 0) continue;
        const Json& list = Arr(templates, tag.c_str());
        if (list.empty()) {
            engine::Log::Error(where + ": the sector templates hold no rows for \"" + tag + "\"");
            return false;
        }
        if (static_cast<int>(list.size()) < count) {
            engine::Log::Error(where + ": \"" + tag + "\" asks for " + std::to_string(count) +
                               " rows, its sector templates hold " + std::to_string(list.size()));
            return false;
        }
    }

    // The new rows gather apart because the loop still reads the old ones; rows with a tag not
    // handled below are left out.
    Json rows = Json::array();
    // Kept per tag for the whole level, so two sectors of one kind do not share a template row.
    std::map<std::string, std::set<std::size_t>> drawn;
    // Indexes rather than pointers, since growing the array can move its rows.
    std::vector<std::size_t> checkpoints;
    float h = 0.f;
    std::string lastSprite;
    for (const auto& frameRow : frame) {
        const std::string tag = Txt(frameRow, "tag");
        if (tag == FieldTags::kStartPlanet) {
            rows.push_back(frameRow);
            // The start planet keeps its written position and sets the height for what follows: at
            // y 0 the next row stands at 576.
            h = LevelFileReader::ReadPoint(frameRow, "position").y + kCheckpointRowSpacing;
        } else if (tag == FieldTags::kCheckPointPlanet) {
            Json row = frameRow;
            CheckpointSetY(row, h);
            checkpoints.push_back(rows.size());
            rows.push_back(std::move(row));
            h += kCheckpointRowSpacing;
        } else if (CheckpointIsSectorTag(tag)) {
            const Json& list = Arr(templates, tag.c_str());
            auto& used = drawn[tag];
            const int count = std::max(0, LevelFileReader::Int(frameRow, "section_count"));
            for (int n = 0; n < count; ++n) {
                std::vector<std::size_t> free;
                for (std::size_t j = 0; j < list.size(); ++j)
                    if (!used.count(j)) free.push_back(j);
                // The check above guarantees at least one free template here; with none, the upper
                // bound would wrap round to a huge number.
                const std::size_t pick = free[std::uniform_int_distribution<std::size_t>(0, free.size() - 1)(random)];
                used.insert(pick);
                Json row = list[pick];
                CheckpointSetY(row, h);
                // An asteroid row also takes up its own height. Placed at 1152 with a height_field
                // of 300, it puts the next row at 1152 + 300 + 576 = 2028.
                if (Txt(row, "tag") == FieldTags::kAsteroid) h += LevelFileReader::Number(row, "height_field");
                h += kCheckpointRowSpacing;
                // Remembered so that the home planet's borders can match the sector row drawn last
                // before it.
                lastSprite = CheckpointFirstBorderSprite(row);
                rows.push_back(std::move(row));
            }
        } else if (tag == FieldTags::kHomePlanet) {
            Json row = frameRow;
            CheckpointSetY(row, h);
            CheckpointSetBorderSprites(row, lastSprite);
            rows.push_back(std::move(row));
        }
    }

    if (rows.size() >= 2) {
        CheckpointSetStartRotate(rows[0], rows[1]);
        if (!levelData.contains("player") || !levelData["player"].is_object()) levelData["player"] = Json::object();
        // The player record repeats the first row's angle, so the two must be changed together.
        levelData["player"]["start_rotate"] = rows[0]["start_rotate"];
        CheckpointSetBorderSprites(rows[0], CheckpointFirstBorderSprite(rows[1]));
    }
    // Checkpoints can be turned only now, when the row after each one has its final position. One
    // that ends the level keeps its written angle.
    for (std::size_t c : checkpoints)
        if (c + 1 < rows.size()) CheckpointSetStartRotate(rows[c], rows[c + 1]);
    levelData["objects"] = std::move(rows);
    return true;
}
