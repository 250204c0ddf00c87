#include "leveleditor/LevelEditorLogic.hpp"

#include "core/data/Utils.hpp"
#include "core/save/TutorialStageTable.hpp"
#include "core/save/TutorialStages.hpp"
#include "core/save/UserDataManager.hpp"
#include "core/startup/FadeManager.hpp"
#include "engine/Entity.hpp"
#include "engine/Log.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "level/format/LevelFileReader.hpp"
#include "leveleditor/LevelEditorAsteroidTemplateLogic.hpp"
#include "leveleditor/LevelEditorCreateField.hpp"
#include "leveleditor/LevelEditorFieldView.hpp"
#include "leveleditor/LevelEditorItemLogic.hpp"
#include "leveleditor/LevelEditorLoadLevel.hpp"
#include "leveleditor/LevelEditorPlanetTemplateLogic.hpp"
#include "leveleditor/LevelEditorUtils.hpp"

#include <algorithm>
#include <cmath>
#include <set>

namespace {
using Json = engine::Json;
using U = LevelEditorUtils;

Json SaveSource(const Json& rec, const char* key) { return rec.is_object() && rec.contains(key) ? rec[key] : Json(); }

Json SavePointSource(const Json& rec, const char* key, const char* axis) {
    const Json p = SaveSource(rec, key);
    return p.is_object() && p.contains(axis) ? p[axis] : Json();
}

// A floored value, or the value read when the editor still shows it.
Json SaveFloor(const Json& source, double shown, bool asInteger) {
    const double f = U::Floor(shown);
    Json edited = asInteger ? Json(static_cast<long long>(f)) : Json(f);
    if (!asInteger && std::floor(f) == f) edited = Json(static_cast<long long>(f));
    return U::KeepOrEdited(source, shown, edited);
}

Json SavePoint(const Json& rec, const char* key, double x, double y, bool asInteger) {
    return Json{{"x", SaveFloor(SavePointSource(rec, key, "x"), x, asInteger)},
                {"y", SaveFloor(SavePointSource(rec, key, "y"), y, asInteger)}};
}

Json SaveRound2(const Json& source, double shown) { return U::KeepOrEdited(source, shown, U::RoundHalfEven(shown, 2)); }

bool SaveHasNumber(const Json& rec, const char* key) {
    return rec.is_object() && rec.contains(key) && LevelFileReader::IsNumber(rec[key]);
}

// A crystal off the asteroids: the game reads "asteroid_index" only on asteroids but accepts
// 0 .. 100 everywhere, so the value read stays and a new crystal gets 0.
Json NoAsteroid(const Json& src) {
    return src.is_object() && src.contains("asteroid_index") && src["asteroid_index"].is_number_integer()
               ? src["asteroid_index"]
               : Json(0);
}

// The record an element starts from: the one it was loaded from, else the template's.
Json SaveBase(const Json& source, const Json& templateRecord) {
    return source.is_object() && !source.empty() ? U::DeepCopy(source) : U::DeepCopy(templateRecord);
}
} // namespace

LevelEditorLoadLevel* LevelEditorLogic::Loader() const { return entity().GetComponent<LevelEditorLoadLevel>(); }

LevelEditorCreateField* LevelEditorLogic::Field() const {
    auto* shown = ShownContent();
    return shown ? shown->GetComponent<LevelEditorCreateField>() : nullptr;
}

engine::Entity* LevelEditorLogic::ShownContent() const {
    return Utils::isOpenSpaceLevel() ? openSpaceContentObj : ContentObj;
}

void LevelEditorLogic::Fail(const std::string& why) {
    errorText = why;
    engine::Log::Error("LevelEditor: " + why);
}

void LevelEditorLogic::Start() {
    auto* loader = Loader();
    if (UserDataManager::GetGameUserData().is_null()) {
        // Without a try there is no level to write back to; refuse rather than guess one.
        Fail("no level to edit: open the editor from a level (orbitrun --edit lvl_NNN)");
    } else if (loader) {
        const int index = UserDataManager::GetCurrentLevelIndex();
        std::string postfix;
        if (index == 3 &&
            !UserDataManager::IsTutorialStageComplete(TutorialStageTable::Number(TutorialStages::kAddRedAlien)))
            postfix = "_tutorial";
        if (!loader->LoadLevel(Utils::GetLevelNameByIndex(index), postfix)) Fail(loader->loadError);
    }
    if (errorText.empty() && loader) {
        UpdateLevelTypeMode();
        keyIndex = loader->keyIndex;
        const Json& level = loader->LevelData[0];
        const Json tasks = SaveSource(level, "tasks");
        const char* names[3] = {"task_1", "task_2", "task_3"};
        for (int i = 0; i < 3; ++i) taskText[i] = U::NumberAsText(SaveSource(tasks, names[i]));
    }
    LevelSettingUpdateCoinsCount();
}

void LevelEditorLogic::UpdateLevelTypeMode() {
    const bool openSpace = Utils::isOpenSpaceLevel();
    if (ContentObj) ContentObj->SetActive(!openSpace);
    if (openSpaceContentObj) openSpaceContentObj->SetActive(openSpace);
    contentObj = ShownContent();
    if (auto* field = Field()) field->CreateLevelEditorField();
    if (openSpace && openSpaceContentObj)
        for (auto& child : openSpaceContentObj->children())
            if (child->CompareTag("Asteroid")) openSpaceAsteroidTemplateObj = child.get();
}

void LevelEditorLogic::DeleteModeClickHandler() { isDeleteModeActivate = !isDeleteModeActivate; }

void LevelEditorLogic::TransformModeClickHandler() {
    isTransformModeActivate = !isTransformModeActivate;
    if (auto* shown = ShownContent())
        for (auto& child : shown->children()) {
            if (auto* p = child->GetComponent<LevelEditorPlanetTemplateLogic>())
                p->TransformPanelSetActive(isTransformModeActivate);
            if (auto* a = child->GetComponent<LevelEditorAsteroidTemplateLogic>())
                a->TransformPanelSetActive(isTransformModeActivate);
        }
}

void LevelEditorLogic::LevelSettingUpdateCoinsCount() { shownCoinsCount = GetCurrentCoinsCount(); }

int LevelEditorLogic::GetCoinsCountByStringPattern(const std::string& coinsPattern) {
    return static_cast<int>(std::count(coinsPattern.begin(), coinsPattern.end(), '#'));
}

int LevelEditorLogic::CalculateCoinsAmount(const std::vector<engine::Entity*>& additionalObjList) {
    int total = 0;
    for (auto* obj : additionalObjList) {
        auto* item = LevelEditorCreateField::ItemOf(obj);
        if (!item) continue;
        if (obj->CompareTag("CoinsField"))
            for (const auto& r : item->patternRows) total += GetCoinsCountByStringPattern(r);
        else if (obj->CompareTag("CoinsLine")) total += GetCoinsCountByStringPattern(item->coinsPattern);
        else if (obj->CompareTag("CoinsCircle"))
            // Only the circle's slots carry coins, as in the game.
            total += static_cast<int>(item->CoinPlaces().size());
    }
    return total;
}

int LevelEditorLogic::GetCurrentCoinsCount() const {
    auto* shown = ShownContent();
    if (!shown) return 0;
    int total = 0;
    for (auto& child : shown->children())
        if (auto* list = LevelEditorCreateField::ItemListOf(*child)) total += CalculateCoinsAmount(*list);
    return total;
}

Json LevelEditorLogic::BorderRecords(const std::vector<engine::Entity*>& left,
                                     const std::vector<engine::Entity*>& right, const Json& source,
                                     const std::string& sprite) {
    auto* loader = Loader();
    Json out = Json::array();
    const std::vector<engine::Entity*>* sides[2] = {&left, &right};
    const char* tags[2] = {"LeftBorder", "RightBorder"};
    for (int i = 0; i < 2; ++i) {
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

std::optional<Json> LevelEditorLogic::BuildItemRecord(engine::Entity& obj, engine::Entity& row, const Json& rowRecord,
                                                      bool openSpace) {
    auto* item = LevelEditorCreateField::ItemOf(&obj);
    const std::string tag = obj.tag();
    Json rec = SaveBase(item->sourceRecord, Loader()->GetCurrentAdditionalTemplateData(tag));
    const Json& src = item->sourceRecord;
    rec["tag"] = tag;
    const auto& lp = obj.transform().localPosition;
    auto child = [&](const char* name) { return obj.FindChild(name); };
    if (tag == "CoinsLine") {
        const auto a = child("StartCoinsLine")->transform().localPosition;
        const auto f = child("FinishCoinsLine")->transform().localPosition;
        rec["anchor_pos"] = SavePoint(src, "anchor_pos", a.x, a.y, true);
        rec["finish_offset"] = SavePoint(src, "finish_offset", f.x, f.y, true);
        rec["pattern"] = item->coinsPattern;
    } else if (tag == "CoinsCircle") {
        const bool rowX = openSpace && !row.CompareTag("Asteroid");
        const double x = rowX ? row.transform().localPosition.x : lp.x;
        rec["anchor_pos"] = Json{{"x", SaveFloor(SavePointSource(src, "anchor_pos", "x"), x, true)},
                                 {"y", SaveFloor(SavePointSource(src, "anchor_pos", "y"), lp.y, false)}};
        rec["radius_circle"] =
            SaveFloor(SaveSource(src, "radius_circle"), child("RadiusCoinsCyrcle")->transform().localPosition.x, false);
        rec["pattern"] = item->coinsPattern;
        rec["place"] = item->place;
    } else if (tag == "CoinsField") {
        auto spacing = U::NumberText(item->spacingText);
        if (!spacing) return Fail("coin field spacing \"" + item->spacingText + "\" is not a number"), std::nullopt;
        // The anchor goes back as it was read: the shift of "row_pos" is taken off again.
        const double d = item->rowPosShift;
        rec["anchor_pos"] = Json{{"x", SaveFloor(SavePointSource(src, "anchor_pos", "x"), lp.x - d, false)},
                                 {"y", SaveFloor(SavePointSource(src, "anchor_pos", "y"),
                                                 lp.y - LevelEditorCreateField::kCoinsFieldStartPos + d, false)}};
        rec["pattern"] = Json(item->patternRows);
        rec["angle"] = SaveFloor(SaveSource(src, "angle"), obj.transform().localRotationZ, false);
        const Json srcDelta = SaveSource(src, "delta_pos");
        const bool unchanged =
            srcDelta.is_object() && srcDelta.contains("x") && U::NumberAsText(srcDelta["x"]) == item->spacingText;
        if (!unchanged) rec["delta_pos"] = Json{{"x", item->spacingText}, {"y", item->spacingText}};
    } else if (tag == "ObstacleLightning") {
        for (const std::string* t : {&item->lightTimeText, &item->delayCycleText})
            if (!U::NumberText(*t)) return Fail("lightning timing \"" + *t + "\" is not a number"), std::nullopt;
        Json points = Json::array();
        const Json srcPoints = SaveSource(src, "points");
        std::size_t i = 0;
        for (auto& p : obj.children()) {
            if (p->name() != "StartLightingPoint") continue;
            const auto pos = p->transform().localPosition;
            const Json sp = srcPoints.is_array() && i < srcPoints.size() ? srcPoints[i] : Json();
            points.push_back(Json{{"x", SaveFloor(SaveSource(sp, "x"), pos.x, true)},
                                  {"y", SaveFloor(SaveSource(sp, "y"), pos.y, true)}});
            ++i;
        }
        rec["points"] = points;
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
        const double speed = sign * Utils::ConvertStringToInt(item->speedText);
        rec["offset_speed"] =
            U::KeepOrEdited(SaveSource(src, "offset_speed"), speed, Json(static_cast<long long>(speed)));
        rec["scale"] = obj.transform().scale.x;
        if (SaveHasNumber(src, "scale"))
            rec["scale"] = U::KeepOrEdited(src["scale"], obj.transform().scale.x, rec["scale"]);
    } else if (tag == "ObstacleNet") {
        rec["offset_pos"] = SavePoint(src, "offset_pos", lp.x, lp.y, false);
        rec["angle"] = SaveFloor(SaveSource(src, "angle"), obj.transform().rotationZ(), false);
        rec["scale"] = U::KeepOrEdited(SaveSource(src, "scale"), obj.transform().scale.x, obj.transform().scale.x);
    } else if (tag == "ObstacleMrGreen") {
        const double a = child("StartPoint")->transform().localPosition.y;
        const double b = child("FinishPoint")->transform().localPosition.y;
        const Json x1 = SaveFloor(SavePointSource(src, "offset_dot_1", "x"), lp.x, false);
        // Both ends share the obstacle's x; an untouched obstacle keeps the x of each end as read.
        const bool keptX = x1 == SavePointSource(src, "offset_dot_1", "x");
        Json d1 = SaveSource(src, "offset_dot_1").is_object() ? src["offset_dot_1"] : Json::object();
        Json d2 = SaveSource(src, "offset_dot_2").is_object() ? src["offset_dot_2"] : Json::object();
        d1["x"] = x1;
        d1["y"] = SaveFloor(SavePointSource(src, "offset_dot_1", "y"), a, false);
        d2["x"] = keptX && d2.contains("x") ? d2["x"] : x1;
        d2["y"] = SaveFloor(SavePointSource(src, "offset_dot_2", "y"), b, false);
        rec["offset_dot_1"] = d1;
        rec["offset_dot_2"] = d2;
    } else if (tag == "ObstacleCrystal") {
        rec["angle"] = SaveFloor(SaveSource(src, "angle"), obj.transform().rotationZ(), false);
        rec["scale"] = SaveRound2(SaveSource(src, "scale"), obj.transform().scale.x);
        rec["type"] = item->type;
        rec["parent"] = item->parentTag;
        if (item->parentTag == "Asteroid" || Utils::IsPlanetTag(item->parentTag)) {
            rec["offset_pos"] = SavePoint(src, "offset_pos", lp.x, lp.y, false);
            auto* stand = LevelEditorCreateField::ItemOf(item->parentObj);
            rec["asteroid_index"] = item->parentTag == "Asteroid" && stand ? Json(stand->objectIndex) : NoAsteroid(src);
        } else {
            rec["offset_pos"] = Json{{"x", item->parentTag == "RightBorder" ? 390 : -390},
                                     {"y", SaveFloor(SavePointSource(src, "offset_pos", "y"), lp.y, false)}};
            rec["asteroid_index"] = NoAsteroid(src);
        }
    } else if (tag == "Key") {
        rec["position"] = SavePoint(src, "position", lp.x, lp.y, false);
        if (item->keyId.empty()) {
            // A new key gets the next free id and keeps it, so later saves write the same one.
            std::set<std::string> used;
            for (auto& r : ShownContent()->children())
                if (auto* list = LevelEditorCreateField::ItemListOf(*r))
                    for (auto* o : *list)
                        if (auto* k = LevelEditorCreateField::ItemOf(o)) used.insert(k->keyId);
            do item->keyId = "key" + std::to_string(++keyIndex);
            while (used.count(item->keyId));
        }
        rec["id"] = item->keyId;
    } else {
        return std::nullopt;
    }
    return rec;
}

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
        if (openSpace) rec["position"] = SavePoint(src, "position", rl.x, rl.y, true);
        else
            rec["position"] = SavePoint(src, "position", planet.localPosition.x,
                                        tag == "StartPlanet" ? rl.y - 4.0 : rl.y + 17.0, true);
        rec["scale_index"] = SaveRound2(SaveSource(src, "scale_index"), planet.scale.x);
        // Spin magnitudes are the level's own; the editor owns only the direction.
        const double sign = p->rotateArrowSprite == "rotate_arrow_r" ? -1 : 1;
        const Json srcSpeed = SaveSource(src, "rotate_speed");
        const Json baseSpeed = LevelFileReader::IsNumber(srcSpeed) ? srcSpeed : SaveSource(tmpl, "rotate_speed");
        if (!LevelFileReader::IsNumber(baseSpeed))
            return Fail("no spin speed for a " + tag + " row in the level template"), std::nullopt;
        const double magnitude = std::fabs(*LevelFileReader::NumberValue(baseSpeed));
        const double oldSign = *LevelFileReader::NumberValue(baseSpeed) < 0 ? -1 : 1;
        rec["rotate_speed"] = U::KeepOrEdited(srcSpeed, sign * magnitude, Json(sign * magnitude));
        if (baseSpeed.is_number_integer())
            rec["rotate_speed"] = U::KeepOrEdited(srcSpeed, sign * magnitude, static_cast<long long>(sign * magnitude));
        const Json arrived = LevelFileReader::IsNumber(SaveSource(src, "arrived_rotate_speed"))
                                 ? src["arrived_rotate_speed"]
                                 : (src.empty() ? SaveSource(tmpl, "arrived_rotate_speed") : Json());
        if (LevelFileReader::IsNumber(arrived)) {
            const double v = *LevelFileReader::NumberValue(arrived) * sign * oldSign;
            rec["arrived_rotate_speed"] =
                U::KeepOrEdited(arrived, v, arrived.is_number_integer() ? Json(static_cast<long long>(v)) : Json(v));
        }
        if (tag == "Planet") rec["sprite"] = p->planetSprite;
        double angle = std::fmod(planet.localRotationZ, 360.0);
        if (angle < 0) angle += 360.0;
        const Json angleRec = U::KeepOrEdited(SaveSource(src, "start_rotate"), planet.localRotationZ,
                                              static_cast<long long>(U::RoundHalfEven(angle, 0)));
        rec["start_rotate"] = angleRec;
        if (tag == "StartPlanet") {
            startAngle = *LevelFileReader::NumberValue(angleRec);
            hasStart = true;
        }
        if (Utils::IsTimerPlanetTag(tag) || tag == "BubblePlanet") {
            auto t = U::IntegerText(p->timerText);
            if (!t) return Fail("the " + tag + " counter \"" + p->timerText + "\" is not a whole number"), std::nullopt;
            rec["timer"] = U::KeepOrEdited(SaveSource(src, "timer"), *t, p->timerText);
        }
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
        rec["height_field"] =
            U::KeepOrEdited(SaveSource(src, "height_field"), a->containerHeight, static_cast<long long>(h));
        if (openSpace) {
            if (!src.contains("position")) rec["position"] = Json{{"x", 0}, {"y", 0}};
        } else {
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
            if (ast->sourceRecord.empty() && !tmplAst.is_object())
                return Fail("the level template has no asteroid record"), std::nullopt;
            Json r = SaveBase(ast->sourceRecord, tmplAst);
            const auto& t = obj->transform();
            const double oy = openSpace ? t.localPosition.y + a->containerHeight * 0.5 : t.localPosition.y;
            r["scale_index"] = SaveRound2(SaveSource(ast->sourceRecord, "scale_index"), t.scale.x);
            r["angle"] = SaveFloor(SaveSource(ast->sourceRecord, "angle"), t.localRotationZ, false);
            r["offset"] = SavePoint(ast->sourceRecord, "offset", t.localPosition.x, oy, false);
            r["type"] = ast->type;
            r["direction"] = ast->direction < 0 ? -1 : 1;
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
            if (!errorText.empty()) return std::nullopt;
            continue;
        }
        additional.push_back(std::move(*r));
    }
    if (additional.empty()) rec.erase("additional");
    else rec["additional"] = additional;
    return rec;
}

std::optional<Json> LevelEditorLogic::BuildLevelFile() {
    errorText.clear();
    auto* loader = Loader();
    if (!loader || !loader->isLoaded()) {
        Fail(loader && !loader->loadError.empty() ? loader->loadError : "no level is loaded; nothing is saved");
        return std::nullopt;
    }
    const bool openSpace = Utils::isOpenSpaceLevel();
    Json rows = Json::array();
    double startAngle = -15;
    bool hasStart = false;
    for (auto& child : ShownContent()->children()) {
        if (child->isDestroyed()) continue;
        auto r = BuildRowRecord(*child, openSpace, startAngle, hasStart);
        if (!errorText.empty()) return std::nullopt;
        if (r) rows.push_back(std::move(*r));
    }
    // The file lists rows from the bottom up.
    Json doc = U::DeepCopy(loader->LevelData);
    Json& level = doc[0];
    level["objects"] = U::SortJsonArray(rows);
    const char* names[3] = {"task_1", "task_2", "task_3"};
    Json tasks = level.contains("tasks") && level["tasks"].is_object() ? level["tasks"] : Json::object();
    for (int i = 0; i < 3; ++i) {
        if (!U::IntegerText(taskText[i])) {
            Fail(std::string(names[i]) + " \"" + taskText[i] + "\" is not a whole number");
            return std::nullopt;
        }
        tasks[names[i]] = taskText[i];
    }
    level["tasks"] = tasks;
    const int c = GetCurrentCoinsCount();
    const int t = *U::IntegerText(taskText[2]);
    level["coins_in_level"] = c < t ? t : c;
    level["level_type"] = LevelFileReader::Text(level, "level_type", "Level");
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

bool LevelEditorLogic::SaveLvlFile() {
    auto doc = BuildLevelFile();
    if (!doc) return false;
    auto* loader = Loader();
    // Written back under the name it was read from: a tutorial variant never replaces its level.
    const std::string fileName = loader->levelName + loader->lvlPostfix + ".json";
    if (auto problem = U::LevelEditorSaveFileJSON(*doc, fileName, projectLevelFolder)) {
        Fail(*problem);
        return false;
    }
    engine::Log::Info("LevelEditor: saved " + fileName);
    return true;
}

void LevelEditorLogic::BackToSelector() {
    UserDataManager::UserData["game"] = nullptr;
    FadeManager::FadeToScene("game");
}

void LevelEditorLogic::CloseAllBtnPanel() {
    if (isAllPanelClosed) return;
    for (auto* p : {OpenSpaceLevelPanelObj, BorderBtnPanelObj, PlanetBtnPanelObj, BtnPlanetTemplatePanelObj,
                    AllBtnPanelObj, AsteroidBtnPanelObj})
        if (p) p->SetActive(false);
}

void LevelEditorLogic::TogglePanel(engine::Entity* panel, bool wasShown) {
    if (!panel) return;
    panel->SetActive(!wasShown);
    isAllPanelClosed = false;
    ActiveBtnPanel = panel;
}

void LevelEditorLogic::ShowBtnPanel(engine::Entity* curTemplateObj, engine::Entity* tagObj, engine::Vec2 pointer) {
    engine::Entity* panels[6] = {OpenSpaceLevelPanelObj,    BorderBtnPanelObj, PlanetBtnPanelObj,
                                 BtnPlanetTemplatePanelObj, AllBtnPanelObj,    AsteroidBtnPanelObj};
    bool shown[6];
    for (int i = 0; i < 6; ++i) shown[i] = panels[i] && panels[i]->isActive();
    auto wasShown = [&](engine::Entity* p) {
        for (int i = 0; i < 6; ++i)
            if (panels[i] == p) return shown[i];
        return false;
    };
    ActiveTemplate = curTemplateObj;
    ActiveBtnPanel = nullptr;
    BorderObj = TagObject = tagObj;
    CloseAllBtnPanel();
    if (isDeleteModeActivate || isTransformModeActivate || !tagObj) return;
    const std::string& tag = tagObj->tag();
    engine::Entity* chosen = nullptr;
    float x = pointer.x;
    if (Utils::IsPlanetTag(tag) && !Utils::IsExcludePlanetTag(tag) && tagObj->name() != "PlanetButtonTemplate") {
        chosen = BtnPlanetTemplatePanelObj;
    } else if (tag == "Asteroid") {
        const bool asteroid = tagObj->name() == "StoneAsteroid" || tagObj->name() == "IceAsteroid";
        chosen = asteroid ? AsteroidBtnPanelObj : AllBtnPanelObj;
    } else if (tagObj->name() == "PlanetButtonTemplate" && curTemplateObj &&
               !Utils::IsExcludePlanetTag(curTemplateObj->tag())) {
        chosen = PlanetBtnPanelObj;
    } else if (tag == "LeftBorder" || tag == "RightBorder") {
        chosen = BorderBtnPanelObj;
        x += tag == "LeftBorder" ? 100.f : -160.f;
    } else if (tag == "OpenSpaceLevel") {
        TogglePanel(OpenSpaceLevelPanelObj, wasShown(OpenSpaceLevelPanelObj));
        return;
    } else {
        return;
    }
    if (!chosen) return;
    TogglePanel(chosen, wasShown(chosen));
    chosen->transform().localPosition = {x, pointer.y, 0};
}

engine::Vec2 LevelEditorLogic::PanelPlace(float openSpaceLift) const {
    engine::Vec2 p{0, 0};
    if (ActiveBtnPanel) {
        const auto w = ActiveBtnPanel->transform().position();
        p = {w.x, w.y};
    }
    // Items are placed in the row's space.
    if (ActiveTemplate) {
        const auto local = ActiveTemplate->transform().InverseTransformPoint(p);
        p = local;
    }
    if (Utils::isOpenSpaceLevel()) p.y += openSpaceLift;
    return p;
}

void LevelEditorLogic::AfterAdd(bool coins) {
    CloseAllBtnPanel();
    isDeleteModeActivate = false;
    if (coins) LevelSettingUpdateCoinsCount();
}

void LevelEditorLogic::AddNewLineCoinsObjectHandler() {
    if (!ActiveTemplate || !Field()) return;
    auto& line = Field()->CreateNewLineCoinsObject(*ActiveTemplate);
    const auto start = PanelPlace(600.f);
    const auto finish = PanelPlace(0.f);
    line.FindChild("StartCoinsLine")->transform().localPosition = {start.x, start.y, 0};
    line.FindChild("FinishCoinsLine")->transform().localPosition = {finish.x + 100.f, finish.y + 100.f, 0};
    AfterAdd(true);
}

void LevelEditorLogic::AddNewFieldCoinsObjectHandler() {
    if (!ActiveTemplate || !Field()) return;
    const auto p = PanelPlace(600.f);
    Field()->CreateNewFieldCoinsObject(*ActiveTemplate).transform().localPosition = {p.x, p.y, 0};
    AfterAdd(true);
}

void LevelEditorLogic::AddNewCircleCoinsObjectHandler() {
    if (!ActiveTemplate || !Field()) return;
    const auto p = PanelPlace(600.f);
    Field()->CreateNewCircleCoinsObject(*ActiveTemplate, nullptr, "Free").transform().localPosition = {p.x, p.y, 0};
    AfterAdd(true);
}

void LevelEditorLogic::AddNewCircleCoinsObjectOnPlanetHandler() {
    if (!ActiveTemplate || !Field()) return;
    auto* row = ActiveTemplate->GetComponent<LevelEditorPlanetTemplateLogic>();
    if (!row) return;
    Field()->CreateNewCircleCoinsObject(*ActiveTemplate, row->planetObj, "OnPlanet");
    AfterAdd(true);
}

void LevelEditorLogic::AddNewLightningObsObject(int pointCount) {
    if (!ActiveTemplate || !Field()) return;
    auto& obstacle = Field()->CreateNewLightningObsObject(*ActiveTemplate, std::max(0, pointCount));
    const auto p = PanelPlace(300.f);
    for (auto& point : obstacle.children()) point->transform().localPosition += engine::Vec3{p.x, p.y, 0};
    AfterAdd(false);
}

void LevelEditorLogic::AddNewTulipObsObjectHandler() {
    auto* row = ActiveTemplate ? ActiveTemplate->GetComponent<LevelEditorPlanetTemplateLogic>() : nullptr;
    if (!row || !Field()) return;
    // It sits on the top of the row's planet.
    row->ObstacleTulipSetOnPlanet(Field()->CreateNewTulipObsObject(*ActiveTemplate));
    AfterAdd(false);
}

void LevelEditorLogic::AddNewKeyObjectHandler() {
    if (!ActiveTemplate || !Field()) return;
    const auto p = PanelPlace(600.f);
    Field()->CreateNewKeyObject(*ActiveTemplate).transform().localPosition = {p.x, p.y, 0};
    AfterAdd(false);
}

void LevelEditorLogic::AddNewAsteroid(const std::string& type) {
    auto* row = ActiveTemplate ? ActiveTemplate->GetComponent<LevelEditorAsteroidTemplateLogic>() : nullptr;
    if (!row || !Field()) return;
    const auto p = PanelPlace(600.f);
    auto& a = Field()->CreateNewAsteroidObject(*row->asteroidCntObj, *ActiveTemplate, type);
    a.transform().localPosition = {p.x, p.y, 0};
    row->asteroidList.push_back(&a);
    AfterAdd(false);
}

void LevelEditorLogic::AddNewAsteroidObjectHandler() { AddNewAsteroid("stone"); }

void LevelEditorLogic::AddNewIceAsteroidObjectHandler() { AddNewAsteroid("ice"); }

void LevelEditorLogic::AddNewCrystalObstacleObject(const std::string& type, engine::Entity* stand) {
    if (!ActiveTemplate || !Field()) return;
    Field()->CreateNewObstacleCrystalObject(*ActiveTemplate, stand, type);
    AfterAdd(false);
}

void LevelEditorLogic::AddNewObstacleNetHandler() {
    if (!ActiveTemplate || !Field()) return;
    Field()->CreateNewObstacleNetObject(*ActiveTemplate, BorderObj);
    AfterAdd(false);
}

void LevelEditorLogic::AddNewObstacleMrGreenHandler() {
    if (!ActiveTemplate || !Field()) return;
    const std::string side = BorderObj && BorderObj->CompareTag("LeftBorder") ? "LeftBorder" : "RightBorder";
    Field()->CreateNewObstacleMrGreenObject(*ActiveTemplate, side, BorderObj);
    AfterAdd(false);
}

void LevelEditorLogic::DeleteThisElement(engine::Entity& element) {
    const std::string& tag = element.tag();
    if (tag == "Coin") {
        // One coin of a group: its place stays and is written as '-'.
        if (!isDeleteModeActivate) return;
        engine::Entity* group = element.parent() ? element.parent()->parent() : nullptr;
        auto* item = LevelEditorCreateField::ItemOf(group);
        if (item && item->HideCoin(LevelEditorFieldView::CoinSlotOf(element))) {
            element.SetActive(false);
            LevelSettingUpdateCoinsCount();
        }
        return;
    }
    const bool tile = tag == "LeftBorder" || tag == "RightBorder" || tag == "DragOut";
    if (!isDeleteModeActivate) {
        // A hidden tile is shown again, whichever way it was hidden.
        if (tag == "DragOut") element.SetTag(element.transform().localPosition.x < 0 ? "LeftBorder" : "RightBorder");
        return;
    }
    if (tile) {
        element.SetTag("DragOut");
        return;
    }
    engine::Entity* target = &element;
    const std::string& name = element.name();
    if (name == "StartLightingPoint" || name == "StartCoinsLine" || name == "FinishCoinsLine" ||
        name == "RadiusCoinsCyrcle" || name == "StartPoint" || name == "FinishPoint" || name == "MrGreen" ||
        name == "RowPoint" || name == "ColumnPoint" || name == "AnchorsPoint")
        target = element.parent();
    if (!target || Utils::IsPlanetTag(target->tag())) {
        if (target && Utils::isOpenSpaceLevel() && target->parent()) {
            engine::Entity::Destroy(target->parent());
            ForgetRow(*target->parent());
        }
        return;
    }
    // The lists hold plain pointers: a removed element leaves them before it is destroyed.
    // Items standing on it (a crystal on an asteroid) go with it.
    std::vector<LevelEditorItemLogic*> gone;
    target->GetComponentsBelow<LevelEditorItemLogic>(gone, true);
    for (auto* a : gone) {
        if (!a->templateObj) continue;
        engine::Entity* obj = &a->entity();
        auto drop = [obj](std::vector<engine::Entity*>& list) {
            list.erase(std::remove(list.begin(), list.end(), obj), list.end());
        };
        if (auto* list = LevelEditorCreateField::ItemListOf(*a->templateObj)) drop(*list);
        if (auto* row = a->templateObj->GetComponent<LevelEditorAsteroidTemplateLogic>()) drop(row->asteroidList);
    }
    engine::Entity::Destroy(target);
    LevelSettingUpdateCoinsCount();
}

void LevelEditorLogic::ShowChangePanel(const std::vector<std::pair<std::string, std::string>>& contentTbl,
                                       engine::Entity* templateObj) {
    if (!lvlEditChangePanelObj || !lvlEditChangePanelContentObj) return;
    // Elements of an earlier opening go first, so the list never shows two sets.
    for (auto* e : cutContentObjTbl)
        if (e) engine::Entity::Destroy(e);
    cutContentObjTbl.clear();
    lvlEditChangePanelObj->SetActive(true);
    ActiveTemplate = templateObj;
    int i = 0;
    for (const auto& [tag, sprite] : contentTbl) {
        auto& e = engine::Entity::Create("ChangeElement", lvlEditChangePanelContentObj);
        e.SetTag(tag);
        e.AddComponent<LevelEditorItemLogic>().type = sprite;
        // Four to a line, the first at the top left.
        e.transform().localPosition = {-330.f + 220.f * static_cast<float>(i % 4),
                                       330.f - 200.f * static_cast<float>(i / 4), 0};
        e.transform().sizeOffset = {170, 170};
        e.AddComponent<engine::Image>().sprite = sprite;
        auto& label = engine::Entity::Create("Label", &e);
        label.transform().localPosition = {0, -95, 0};
        label.transform().sizeOffset = {210, 36};
        auto& t = label.AddComponent<engine::Text>();
        t.text = tag == "Planet" ? sprite : tag;
        t.fontSize = 24;
        engine::Entity* picked = &e;
        e.AddComponent<engine::Button>().AddListener([this, picked] { ClickChangeElementHandler(*picked); });
        cutContentObjTbl.push_back(&e);
        ++i;
    }
}

void LevelEditorLogic::CloseChangePanel() {
    if (lvlEditChangePanelObj) lvlEditChangePanelObj->SetActive(false);
    for (auto* e : cutContentObjTbl)
        if (e) engine::Entity::Destroy(e);
    cutContentObjTbl.clear();
}

void LevelEditorLogic::ShowChangeDialog(engine::Entity& element) {
    if (!ChangeparamDlgObj) return;
    engine::Entity* target = &element;
    const std::string& name = element.name();
    if (name == "StartLightingPoint" || name == "StartCoinsLine" || name == "FinishCoinsLine" ||
        name == "RadiusCoinsCyrcle")
        target = element.parent();
    if (!target) return;
    // The rows of an earlier opening are removed: each opening lists only this element.
    for (auto& row : ChangeparamDlgObj->children())
        if (row->GetComponent<LevelEditorItemLogic>()) engine::Entity::Destroy(row.get());
    Json source;
    if (auto* item = LevelEditorCreateField::ItemOf(target)) source = item->sourceRecord;
    if (auto* row = target->parent() ? target->parent()->GetComponent<LevelEditorPlanetTemplateLogic>() : nullptr;
        row && target->name() == "PlanetButtonTemplate")
        source = row->sourceRecord;
    Json keys;
    for (const auto& r : Loader()->ChangeParamsDataArray)
        if (r.is_object() && r.contains("tag") && r["tag"] == target->tag()) {
            keys = r.contains("params") ? r["params"] : Json();
            break;
        }
    if (!keys.is_array()) return;
    ChangeparamDlgObj->SetActive(true);
    int objCount = 0;
    for (const auto& key : keys) {
        ++objCount;
        if (!key.is_string()) continue;
        const Json v = SaveSource(source, key.get<std::string>().c_str());
        if (v.is_object() || v.is_array() || v.is_null()) continue;
        auto& row = engine::Entity::Create(key.get<std::string>(), ChangeparamDlgObj);
        row.transform().localPosition = {0, 80.f * static_cast<float>(objCount), 0};
        const std::string shown = v.is_string() ? v.get<std::string>() : v.dump();
        row.AddComponent<LevelEditorItemLogic>().type = shown;
        row.transform().sizeOffset = {640, 60};
        auto& t = row.AddComponent<engine::Text>();
        t.text = key.get<std::string>() + ": " + shown;
        t.fontSize = 32;
    }
    isChangeModeActivate = false;
}

void LevelEditorLogic::CloseChangeDialog() {
    if (ChangeparamDlgObj) ChangeparamDlgObj->SetActive(false);
}

const LevelEditorLogic::PlanetTable& LevelEditorLogic::planetTypeTbl() {
    static const PlanetTable t = [] {
        PlanetTable out;
        for (int k = 1; k <= 11; ++k)
            out.push_back({"Planet", std::string("planet_") + (k < 10 ? "0" : "") + std::to_string(k)});
        return out;
    }();
    return t;
}

const LevelEditorLogic::PlanetTable& LevelEditorLogic::obstaclePlanetTypeTbl() {
    static const PlanetTable t = {{"GeyserPlanet", "geyser_planet"},
                                  {"IcePlanet", "ice_planet_01"},
                                  {"BubblePlanet", "bubble_planet"},
                                  {"BombPlanet", "boom_planet_01"},
                                  {"TrexPlanet", "trex_planet"}};
    return t;
}

const LevelEditorLogic::PlanetTable& LevelEditorLogic::planetTypeOSTbl() {
    static const PlanetTable t = [] {
        PlanetTable out = planetTypeTbl();
        out.insert(out.end(), obstaclePlanetTypeTbl().begin(), obstaclePlanetTypeTbl().end());
        out.push_back({"HomePlanet", "home_planet"});
        out.push_back({"CheckPointPlanet", "checkpoint_planet"});
        return out;
    }();
    return t;
}

void LevelEditorLogic::CreateObstacleLightningClickHandler() {
    AddNewLightningObsObject(Utils::ConvertStringToInt(lightPointCountText));
}

void LevelEditorLogic::ChangeBorderTypeClickHandler() {
    if (auto* field = ContentObj ? ContentObj->GetComponent<LevelEditorCreateField>() : nullptr)
        field->ChangeBorderType();
}

void LevelEditorLogic::ShowBtnPanelObjForOpenSpaceLvlClickHandler() {
    ShowBtnPanel(openSpaceAsteroidTemplateObj, openSpaceContentObj, {0, 0});
}

void LevelEditorLogic::ShowPlanetPanelClickHandler() {
    CloseAllBtnPanel();
    ShowChangePanel(planetTypeOSTbl(), openSpaceContentObj);
}

void LevelEditorLogic::ClickChangeElementHandler(engine::Entity& element) {
    auto* field = Field();
    auto* picked = element.GetComponent<LevelEditorItemLogic>();
    engine::Entity* row = ActiveTemplate;
    if (field && picked && row && !row->isDestroyed()) {
        const std::string tag = element.tag();
        auto& made = field->CreateNewPlanet(*row, tag, picked->type);
        if (row != openSpaceContentObj) ForgetRow(*row);
        if (auto* p = made.GetComponent<LevelEditorPlanetTemplateLogic>();
            p && (Utils::IsTimerPlanetTag(tag) || tag == "BubblePlanet"))
            p->timerText = "3";
    }
    CloseChangePanel();
}

void LevelEditorLogic::CreateNewTemplateHandler(engine::Entity& row) {
    if (auto* field = Field()) field->CreateNewDefaultTemplate(row.transform().GetSiblingIndex());
}

void LevelEditorLogic::RemoveTemplateHandler(engine::Entity& row) {
    CloseAllBtnPanel();
    if (auto* field = Field(); field && field->RemoveTemplate(row)) {
        ForgetRow(row);
        LevelSettingUpdateCoinsCount();
    }
}

void LevelEditorLogic::ForgetRow(engine::Entity& row) {
    auto inRow = [&row](engine::Entity* e) {
        for (; e; e = e->parent())
            if (e == &row) return true;
        return false;
    };
    // The chooser and the panels act on what was tapped last; a row going away takes that along.
    if (inRow(ActiveTemplate)) {
        ActiveTemplate = nullptr;
        CloseChangePanel();
    }
    if (inRow(TagObject)) TagObject = BorderObj = nullptr;
}

void LevelEditorLogic::CreateNewPlanetHandler(engine::Entity& row) { ShowChangePanel(planetTypeTbl(), &row); }

void LevelEditorLogic::CreateNewObstaclePlanetHandler(engine::Entity& row) {
    ShowChangePanel(obstaclePlanetTypeTbl(), &row);
}

void LevelEditorLogic::CreateNewAsteroidFieldHandler(engine::Entity& row) {
    if (auto* field = Field()) {
        field->CreateNewAsteroidField(row);
        ForgetRow(row);
    }
}

void LevelEditorLogic::ChangeRotateClickHandler() {
    engine::Entity* obj = TagObject;
    if (!obj || obj->isDestroyed()) return;
    if (auto* row = obj->parent() ? obj->parent()->GetComponent<LevelEditorPlanetTemplateLogic>() : nullptr;
        row && obj->name() == "PlanetButtonTemplate")
        row->rotateArrowSprite = row->rotateArrowSprite == "rotate_arrow_r" ? "rotate_arrow_l" : "rotate_arrow_r";
    else if (auto* a = LevelEditorCreateField::ItemOf(obj); a && obj->CompareTag("Asteroid"))
        a->direction = a->direction < 0 ? 1 : -1;
    CloseAllBtnPanel();
}

void LevelEditorLogic::ChangeChainModelClickHandler(engine::Entity& obstacle) {
    if (auto* item = LevelEditorCreateField::ItemOf(&obstacle); item && obstacle.CompareTag("ObstacleLightning"))
        item->looped = !item->looped;
}
