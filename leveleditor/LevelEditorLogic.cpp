/*
 * Runs the level editor screen: it loads a level or its draft, has the matching field view built,
 * and turns taps into added, changed or removed elements. Start must succeed first, since the
 * handlers work on the content it had built. A tap goes through ShowBtnPanel, which remembers the
 * tapped object, its row and the panel it opens; the Add handlers then take their row and place
 * from that shared state and finish in AfterAdd. Planet changes go through a chooser filled by
 * ShowChangePanel and answered by ClickChangeElementHandler. Elements are held by plain pointers,
 * so deletion takes them out of the item lists, and ForgetRow drops the remembered selection with
 * its row.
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

LevelEditorLoadLevel* LevelEditorLogic::Loader() const { return entity().GetComponent<LevelEditorLoadLevel>(); }

// Null when the content for the current level type is missing or has no field component; callers
// test for it before they build anything.
LevelEditorCreateField* LevelEditorLogic::Field() const {
    auto* shown = ShownContent();
    return shown ? shown->GetComponent<LevelEditorCreateField>() : nullptr;
}

// The level type is asked anew on each call, so this and Field() follow the loaded level without a
// stored mode that could go stale.
engine::Entity* LevelEditorLogic::ShownContent() const {
    return Utils::isOpenSpaceLevel() ? openSpaceContentObj : ContentObj;
}

// The stored text is also a gate: Start sets up the field and the task texts only while errorText
// is empty.
void LevelEditorLogic::Fail(const std::string& why) {
    errorText = why;
    engine::Log::Error("LevelEditor: " + why);
}

// Picks the level from the user's current game, loads it, then builds the field. A failure leaves
// errorText set and the field unbuilt, but the coin count is still refreshed at the end.
void LevelEditorLogic::Start() {
    auto* loader = Loader();
    if (UserDataManager::GetGameUserData().is_null()) {
        // Without a try there is no level to write back to; refuse rather than guess one.
        Fail("no level to edit: open the editor from a level (orbitrun --edit lvl_NNN)");
    } else if (loader) {
        const int index = UserDataManager::GetCurrentLevelIndex();
        std::string postfix;
        // Level index 3 has a second file for players who have not finished the kAddRedAlien
        // stage; the postfix must be settled before the draft path is formed, as drafts are kept
        // per name and postfix.
        if (index == 3 &&
            !UserDataManager::IsTutorialStageComplete(TutorialStageTable::Number(TutorialStages::kAddRedAlien)))
            postfix = "_tutorial";
        const std::string name = Utils::GetLevelNameByIndex(index);
        // A draft is opened only when it was asked for and its file exists; otherwise the normal
        // level is loaded, and a draft found beside it is merely offered through draftOfferText.
        const bool draft = openDraftOnStart && engine::Files::Exists(LevelEditorLoadLevel::DraftPath(name, postfix));
        // The request counts for one start. It is cleared even when no draft was found, so a later
        // start reads the normal level unless asked again.
        openDraftOnStart = false;
        if (!(draft ? loader->LoadDraft(name, postfix) : loader->LoadLevel(name, postfix))) Fail(loader->loadError);
        else if (!draft && engine::Files::Exists(LevelEditorLoadLevel::DraftPath(name, postfix)))
            draftOfferText = "your last save of " + name + postfix +
                             " was refused by the game and kept as a draft: tap \"Open draft\" to go on with it";
    }
    // From here on LevelData has an element 0, because a failed load has already filled errorText.
    if (errorText.empty() && loader) {
        UpdateLevelTypeMode();
        // Taken over after the field is built; ids for new keys count on from this number.
        keyIndex = loader->keyIndex;
        const engine::Json& level = loader->LevelData[0];
        const engine::Json tasks = LevelEditorUtils::MemberOf(level, "tasks");
        const char* names[3] = {"task_1", "task_2", "task_3"};
        for (int i = 0; i < 3; ++i)
            taskText[i] = LevelEditorUtils::NumberAsText(LevelEditorUtils::MemberOf(tasks, names[i]));
    }
    LevelSettingUpdateCoinsCount();
}

// Switches the two content roots so that just one is active, then builds the field in the active
// one. The search for the asteroid row comes last because it looks through the children the field
// has by then; if several carry the tag, the last one is kept.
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

// The flag is flipped first and its new value handed to each planet or asteroid row of the shown
// content. Rows of the other content root are not touched.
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

// Each '#' is a coin and any other character a gap, so "#-##" gives 3 and an empty pattern 0.
int LevelEditorLogic::GetCoinsCountByStringPattern(const std::string& coinsPattern) {
    return static_cast<int>(std::count(coinsPattern.begin(), coinsPattern.end(), '#'));
}

// Adds up one row's items by tag: a field with the rows "##-" and "#--" gives 3, a line is counted
// from its single pattern, and items with other tags or without item logic add nothing.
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

// Counts from the rows' item lists, not from the entities on screen, so an element has to be in
// its list to count and out of it to stop counting.
int LevelEditorLogic::GetCurrentCoinsCount() const {
    auto* shown = ShownContent();
    if (!shown) return 0;
    int total = 0;
    for (auto& child : shown->children())
        if (auto* list = LevelEditorCreateField::ItemListOf(*child)) total += CalculateCoinsAmount(*list);
    return total;
}

// The game entry is cleared before the fade is requested, so the next scene does not start from
// the level that was being edited.
void LevelEditorLogic::BackToSelector() {
    UserDataManager::UserData["game"] = nullptr;
    FadeManager::FadeToScene("game");
}

// Panels are hidden but not forgotten: ActiveBtnPanel keeps its value, and ShowBtnPanel resets it
// itself on the next tap.
void LevelEditorLogic::CloseAllBtnPanel() {
    if (isAllPanelClosed) return;
    for (auto* p : {OpenSpaceLevelPanelObj, BorderBtnPanelObj, PlanetBtnPanelObj, BtnPlanetTemplatePanelObj,
                    AllBtnPanelObj, AsteroidBtnPanelObj})
        if (p) p->SetActive(false);
}

// Takes the earlier visibility as an argument because the caller has closed the panels by now, so
// isActive() would no longer tell. The panel is remembered even when this hides it.
void LevelEditorLogic::TogglePanel(engine::Entity* panel, bool wasShown) {
    if (!panel) return;
    panel->SetActive(!wasShown);
    isAllPanelClosed = false;
    ActiveBtnPanel = panel;
}

// Records what was tapped and opens the panel that fits it. The selection is stored before the
// mode checks, so in delete or transform mode the tap still changes ActiveTemplate and TagObject,
// while no panel opens.
void LevelEditorLogic::ShowBtnPanel(engine::Entity* curTemplateObj, engine::Entity* tagObj, engine::Vec2 pointer) {
    engine::Entity* panels[6] = {OpenSpaceLevelPanelObj,    BorderBtnPanelObj, PlanetBtnPanelObj,
                                 BtnPlanetTemplatePanelObj, AllBtnPanelObj,    AsteroidBtnPanelObj};
    bool shown[6];
    // Visibility is noted before CloseAllBtnPanel hides everything; without it a second tap on the
    // same object would reopen its panel instead of closing it.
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
    // The order of cases matters: a planet-tagged object is taken here unless it is named
    // PlanetButtonTemplate, which is handled further down with the row's own tag checked. An
    // excluded planet tag under another name matches no case and opens nothing.
    if (Utils::IsPlanetTag(tag) && !Utils::IsExcludePlanetTag(tag) && tagObj->name() != "PlanetButtonTemplate") {
        chosen = BtnPlanetTemplatePanelObj;
    } else if (tag == "Asteroid") {
        // The tag "Asteroid" is not enough to tell a single asteroid from other objects that carry
        // it, so the name decides: the two asteroid names get the asteroid panel, the rest the
        // general one.
        const bool asteroid = tagObj->name() == "StoneAsteroid" || tagObj->name() == "IceAsteroid";
        chosen = asteroid ? AsteroidBtnPanelObj : AllBtnPanelObj;
    } else if (tagObj->name() == "PlanetButtonTemplate" && curTemplateObj &&
               !Utils::IsExcludePlanetTag(curTemplateObj->tag())) {
        chosen = PlanetBtnPanelObj;
    } else if (tag == "LeftBorder" || tag == "RightBorder") {
        chosen = BorderBtnPanelObj;
        // Shifts the panel off the border towards the field: a tap on a left tile at x = -400 puts
        // it at -300, one on a right tile at 400 puts it at 240.
        x += tag == "LeftBorder" ? 100.f : -160.f;
    } else if (tag == "OpenSpaceLevel") {
        // This panel keeps its own position, so the pointer is not used and the case returns
        // before the placing below.
        TogglePanel(OpenSpaceLevelPanelObj, wasShown(OpenSpaceLevelPanelObj));
        return;
    } else {
        return;
    }
    if (!chosen) return;
    TogglePanel(chosen, wasShown(chosen));
    chosen->transform().localPosition = {x, pointer.y, 0};
}

// Turns the place of the last opened panel into a place in the active row. With no panel the
// starting point is the origin. The lift is added after the conversion, so it is measured in the
// row's space, and only in open-space levels.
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

// Shared end of the Add handlers. It leaves delete mode, so the next tap on the new element does
// not remove it, and recounts only when coins were added.
void LevelEditorLogic::AfterAdd(bool coins) {
    CloseAllBtnPanel();
    isDeleteModeActivate = false;
    if (coins) LevelSettingUpdateCoinsCount();
}

// The two ends are placed separately. With the panel at (50, 20) in row space, the line runs from
// (50, 20) to (150, 120) in a row level, and from (50, 620) to (150, 120) in open space.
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

// Needs a planet row, since the circle is tied to that row's planet; no panel place is worked out,
// unlike for the free circle.
void LevelEditorLogic::AddNewCircleCoinsObjectOnPlanetHandler() {
    if (!ActiveTemplate || !Field()) return;
    auto* row = ActiveTemplate->GetComponent<LevelEditorPlanetTemplateLogic>();
    if (!row) return;
    Field()->CreateNewCircleCoinsObject(*ActiveTemplate, row->planetObj, "OnPlanet");
    AfterAdd(true);
}

// A negative count is treated as 0. The offset is added to each point instead of replacing its
// position, which keeps their spacing: points at (0, 0) and (100, 0) with the place (40, 10) end
// at (40, 10) and (140, 10).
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

// Works on asteroid rows only. The new asteroid is also entered in the row's asteroidList, the
// list DeleteThisElement later clears it from.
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

// The side comes from the border tapped last; when there is none, or it is not tagged LeftBorder,
// the right side is used.
void LevelEditorLogic::AddNewObstacleMrGreenHandler() {
    if (!ActiveTemplate || !Field()) return;
    const std::string side = BorderObj && BorderObj->CompareTag("LeftBorder") ? "LeftBorder" : "RightBorder";
    Field()->CreateNewObstacleMrGreenObject(*ActiveTemplate, side, BorderObj);
    AfterAdd(false);
}

// Handles a tap on an element by kind: coins are hidden in their group, border tiles only change
// tag, and other elements are destroyed. Outside delete mode the one effect is that a hidden tile
// comes back.
void LevelEditorLogic::DeleteThisElement(engine::Entity& element) {
    const std::string& tag = element.tag();
    if (tag == "Coin") {
        // One coin of a group: its place stays and is written as '-'.
        if (!isDeleteModeActivate) return;
        // The group is two levels up from a coin; the recount runs only if the group's item
        // accepted the hiding, so the pattern and the picture stay in step.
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
        // The tile itself stays and only its tag changes. The tag no longer tells the side, so
        // restoring goes by position: a tile at x = -500 becomes LeftBorder again, one at 0 or
        // above RightBorder.
        element.SetTag("DragOut");
        return;
    }
    engine::Entity* target = &element;
    const std::string& name = element.name();
    // These names are handles or parts of a larger element, so the tap is passed to the parent and
    // the whole element goes, not one end of it.
    if (name == "StartLightingPoint" || name == "StartCoinsLine" || name == "FinishCoinsLine" ||
        name == kRadiusCoinsCircleName || name == "StartPoint" || name == "FinishPoint" || name == "MrGreen" ||
        name == "RowPoint" || name == "ColumnPoint" || name == "AnchorsPoint")
        target = element.parent();
    // A planet is not deleted by itself. In a row level the tap does nothing; in open space the
    // planet's parent, its row, is destroyed and the selection pointing into it dropped.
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
        // The lists are reached through the item's row, so an item without one has no list to
        // leave.
        if (!a->templateObj) continue;
        engine::Entity* obj = &a->entity();
        auto drop = [obj](std::vector<engine::Entity*>& list) {
            list.erase(std::remove(list.begin(), list.end(), obj), list.end());
        };
        if (auto* list = LevelEditorCreateField::ItemListOf(*a->templateObj)) drop(*list);
        if (auto* row = a->templateObj->GetComponent<LevelEditorAsteroidTemplateLogic>()) drop(row->asteroidList);
    }
    engine::Entity::Destroy(target);
    // Comes after the lists are cleaned, because the count walks those same pointers.
    LevelSettingUpdateCoinsCount();
}

// Fills the chooser with one button per tag and sprite pair, and remembers the row the choice is
// meant for. ClickChangeElementHandler reads the pair back from the button.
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
        // Plain planets all share the tag "Planet", so their label shows the sprite name to tell
        // them apart.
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

// Lists the element's editable values: the tag selects the keys from ChangeParamsDataArray, and
// the values come from the record the element was loaded with.
void LevelEditorLogic::ShowChangeDialog(engine::Entity& element) {
    if (!ChangeparamDlgObj) return;
    engine::Entity* target = &element;
    const std::string& name = element.name();
    if (name == "StartLightingPoint" || name == "StartCoinsLine" || name == "FinishCoinsLine" ||
        name == kRadiusCoinsCircleName)
        target = element.parent();
    if (!target) return;
    // The rows of an earlier opening are removed: each opening lists only this element.
    for (auto& row : ChangeparamDlgObj->children())
        if (row->GetComponent<LevelEditorItemLogic>()) engine::Entity::Destroy(row.get());
    engine::Json source;
    if (auto* item = LevelEditorCreateField::ItemOf(target)) source = item->sourceRecord;
    // The planet's record is kept by its row, not by the planet object, so it is fetched from the
    // parent and replaces whatever was found above.
    if (auto* row = target->parent() ? target->parent()->GetComponent<LevelEditorPlanetTemplateLogic>() : nullptr;
        row && target->name() == "PlanetButtonTemplate")
        source = row->sourceRecord;
    engine::Json keys;
    for (const auto& r : Loader()->ChangeParamsDataArray)
        if (r.is_object() && r.contains("tag") && r["tag"] == target->tag()) {
            keys = r.contains("params") ? r["params"] : engine::Json();
            break;
        }
    // A tag with no list of keys does not open the dialog.
    if (!keys.is_array()) return;
    ChangeparamDlgObj->SetActive(true);
    int objCount = 0;
    for (const auto& key : keys) {
        // Counted before the checks, so each key has a fixed height: if the second of three keys
        // is skipped, the others stand at 80 and 240 with a gap between.
        ++objCount;
        if (!key.is_string()) continue;
        const engine::Json v = LevelEditorUtils::MemberOf(source, key.get<std::string>().c_str());
        if (v.is_object() || v.is_array() || v.is_null()) continue;
        auto& row = engine::Entity::Create(key.get<std::string>(), ChangeparamDlgObj);
        row.transform().localPosition = {0, 80.f * static_cast<float>(objCount), 0};
        // Strings are taken as they are, since their JSON form would carry quotes; numbers and
        // booleans are shown as JSON writes them.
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
        // Numbers below 10 get a leading zero, giving "planet_01" to "planet_09", then "planet_10"
        // and "planet_11".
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

// Built once on first use from copies of the two other tables plus the home and checkpoint
// planets: 11 + 5 + 2 = 18 choices.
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

// Goes to ContentObj directly instead of through Field(), so an open-space field is never the one
// changed.
void LevelEditorLogic::ChangeBorderTypeClickHandler() {
    if (auto* field = ContentObj ? ContentObj->GetComponent<LevelEditorCreateField>() : nullptr)
        field->ChangeBorderType();
}

// Names the asteroid row as the active row and the content root as the tapped object; the root's
// tag is what ShowBtnPanel chooses the panel by.
void LevelEditorLogic::ShowBtnPanelObjForOpenSpaceLvlClickHandler() {
    ShowBtnPanel(openSpaceAsteroidTemplateObj, openSpaceContentObj, {0, 0});
}

void LevelEditorLogic::ShowPlanetPanelClickHandler() {
    CloseAllBtnPanel();
    ShowChangePanel(planetTypeOSTbl(), openSpaceContentObj);
}

// Puts the chosen planet in place for the remembered row. If the row was destroyed while the
// chooser was open, nothing is built and the chooser just closes.
void LevelEditorLogic::ClickChangeElementHandler(engine::Entity& element) {
    auto* field = Field();
    auto* picked = element.GetComponent<LevelEditorItemLogic>();
    engine::Entity* row = ActiveTemplate;
    if (field && picked && row && !row->isDestroyed()) {
        // A copy, not a reference: ForgetRow may close the chooser and destroy this element, while
        // the tag is still needed below.
        const std::string tag = element.tag();
        auto& made = field->CreateNewPlanet(*row, tag, picked->type);
        // The old row's selection is dropped, except when the active object is the open-space
        // root, which is the container itself and not a row.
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

// The selection and the coin count are touched only if the field really removed the row; a refusal
// leaves both as they were.
void LevelEditorLogic::RemoveTemplateHandler(engine::Entity& row) {
    CloseAllBtnPanel();
    if (auto* field = Field(); field && field->RemoveTemplate(row)) {
        ForgetRow(row);
        LevelSettingUpdateCoinsCount();
    }
}

// Must be called for each row that goes away, as ActiveTemplate, TagObject and BorderObj would
// otherwise keep pointing into it.
void LevelEditorLogic::ForgetRow(engine::Entity& row) {
    // Climbs from the object to the root, so the row itself and anything nested in it match; a
    // null pointer matches nothing.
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

// Reverses the direction of what was tapped last: a planet's is kept as an arrow sprite on its
// row, an asteroid's as a sign, where 1 or 0 becomes -1 and a negative value becomes 1.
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

// The tag is checked as well, because other kinds of element carry the same item component.
void LevelEditorLogic::ChangeChainModelClickHandler(engine::Entity& obstacle) {
    if (auto* item = LevelEditorCreateField::ItemOf(&obstacle); item && obstacle.CompareTag("ObstacleLightning"))
        item->looped = !item->looped;
}
