/*
 * Reads a level or its draft as JSON, checks it, and builds the editor's rows and items from it.
 * LoadFrom picks the source, parses the text, runs FindEditorProblem and reads the level template;
 * the loaded level is replaced only when all of that succeeds. ParseLevelToObject then walks
 * ObjectDataArray and creates entities through LevelEditorCreateField, relying on the fields the
 * check has already proved present. Each row and item keeps its source record, which saving starts
 * from. The newest loader also serves its LevelData to the rest of the game through a shared
 * reference.
 */
#include "leveleditor/LevelEditorLoadLevel.hpp"

#include "core/data/ResourceManager.hpp"
#include "core/data/Utils.hpp"
#include "core/startup/ScreenNames.hpp"
#include "engine/Entity.hpp"
#include "engine/Files.hpp"
#include "engine/Log.hpp"
#include "engine/Object.hpp"
#include "engine/Resources.hpp"
#include "level/format/LevelFileReader.hpp"
#include "level/format/LevelFileValidator.hpp"
#include "leveleditor/LevelEditorAsteroidTemplateLogic.hpp"
#include "leveleditor/LevelEditorCreateField.hpp"
#include "leveleditor/LevelEditorItemLogic.hpp"
#include "leveleditor/LevelEditorPlanetTemplateLogic.hpp"
#include "leveleditor/LevelEditorUtils.hpp"

#include <cmath>
#include <set>

namespace {
// The newest editor's loader; a reloaded editor scene wakes before the old one is destroyed.
engine::Ref<LevelEditorLoadLevel> active;

using Json = engine::Json;

float LoadNum(const Json& node, const char* key) { return LevelFileReader::Number(node, key); }

float LoadPointX(const Json& node, const char* key) { return LevelFileReader::ReadPoint(node, key).x; }
float LoadPointY(const Json& node, const char* key) { return LevelFileReader::ReadPoint(node, key).y; }

// The key is looked up only once the node is known to be an object that holds it, so a node of any
// shape can be asked.
bool LoadHasNumber(const Json& node, const char* key) {
    return node.is_object() && node.contains(key) && LevelFileReader::IsNumber(node[key]);
}

bool LoadHasPoint(const Json& node, const char* key) {
    return node.is_object() && node.contains(key) && node[key].is_object() && LoadHasNumber(node[key], "x") &&
           LoadHasNumber(node[key], "y");
}

bool LoadHasText(const Json& node, const char* key) {
    return node.is_object() && node.contains(key) && node[key].is_string();
}

// Names the fields an item lacks, or gives nullopt when it can be built. CreateAdditionalObject
// indexes several of these fields directly, so a field it starts to read that way needs a check
// here too. A tag without a branch below passes.
std::optional<std::string> LoadItemProblem(const Json& item) {
    const std::string tag = LoadHasText(item, "tag") ? item["tag"].get<std::string>() : "";
    auto need = [&](bool ok, const std::string& what) -> std::optional<std::string> {
        if (ok) return std::nullopt;
        return tag + " needs " + what;
    };
    if (tag == "CoinsLine")
        return need(LoadHasPoint(item, "anchor_pos") && LoadHasPoint(item, "finish_offset") &&
                        LoadHasText(item, "pattern"),
                    "\"anchor_pos\", \"finish_offset\" and \"pattern\"");
    if (tag == "CoinsCircle")
        return need(LoadHasPoint(item, "anchor_pos") && LoadHasNumber(item, "radius_circle") &&
                        LoadHasText(item, "pattern"),
                    "\"anchor_pos\", \"radius_circle\" and \"pattern\"");
    if (tag == "CoinsField") {
        // An empty pattern array is refused, and one entry that is not text spoils the whole item,
        // because each entry is later read as a string.
        bool rows = item.contains("pattern") && item["pattern"].is_array() && !item["pattern"].empty();
        if (rows)
            for (const auto& r : item["pattern"]) rows = rows && r.is_string();
        return need(rows && LoadHasPoint(item, "anchor_pos") && LoadHasPoint(item, "delta_pos"),
                    "\"anchor_pos\", \"delta_pos\" and pattern rows");
    }
    if (tag == "ObstacleLightning") {
        // Both coordinates of each point must be numbers; an empty array passes.
        bool points = item.contains("points") && item["points"].is_array();
        if (points)
            for (const auto& p : item["points"])
                points = points && p.is_object() && LoadHasNumber(p, "x") && LoadHasNumber(p, "y");
        return need(points && LoadHasNumber(item, "light_time") && LoadHasNumber(item, "delay_cycle"),
                    "\"points\", \"light_time\" and \"delay_cycle\"");
    }
    if (tag == "ObstacleNet") return need(LoadHasPoint(item, "offset_pos"), "\"offset_pos\"");
    if (tag == "ObstacleMrGreen")
        return need(LoadHasPoint(item, "offset_dot_1") && LoadHasPoint(item, "offset_dot_2"),
                    "\"offset_dot_1\" and \"offset_dot_2\"");
    if (tag == "ObstacleCrystal") return need(LoadHasPoint(item, "offset_pos"), "\"offset_pos\"");
    if (tag == "Key") return need(LoadHasPoint(item, "position"), "\"position\"");
    return std::nullopt;
}
} // namespace

void LevelEditorLoadLevel::OnCreate() {
    active = this;
    // The callback looks up the active loader each time it is called instead of holding this one,
    // so it follows a newer loader and gives null once none is left.
    Utils::SetLevelDataSource(ScreenNames::kLevelEditorScreenTag, []() -> const engine::Json* {
        auto* loader = active.get();
        return loader ? &loader->LevelData : nullptr;
    });
}

void LevelEditorLoadLevel::OnDestroy() {
    // By the time an old loader is destroyed a newer one may have registered itself; clearing
    // without this test would cut that one off.
    if (active.get() == this) active.reset();
}

// Returns the first reason the document cannot be edited, or nullopt. With gameRules the full
// level validator runs first; without it only the outer shape is tested, so a half-finished draft
// can still be opened. The editor's own checks below apply in both cases.
std::optional<std::string> LevelEditorLoadLevel::FindEditorProblem(const engine::Json& document, bool gameRules) {
    if (gameRules) {
        if (auto p = LevelFileValidator::FindProblem(document)) return p;
    } else if (!document.is_array() || document.empty() || !document[0].is_object()) {
        return std::string("is not an array with the level object first");
    }
    const Json& level = document[0];
    if (!level.contains("objects") || !level["objects"].is_array()) return std::string("no \"objects\" array");
    const bool openSpace = LoadHasText(level, "level_type") && level["level_type"] == "OpenSpaceLevel";
    // Its rows are sector frames that the game fills from the sector templates at the first
    // start; the editor knows no sector rows and would write them back as planets.
    if (LoadHasText(level, "level_type") && level["level_type"] == "CheckPointLevel")
        return std::string("a checkpoint level is drawn from the sector templates and cannot be edited");
    // Rows are counted from 1 in the messages, so the first element of "objects" is "row 1".
    int index = 0;
    for (const auto& row : level["objects"]) {
        ++index;
        const std::string where = "row " + std::to_string(index);
        if (!LoadHasText(row, "tag")) return where + " has no \"tag\"";
        const std::string tag = row["tag"].get<std::string>();
        const bool planet = Utils::IsPlanetTag(tag);
        // Only planets and asteroid rows are examined further, the same two kinds that
        // ParseLevelToObject builds.
        if (!planet && tag != "Asteroid") continue;
        if (planet && !(LoadHasNumber(row, "scale_index") && LoadHasNumber(row, "start_rotate") &&
                        LoadHasNumber(row, "rotate_speed") && LoadHasPoint(row, "position")))
            return where + " (" + tag + ") needs \"scale_index\", \"start_rotate\", \"rotate_speed\" and \"position\"";
        if (tag == "Asteroid") {
            if (!LoadHasNumber(row, "height_field") || !row.contains("asteroids") || !row["asteroids"].is_array())
                return where + " (Asteroid) needs \"height_field\" and \"asteroids\"";
            // One incomplete asteroid refuses the whole level, since CreateAsteroidFieldObject
            // reads these four fields from each of them.
            for (const auto& a : row["asteroids"])
                if (!LoadHasPoint(a, "offset") || !LoadHasNumber(a, "scale_index") || !LoadHasNumber(a, "angle") ||
                    !LoadHasNumber(a, "direction"))
                    return where + " (Asteroid) has an asteroid without its offset, scale, angle or direction";
        }
        // A row may leave "borders" out, but when present it must hold at least two records with
        // pattern text. Open space rows are exempt because no borders are built for them.
        if (!openSpace && row.contains("borders")) {
            const Json& b = row["borders"];
            if (!b.is_array() || b.size() < 2 || !LoadHasText(b[0], "pattern") || !LoadHasText(b[1], "pattern"))
                return where + " (" + tag + ") needs two border records with patterns";
        }
        // Items are checked only after their row has passed, and the message joins both: a key
        // without its position in the second row gives "row 2: Key needs "position"".
        if (row.contains("additional")) {
            if (!row["additional"].is_array()) return where + " \"additional\" is not an array";
            for (const auto& item : row["additional"])
                if (auto p = LoadItemProblem(item)) return where + ": " + *p;
        }
    }
    return std::nullopt;
}

// The ".draft.json" ending keeps a draft apart from the override "<name><postfix>.json" in the
// same folder, so storing a draft does not change what LoadLevel finds.
std::string LevelEditorLoadLevel::DraftPath(const std::string& levelName, const std::string& lvlPostfix) {
    return engine::Paths::AppDataFile(levelName + lvlPostfix + ".draft.json");
}

// Reads only the draft file and checks it without the game's rules.
bool LevelEditorLoadLevel::LoadDraft(const std::string& name, const std::string& postfix) {
    return LoadFrom(name, postfix, true);
}

// Reads the level itself from the first source that applies in LoadFrom, under the game's rules.
bool LevelEditorLoadLevel::LoadLevel(const std::string& name, const std::string& postfix) {
    return LoadFrom(name, postfix, false);
}

// Each step runs only while loadError is empty, so the first failure is the one reported. On
// failure it returns false with the reason in loadError, and the name, postfix, LevelData and
// ObjectDataArray of the previous load stay as they were.
bool LevelEditorLoadLevel::LoadFrom(const std::string& name, const std::string& postfix, bool draft) {
    loadError.clear();
    const std::string fileName = name + postfix;
    std::string text;
    const std::string overridePath = engine::Paths::AppDataFile(fileName + ".json");
    // Exactly one source is tried. A set levelFolderOnly shuts out both the override and the
    // packed level, and an override that exists but cannot be read is an error; neither case falls
    // back to the next source.
    if (draft) {
        const std::string path = DraftPath(name, postfix);
        auto t = engine::Files::ReadText(path);
        if (!t) loadError = "cannot read " + path;
        text = t.value_or("");
    } else if (!levelFolderOnly.empty()) {
        const std::string path = levelFolderOnly + "/" + fileName + ".json";
        auto t = engine::Files::ReadText(path);
        if (!t) loadError = "cannot read " + path;
        // Text from this folder goes through ClearCommentSymbol before parsing, while drafts and
        // overrides are parsed as they stand.
        text = ResourceManager::ClearCommentSymbol(t.value_or(""));
    } else if (engine::Files::Exists(overridePath)) {
        auto t = engine::Files::ReadText(overridePath);
        if (!t) loadError = "cannot read " + overridePath;
        text = t.value_or("");
    } else {
        auto t = ResourceManager::TryLoadTextAssetAsText("Levels/" + fileName);
        if (!t) loadError = "level " + fileName + " is missing";
        text = t.value_or("");
    }
    Json doc;
    if (loadError.empty()) {
        // The game's own parser: its depth and size limits keep a hostile file from the stack.
        std::string why;
        if (auto parsed = engine::ParseJson(text, &why)) doc = std::move(*parsed);
        else loadError = "level " + fileName + " is not JSON (" + why + ")";
    }
    // A draft turns the game's rules off here; the editor's checks still run, because building the
    // rows depends on them.
    if (loadError.empty())
        if (auto p = FindEditorProblem(doc, !draft)) loadError = "level " + fileName + ": " + *p;
    // Comes last, so a level that was refused above leaves the template data untouched.
    if (loadError.empty() && !LoadLeveltemplateObjectData()) loadError = "the level template cannot be used";
    if (!loadError.empty()) {
        engine::Log::Error("LevelEditor: " + loadError + "; saving is disabled");
        return false;
    }
    // From here on nothing can refuse the load, so the new level replaces the old one as a whole.
    levelName = name;
    lvlPostfix = postfix;
    fromDraft = draft;
    LevelData = std::move(doc);
    // The rows to build from are a copy of their own, while LevelData keeps the complete document
    // that the game reads through the data source.
    ObjectDataArray = LevelEditorUtils::DeepCopy(LevelData[0]["objects"]);
    return true;
}

// Splits the template's first object into the lists that new rows and items are made from. It
// fails when the text is missing or malformed, or when there is no "level" record; the other lists
// may be empty.
bool LevelEditorLoadLevel::LoadLeveltemplateObjectData() {
    auto text = engine::Resources::LoadText("Levels/level_template");
    if (!text) return false;
    auto doc = engine::ParseJson(*text);
    if (!doc || !doc->is_array() || doc->empty() || !(*doc)[0].is_object()) return false;
    LevelObjectData = std::move((*doc)[0]);
    // A key that is absent or not an array yields an empty array, so lookups in it find nothing
    // instead of failing.
    auto arrayOf = [&](const char* key) {
        return LevelObjectData.contains(key) && LevelObjectData[key].is_array() ? LevelObjectData[key] : Json::array();
    };
    TemplateObjectDataArray = arrayOf("objects");
    TemplateAdditionalDataArray = arrayOf("additional");
    TemplateLevelDataArray = arrayOf("level");
    TemplateBordersDataArray = arrayOf("borders");
    ChangeParamsDataArray = arrayOf("change");
    return !TemplateLevelDataArray.empty() && TemplateLevelDataArray[0].is_object();
}

namespace {
// The first match wins and is returned as a copy. With no match the result is an empty object, so
// callers must be ready for missing fields.
Json LoadFirstByTag(const Json& arr, const std::string& tag) {
    for (const auto& r : arr)
        if (r.is_object() && r.contains("tag") && r["tag"] == tag) return r;
    return Json::object();
}
} // namespace

Json LevelEditorLoadLevel::GetCurrentTemplateData(const std::string& tag) const {
    return LoadFirstByTag(TemplateObjectDataArray, tag);
}
Json LevelEditorLoadLevel::GetCurrentBordersTemplateData(const std::string& tag) const {
    return LoadFirstByTag(TemplateBordersDataArray, tag);
}
// The type given is compared with each record's "tag", just as in the two lookups above.
Json LevelEditorLoadLevel::GetCurrentAdditionalTemplateData(const std::string& type) const {
    return LoadFirstByTag(TemplateAdditionalDataArray, type);
}

// Builds the field from ObjectDataArray, so a successful load has to come first. Each row is
// created before its items, because items take their parent planet or asteroid from it. Key ids
// are settled only after all rows stand, since they must be unique across the level.
void LevelEditorLoadLevel::ParseLevelToObject(LevelEditorCreateField& field) {
    const bool openSpace = Utils::isOpenSpaceLevel();
    keyIndex = 0;
    for (const auto& record : ObjectDataArray) {
        const std::string tag = LevelFileReader::Text(record, "tag");
        engine::Entity* row = nullptr;
        if (Utils::IsPlanetTag(tag)) row = &CreatePlanetFieldObject(field, record, openSpace);
        else if (tag == "Asteroid") row = &CreateAsteroidFieldObject(field, record, openSpace);
        // A record that is neither a planet nor an asteroid row gets no entity, and its items are
        // not built either.
        if (!row) continue;
        if (record.contains("additional")) CreateAdditionalObject(field, *row, record["additional"], openSpace);
    }
    // Key ids stay as read; an empty or repeated one gets the next free "keyN".
    std::set<std::string> used;
    // Keys are gathered from all rows first, because the numbering below starts from their total.
    std::vector<LevelEditorItemLogic*> keys;
    for (auto& child : field.entity().children()) {
        auto* list = LevelEditorCreateField::ItemListOf(*child);
        if (!list) continue;
        for (auto* item : *list)
            if (auto* k = LevelEditorCreateField::ItemOf(item); k && item->CompareTag("Key")) keys.push_back(k);
    }
    // The first key to claim an id keeps it; insert reports false for a repeat, which is then
    // blanked. Doing this for all keys before handing out new ids keeps a new id from taking one
    // that a later key was read with.
    for (auto* k : keys) {
        if (!k->keyId.empty() && used.insert(k->keyId).second) continue;
        k->keyId.clear();
    }
    for (auto* k : keys) {
        if (!k->keyId.empty()) continue;
        // With three keys read as "key1", "key3" and an empty id, n starts at 3, finds "key3"
        // used, and the third key becomes "key4".
        int n = static_cast<int>(keys.size());
        while (used.count("key" + std::to_string(n))) ++n;
        k->keyId = "key" + std::to_string(n);
        used.insert(k->keyId);
    }
}

// Builds one planet row: the row entity holds the place in the level, while its planet child holds
// scale, rotation and, in stacked levels, the sideways position.
engine::Entity& LevelEditorLoadLevel::CreatePlanetFieldObject(LevelEditorCreateField& field,
                                                              const engine::Json& personObject, bool openSpace) {
    const std::string tag = LevelFileReader::Text(personObject, "tag");
    const Json tmpl = GetCurrentTemplateData(tag);
    // A plain "Planet" is drawn with the sprite of its own record; other kinds are drawn with the
    // template's editor picture, and their recorded sprite is kept in planetSprite below.
    const std::string sprite = tag == "Planet" ? LevelFileReader::Text(personObject, "sprite")
                                               : LevelFileReader::Text(tmpl, "lvl_edit_sprite");
    auto& row = field.CreatePlanetFieldObject(tag, sprite, false);
    // Each loaded row moves to the front of its siblings, so the last record ends up first.
    row.transform().SetSiblingIndex(0);
    auto* logic = row.GetComponent<LevelEditorPlanetTemplateLogic>();
    logic->sourceRecord = personObject;
    if (tag != "Planet") logic->planetSprite = LevelFileReader::Text(personObject, "sprite");
    auto& planet = *logic->planetObj;
    const float s = LoadNum(personObject, "scale_index");
    planet.transform().scale = {s, s, s};
    planet.transform().localRotationZ = LoadNum(personObject, "start_rotate");
    // Only the sign of the speed picks the arrow; a speed of 0 counts as positive.
    logic->rotateArrowSprite = LoadNum(personObject, "rotate_speed") < 0 ? "rotate_arrow_r" : "rotate_arrow_l";
    // The input shows whole numbers, so a timer of 7.9 appears as "7".
    if (Utils::IsTimerPlanetTag(tag) || tag == "BubblePlanet")
        logic->timerText = std::to_string(static_cast<int>(LoadNum(personObject, "timer")));
    const float x = LoadPointX(personObject, "position");
    const float y = LoadPointY(personObject, "position");
    if (openSpace) {
        row.transform().localPosition = {x, y, 0};
    } else {
        // In a stacked level the planet moves sideways inside its row and only the row carries the
        // height. A record at x 40, y 100 puts the planet at x 40 in a row at y 83, or at y 104
        // for a StartPlanet.
        planet.transform().localPosition.x = x;
        // The writer adds 17 (the start row: takes 4) to the row's place in the stack.
        row.transform().localPosition.y = tag == "StartPlanet" ? y + 4.f : y - 17.f;
        if (personObject.contains("borders") && personObject["borders"].is_array() &&
            personObject["borders"].size() >= 2) {
            // Both patterns are used, but the sprite is taken from the first record alone.
            const Json& b = personObject["borders"];
            field.CreateBordersObject(row, LevelFileReader::Text(b[0], "pattern"),
                                      LevelFileReader::Text(b[1], "pattern"), LevelFileReader::Text(b[0], "sprite"));
        }
    }
    return row;
}

// Builds one asteroid row with its asteroids. The "asteroids" array and the numbers in it are read
// without a test here, as FindEditorProblem has refused rows that lack them.
engine::Entity& LevelEditorLoadLevel::CreateAsteroidFieldObject(LevelEditorCreateField& field,
                                                                const engine::Json& personObject, bool openSpace) {
    auto& row = field.CreateAsteroidFieldObject(false);
    row.transform().SetSiblingIndex(0);
    auto* logic = row.GetComponent<LevelEditorAsteroidTemplateLogic>();
    logic->sourceRecord = personObject;
    const float h = LoadNum(personObject, "height_field");
    logic->containerHeight = h;
    for (const auto& a : personObject["asteroids"]) {
        auto& obj = field.CreateNewAsteroidObject(*logic->asteroidCntObj, row, LevelFileReader::Text(a, "type"));
        auto* item = obj.GetComponent<LevelEditorItemLogic>();
        item->sourceRecord = a;
        const float ox = LoadPointX(a, "offset");
        const float oy = LoadPointY(a, "offset");
        // Open space offsets are lowered by half the field's height: with a height of 400, a
        // recorded y of 250 becomes 50. Stacked rows use the offset as it is.
        obj.transform().localPosition = {ox, openSpace ? oy - h * 0.5f : oy, 0};
        const float s = LoadNum(a, "scale_index");
        obj.transform().scale = {s, s, s};
        obj.transform().localRotationZ = LoadNum(a, "angle");
        // Reduced to a plain sign, with 0 counted as 1.
        item->direction = LevelFileReader::Int(a, "direction") < 0 ? -1 : 1;
        // The list must keep the order of the records, because a crystal names its asteroid by
        // index into it.
        logic->asteroidList.push_back(&obj);
    }
    if (!openSpace) {
        const float y = LoadPointY(personObject, "position");
        // The half height is taken in whole numbers: y 500 with height 301 gives 500 - 17 + 150 =
        // 633. Saving has to undo the same rounding to get the recorded y back.
        row.transform().localPosition.y = y - 17.f + static_cast<float>(static_cast<int>(h) / 2);
        if (personObject.contains("borders") && personObject["borders"].is_array() &&
            personObject["borders"].size() >= 2) {
            const Json& b = personObject["borders"];
            // An asteroid row keeps its own border set; the field's current type is not changed.
            const std::string keep = field.borderType;
            field.CreateBordersObject(row, LevelFileReader::Text(b[0], "pattern"),
                                      LevelFileReader::Text(b[1], "pattern"), LevelFileReader::Text(b[0], "sprite"));
            field.SetBorderType(keep);
        }
    }
    return row;
}

// Adds the recorded items to a row that is already built. Crystals need the row's planet or
// asteroids in place and turned, so this must run after the row's own creation.
void LevelEditorLoadLevel::CreateAdditionalObject(LevelEditorCreateField& field, engine::Entity& row,
                                                  const engine::Json& additionalObjArray, bool openSpace) {
    if (!additionalObjArray.is_array()) return;
    auto* planetRow = row.GetComponent<LevelEditorPlanetTemplateLogic>();
    auto* asteroidRow = row.GetComponent<LevelEditorAsteroidTemplateLogic>();
    for (const auto& rec : additionalObjArray) {
        const std::string tag = LevelFileReader::Text(rec, "tag");
        engine::Entity* obj = nullptr;
        if (tag == "CoinsLine") {
            obj = &field.CreateNewLineCoinsObject(row);
            // The handles take the recorded points directly, and CoinSlots later spreads the
            // pattern between them.
            obj->FindChild("StartCoinsLine")->transform().localPosition = {LoadPointX(rec, "anchor_pos"),
                                                                           LoadPointY(rec, "anchor_pos"), 0};
            obj->FindChild("FinishCoinsLine")->transform().localPosition = {LoadPointX(rec, "finish_offset"),
                                                                            LoadPointY(rec, "finish_offset"), 0};
            LevelEditorCreateField::ItemOf(obj)->coinsPattern = LevelFileReader::Text(rec, "pattern");
        } else if (tag == "CoinsCircle") {
            const std::string place = LevelFileReader::Text(rec, "place", "Free");
            // Null in an asteroid row, which has no planet to hang the circle on.
            engine::Entity* planet = planetRow ? planetRow->planetObj : nullptr;
            obj = &field.CreateNewCircleCoinsObject(row, planet, place);
            // In open space a planet's circle ignores the recorded x and is centred at 0; circles
            // in asteroid rows and in stacked levels keep theirs.
            const float x = openSpace && !asteroidRow ? 0.f : LoadPointX(rec, "anchor_pos");
            obj->transform().localPosition = {x, LoadPointY(rec, "anchor_pos"), 0};
            obj->FindChild(kRadiusCoinsCircleName)->transform().localPosition = {LoadNum(rec, "radius_circle"), 0, 0};
            LevelEditorCreateField::ItemOf(obj)->coinsPattern = LevelFileReader::Text(rec, "pattern");
        } else if (tag == "CoinsField") {
            obj = &field.CreateNewFieldCoinsObject(row);
            auto* item = LevelEditorCreateField::ItemOf(obj);
            const float spacing = LoadPointX(rec, "delta_pos");
            // A record with "row_pos" is moved one spacing right and one down. With a spacing of
            // 40, an anchor at x 10, y 200 adds up to x 50 and y 160 above the field's start
            // position. The shift is remembered on the item because the position alone no longer
            // tells it.
            item->rowPosShift = rec.contains("row_pos") ? spacing : 0.f;
            const float d = item->rowPosShift;
            obj->transform().localPosition = {
                LoadPointX(rec, "anchor_pos") + d,
                LevelEditorCreateField::kCoinsFieldStartPos + LoadPointY(rec, "anchor_pos") - d, 0};
            obj->transform().localRotationZ = LoadNum(rec, "angle");
            // Emptied first, so that the item holds the recorded rows and nothing from its
            // creation.
            item->patternRows.clear();
            for (const auto& r : rec["pattern"]) item->patternRows.push_back(r.get<std::string>());
            // Spacing is kept as the input's text; FieldSpacing turns it back into a number
            // whenever places are worked out.
            item->spacingText = LevelEditorUtils::NumberAsText(rec["delta_pos"]["x"]);
        } else if (tag == "ObstacleLightning") {
            obj = &field.CreateNewLightningObsObject(row, static_cast<int>(rec["points"].size()));
            auto* item = LevelEditorCreateField::ItemOf(obj);
            item->looped = LevelFileReader::Flag(rec, "looped");
            item->lightTimeText = LevelEditorUtils::NumberAsText(rec["light_time"]);
            item->delayCycleText = LevelEditorUtils::NumberAsText(rec["delay_cycle"]);
            std::size_t i = 0;
            // The nth child named "StartLightingPoint" takes the nth recorded point; children with
            // other names are passed over without using up a point.
            for (auto& child : obj->children())
                if (child->name() == "StartLightingPoint" && i < rec["points"].size()) {
                    child->transform().localPosition = {LoadNum(rec["points"][i], "x"), LoadNum(rec["points"][i], "y"),
                                                        0};
                    ++i;
                }
        } else if (tag == "ObstacleTulip") {
            obj = &field.CreateNewTulipObsObject(row);
            const float s = LoadNum(rec, "scale");
            obj->transform().scale = {s, s, s};
            // The input shows the speed without sign or fraction, so -2.5 appears as "2"; the
            // signed value remains in the item's sourceRecord.
            LevelEditorCreateField::ItemOf(obj)->speedText =
                std::to_string(static_cast<int>(std::fabs(LoadNum(rec, "offset_speed"))));
        } else if (tag == "ObstacleNet") {
            obj = &field.CreateNewObstacleNetObject(row, nullptr);
            obj->transform().localPosition = {LoadPointX(rec, "offset_pos"), LoadPointY(rec, "offset_pos"), 0};
            obj->transform().localRotationZ = LoadNum(rec, "angle");
            const float s = LoadNum(rec, "scale");
            obj->transform().scale = {s, s, s};
        } else if (tag == "ObstacleMrGreen") {
            obj = &field.CreateNewObstacleMrGreenObject(row, LevelFileReader::Text(rec, "side"), nullptr);
            // The sideways position sits on the object and the two heights on its end points, so
            // both ends share the x of the first dot.
            obj->transform().localPosition = {LoadPointX(rec, "offset_dot_1"), 0, 0};
            obj->FindChild("StartPoint")->transform().localPosition = {0, LoadPointY(rec, "offset_dot_1"), 0};
            obj->FindChild("FinishPoint")->transform().localPosition = {0, LoadPointY(rec, "offset_dot_2"), 0};
        } else if (tag == "ObstacleCrystal") {
            const std::string parentTag = LevelFileReader::Text(rec, "parent", "LeftBorder");
            engine::Entity* parent = nullptr;
            // An index outside the asteroid list leaves the parent null, and the angle below is
            // then taken against the row.
            if (parentTag == "Asteroid" && asteroidRow) {
                const int i = LevelFileReader::Int(rec, "asteroid_index");
                if (i >= 0 && i < static_cast<int>(asteroidRow->asteroidList.size()))
                    parent = asteroidRow->asteroidList[i];
            } else if (Utils::IsPlanetTag(parentTag) && planetRow) {
                parent = planetRow->planetObj;
            }
            obj = &field.CreateNewObstacleCrystalObject(row, parent, LevelFileReader::Text(rec, "type"));
            auto* item = LevelEditorCreateField::ItemOf(obj);
            item->parentTag = parentTag;
            // A border crystal stands a little inside its tile; the writer takes the step back off.
            const bool onBorder = parentTag != "Asteroid" && !Utils::IsPlanetTag(parentTag);
            // The step goes towards positive x on the left and negative x on the right; crystals
            // on a planet or asteroid get none.
            const float inset = !onBorder                    ? 0.f
                                : parentTag == "RightBorder" ? -LevelEditorLoadLevel::kBorderCrystalInset
                                                             : LevelEditorLoadLevel::kBorderCrystalInset;
            obj->transform().localPosition = {LoadPointX(rec, "offset_pos") + inset, LoadPointY(rec, "offset_pos"), 0};
            // The recorded angle includes the parent's turn while the object needs only its own:
            // 90 on a planet turned by 30 becomes 60. This relies on the parent's rotation having
            // been set already.
            const float parentAngle = parent ? parent->transform().rotationZ() : row.transform().rotationZ();
            obj->transform().localRotationZ = LoadNum(rec, "angle") - parentAngle;
            const float s = LoadNum(rec, "scale");
            obj->transform().scale = {s, s, s};
        } else if (tag == "Key") {
            obj = &field.CreateNewKeyObject(row);
            obj->transform().localPosition = {LoadPointX(rec, "position"), LoadPointY(rec, "position"), 0};
            // The id may still be empty or repeated at this point; ParseLevelToObject settles that
            // once all rows are built.
            LevelEditorCreateField::ItemOf(obj)->keyId = LevelFileReader::Text(rec, "id");
            // Counts the keys read, as ids for keys added later continue from this number.
            ++keyIndex;
        }
        // Keeping the whole record lets saving start from it, so fields that the editor does not
        // show are still at hand.
        if (auto* item = LevelEditorCreateField::ItemOf(obj)) item->sourceRecord = rec;
    }
}
