/*
 * Rebuilds the level document from the editor's live objects, then writes it as the level file or
 * keeps it as a draft. SaveLvlFile calls BuildLevelFile, which walks the shown rows through
 * BuildRowRecord, and that in turn passes a row's items to BuildItemRecord and its border tiles to
 * BorderRecords. A record starts as a copy of what was loaded, or of the template for a new
 * element, and the edited fields are laid over it. The builders share errorText: an empty result
 * with errorText set stops the save, while an empty result without it means the object is left
 * out. Building also changes the editor's state, since asteroids get their index and new keys
 * their id on the way.
 */
#include "leveleditor/LevelEditorLogic.hpp"

#include "core/data/Utils.hpp"
#include "core/save/TutorialStageTable.hpp"
#include "core/save/TutorialStages.hpp"
#include "core/save/UserDataManager.hpp"
#include "core/startup/FadeManager.hpp"
#include "core/startup/ScreenNames.hpp"
#include "engine/Files.hpp"
#include "engine/Entity.hpp"
#include "engine/Log.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "level/format/LevelFileReader.hpp"
#include "level/format/LevelFileValidator.hpp"
#include "leveleditor/LevelEditorAsteroidTemplateLogic.hpp"
#include "leveleditor/LevelEditorCreateField.hpp"
#include "leveleditor/LevelEditorFieldView.hpp"
#include "leveleditor/LevelEditorItemLogic.hpp"
#include "leveleditor/LevelEditorLoadLevel.hpp"
#include "leveleditor/LevelEditorPlanetTemplateLogic.hpp"
#include "leveleditor/LevelEditorUtils.hpp"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>

// The editor's writer: the level file built back from what the editor shows, keeping every
// value that was read and not edited.

namespace {
using Json = engine::Json;
using U = LevelEditorUtils;

// Gives null instead of failing when the record is no object or lacks the key, so lookups can be
// chained on elements that were never loaded.
Json SaveSource(const Json& rec, const char* key) { return rec.is_object() && rec.contains(key) ? rec[key] : Json(); }

// Reads one axis of a nested point; a missing point and a missing axis both come back as null.
Json SavePointSource(const Json& rec, const char* key, const char* axis) {
    const Json p = SaveSource(rec, key);
    return p.is_object() && p.contains(axis) ? p[axis] : Json();
}

// A floored value, or the value read when the editor still shows it.
Json SaveFloor(const Json& source, double shown, bool asInteger) {
    // The floored number is only the candidate for an edited value. The unfloored one goes to
    // KeepOrEdited as the value shown, so a fraction read from the file is not taken for an edit.
    const double f = U::Floor(shown);
    Json edited = asInteger ? Json(static_cast<long long>(f)) : Json(f);
    // A whole result is stored as a JSON integer even where fractions are allowed, so 12.0 goes
    // out as 12.
    if (!asInteger && std::floor(f) == f) edited = Json(static_cast<long long>(f));
    return U::KeepOrEdited(source, shown, edited);
}

// The two axes are decided separately: dragging an element sideways changes x and leaves y exactly
// as it was read.
Json SavePoint(const Json& rec, const char* key, double x, double y, bool asInteger) {
    return Json{{"x", SaveFloor(SavePointSource(rec, key, "x"), x, asInteger)},
                {"y", SaveFloor(SavePointSource(rec, key, "y"), y, asInteger)}};
}

Json SaveRound2(const Json& source, double shown) { return U::KeepOrEdited(source, shown, U::RoundHalfEven(shown, 2)); }

bool SaveHasNumber(const Json& rec, const char* key) {
    return rec.is_object() && rec.contains(key) && LevelFileReader::IsNumber(rec[key]);
}

// A crystal off the asteroids names no asteroid.
constexpr int kNoAsteroid = -1;

// The record an element starts from: the one it was loaded from, else the template's.
Json SaveBase(const Json& source, const Json& templateRecord) {
    // An empty object counts as no source. The copy keeps later writes to the record from reaching
    // the loaded source or the template, and it carries along fields the editor does not handle.
    return source.is_object() && !source.empty() ? U::DeepCopy(source) : U::DeepCopy(templateRecord);
}
} // namespace

// Makes the left record and then the right one, with one pattern character per living tile in list
// order: '-' for a tile tagged "DragOut", '#' for the others. Three tiles with the middle one
// hidden give "#-#".
Json LevelEditorLogic::BorderRecords(const std::vector<engine::Entity*>& left,
                                     const std::vector<engine::Entity*>& right, const Json& source,
                                     const std::string& sprite) {
    auto* loader = Loader();
    Json out = Json::array();
    const std::vector<engine::Entity*>* sides[2] = {&left, &right};
    const char* tags[2] = {"LeftBorder", "RightBorder"};
    for (int i = 0; i < 2; ++i) {
        // Source records are matched by position, 0 for left and 1 for right, not by their tag. A
        // side without a source record starts from the template of its own tag.
        Json src = source.is_array() && static_cast<int>(source.size()) > i ? source[i] : Json();
        Json rec = SaveBase(src, loader->GetCurrentBordersTemplateData(tags[i]));
        std::string pattern;
        for (auto* tile : *sides[i])
            if (tile && !tile->isDestroyed()) pattern += tile->CompareTag("DragOut") ? '-' : '#';
        rec["tag"] = tags[i];
        rec["pattern"] = pattern;
        rec["sprite"] = sprite;
        out.push_back(std::move(rec));
    }
    return out;
}

// Turns one placed element into its record, with a branch per tag. The object must have an item
// component, which BuildRowRecord checks before calling. rowRecord is the row's record as built so
// far, and the tulip branch reads the spin direction from it.
std::optional<Json> LevelEditorLogic::BuildItemRecord(engine::Entity& obj, engine::Entity& row, const Json& rowRecord,
                                                      bool openSpace) {
    auto* item = LevelEditorCreateField::ItemOf(&obj);
    const std::string tag = obj.tag();
    Json rec = SaveBase(item->sourceRecord, Loader()->GetCurrentAdditionalTemplateData(tag));
    // src stays as loaded while rec is overwritten, so the branches below can still compare the
    // shown values with the original ones.
    const Json& src = item->sourceRecord;
    rec["tag"] = tag;
    const auto& lp = obj.transform().localPosition;
    auto child = [&](const char* name) { return obj.FindChild(name); };
    if (tag == "CoinsLine") {
        const auto a = child("StartCoinsLine")->transform().localPosition;
        const auto f = child("FinishCoinsLine")->transform().localPosition;
        // A coin line is described by its two end handles, so both points come from the children
        // and not from the line object's own position.
        rec["anchor_pos"] = SavePoint(src, "anchor_pos", a.x, a.y, true);
        rec["finish_offset"] = SavePoint(src, "finish_offset", f.x, f.y, true);
        rec["pattern"] = item->coinsPattern;
    } else if (tag == "CoinsCircle") {
        // In open space a circle belonging to a planet row takes its x from the row; its y still
        // comes from the circle itself.
        const bool rowX = openSpace && !row.CompareTag("Asteroid");
        const double x = rowX ? row.transform().localPosition.x : lp.x;
        rec["anchor_pos"] = Json{{"x", SaveFloor(SavePointSource(src, "anchor_pos", "x"), x, true)},
                                 {"y", SaveFloor(SavePointSource(src, "anchor_pos", "y"), lp.y, false)}};
        // The radius is the x of the handle child, measured from the centre of the circle.
        rec["radius_circle"] = SaveFloor(SaveSource(src, "radius_circle"),
                                         child(kRadiusCoinsCircleName)->transform().localPosition.x, false);
        rec["pattern"] = item->coinsPattern;
        rec["place"] = item->place;
    } else if (tag == "CoinsField") {
        auto spacing = U::NumberText(item->spacingText);
        if (!spacing) return Fail("coin field spacing \"" + item->spacingText + "\" is not a number"), std::nullopt;
        // The anchor goes back as it was read: the shift of "row_pos" is taken off again.
        const double d = item->rowPosShift;
        // With a shift of 10, a field shown at x 60 is written as 50. For y the start position is
        // taken off and the shift added, so a field 30 above the start position is written as 40.
        rec["anchor_pos"] = Json{{"x", SaveFloor(SavePointSource(src, "anchor_pos", "x"), lp.x - d, false)},
                                 {"y", SaveFloor(SavePointSource(src, "anchor_pos", "y"),
                                                 lp.y - LevelEditorCreateField::kCoinsFieldStartPos + d, false)}};
        rec["pattern"] = Json(item->patternRows);
        rec["angle"] = SaveFloor(SaveSource(src, "angle"), obj.transform().localRotationZ, false);
        const Json srcDelta = SaveSource(src, "delta_pos");
        // Only x is compared, because one input drives both axes. While the text is unchanged, the
        // delta_pos copied from the source stays whole, including a y that differs from x; after
        // an edit both axes get the typed text.
        const bool unchanged =
            srcDelta.is_object() && srcDelta.contains("x") && U::NumberAsText(srcDelta["x"]) == item->spacingText;
        if (!unchanged) rec["delta_pos"] = Json{{"x", item->spacingText}, {"y", item->spacingText}};
    } else if (tag == "ObstacleLightning") {
        // Both timings are checked before any field is written, and a bad one stops the whole save
        // rather than dropping the obstacle.
        for (const std::string* t : {&item->lightTimeText, &item->delayCycleText})
            if (!U::NumberText(*t)) return Fail("lightning timing \"" + *t + "\" is not a number"), std::nullopt;
        Json points = Json::array();
        const Json srcPoints = SaveSource(src, "points");
        std::size_t i = 0;
        for (auto& p : obj.children()) {
            // The index advances for lightning points alone, so other children of the obstacle do
            // not shift the pairing with the points read from the file.
            if (p->name() != "StartLightingPoint") continue;
            const auto pos = p->transform().localPosition;
            const Json sp = srcPoints.is_array() && i < srcPoints.size() ? srcPoints[i] : Json();
            points.push_back(Json{{"x", SaveFloor(SaveSource(sp, "x"), pos.x, true)},
                                  {"y", SaveFloor(SaveSource(sp, "y"), pos.y, true)}});
            ++i;
        }
        rec["points"] = points;
        // Keeps the JSON type of an untouched value: a number in the file stays a number while the
        // input shows the same text. An edited or new value is written as text.
        const auto keepText = [&](const char* key, const std::string& text) {
            const Json s = SaveSource(src, key);
            return !s.is_null() && U::NumberAsText(s) == text ? s : Json(text);
        };
        rec["light_time"] = keepText("light_time", item->lightTimeText);
        rec["delay_cycle"] = keepText("delay_cycle", item->delayCycleText);
        rec["looped"] = item->looped;
    } else if (tag == "ObstacleTulip") {
        // The speed input is a magnitude; a tulip read from the level keeps its own direction.
        const Json srcSpeed = SaveSource(src, "offset_speed");
        const double sign = LevelFileReader::IsNumber(srcSpeed)
                                ? (*LevelFileReader::NumberValue(srcSpeed) < 0 ? -1 : 1)
                                : (LevelFileReader::Number(rowRecord, "rotate_speed") < 0 ? -1 : 1);
        // With -40 in the file and "55" typed, this gives -55. A new tulip has no speed of its own
        // yet and follows the spin direction just written to its row's record.
        const double speed = sign * Utils::ConvertStringToInt(item->speedText);
        rec["offset_speed"] =
            U::KeepOrEdited(SaveSource(src, "offset_speed"), speed, Json(static_cast<long long>(speed)));
        // Without a number in the source the current scale is written as it is; with one, the
        // value read is kept until the scale is edited.
        rec["scale"] = obj.transform().scale.x;
        if (SaveHasNumber(src, "scale"))
            rec["scale"] = U::KeepOrEdited(src["scale"], obj.transform().scale.x, rec["scale"]);
    } else if (tag == "ObstacleNet") {
        rec["offset_pos"] = SavePoint(src, "offset_pos", lp.x, lp.y, false);
        rec["angle"] = SaveFloor(SaveSource(src, "angle"), obj.transform().rotationZ(), false);
        rec["scale"] = U::KeepOrEdited(SaveSource(src, "scale"), obj.transform().scale.x, obj.transform().scale.x);
    } else if (tag == "ObstacleMrGreen") {
        // The end handles supply only the heights; the x of both ends comes from the obstacle
        // itself.
        const double a = child("StartPoint")->transform().localPosition.y;
        const double b = child("FinishPoint")->transform().localPosition.y;
        const Json x1 = SaveFloor(SavePointSource(src, "offset_dot_1", "x"), lp.x, false);
        // Both ends share the obstacle's x; an untouched obstacle keeps the x of each end as read.
        const bool keptX = x1 == SavePointSource(src, "offset_dot_1", "x");
        // Both ends start from the objects read, so members other than x and y survive. An end
        // that was not in the file starts empty.
        Json d1 = SaveSource(src, "offset_dot_1").is_object() ? src["offset_dot_1"] : Json::object();
        Json d2 = SaveSource(src, "offset_dot_2").is_object() ? src["offset_dot_2"] : Json::object();
        d1["x"] = x1;
        d1["y"] = SaveFloor(SavePointSource(src, "offset_dot_1", "y"), a, false);
        // Ends read with x 10 and 12 are written back as 10 and 12 while the obstacle stands at
        // 10. Once it is moved to 20, both become 20.
        d2["x"] = keptX && d2.contains("x") ? d2["x"] : x1;
        d2["y"] = SaveFloor(SavePointSource(src, "offset_dot_2", "y"), b, false);
        rec["offset_dot_1"] = d1;
        rec["offset_dot_2"] = d2;
    } else if (tag == "ObstacleCrystal") {
        rec["angle"] = SaveFloor(SaveSource(src, "angle"), obj.transform().rotationZ(), false);
        rec["scale"] = SaveRound2(SaveSource(src, "scale"), obj.transform().scale.x);
        rec["type"] = item->type;
        rec["parent"] = item->parentTag;
        // On an asteroid or planet the offset is the crystal's local position; the other branch
        // handles the borders, where the loader's inset has to be undone.
        if (item->parentTag == "Asteroid" || Utils::IsPlanetTag(item->parentTag)) {
            rec["offset_pos"] = SavePoint(src, "offset_pos", lp.x, lp.y, false);
            auto* stand = LevelEditorCreateField::ItemOf(item->parentObj);
            // BuildRowRecord numbers the row's asteroids just before it builds the items, so this
            // index matches the place in the "asteroids" array being saved. Building items first
            // would store indexes from an earlier state.
            rec["asteroid_index"] = item->parentTag == "Asteroid" && stand ? stand->objectIndex : kNoAsteroid;
        } else {
            // Back from where the loader showed it: an unmoved crystal keeps the x it was read with.
            const double inset = item->parentTag == "RightBorder" ? -LevelEditorLoadLevel::kBorderCrystalInset
                                                                  : LevelEditorLoadLevel::kBorderCrystalInset;
            const Json& readX = SavePointSource(src, "offset_pos", "x");
            const double fileX = lp.x - inset;
            // If the inset were 20, a right-border crystal shown at 370 would go back as 390. A
            // crystal with no numeric x in its source gets the fixed 390 or -390, wherever it is
            // shown.
            rec["offset_pos"] = Json{{"x", readX.is_number() ? SaveFloor(readX, fileX, false)
                                                             : Json(item->parentTag == "RightBorder" ? 390 : -390)},
                                     {"y", SaveFloor(SavePointSource(src, "offset_pos", "y"), lp.y, false)}};
            rec["asteroid_index"] = kNoAsteroid;
        }
    } else if (tag == "Key") {
        rec["position"] = SavePoint(src, "position", lp.x, lp.y, false);
        if (item->keyId.empty()) {
            // A new key gets the next free id and keeps it, so later saves write the same one.
            std::set<std::string> used;
            // Ids are collected from every row shown, not just this one, because a key id has to
            // be unique across the level.
            for (auto& r : ShownContent()->children())
                if (auto* list = LevelEditorCreateField::ItemListOf(*r))
                    for (auto* o : *list)
                        if (auto* k = LevelEditorCreateField::ItemOf(o)) used.insert(k->keyId);
            // With keyIndex at 2 and "key3" already taken, the loop tries key3, then settles on
            // key4 and leaves keyIndex at 4.
            do item->keyId = "key" + std::to_string(++keyIndex);
            while (used.count(item->keyId));
        }
        rec["id"] = item->keyId;
    } else {
        // An unknown tag sets no error, so the caller leaves the element out and goes on with the
        // save.
        return std::nullopt;
    }
    return rec;
}

// Builds a planet or asteroid row together with its borders and items. startAngle and hasStart are
// outputs that only a "StartPlanet" row writes. Any other kind of child gives nullopt without an
// error and is skipped by BuildLevelFile.
std::optional<Json> LevelEditorLogic::BuildRowRecord(engine::Entity& row, bool openSpace, double& startAngle,
                                                     bool& hasStart) {
    auto* loader = Loader();
    const std::string tag = row.tag();
    const std::vector<engine::Entity*>* items = nullptr;
    Json rec;
    if (auto* p = row.GetComponent<LevelEditorPlanetTemplateLogic>()) {
        const Json& src = p->sourceRecord;
        const Json tmpl = loader->GetCurrentTemplateData(tag);
        rec = SaveBase(src, tmpl);
        rec["tag"] = tag;
        auto& planet = p->planetObj->transform();
        const auto& rl = row.transform().localPosition;
        // In open space the row itself is placed freely. In the row view x comes from the planet
        // and y from the row with a fixed shift: a row at y 100 gives 117 for a planet and 96 for
        // the start planet.
        if (openSpace) rec["position"] = SavePoint(src, "position", rl.x, rl.y, true);
        else
            rec["position"] = SavePoint(src, "position", planet.localPosition.x,
                                        tag == "StartPlanet" ? rl.y - 4.0 : rl.y + 17.0, true);
        rec["scale_index"] = SaveRound2(SaveSource(src, "scale_index"), planet.scale.x);
        // Spin magnitudes are the level's own; the editor owns only the direction.
        const double sign = p->rotateArrowSprite == "rotate_arrow_r" ? -1 : 1;
        const Json srcSpeed = SaveSource(src, "rotate_speed");
        // The level's own speed comes first and the template's is the fallback. Without either
        // there is no magnitude to put the direction on, so the save is refused.
        const Json baseSpeed = LevelFileReader::IsNumber(srcSpeed) ? srcSpeed : SaveSource(tmpl, "rotate_speed");
        if (!LevelFileReader::IsNumber(baseSpeed))
            return Fail("no spin speed for a " + tag + " row in the level template"), std::nullopt;
        const double magnitude = std::fabs(*LevelFileReader::NumberValue(baseSpeed));
        const double oldSign = *LevelFileReader::NumberValue(baseSpeed) < 0 ? -1 : 1;
        rec["rotate_speed"] = U::KeepOrEdited(srcSpeed, sign * magnitude, Json(sign * magnitude));
        // Repeats the step with a whole number when the base speed was an integer, so turning the
        // arrow makes 40 into -40 and not -40.0.
        if (baseSpeed.is_number_integer())
            rec["rotate_speed"] = U::KeepOrEdited(srcSpeed, sign * magnitude, static_cast<long long>(sign * magnitude));
        // The template's arrival speed is used for new planets only. A loaded planet without this
        // field is saved without it.
        const Json arrived = LevelFileReader::IsNumber(SaveSource(src, "arrived_rotate_speed"))
                                 ? src["arrived_rotate_speed"]
                                 : (src.empty() ? SaveSource(tmpl, "arrived_rotate_speed") : Json());
        if (LevelFileReader::IsNumber(arrived)) {
            // The arrival speed turns around only if the spin did. Speeds 40 and 15 become -40 and
            // -15 when the arrow is reversed, while -40 and 15 with an unchanged arrow stay as
            // they are, opposite signs included.
            const double v = *LevelFileReader::NumberValue(arrived) * sign * oldSign;
            rec["arrived_rotate_speed"] =
                U::KeepOrEdited(arrived, v, arrived.is_number_integer() ? Json(static_cast<long long>(v)) : Json(v));
        }
        if (tag == "Planet") rec["sprite"] = p->planetSprite;
        // fmod keeps the sign of the rotation, so negative results are lifted by a full turn: -30
        // is written as 330. The comparison with the source still uses the raw rotation.
        double angle = std::fmod(planet.localRotationZ, 360.0);
        if (angle < 0) angle += 360.0;
        const Json angleRec = U::KeepOrEdited(SaveSource(src, "start_rotate"), planet.localRotationZ,
                                              static_cast<long long>(U::RoundHalfEven(angle, 0)));
        rec["start_rotate"] = angleRec;
        if (tag == "StartPlanet") {
            // Handed up to BuildLevelFile, which writes the same angle as the player's
            // start_rotate.
            startAngle = *LevelFileReader::NumberValue(angleRec);
            hasStart = true;
        }
        if (Utils::IsTimerPlanetTag(tag) || tag == "BubblePlanet") {
            // The counter has to parse as a whole number, but an edited one is written as the
            // typed text.
            auto t = U::IntegerText(p->timerText);
            if (!t) return Fail("the " + tag + " counter \"" + p->timerText + "\" is not a whole number"), std::nullopt;
            rec["timer"] = U::KeepOrEdited(SaveSource(src, "timer"), *t, p->timerText);
        }
        // A row without border tiles on either side keeps whatever "borders" its base record has.
        if (!p->leftBordersObjList.empty() || !p->rightBordersObjList.empty())
            rec["borders"] = BorderRecords(p->leftBordersObjList, p->rightBordersObjList, SaveSource(src, "borders"),
                                           p->borderSprite);
        items = &p->additionalObjList;
    } else if (auto* a = row.GetComponent<LevelEditorAsteroidTemplateLogic>()) {
        const Json& src = a->sourceRecord;
        const Json tmpl = loader->GetCurrentTemplateData("Asteroid");
        rec = SaveBase(src, tmpl);
        rec["tag"] = "Asteroid";
        const double h = openSpace ? 0.0 : U::Floor(a->containerHeight);
        // The unfloored container height is what gets compared, so a height that was not edited
        // goes back as read.
        rec["height_field"] =
            U::KeepOrEdited(SaveSource(src, "height_field"), a->containerHeight, static_cast<long long>(h));
        if (openSpace) {
            // The field's position is not edited here in open space: one that was read stays, and
            // a missing one becomes the origin.
            if (!src.contains("position")) rec["position"] = Json{{"x", 0}, {"y", 0}};
        } else {
            // The stored position lies half the height below the row's shifted top. A field 301
            // high in a row at 500 has a half of 150, by integer division, and is written at 500 +
            // 17 - 150 = 367.
            const int half = static_cast<int>(h) / 2;
            rec["position"] = SavePoint(src, "position", 0, row.transform().localPosition.y + 17.0 - half, true);
        }
        const Json tmplAsteroids = SaveSource(tmpl, "asteroids");
        Json asteroids = Json::array();
        int index = 0;
        for (auto* obj : a->asteroidList) {
            auto* ast = LevelEditorCreateField::ItemOf(obj);
            if (!ast) continue;
            const Json tmplAst = tmplAsteroids.is_array() && !tmplAsteroids.empty() ? tmplAsteroids[0] : Json();
            // The template asteroid is needed only for one without a loaded record, so a template
            // lacking it does not block a level whose asteroids were all read from the file.
            if (ast->sourceRecord.empty() && !tmplAst.is_object())
                return Fail("the level template has no asteroid record"), std::nullopt;
            Json r = SaveBase(ast->sourceRecord, tmplAst);
            const auto& t = obj->transform();
            // Open-space offsets are stored half a container height higher than shown: with height
            // 600, a local y of -100 is written as 200.
            const double oy = openSpace ? t.localPosition.y + a->containerHeight * 0.5 : t.localPosition.y;
            r["scale_index"] = SaveRound2(SaveSource(ast->sourceRecord, "scale_index"), t.scale.x);
            r["angle"] = SaveFloor(SaveSource(ast->sourceRecord, "angle"), t.localRotationZ, false);
            r["offset"] = SavePoint(ast->sourceRecord, "offset", t.localPosition.x, oy, false);
            r["type"] = ast->type;
            r["direction"] = ast->direction < 0 ? -1 : 1;
            // Counts only asteroids that are written, so skipped list entries leave no gaps. This
            // must happen before the item loop below, where crystals look up the index of their
            // asteroid.
            ast->objectIndex = index++;
            asteroids.push_back(std::move(r));
        }
        rec["asteroids"] = asteroids;
        if (!a->leftBordersObjList.empty() || !a->rightBordersObjList.empty())
            rec["borders"] = BorderRecords(a->leftBordersObjList, a->rightBordersObjList, SaveSource(src, "borders"),
                                           a->borderSprite);
        items = &a->additionalObjList;
    } else {
        return std::nullopt;
    }
    Json additional = Json::array();
    for (auto* obj : *items) {
        if (!LevelEditorCreateField::ItemOf(obj)) continue;
        auto r = BuildItemRecord(*obj, row, rec, openSpace);
        if (!r) {
            // errorText tells the two empty results apart: set, it aborts the save; empty, just
            // this item is dropped.
            if (!errorText.empty()) return std::nullopt;
            continue;
        }
        additional.push_back(std::move(*r));
    }
    // The base record still holds the items that were loaded. Without the erase, a row whose last
    // item was deleted would get them back in the file.
    if (additional.empty()) rec.erase("additional");
    else rec["additional"] = additional;
    return rec;
}

std::optional<Json> LevelEditorLogic::BuildLevelFile() {
    // The row and item builders treat a non-empty errorText as a failure of this run, so a message
    // left from an earlier attempt would stop the save at the first row.
    errorText.clear();
    auto* loader = Loader();
    if (!loader || !loader->isLoaded()) {
        // A reason recorded by the loader is more useful than the general message, so it is shown
        // first when there is one.
        Fail(loader && !loader->loadError.empty() ? loader->loadError : "no level is loaded; nothing is saved");
        return std::nullopt;
    }
    const bool openSpace = Utils::isOpenSpaceLevel();
    Json rows = Json::array();
    // Used for the player's start_rotate when no "StartPlanet" row supplies an angle.
    double startAngle = -15;
    bool hasStart = false;
    for (auto& child : ShownContent()->children()) {
        if (child->isDestroyed()) continue;
        auto r = BuildRowRecord(*child, openSpace, startAngle, hasStart);
        // Tests the error and not the result, since an empty result also stands for a child that
        // is not a row.
        if (!errorText.empty()) return std::nullopt;
        if (r) rows.push_back(std::move(*r));
    }
    // The file lists rows from the bottom up.
    Json doc = U::DeepCopy(loader->LevelData);
    // The level is the first element of the document's array; fields not set below are carried
    // over from the loaded data.
    Json& level = doc[0];
    level["objects"] = U::SortJsonArray(rows);
    const char* names[3] = {"task_1", "task_2", "task_3"};
    Json tasks = level.contains("tasks") && level["tasks"].is_object() ? level["tasks"] : Json::object();
    for (int i = 0; i < 3; ++i) {
        if (!U::IntegerText(taskText[i])) {
            Fail(std::string(names[i]) + " \"" + taskText[i] + "\" is not a whole number");
            return std::nullopt;
        }
        // The checked text itself is stored, not the parsed number. Other members of "tasks" are
        // kept.
        tasks[names[i]] = taskText[i];
    }
    level["tasks"] = tasks;
    const int c = GetCurrentCoinsCount();
    const int t = *U::IntegerText(taskText[2]);
    // The level states at least as many coins as task_3 asks for: 80 coins with a task of 100 are
    // written as 100, while 120 coins stay 120. The parse of task_3 cannot be empty here, because
    // the loop above has already checked it.
    level["coins_in_level"] = c < t ? t : c;
    level["level_type"] = LevelFileReader::Text(level, "level_type", "Level");
    // The player block falls back to the template's and then to an empty object, so that
    // start_rotate has somewhere to go.
    Json player = level.contains("player") && level["player"].is_object()
                      ? level["player"]
                      : SaveSource(loader->TemplateLevelDataArray[0], "player");
    if (!player.is_object()) player = Json::object();
    player["start_rotate"] = U::KeepOrEdited(SaveSource(player, "start_rotate"), startAngle, startAngle);
    if (hasStart && std::floor(startAngle) == startAngle)
        player["start_rotate"] =
            U::KeepOrEdited(SaveSource(player, "start_rotate"), startAngle, static_cast<long long>(startAngle));
    level["player"] = player;
    return doc;
}

// The order matters: build, validate, write, and only then drop the draft. A return before the
// last step leaves an existing draft in place.
bool LevelEditorLogic::SaveLvlFile() {
    auto doc = BuildLevelFile();
    if (!doc) return false;
    auto* loader = Loader();
    // Written back under the name it was read from: a tutorial variant never replaces its level.
    const std::string fileName = loader->levelName + loader->lvlPostfix + ".json";
    const std::string draftPath = LevelEditorLoadLevel::DraftPath(loader->levelName, loader->lvlPostfix);
    // The game would play the shipped level instead of a file it refuses, and the author would
    // never know: such a level goes to the draft, the level file stays as it was.
    if (auto refused = LevelFileValidator::FindProblem(*doc)) {
        engine::Files::MakeDirs(engine::Paths::AppDataDir());
        // A kept draft still counts as a failed save; the result only decides whether the message
        // names the draft file or says it could not be written.
        const bool kept = engine::Files::WriteAtomic(draftPath, doc->dump(1));
        Fail("the game would refuse " + fileName + " (" + *refused + "); not saved" +
             (kept ? ", your work is kept in " + draftPath : std::string(", and the draft cannot be written")));
        return false;
    }
    if (auto problem = U::LevelEditorSaveFileJSON(*doc, fileName, projectLevelFolder)) {
        Fail(*problem);
        return false;
    }
    // The level file now holds the newer work.
    std::error_code ec;
    // Often there is no draft to remove. The error_code form reports a failure without throwing,
    // and the result is ignored because the level itself is already saved.
    std::filesystem::remove(draftPath, ec);
    // With the offer gone, OpenDraftClickHandler returns at once and cannot ask for the removed
    // draft.
    draftOfferText.clear();
    engine::Log::Info("LevelEditor: saved " + fileName);
    return true;
}

void LevelEditorLogic::OpenDraftClickHandler() {
    if (draftOfferText.empty()) return;
    // Set before the scene change because the next start reads it. The flag is static, so it
    // outlives this component when the scene is replaced.
    openDraftOnStart = true;
    FadeManager::FadeToScene(ScreenNames::kLevelEditorScene);
}

// The index goes straight into the message, so 1 gives "task_1"; it is not a position in taskText,
// which starts at 0.
std::optional<std::string> LevelEditorLogic::CheckTaskText(int index, const std::string& text) {
    // The game's own range for the three task values.
    constexpr int kMaxTask = 100000;
    const auto v = U::IntegerText(text);
    // Both ends are accepted: 0 and 100000 pass, -1 and 100001 do not. Text that is no whole
    // number gets the same message as one out of range.
    if (v && *v >= 0 && *v <= kMaxTask) return std::nullopt;
    return "task_" + std::to_string(index) + " \"" + text + "\" must be a whole number 0 .. " +
           std::to_string(kMaxTask);
}
