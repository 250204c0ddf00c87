/*
 * Checks a parsed level document and describes the first problem found as a text; an empty
 * optional means none was found. FindProblem tells a sector template document from a level
 * document, checks the level's own keys and sends the rows through CheckRows to the border,
 * asteroid and additional-item checks. Each caller puts its own position in front of the text it
 * gets back, so a message reads from the outside in. Validate turns the result into a log line and
 * a bool, and Install hands Validate to the resource manager.
 */
#include "level/LevelFileValidator.hpp"

#include "core/ui/FieldTags.hpp"
#include "core/data/ResourceManager.hpp"
#include "core/data/Utils.hpp"
#include "engine/Log.hpp"
#include "level/BorderStyles.hpp"
#include "level/LevelFileReader.hpp"

#include <algorithm>
#include <vector>

namespace {

using Problem = std::optional<std::string>;

// Serves two purposes: these are the row tags allowed in checkpoint levels and the top-level keys
// of the sector template document. The order here is also the order in which the template's
// sectors are checked.
const std::vector<std::string> kSectorTags = {FieldTags::kSectorGrass, FieldTags::kSectorIce, FieldTags::kSectorSand,
                                              FieldTags::kSectorVolcano, FieldTags::kSectorStone};
// Planets a tulip can stand on; bubbles and geysers cannot carry crystals or tulips.
const std::vector<std::string> kTulipStands = {FieldTags::kPlanet, FieldTags::kBombPlanet, FieldTags::kIcePlanet,
                                               FieldTags::kTrexPlanet};
// Rows whose additional items the builder ignores.
const std::vector<std::string> kNoAdditional = {FieldTags::kStartPlanet, FieldTags::kCheckPointPlanet, FieldTags::kHomePlanet};

bool In(const std::vector<std::string>& set, const std::string& s) { return std::find(set.begin(), set.end(), s) != set.end(); }

std::string Quote(const std::string& s) { return "\"" + s + "\""; }

// Treats an explicit null like a missing key, so both pass wherever a key is optional. The result
// points into the node and is valid only as long as the node is left unchanged.
const engine::Json* Find(const engine::Json& node, const char* key) {
    auto it = node.find(key);
    return it == node.end() || it->is_null() ? nullptr : &*it;
}

// A present scalar must read as a number; an absent one reads as 0.
Problem CheckNumbers(const engine::Json& node, std::initializer_list<const char*> keys) {
    for (const char* key : keys)
        if (const engine::Json* v = Find(node, key); v && !LevelFileReader::IsNumber(*v))
            return Quote(key) + " must be a number";
    return std::nullopt;
}

// A missing point passes, and so does a missing coordinate, because CheckNumbers accepts absent
// keys: {"x": 3} is a valid point. A bad coordinate is reported with both names, as in "offset":
// "x" must be a number.
Problem CheckPoints(const engine::Json& node, std::initializer_list<const char*> keys) {
    for (const char* key : keys) {
        const engine::Json* v = Find(node, key);
        if (!v) continue;
        if (!v->is_object()) return Quote(key) + " must be an object {\"x\", \"y\"}";
        if (auto p = CheckNumbers(*v, {"x", "y"})) return Quote(key) + ": " + *p;
    }
    return std::nullopt;
}

// Needs exactly one border of each side, in either order. The sides are counted during the loop
// and judged after it, so a malformed entry is reported before a missing or doubled side.
Problem CheckBorders(const engine::Json& row) {
    const engine::Json* borders = Find(row, "borders");
    if (!borders) return std::string("\"borders\" is missing");
    if (!borders->is_array()) return std::string("\"borders\" must be an array");
    int left = 0, right = 0;
    for (std::size_t i = 0; i < borders->size(); ++i) {
        const engine::Json& b = (*borders)[i];
        const std::string at = "border " + std::to_string(i);
        if (!b.is_object()) return at + " must be an object";
        const std::string tag = LevelFileReader::Text(b, "tag");
        if (tag == FieldTags::kLeftBorder)
            ++left;
        else if (tag == FieldTags::kRightBorder)
            ++right;
        else
            return at + " has unknown \"tag\" " + Quote(tag);
        const engine::Json* pattern = Find(b, "pattern");
        if (!pattern || !pattern->is_string()) return at + " (" + tag + ") needs a text \"pattern\"";
        // Only '#' tiles need a style. A pattern without any, even an empty one, passes with no
        // "sprite", while a single '#' makes a sprite from BorderStyles::kAll mandatory.
        if (pattern->get<std::string>().find('#') != std::string::npos &&
            !In(BorderStyles::kAll, LevelFileReader::Text(b, "sprite")))
            return at + " (" + tag + ") has solid tiles but no known \"sprite\"";
    }
    // The count is 0 or at least 2 here, so a nonzero value means the side was given twice or
    // more.
    if (left != 1) return std::string(left ? "more than one LeftBorder" : "the LeftBorder side is missing");
    if (right != 1) return std::string(right ? "more than one RightBorder" : "the RightBorder side is missing");
    return std::nullopt;
}

// Checks the keys that only asteroid rows have. needsOne comes from the row's neighbourhood: when
// set, a missing or empty "asteroids" is refused; otherwise a field with no asteroids passes.
Problem CheckAsteroids(const engine::Json& row, bool needsOne) {
    if (auto p = CheckNumbers(row, {"height_field", "start_rotate_speed"})) return p;
    // An absent speed reads as 0, so this test also makes the key mandatory. It has to follow the
    // number check above, which gives a non-number its own message.
    if (LevelFileReader::Number(row, "start_rotate_speed") == 0.f) return std::string("\"start_rotate_speed\" must not be 0");
    if (const engine::Json* range = Find(row, "rotate_speed_range")) {
        if (!range->is_object()) return std::string("\"rotate_speed_range\" must be an object {\"min\", \"max\"}");
        if (auto p = CheckNumbers(*range, {"min", "max"})) return "\"rotate_speed_range\": " + *p;
    }
    const engine::Json* asts = Find(row, "asteroids");
    if (asts && !asts->is_array()) return std::string("\"asteroids\" must be an array");
    if (needsOne && (!asts || asts->empty())) return std::string("an asteroid field after a start or checkpoint planet needs an asteroid");
    if (!asts) return std::nullopt;
    for (std::size_t i = 0; i < asts->size(); ++i) {
        const engine::Json& a = (*asts)[i];
        const std::string at = "asteroid " + std::to_string(i);
        if (!a.is_object()) return at + " must be an object";
        if (auto p = CheckPoints(a, {"offset"})) return at + " " + *p;
        if (auto p = CheckNumbers(a, {"scale_index", "angle", "direction"})) return at + " " + *p;
        // An absent direction reads as 0 and is refused as well, so each asteroid has to state 1
        // or -1.
        const int direction = LevelFileReader::Int(a, "direction");
        if (direction != 1 && direction != -1) return at + " \"direction\" must be 1 or -1";
    }
    return std::nullopt;
}

// Tests the points and numbers first, whatever the tag, so a malformed "speed" is refused even on
// an item whose branch never looks at it. The branches then add the needs of single tags; a tag
// without a branch passes once the shared checks do.
Problem CheckAdditionalItem(const engine::Json& item, const engine::Json& row, const std::string& rowTag) {
    if (!item.is_object()) return std::string("must be an object");
    const engine::Json* tagNode = Find(item, "tag");
    if (!tagNode || !tagNode->is_string()) return std::string("needs a text \"tag\"");
    const std::string tag = tagNode->get<std::string>();
    if (auto p = CheckPoints(item, {"offset_dot_1", "offset_dot_2", "offset_pos", "anchor_pos", "finish_offset", "delta_pos", "position"}))
        return p;
    if (auto p = CheckNumbers(item, {"speed", "scale", "offset_speed", "angle", "asteroid_index", "light_time", "delay_cycle",
                                     "radius_circle", "delta_angle", "delta_length"}))
        return p;

    if (tag == FieldTags::kObstacleTulip) {
        if (!In(kTulipStands, rowTag)) return "a tulip has nothing to sit on (" + rowTag + ")";
    } else if (tag == FieldTags::kObstacleCrystal) {
        // A crystal without "parent" counts as sitting on the left border. Border parents are
        // accepted at once, an asteroid parent needs an existing asteroid in the same row, and any
        // other parent goes on to the planet test below.
        const std::string parent = LevelFileReader::Text(item, "parent", FieldTags::kLeftBorder);
        if (parent == FieldTags::kLeftBorder || parent == FieldTags::kRightBorder) return std::nullopt;
        if (parent == FieldTags::kAsteroid) {
            if (rowTag != FieldTags::kAsteroid) return std::string("a crystal on an asteroid, but the row is no asteroid field");
            const engine::Json* asts = Find(row, "asteroids");
            // The index counts from 0: with three asteroids 0 to 2 pass and 3 is refused. An
            // absent index reads as 0 and so means the first asteroid.
            const int index = LevelFileReader::Int(item, "asteroid_index");
            if (!asts || !asts->is_array() || index < 0 || static_cast<std::size_t>(index) >= asts->size())
                return "a crystal on asteroid " + std::to_string(index) + ", which does not exist";
            return std::nullopt;
        }
        // What remains must name the row's own tag, and that row must be a planet able to carry a
        // crystal. A crystal whose parent is an ice planet therefore passes on an ice planet row
        // but not on a bomb planet row.
        if (parent != rowTag || rowTag == FieldTags::kBubblePlanet || rowTag == FieldTags::kGeyserPlanet ||
            !Utils::IsPlanetTag(rowTag))
            return "a crystal has nothing to sit on (parent " + Quote(parent) + " on a " + rowTag + " row)";
    } else if (tag == FieldTags::kObstacleLightning) {
        // The points are optional. In a given list each entry must be an object, though a
        // coordinate may be left out.
        if (const engine::Json* pts = Find(item, "points")) {
            if (!pts->is_array()) return std::string("\"points\" must be an array");
            for (const auto& p : *pts)
                if (!p.is_object() || CheckNumbers(p, {"x", "y"})) return std::string("\"points\" must hold {\"x\", \"y\"} objects");
        }
    } else if (tag == FieldTags::kCoinsLine) {
        const engine::Json* pattern = Find(item, "pattern");
        if (!pattern || !pattern->is_string()) return std::string("a coin line needs a text \"pattern\"");
    } else if (tag == FieldTags::kCoinsCircle) {
        const engine::Json* pattern = Find(item, "pattern");
        if (!pattern || !pattern->is_string()) return std::string("a coin circle needs a text \"pattern\"");
        const int delta = LevelFileReader::Int(item, "delta_angle");
        // Has to come before the division below, which would otherwise divide by 0 when the key is
        // absent.
        if (delta <= 0) return std::string("a coin circle needs a \"delta_angle\" above 0");
        // Whole steps only: a delta of 30 gives 12 slots, and 50 gives 7 because 360 / 50 is cut
        // down. The pattern needs at least that many characters; longer ones pass. A delta above
        // 360 gives 0 slots, so any pattern length is accepted.
        const std::size_t slots = static_cast<std::size_t>(360 / delta);
        if (pattern->get<std::string>().size() < slots)
            return "the circle pattern has " + std::to_string(pattern->get<std::string>().size()) + " characters for " +
                   std::to_string(slots) + " slots";
    } else if (tag == FieldTags::kCoinsField) {
        const engine::Json* pattern = Find(item, "pattern");
        if (!pattern || !pattern->is_array() ||
            !std::all_of(pattern->begin(), pattern->end(), [](const engine::Json& r) { return r.is_string(); }))
            return std::string("a coin field needs a \"pattern\" array of texts");
    } else if (tag == FieldTags::kKey) {
        if (LevelFileReader::Text(item, "id").empty()) return std::string("a key needs an \"id\"");
    }
    return std::nullopt;
}

// What a row's check must know beyond the row itself. The three flags stay fixed for a whole list
// of rows, while prevTag moves along with each row and is empty for the first.
struct RowContext {
    bool openSpace = false;
    bool checkpointLevel = false;
    bool sectorTemplate = false;
    std::string prevTag;
};

// Goes from general to specific: tag, shared keys, borders, asteroids, then additional items.
// Later steps rely on earlier ones, since the item check compares against a tag already known to
// be valid.
Problem CheckRow(const engine::Json& row, const RowContext& ctx) {
    if (!row.is_object()) return std::string("is not an object");
    const engine::Json* tagNode = Find(row, "tag");
    if (!tagNode || !tagNode->is_string() || tagNode->get<std::string>().empty()) return std::string("\"tag\" is missing");
    const std::string tag = tagNode->get<std::string>();
    const bool sector = In(kSectorTags, tag);
    // A sector row is finished here, before the border and planet checks, so it needs no
    // "borders". Its count may be absent or 0, but not negative.
    if (sector) {
        if (!ctx.checkpointLevel) return "sector row " + Quote(tag) + " outside a checkpoint level";
        if (auto p = CheckNumbers(row, {"section_count"})) return p;
        if (LevelFileReader::Int(row, "section_count") < 0) return std::string("\"section_count\" must not be negative");
        return std::nullopt;
    }
    if (!Utils::IsPlanetTag(tag) && tag != FieldTags::kAsteroid) return "unknown \"tag\" " + Quote(tag);
    if (auto p = CheckPoints(row, {"position"})) return p;
    if (auto p = CheckNumbers(row, {"scale_index", "rotate_speed", "start_rotate", "start_rotate_speed", "arrived_rotate_speed", "timer"}))
        return p;
    if (const engine::Json* sprite = Find(row, "sprite"); sprite && !sprite->is_string()) return std::string("\"sprite\" must be a text");
    // Rows of open space levels are not asked for borders; in other levels and in sector templates
    // each planet or asteroid row needs both sides.
    if (!ctx.openSpace)
        if (auto p = CheckBorders(row)) return p;
    if (tag == FieldTags::kAsteroid) {
        // An example: in a checkpoint level, an asteroid row with an empty "asteroids" is refused
        // right after the start planet but passes after an ordinary planet. In other levels
        // outside the template it passes in both places.
        const bool needsOne = (ctx.checkpointLevel || ctx.sectorTemplate) &&
                              (ctx.prevTag == FieldTags::kStartPlanet || ctx.prevTag == FieldTags::kCheckPointPlanet);
        if (auto p = CheckAsteroids(row, needsOne)) return p;
    }
    const engine::Json* add = Find(row, "additional");
    // For the tags in kNoAdditional the key is skipped unread, so even a malformed "additional"
    // passes there.
    if (!add || In(kNoAdditional, tag)) return std::nullopt;
    if (!add->is_array()) return std::string("\"additional\" must be an array");
    for (std::size_t i = 0; i < add->size(); ++i) {
        const engine::Json& item = (*add)[i];
        if (auto p = CheckAdditionalItem(item, row, tag)) {
            const std::string itemTag = item.is_object() ? LevelFileReader::Text(item, "tag") : std::string();
            return "additional " + std::to_string(i) + (itemTag.empty() ? "" : " (" + itemTag + ")") + ": " + *p;
        }
    }
    return std::nullopt;
}

// Takes the context by value, so prevTag starts afresh for each list and one sector's last row
// does not affect the next sector. A message reads, for example, row 2 (Asteroid): asteroid 0
// "direction" must be 1 or -1, with "where" in front.
Problem CheckRows(const engine::Json& rows, RowContext ctx, const std::string& where) {
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const engine::Json& row = rows[i];
        if (auto p = CheckRow(row, ctx)) {
            const std::string tag = row.is_object() ? LevelFileReader::Text(row, "tag") : std::string();
            return where + "row " + std::to_string(i) + (tag.empty() ? "" : " (" + tag + ")") + ": " + *p;
        }
        // Set only after the row was checked, so that CheckRow sees the tag of the row before and
        // not its own.
        ctx.prevTag = row.is_object() ? LevelFileReader::Text(row, "tag") : std::string();
    }
    return std::nullopt;
}

} // namespace

// Looks at the first array element only; further elements are neither read nor refused.
std::optional<std::string> LevelFileValidator::FindProblem(const engine::Json& document) {
    if (!document.is_array() || document.empty() || !document[0].is_object())
        return std::string("is not an array with the level object first");
    const engine::Json& level = document[0];

    // The sector template file: one array of complete rows per sector kind, no "objects".
    if (!level.contains("objects") && std::any_of(kSectorTags.begin(), kSectorTags.end(), [&](const std::string& s) { return level.contains(s); })) {
        RowContext ctx;
        ctx.sectorTemplate = true;
        // Sectors missing from the template are skipped, and keys other than the sector tags are
        // not looked at.
        for (const auto& sector : kSectorTags) {
            const engine::Json* rows = Find(level, sector.c_str());
            if (!rows) continue;
            if (!rows->is_array()) return Quote(sector) + " must be an array of rows";
            if (auto p = CheckRows(*rows, ctx, sector + " ")) return p;
        }
        return std::nullopt;
    }

    // Comes before GetLevelType, so a type that is not a text is reported here and not interpreted
    // there.
    if (const engine::Json* type = Find(level, "level_type"); type && !type->is_string())
        return std::string("\"level_type\" must be a text");
    const Utils::LevelType type = Utils::GetLevelType(level);
    if (auto p = CheckNumbers(level, {"coins_in_level"})) return p;
    // An absent count reads as 0, so the key is mandatory except in chest reward levels. Those may
    // leave it out, but a given value must still be a number.
    if (type != Utils::LevelType::ChestReward && LevelFileReader::Int(level, "coins_in_level") <= 0)
        return std::string("\"coins_in_level\" must be above 0");
    if (const engine::Json* tasks = Find(level, "tasks")) {
        if (!tasks->is_object()) return std::string("\"tasks\" must be an object");
        if (auto p = CheckNumbers(*tasks, {"task_1", "task_2", "task_3"})) return "\"tasks\": " + *p;
    }
    // A level without "objects", or with null there, passes once the keys above are in order,
    // since there are no rows to check.
    const engine::Json* objects = Find(level, "objects");
    if (!objects) return std::nullopt;
    if (!objects->is_array()) return std::string("\"objects\" must be an array");
    RowContext ctx;
    ctx.openSpace = type == Utils::LevelType::OpenSpaceLevel;
    ctx.checkpointLevel = type == Utils::LevelType::CheckPointLevel;
    return CheckRows(*objects, ctx, "");
}

// Returns true when no problem was found. Otherwise it logs a single error with the file name and
// the first problem, so a file with several mistakes shows them one at a time.
bool LevelFileValidator::Validate(const engine::Json& document, const std::string& fileName) {
    auto problem = FindProblem(document);
    if (!problem) return true;
    engine::Log::Error("Level " + fileName + ": " + *problem);
    return false;
}

// Nothing here calls Validate directly; it runs through this registration, so its signature must
// stay one that SetLevelValidator accepts.
void LevelFileValidator::Install() { ResourceManager::SetLevelValidator(&LevelFileValidator::Validate); }
