/*
 * Turns a level's JSON into plain LevelFile structs and works out how high each row's template
 * stands. Load fetches and validates a document; Read then takes the level object, ReadRow its
 * rows and ReadAdditional their items, with the scalar readers doing the work at the bottom. Those
 * readers answer a missing or unusable value with a default instead of failing, so refusing a
 * broken level is left to the validator, which has to run first. TemplateHeights works on the
 * finished structs and needs no JSON.
 */
#include "level/format/LevelFileReader.hpp"

#include "core/ui/FieldTags.hpp"
#include "core/data/ResourceManager.hpp"
#include "level/format/LevelFileValidator.hpp"
#include "engine/JsonRead.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <string_view>

namespace {

// A null value counts as absent, as the format reads it.
const engine::Json* Find(const engine::Json& node, const char* key) {
    const engine::Json* v = engine::json::Find(node, key);
    return v && !v->is_null() ? v : nullptr;
}

const engine::Json& Element0(const engine::Json& document) {
    // Static, because the function returns a reference that must outlive the call. An empty array
    // therefore reads as a level with nothing but defaults.
    static const engine::Json empty = engine::Json::object();
    if (document.is_array()) return document.empty() ? empty : document[0];
    return document;
}

} // namespace

// Text is trimmed and must then be a number from end to end: " +12.5 " gives 12.5, while "12 m"
// gives nullopt. Booleans and null give nullopt too, although Number reads a boolean as 1 or 0.
std::optional<double> LevelFileReader::NumberValue(const engine::Json& v) {
    double d = 0;
    if (v.is_number()) {
        d = v.get<double>();
    } else if (v.is_string()) {
        // Numeric text reads as its number; "nan", "inf" and trailing words are no numbers.
        std::string_view s = v.get_ref<const std::string&>();
        while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
        while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
        // std::from_chars does not accept a leading plus sign, so it is dropped first.
        if (!s.empty() && s.front() == '+') s.remove_prefix(1);
        // std::from_chars would parse "inf" and "nan", so the first character is tested before the
        // call. "-inf" gets past this test and is stopped by the isfinite check at the end.
        if (s.empty() || !(std::isdigit(static_cast<unsigned char>(s.front())) || s.front() == '-' || s.front() == '.'))
            return std::nullopt;
        auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), d);
        // Both tests are needed: ec reports text that is no number or is out of range for a
        // double, and p short of the end reports trailing characters.
        if (ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
    } else {
        return std::nullopt;
    }
    if (!std::isfinite(d)) return std::nullopt;
    return d;
}

bool LevelFileReader::IsNumber(const engine::Json& v) { return NumberValue(v).has_value(); }

float LevelFileReader::Number(const engine::Json& node, const char* key, float fallback) {
    const engine::Json* v = Find(node, key);
    if (!v) return fallback;
    if (v->is_boolean()) return v->get<bool>() ? 1.f : 0.f;
    // The validator refuses numbers this large; the clamp keeps a reader used without it finite.
    const auto hi = static_cast<float>(kMaxMagnitude);
    // Only text needs NumberValue; other values go to the engine's reader with the same limits.
    if (!v->is_string()) return engine::json::GetFloatIn(node, key, -hi, hi, fallback);
    const auto d = NumberValue(*v);
    return d ? static_cast<float>(std::clamp(*d, -kMaxMagnitude, kMaxMagnitude)) : fallback;
}

int LevelFileReader::Int(const engine::Json& node, const char* key, int fallback) {
    const engine::Json* v = Find(node, key);
    if (!v) return fallback;
    const auto hi = static_cast<int>(kMaxMagnitude);
    if (!v->is_string()) return engine::json::GetIntIn(node, key, -hi, hi, fallback);
    const auto d = NumberValue(*v);
    // The clamp comes before the cast, since converting a double outside the range of int is
    // undefined. The cast drops the fraction: "2.9" reads as 2 and "-2.9" as -2.
    return d ? static_cast<int>(std::clamp(*d, -kMaxMagnitude, kMaxMagnitude)) : fallback;
}

std::string LevelFileReader::Text(const engine::Json& node, const char* key, const std::string& fallback) {
    return engine::json::GetString(node, key, fallback);
}

bool LevelFileReader::Flag(const engine::Json& node, const char* key) {
    const engine::Json* v = Find(node, key);
    // A number counts as a flag, with any value but 0 meaning true. The validator accepts both
    // forms for "looped".
    if (v && v->is_number()) return v->get<double>() != 0;
    return engine::json::GetBool(node, key, false);
}

LevelFile::Point LevelFileReader::ReadPoint(const engine::Json& node, const char* key) {
    const engine::Json* v = Find(node, key);
    // A missing point and one that is not an object both read as (0, 0).
    if (!v || !v->is_object()) return {};
    return {Number(*v, "x"), Number(*v, "y")};
}

// Reads the keys of all item kinds whatever the tag says, so a field foreign to the tag simply
// holds its default.
LevelFile::AdditionalItem LevelFileReader::ReadAdditional(const engine::Json& item) {
    LevelFile::AdditionalItem a;
    a.raw = item;
    a.tag = Text(item, "tag");
    a.offset_dot_1 = ReadPoint(item, "offset_dot_1");
    a.offset_dot_2 = ReadPoint(item, "offset_dot_2");
    a.speed = Number(item, "speed");
    a.scale = Number(item, "scale");
    a.offset_speed = Number(item, "offset_speed");
    a.offset_pos = ReadPoint(item, "offset_pos");
    a.angle = Number(item, "angle");
    a.type = Text(item, "type");
    a.parent = Text(item, "parent", FieldTags::kLeftBorder);
    a.asteroid_index = Int(item, "asteroid_index");
    if (const engine::Json* pts = Find(item, "points"); pts && pts->is_array())
        for (const auto& p : *pts)
            if (p.is_object()) a.points.push_back({Number(p, "x"), Number(p, "y")});
    a.light_time = Number(item, "light_time");
    a.delay_cycle = Number(item, "delay_cycle");
    a.looped = Flag(item, "looped");
    a.anchor_pos = ReadPoint(item, "anchor_pos");
    a.finish_offset = ReadPoint(item, "finish_offset");
    a.delta_pos = ReadPoint(item, "delta_pos");
    // One key has two shapes: a text fills pattern for lines and circles, an array fills
    // patternRows for fields. The other member stays empty.
    if (const engine::Json* pat = Find(item, "pattern")) {
        if (pat->is_string()) a.pattern = pat->get<std::string>();
        else if (pat->is_array())
            for (const auto& rowText : *pat)
                if (rowText.is_string()) a.patternRows.push_back(rowText.get<std::string>());
    }
    a.radius_circle = Number(item, "radius_circle");
    a.delta_angle = Int(item, "delta_angle");
    a.delta_length = Number(item, "delta_length");
    a.id = Text(item, "id");
    a.position = ReadPoint(item, "position");
    return a;
}

LevelFile::ObjectRow LevelFileReader::ReadRow(const engine::Json& row) {
    LevelFile::ObjectRow r;
    r.raw = row;
    r.tag = Text(row, "tag");
    if (const engine::Json* pos = Find(row, "position"); pos && pos->is_object()) {
        // Tells a row placed at (0, 0) from a row that gives no position, which the point alone
        // could not show.
        r.hasPosition = true;
        r.position = {Number(*pos, "x"), Number(*pos, "y")};
    }
    r.sprite = Text(row, "sprite");
    r.scale_index = Number(row, "scale_index");
    r.rotate_speed = Number(row, "rotate_speed");
    r.start_rotate = Number(row, "start_rotate");
    r.start_rotate_speed = Number(row, "start_rotate_speed");
    // Set only when the key is present, so a user of the row can tell a missing speed from a speed
    // of 0.
    if (Find(row, "arrived_rotate_speed")) r.arrived_rotate_speed = Number(row, "arrived_rotate_speed");
    r.timer = Number(row, "timer");
    if (const engine::Json* borders = Find(row, "borders"); borders && borders->is_array())
        for (const auto& b : *borders) r.borders.push_back({Text(b, "tag"), Text(b, "pattern"), Text(b, "sprite")});
    if (const engine::Json* add = Find(row, "additional"); add && add->is_array())
        for (const auto& item : *add) r.additional.push_back(ReadAdditional(item));
    r.height_field = Number(row, "height_field");
    if (const engine::Json* asts = Find(row, "asteroids"); asts && asts->is_array())
        for (const auto& a : *asts)
            r.asteroids.push_back({ReadPoint(a, "offset"), Number(a, "scale_index"), Number(a, "angle"),
                                   Int(a, "direction"), Text(a, "type")});
    if (const engine::Json* range = Find(row, "rotate_speed_range"); range && range->is_object()) {
        r.rotate_speed_min = Int(*range, "min");
        r.rotate_speed_max = Int(*range, "max");
    }
    r.section_count = Int(row, "section_count");
    return r;
}

// Sections that are absent or of the wrong type are skipped, which leaves the defaults of
// LevelFile in place. Rows keep the order of the file, and TemplateHeights depends on it.
LevelFile LevelFileReader::Read(const engine::Json& document) {
    const engine::Json& obj = Element0(document);
    LevelFile level;
    level.raw = obj;
    level.level_type = Utils::GetLevelType(obj);
    level.coins_in_level = Int(obj, "coins_in_level");
    if (const engine::Json* tasks = Find(obj, "tasks"); tasks && tasks->is_object())
        level.tasks = {Number(*tasks, "task_1"), Number(*tasks, "task_2"), Number(*tasks, "task_3")};
    if (const engine::Json* player = Find(obj, "player"); player && player->is_object())
        level.player_start_rotate = Number(*player, "start_rotate");
    if (const engine::Json* objects = Find(obj, "objects"); objects && objects->is_array())
        for (const auto& row : *objects) level.objects.push_back(ReadRow(row));
    return level;
}

std::optional<LevelFile> LevelFileReader::Load(const std::string& levelName, const std::string& lvlPostfix) {
    engine::Json doc = ResourceManager::LoadLevel(levelName, lvlPostfix);
    if (doc.empty()) return std::nullopt; // ResourceManager said why
    // LoadLevel checks the rows too when the game has given it the validator; check here as well so a
    // reader used without it still never builds from a broken file.
    if (!LevelFileValidator::Validate(doc, levelName + lvlPostfix)) return std::nullopt;
    return Read(doc);
}

float LevelFileReader::NextTemplateHeight(float y, const std::string& tag, float heightField) {
    // The field's own height goes below the next row, so the field fits between the two.
    if (tag == FieldTags::kStartPlanet) return kStartPos;
    // The start planet is handled before this test, so it stands at 286 whatever came before.
    // After it, an asteroid row with a height_field of 1000 gets 286 + 1000 + 576 = 1862, and the
    // planet row after that 2438.
    if (Utils::IsPlanetTag(tag)) return y + kDeltaPos;
    if (tag == FieldTags::kAsteroid) return y + heightField + kDeltaPos;
    // Other tags, such as sector rows, take no height of their own.
    return y;
}

std::vector<float> LevelFileReader::TemplateHeights(const LevelFile& level) {
    std::vector<float> heights;
    float y = 0.f;
    for (const auto& row : level.objects) {
        y = NextTemplateHeight(y, row.tag, row.height_field);
        // One height is added per row, so index i here matches level.objects[i].
        heights.push_back(y);
    }
    return heights;
}
