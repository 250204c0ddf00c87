/*
 * Checks a level document before anything is built from it and words the first problem found, with
 * the row and item it sits in. FindProblem walks from the level object through CheckRows and
 * CheckRow to the border, asteroid and item checks; these return an empty Problem when all is
 * well, and callers put their own place in front of a text. Validate logs the result and answers
 * yes or no. Check also rewrites numeric text as numbers, collecting the nodes through the global
 * gNumericTexts. Install hands Check to ResourceManager, so it must run before the loads that
 * should use it.
 */
#include "level/format/LevelFileValidator.hpp"

#include "core/ui/FieldTags.hpp"
#include "core/data/ResourceManager.hpp"
#include "core/data/Utils.hpp"
#include "engine/Log.hpp"
#include "level/field/BorderStyles.hpp"
#include "level/format/LevelFileReader.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

using Problem = std::optional<std::string>;

// Serves two purposes: CheckRow recognises a sector row by it, and FindProblem recognises the
// sector template file by these names used as keys.
const std::vector<std::string> kSectorTags = {FieldTags::kSectorGrass, FieldTags::kSectorIce, FieldTags::kSectorSand,
                                              FieldTags::kSectorVolcano, FieldTags::kSectorStone};
// Planets a tulip can stand on; bubbles and geysers cannot carry crystals or tulips.
const std::vector<std::string> kTulipStands = {FieldTags::kPlanet, FieldTags::kBombPlanet, FieldTags::kIcePlanet,
                                               FieldTags::kTrexPlanet};
// Rows whose additional items the builder ignores.
const std::vector<std::string> kNoAdditional = {FieldTags::kStartPlanet, FieldTags::kCheckPointPlanet,
                                                FieldTags::kHomePlanet};

bool In(const std::vector<std::string>& set, const std::string& s) {
    return std::find(set.begin(), set.end(), s) != set.end();
}

std::string Quote(const std::string& s) { return "\"" + s + "\""; }

// Counts and sizes beyond which a level is no level but a load on the physics and the pools.
constexpr std::size_t kMaxRows = 1000;
constexpr std::size_t kMaxItems = 100;         // additional items of one row
constexpr std::size_t kMaxAsteroids = 100;     // asteroids of one field
constexpr std::size_t kMaxPoints = 64;         // lightning points
constexpr std::size_t kMaxBorderTiles = 1000;  // characters of one border pattern
constexpr std::size_t kMaxLinePattern = 200;   // slots of a coin line
// A delta_angle of 1, the smallest that CheckAdditionalItem lets through, gives 360 / 1 = 360
// slots.
constexpr std::size_t kMaxCircleSlots = 360;   // slots of a coin circle
constexpr std::size_t kMaxFieldRows = 64;      // rows of a coin field
constexpr std::size_t kMaxFieldRowLength = 64; // slots of one coin field row
// Matters for coin fields, whose size limits alone would allow 64 * 64 = 4096 coins. A line stops
// at 200 slots and a circle at 360, so neither can reach this number.
constexpr int kMaxCoinsPerGroup = 500;

// The range of each numeric key, wherever it stands; a key not listed takes kAnyNumber.
struct Range {
    // Both ends belong to the range.
    double lo, hi;
};
// Room for the longest field the row cap allows.
constexpr double kCoord = LevelFileReader::kMaxMagnitude;
// The same limit the reader clamps to, so numeric text accepted here is not changed by that clamp
// later.
constexpr Range kAnyNumber{-LevelFileReader::kMaxMagnitude, LevelFileReader::kMaxMagnitude};

// The range depends on the key's name alone, not on the object that holds it. Where one place
// needs a tighter rule, its own check adds it: scale_index may be negative here, but CheckRow
// wants it above 0 for planets, and CheckAsteroids narrows direction to 1 or -1.
Range RangeOf(const std::string& key) {
    static const std::vector<std::pair<std::string, Range>> ranges = {
        {"x", {-kCoord, kCoord}},
        {"y", {-kCoord, kCoord}},
        {"coins_in_level", {0, 100000}},
        {"task_1", {0, 100000}},
        {"task_2", {0, 100000}},
        {"task_3", {0, 100000}},
        {"scale_index", {-20, 20}},
        {"scale", {-20, 20}},
        {"rotate_speed", {-10000, 10000}},
        {"start_rotate_speed", {-10000, 10000}},
        {"arrived_rotate_speed", {-10000, 10000}},
        {"min", {-10000, 10000}},
        {"max", {-10000, 10000}},
        {"start_rotate", {-kCoord, kCoord}},
        {"angle", {-kCoord, kCoord}},
        {"timer", {0, 3600}},
        {"height_field", {0, kCoord}},
        {"direction", {-1, 1}},
        {"speed", {-1000, 1000}},
        {"offset_speed", {-1000, 1000}},
        {"asteroid_index", {0, kMaxAsteroids}},
        {"light_time", {0, 3600}},
        {"delay_cycle", {0, 3600}},
        {"radius_circle", {0, kCoord}},
        {"delta_angle", {0, 360}},
        {"delta_length", {-kCoord, kCoord}},
        {"section_count", {0, 100}},
    };
    for (const auto& [name, range] : ranges)
        if (name == key) return range;
    return kAnyNumber;
}

// A null value counts as absent, just as the reader treats it, so both agree on which keys take
// their default.
const engine::Json* Find(const engine::Json& node, const char* key) {
    auto it = node.find(key);
    return it == node.end() || it->is_null() ? nullptr : &*it;
}

std::string NumberText(double d) {
    std::string s = std::to_string(d);
    // std::to_string writes six decimals, so there is a point to stop at and zeros of the whole
    // part are kept: "1.500000" becomes "1.5", and "100.000000" becomes "100." and then "100".
    s.erase(s.find_last_not_of('0') + 1);
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}

// Numeric texts found by a check that may write them back as numbers; null when it may not.
// The checks only read, so a document is never copied to be checked.
std::vector<const engine::Json*>* gNumericTexts = nullptr;

// A present scalar must be a finite number (or numeric text) in its key's range; an absent one
// reads as 0. Numeric text is noted, so Check can write it back as the number.
Problem CheckNumbers(const engine::Json& node, std::initializer_list<const char*> keys) {
    for (const char* key : keys) {
        const engine::Json* v = Find(node, key);
        if (!v) continue;
        const auto d = LevelFileReader::NumberValue(*v);
        // NumberValue accepts no booleans, so true is refused here although the reader's Number
        // would take it as 1.
        if (!d) return Quote(key) + " must be a finite number";
        const Range r = RangeOf(key);
        // A scale_index of 25 gives the text: "scale_index" is 25, outside -20 .. 20.
        if (*d < r.lo || *d > r.hi)
            return Quote(key) + " is " + NumberText(*d) + ", outside " + NumberText(r.lo) + " .. " + NumberText(r.hi);
        // Noted only while Check has set the list; under Validate the pointer is null and the text
        // stays as it is. The pointers lead into the document, which must not change until Check
        // has used them.
        if (v->is_string() && gNumericTexts) gNumericTexts->push_back(v);
    }
    return std::nullopt;
}

Problem CheckPoints(const engine::Json& node, std::initializer_list<const char*> keys) {
    for (const char* key : keys) {
        const engine::Json* v = Find(node, key);
        if (!v) continue;
        if (!v->is_object()) return Quote(key) + " must be an object {\"x\", \"y\"}";
        // The inner text names x or y, so the point's own key is put in front to show which point
        // is meant.
        if (auto p = CheckNumbers(*v, {"x", "y"})) return Quote(key) + ": " + *p;
    }
    return std::nullopt;
}

// A present key must hold text; an absent one reads as empty text.
Problem CheckTexts(const engine::Json& node, std::initializer_list<const char*> keys) {
    for (const char* key : keys)
        if (const engine::Json* v = Find(node, key); v && !v->is_string()) return Quote(key) + " must be a text";
    return std::nullopt;
}

Problem CheckCount(std::size_t count, std::size_t cap, const std::string& what) {
    // A count equal to the cap still passes, and CheckLength follows the same rule.
    if (count <= cap) return std::nullopt;
    return what + " has " + std::to_string(count) + " entries, more than " + std::to_string(cap);
}

Problem CheckLength(const std::string& text, std::size_t cap, const char* key) {
    if (text.size() <= cap) return std::nullopt;
    return Quote(key) + " has " + std::to_string(text.size()) + " characters, more than " + std::to_string(cap);
}

// Wants exactly one left and one right border, in either order. An empty array is refused as well,
// because the counts are compared after the loop.
Problem CheckBorders(const engine::Json& row) {
    const engine::Json* borders = Find(row, "borders");
    if (!borders) return std::string("\"borders\" is missing");
    if (!borders->is_array()) return std::string("\"borders\" must be an array");
    int left = 0, right = 0;
    for (std::size_t i = 0; i < borders->size(); ++i) {
        const engine::Json& b = (*borders)[i];
        const std::string at = "border " + std::to_string(i);
        if (!b.is_object()) return at + " must be an object";
        if (auto p = CheckTexts(b, {"tag", "pattern", "sprite"})) return at + " " + *p;
        const std::string tag = LevelFileReader::Text(b, "tag");
        if (tag == FieldTags::kLeftBorder) ++left;
        else if (tag == FieldTags::kRightBorder) ++right;
        else return at + " has unknown \"tag\" " + Quote(tag);
        const engine::Json* pattern = Find(b, "pattern");
        // CheckTexts lets a missing key pass, so the pattern's presence is tested here. That it is
        // a text was settled above, which is what get_ref relies on.
        if (!pattern) return at + " (" + tag + ") needs a text \"pattern\"";
        const std::string& text = pattern->get_ref<const std::string&>();
        if (auto p = CheckLength(text, kMaxBorderTiles, "pattern")) return at + " (" + tag + ") " + *p;
        // The sprite matters only for solid tiles: a pattern of "----" needs none, while "--#-"
        // needs one listed in BorderStyles::kAll.
        if (text.find('#') != std::string::npos && !In(BorderStyles::kAll, LevelFileReader::Text(b, "sprite")))
            return at + " (" + tag + ") has solid tiles but no known \"sprite\"";
    }
    // A count other than 1 is either 0, which means missing, or 2 and more, which means repeated;
    // the message is chosen by that.
    if (left != 1) return std::string(left ? "more than one LeftBorder" : "the LeftBorder side is missing");
    if (right != 1) return std::string(right ? "more than one RightBorder" : "the RightBorder side is missing");
    return std::nullopt;
}

Problem CheckAsteroids(const engine::Json& row, bool needsOne) {
    if (auto p = CheckNumbers(row, {"height_field", "start_rotate_speed"})) return p;
    // A missing key reads as 0 and is refused here too, so an asteroid row has to state this
    // speed.
    if (LevelFileReader::Number(row, "start_rotate_speed") == 0.f)
        return std::string("\"start_rotate_speed\" must not be 0");
    if (const engine::Json* range = Find(row, "rotate_speed_range")) {
        if (!range->is_object()) return std::string("\"rotate_speed_range\" must be an object {\"min\", \"max\"}");
        if (auto p = CheckNumbers(*range, {"min", "max"})) return "\"rotate_speed_range\": " + *p;
    }
    const engine::Json* asts = Find(row, "asteroids");
    if (asts && !asts->is_array()) return std::string("\"asteroids\" must be an array");
    // An absent list and an empty one are the same to this rule. Without needsOne, a field may
    // have no asteroids at all.
    if (needsOne && (!asts || asts->empty()))
        return std::string("an asteroid field after a start or checkpoint planet needs an asteroid");
    if (!asts) return std::nullopt;
    if (auto p = CheckCount(asts->size(), kMaxAsteroids, "\"asteroids\"")) return p;
    for (std::size_t i = 0; i < asts->size(); ++i) {
        const engine::Json& a = (*asts)[i];
        const std::string at = "asteroid " + std::to_string(i);
        if (!a.is_object()) return at + " must be an object";
        if (auto p = CheckPoints(a, {"offset"})) return at + " " + *p;
        if (auto p = CheckNumbers(a, {"scale_index", "angle", "direction"})) return at + " " + *p;
        if (auto p = CheckTexts(a, {"type"})) return at + " " + *p;
        const int direction = LevelFileReader::Int(a, "direction");
        // Int drops the fraction, so 0.5 and a missing direction both become 0 and are refused,
        // although the range of -1 to 1 let them through.
        if (direction != 1 && direction != -1) return at + " \"direction\" must be 1 or -1";
    }
    return std::nullopt;
}

int CountHashes(const std::string& s) { return static_cast<int>(std::count(s.begin(), s.end(), '#')); }

Problem CheckCoins(int coins) {
    if (coins <= kMaxCoinsPerGroup) return std::nullopt;
    return "\"pattern\" has " + std::to_string(coins) + " coins, more than " + std::to_string(kMaxCoinsPerGroup);
}

// Checks the keys shared by the item kinds first, then the rules of the item's own tag; a tag with
// no branch below gets the shared checks only. The row is passed in because a crystal may refer to
// one of its asteroids. The text returned leaves out the item's index, which CheckRow adds.
Problem CheckAdditionalItem(const engine::Json& item, const engine::Json& row, const std::string& rowTag) {
    if (!item.is_object()) return std::string("must be an object");
    const engine::Json* tagNode = Find(item, "tag");
    if (!tagNode || !tagNode->is_string()) return std::string("needs a text \"tag\"");
    const std::string tag = tagNode->get<std::string>();
    // These keys are checked whatever the tag is, because ReadAdditional reads them for each item.
    if (auto p = CheckPoints(item, {"offset_dot_1", "offset_dot_2", "offset_pos", "anchor_pos", "finish_offset",
                                    "delta_pos", "position"}))
        return p;
    // "asteroid_index" is read only under an asteroid (below): elsewhere it names nothing.
    if (auto p = CheckNumbers(item, {"speed", "scale", "offset_speed", "angle", "light_time", "delay_cycle",
                                     "radius_circle", "delta_angle", "delta_length"}))
        return p;
    if (auto p = CheckTexts(item, {"type", "parent", "id"})) return p;
    if (const engine::Json* looped = Find(item, "looped"); looped && !looped->is_boolean() && !looped->is_number())
        return std::string("\"looped\" must be a flag");

    if (tag == FieldTags::kObstacleTulip) {
        if (!In(kTulipStands, rowTag)) return "a tulip has nothing to sit on (" + rowTag + ")";
    } else if (tag == FieldTags::kObstacleCrystal) {
        // Uses the same default as ReadAdditional, so a crystal without a parent counts as
        // standing on the left border.
        const std::string parent = LevelFileReader::Text(item, "parent", FieldTags::kLeftBorder);
        if (parent == FieldTags::kLeftBorder || parent == FieldTags::kRightBorder) return std::nullopt;
        if (parent == FieldTags::kAsteroid) {
            if (rowTag != FieldTags::kAsteroid)
                return std::string("a crystal on an asteroid, but the row is no asteroid field");
            if (auto p = CheckNumbers(item, {"asteroid_index"})) return p;
            const engine::Json* asts = Find(row, "asteroids");
            const int index = LevelFileReader::Int(item, "asteroid_index");
            // With three asteroids the indexes 0 to 2 pass. A missing index reads as 0 and so
            // still needs one asteroid in the row. RangeOf cannot decide this, as it does not know
            // the row's own count.
            if (!asts || !asts->is_array() || index < 0 || static_cast<std::size_t>(index) >= asts->size())
                return "a crystal on asteroid " + std::to_string(index) + ", which does not exist";
            return std::nullopt;
        }
        // What is left is a crystal on the planet itself, so the parent must repeat the row's tag.
        // Naming another kind of planet is refused even if that kind could carry a crystal.
        if (parent != rowTag || rowTag == FieldTags::kBubblePlanet || rowTag == FieldTags::kGeyserPlanet ||
            !Utils::IsPlanetTag(rowTag))
            return "a crystal has nothing to sit on (parent " + Quote(parent) + " on a " + rowTag + " row)";
    } else if (tag == FieldTags::kObstacleLightning) {
        const engine::Json* pts = Find(item, "points");
        // A chain of fewer than two points has no beam to burn and no segment to close.
        if (!pts || (pts->is_array() && pts->size() < 2))
            return std::string("a lightning chain needs at least two \"points\"");
        // The size test above looks at arrays only, so a value of another type comes through to
        // this line and gets a message that fits it.
        if (!pts->is_array()) return std::string("\"points\" must be an array");
        if (auto p = CheckCount(pts->size(), kMaxPoints, "\"points\"")) return p;
        // Coordinates given as numeric text are noted by CheckNumbers here as well, so Check
        // converts them too.
        for (auto& p : *pts)
            if (!p.is_object() || CheckNumbers(p, {"x", "y"}))
                return std::string("\"points\" must hold {\"x\", \"y\"} objects of finite numbers in range");
    } else if (tag == FieldTags::kCoinsLine) {
        const engine::Json* pattern = Find(item, "pattern");
        if (!pattern || !pattern->is_string()) return std::string("a coin line needs a text \"pattern\"");
        if (auto p = CheckLength(pattern->get_ref<const std::string&>(), kMaxLinePattern, "pattern")) return p;
    } else if (tag == FieldTags::kCoinsCircle) {
        const engine::Json* pattern = Find(item, "pattern");
        if (!pattern || !pattern->is_string()) return std::string("a coin circle needs a text \"pattern\"");
        const int delta = LevelFileReader::Int(item, "delta_angle");
        // Keeps the division below from dividing by zero. Int drops the fraction, so a delta_angle
        // of 0.5 counts as 0 and is refused.
        if (delta <= 0) return std::string("a coin circle needs a \"delta_angle\" above 0");
        // Whole-number division: 30 gives 12 slots and 50 gives 7. The range of delta_angle ends
        // at 360, so there is at least one slot.
        const std::size_t slots = static_cast<std::size_t>(360 / delta);
        const std::string& text = pattern->get_ref<const std::string&>();
        // The pattern needs a character for each slot: with a delta_angle of 30, eleven characters
        // are too few and twelve are enough.
        if (text.size() < slots)
            return "the circle pattern has " + std::to_string(text.size()) + " characters for " +
                   std::to_string(slots) + " slots";
        // Characters past the slots are never read, so only their number is capped.
        if (auto p = CheckLength(text, kMaxCircleSlots * 4, "pattern")) return p;
    } else if (tag == FieldTags::kCoinsField) {
        const engine::Json* pattern = Find(item, "pattern");
        // std::all_of is true for an empty array, so a field without rows passes as one with no
        // coins. The later get_ref calls depend on this test for the texts.
        if (!pattern || !pattern->is_array() ||
            !std::all_of(pattern->begin(), pattern->end(), [](const engine::Json& r) { return r.is_string(); }))
            return std::string("a coin field needs a \"pattern\" array of texts");
        if (auto p = CheckCount(pattern->size(), kMaxFieldRows, "\"pattern\"")) return p;
        // Summed over the rows and compared once at the end, since the cap holds for the whole
        // field and not for one row.
        int coins = 0;
        for (const auto& r : *pattern) {
            if (auto p = CheckLength(r.get_ref<const std::string&>(), kMaxFieldRowLength, "pattern"))
                return "a row of " + *p;
            coins += CountHashes(r.get_ref<const std::string&>());
        }
        if (auto p = CheckCoins(coins)) return p;
    } else if (tag == FieldTags::kKey) {
        // A missing id reads as empty text, so one test covers both cases.
        if (LevelFileReader::Text(item, "id").empty()) return std::string("a key needs an \"id\"");
    }
    return std::nullopt;
}

// What a row's check must know beyond the row itself. The flags stay fixed for a list of rows,
// while prevTag moves on with each row.
struct RowContext {
    // Rows of an open space level are not asked for borders.
    bool openSpace = false;
    bool checkpointLevel = false;
    // Set for the sector template file, whose asteroid rows follow the same needsOne rule as those
    // of a checkpoint level.
    bool sectorTemplate = false;
    // Empty for the first row of a list, which therefore follows no planet.
    std::string prevTag;
};

Problem CheckRow(const engine::Json& row, const RowContext& ctx) {
    if (!row.is_object()) return std::string("is not an object");
    const engine::Json* tagNode = Find(row, "tag");
    if (!tagNode || !tagNode->is_string() || tagNode->get<std::string>().empty())
        return std::string("\"tag\" is missing");
    const std::string tag = tagNode->get<std::string>();
    const bool sector = In(kSectorTags, tag);
    // Sector rows leave here with only their section_count checked, so the demands below for
    // borders, scale and a known planet tag do not reach them.
    if (sector) {
        if (!ctx.checkpointLevel) return "sector row " + Quote(tag) + " outside a checkpoint level";
        return CheckNumbers(row, {"section_count"});
    }
    if (!Utils::IsPlanetTag(tag) && tag != FieldTags::kAsteroid) return "unknown \"tag\" " + Quote(tag);
    if (auto p = CheckPoints(row, {"position"})) return p;
    if (auto p = CheckNumbers(row, {"scale_index", "rotate_speed", "start_rotate", "start_rotate_speed",
                                    "arrived_rotate_speed", "timer"}))
        return p;
    if (auto p = CheckTexts(row, {"sprite"})) return p;
    // Absent reads as 0, a planet of no size that nobody can land on.
    if (Utils::IsPlanetTag(tag) && LevelFileReader::Number(row, "scale_index") <= 0.f)
        return std::string(Find(row, "scale_index") ? "\"scale_index\" must be above 0" : "\"scale_index\" is missing");
    // Comes before the asteroid checks, so a row with faults in both is reported for its borders.
    if (!ctx.openSpace)
        if (auto p = CheckBorders(row)) return p;
    if (tag == FieldTags::kAsteroid) {
        // Holds for a field directly behind a start or checkpoint planet; the same field behind an
        // ordinary planet may be empty.
        const bool needsOne = (ctx.checkpointLevel || ctx.sectorTemplate) &&
                              (ctx.prevTag == FieldTags::kStartPlanet || ctx.prevTag == FieldTags::kCheckPointPlanet);
        if (auto p = CheckAsteroids(row, needsOne)) return p;
    }
    const engine::Json* add = Find(row, "additional");
    // For the tags in kNoAdditional the key is not looked at any further, so even a value that is
    // no array passes.
    if (!add || In(kNoAdditional, tag)) return std::nullopt;
    if (!add->is_array()) return std::string("\"additional\" must be an array");
    if (auto p = CheckCount(add->size(), kMaxItems, "\"additional\"")) return p;
    for (std::size_t i = 0; i < add->size(); ++i) {
        const engine::Json& item = (*add)[i];
        if (auto p = CheckAdditionalItem(item, row, tag)) {
            // The item may be the very thing that is no object, so its tag is read only if it is
            // one. Such an item is reported without a tag, as in: additional 2: must be an object.
            const std::string itemTag = item.is_object() ? LevelFileReader::Text(item, "tag") : std::string();
            return "additional " + std::to_string(i) + (itemTag.empty() ? "" : " (" + itemTag + ")") + ": " + *p;
        }
    }
    return std::nullopt;
}

// Takes the context by value, so the changes to prevTag stay inside this call and the next
// sector's rows start again from the caller's empty tag. Row numbers in the messages count from 0.
Problem CheckRows(const engine::Json& rows, RowContext ctx, const std::string& where) {
    if (auto p = CheckCount(rows.size(), kMaxRows, where.empty() ? std::string("\"objects\"") : where)) return p;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const engine::Json& row = rows[i];
        if (auto p = CheckRow(row, ctx)) {
            const std::string tag = row.is_object() ? LevelFileReader::Text(row, "tag") : std::string();
            return where + "row " + std::to_string(i) + (tag.empty() ? "" : " (" + tag + ")") + ": " + *p;
        }
        // Moved on only after the row is checked, so that CheckRow sees the tag of the row before
        // it and not the row's own.
        ctx.prevTag = LevelFileReader::Text(row, "tag");
    }
    return std::nullopt;
}

} // namespace

std::optional<std::string> LevelFileValidator::FindProblem(const engine::Json& document) {
    // Stricter than the reader, which would also take a bare object: here the level object must
    // stand first in an array. The test for an empty array comes before the access to element 0.
    if (!document.is_array() || document.empty() || !document[0].is_object())
        return std::string("is not an array with the level object first");
    const engine::Json& level = document[0];

    // The sector template file: one array of complete rows per sector kind, no "objects".
    if (!level.contains("objects") &&
        std::any_of(kSectorTags.begin(), kSectorTags.end(), [&](const std::string& s) { return level.contains(s); })) {
        // checkpointLevel stays false, so a sector row inside a template is refused, and openSpace
        // stays false, so the template rows need their borders.
        RowContext ctx;
        ctx.sectorTemplate = true;
        for (const auto& sector : kSectorTags) {
            const engine::Json* rows = Find(level, sector.c_str());
            // A sector kind that is absent or null is no problem; one of the sector keys is enough
            // for the file to count as a template.
            if (!rows) continue;
            if (!rows->is_array()) return Quote(sector) + " must be an array of rows";
            if (auto p = CheckRows(*rows, ctx, sector + " ")) return p;
        }
        return std::nullopt;
    }

    // Settles that level_type is a text, or absent, before GetLevelType reads it.
    if (auto p = CheckTexts(level, {"level_type"})) return p;
    const Utils::LevelType type = Utils::GetLevelType(level);
    if (auto p = CheckNumbers(level, {"coins_in_level"})) return p;
    // Int drops the fraction, so 0.5 counts as 0. A missing key reads as 0 and is refused as well,
    // except in a chest level.
    if (type != Utils::LevelType::ChestReward && LevelFileReader::Int(level, "coins_in_level") <= 0)
        return std::string("\"coins_in_level\" must be above 0");
    if (const engine::Json* tasks = Find(level, "tasks")) {
        if (!tasks->is_object()) return std::string("\"tasks\" must be an object");
        if (auto p = CheckNumbers(*tasks, {"task_1", "task_2", "task_3"})) return "\"tasks\": " + *p;
    }
    if (const engine::Json* player = Find(level, "player")) {
        if (!player->is_object()) return std::string("\"player\" must be an object");
        if (auto p = CheckNumbers(*player, {"start_rotate"})) return "\"player\": " + *p;
    }
    const engine::Json* objects = Find(level, "objects");
    // The chest level builds no field at all.
    if (type == Utils::LevelType::ChestReward && !objects) return std::nullopt;
    if (!objects) return std::string("\"objects\" is missing");
    if (!objects->is_array()) return std::string("\"objects\" must be an array");
    RowContext ctx;
    ctx.openSpace = type == Utils::LevelType::OpenSpaceLevel;
    ctx.checkpointLevel = type == Utils::LevelType::CheckPointLevel;
    // Runs for a chest level too if it has objects; only the rules that follow, on a start and a
    // goal, do not apply to it.
    if (auto p = CheckRows(*objects, ctx, "")) return p;
    if (type == Utils::LevelType::ChestReward) return std::nullopt;
    // An empty field has nothing to stand on and no pause to tap; without a start the player
    // never enters it, without a goal it is never won.
    if (objects->empty()) return std::string("\"objects\" is empty");
    auto hasTag = [&](const std::string& tag) {
        // CheckRows has passed by now, so the rows are known to be objects with a text tag.
        return std::any_of(objects->begin(), objects->end(),
                           [&](const engine::Json& row) { return LevelFileReader::Text(row, "tag") == tag; });
    };
    if (!hasTag(FieldTags::kStartPlanet)) return std::string("\"objects\" has no \"StartPlanet\" row");
    // Either tag will do as the goal, and it may stand anywhere in the list, as the order of start
    // and goal is not checked here.
    if (!hasTag(FieldTags::kHomePlanet) && !hasTag(FieldTags::kCheckPointPlanet))
        return std::string("\"objects\" has no \"HomePlanet\" or \"CheckPointPlanet\" row");
    return std::nullopt;
}

// Works in two passes: the first only reads and collects, the second writes. A document with a
// problem is therefore handed back unchanged. The list is reached through a global pointer, so two
// calls must not overlap.
std::optional<std::string> LevelFileValidator::Check(engine::Json& document) {
    std::vector<const engine::Json*> numericTexts;
    gNumericTexts = &numericTexts;
    auto problem = FindProblem(document);
    // Reset before the local list goes out of scope; later checks through Validate then find null
    // and collect nothing.
    gNumericTexts = nullptr;
    if (problem) return problem;
    // The nodes belong to `document`, which is ours to change.
    for (const engine::Json* v : numericTexts) {
        // Only values that NumberValue accepted were collected, so the result can be used without
        // a test. An asteroid row's start_rotate_speed is checked twice and may be listed twice;
        // the second time the node is already a number and gets the same value again.
        const double d = *LevelFileReader::NumberValue(*v);
        auto& node = const_cast<engine::Json&>(*v);
        // Whole values become integers and others stay floating: "12.0" turns into 12 and "2.5"
        // into 2.5. The ranges end at one million at most, so the cast cannot overflow.
        if (d == std::floor(d)) node = static_cast<std::int64_t>(d);
        else node = d;
    }
    return std::nullopt;
}

// The document is const here, so numeric text stays text, which the reader's Number and Int can
// read themselves.
bool LevelFileValidator::Validate(const engine::Json& document, const std::string& fileName) {
    auto problem = FindProblem(document);
    if (!problem) return true;
    engine::Log::Error("Level " + fileName + ": " + *problem);
    return false;
}

// Registers Check and not Validate, so documents passed through this hook also get their numeric
// text rewritten.
void LevelFileValidator::Install() { ResourceManager::SetLevelValidator(&LevelFileValidator::Check); }
