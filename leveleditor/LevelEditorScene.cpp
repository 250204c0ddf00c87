/*
 * Builds the level editor's screen in code: a tagged root with the editor's components, two
 * content objects, the top bar, the context panels, a chooser and a dialog. The buttons hold no
 * pointer to the controller. A press looks it up through the screen's tag and runs a small action
 * on it, so the work itself is done by LevelEditorLogic. Build also hands the objects it makes to
 * the logic and settings components, which reach them later through those pointers. Hooks for
 * fading the screen are registered separately and use the same lookup.
 */
#include "leveleditor/LevelEditorScene.hpp"

#include "core/startup/FadeManager.hpp"
#include "core/startup/ScreenNames.hpp"
#include "core/data/Utils.hpp"
#include "core/ui/UiFactory.hpp"
#include "engine/Entity.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/TextField.hpp"
#include "leveleditor/LevelEditorCreateField.hpp"
#include "leveleditor/LevelEditorFieldView.hpp"
#include "leveleditor/LevelEditorLoadLevel.hpp"
#include "leveleditor/LevelEditorLogic.hpp"
#include "leveleditor/LevelEditorLvlSettingPanelLogic.hpp"
#include "leveleditor/LevelEditorPlanetTemplateLogic.hpp"
#include "leveleditor/LevelEditorPointerDrag.hpp"

#include <functional>
#include <utility>
#include <vector>

namespace LevelEditorScene {

namespace {
// Looked up afresh on every call, so a callback never holds on to a controller of a screen that is
// gone. The result can be null, and callers here test it before use.
LevelEditorLogic* Current() { return Utils::GetScreenController<LevelEditorLogic>(ScreenNames::kLevelEditorScreenTag); }

using EditorSceneAction = std::function<void(LevelEditorLogic&)>;
using EditorSceneButtons = std::vector<std::pair<std::pair<std::string, std::string>, EditorSceneAction>>;

// Wraps an action on the controller into a plain button callback. The action is captured by value,
// so it outlives the temporary lists and lambdas the callers pass in. A press that finds no
// controller does nothing.
engine::Button& EditorSceneButton(engine::Entity& parent, const std::string& name, const std::string& sprite,
                                  const std::string& label, engine::Vec2 size, engine::Vec2 pos,
                                  EditorSceneAction action) {
    return UiFactory::MakeButton(parent, name, sprite, label, size, pos, [action] {
        if (auto* logic = Current()) action(*logic);
    });
}

// A context panel: a column of buttons on a plate; hidden until a tap opens it.
engine::Entity* EditorScenePanel(engine::Entity& cam, const std::string& name, const EditorSceneButtons& buttons,
                                 bool lightCount = false) {
    // Row pitch: the buttons are 60 high, which leaves a gap of 10 between them.
    const float step = 70.f;
    // The count row takes one extra place under the buttons, so it has to be included here for the
    // plate height and the centring to come out right.
    const float rows = static_cast<float>(buttons.size()) + (lightCount ? 1.f : 0.f);
    // The panel stands where the author tapped; its plate beside it, so the tapped thing stays
    // in sight (the settings panel puts the plate on the side with more room).
    auto& panel = engine::Entity::Create(name, &cam);
    auto& plate = engine::Entity::Create(LevelEditorLvlSettingPanelLogic::kPlateName, &panel);
    // 30 is the margin for top and bottom together. Ten buttons and the count row make 11 rows, so
    // the plate is 11 × 70 + 30 = 800 high.
    plate.transform().sizeOffset = {380, rows * step + 30.f};
    plate.AddComponent<engine::Image>().sprite = "editor_panel";
    // Centre of the top row, chosen so that the column is centred on the plate. With 11 rows it
    // starts at 350 and the last row lands at -350.
    float y = (rows - 1.f) * step * 0.5f;
    // In each pair of names the first is the object's name and the second the text shown on the
    // button.
    for (const auto& [names, action] : buttons) {
        EditorSceneButton(plate, names.first, "btn_blue", names.second, {340, 60}, {0, y}, action);
        y -= step;
    }
    // The loop has left y one step below the last button, which is the place reserved for this
    // row. Its controls edit one text in the controller, so the panels that have the row share a
    // single count.
    if (lightCount) {
        EditorSceneButton(plate, "LightCountMinusBtn", "btn_grey", "-", {80, 60}, {-120, y}, [](LevelEditorLogic& l) {
            // The count is kept as text because the field beside it edits the same string.
            // Stepping down stops at 2, and a smaller typed number is brought up to 2.
            const int n = Utils::ConvertStringToInt(l.lightPointCountText);
            l.lightPointCountText = std::to_string(n > 2 ? n - 1 : 2);
        });
        // The target is a function rather than a fixed pointer, so the string is found again
        // through the current controller whenever the field asks. It yields null while there is no
        // controller.
        engine::TextField::AddTo(UiFactory::Label(plate, "LightCountLbl", "3", 32, {120, 60}, {0, y})).target =
            []() -> std::string* {
            auto* l = Current();
            return l ? &l->lightPointCountText : nullptr;
        };
        EditorSceneButton(plate, "LightCountPlusBtn", "btn_grey", "+", {80, 60}, {120, y}, [](LevelEditorLogic& l) {
            // Stepping up stops at 12: 11 becomes 12, and 12 or any larger typed number gives 12.
            const int n = Utils::ConvertStringToInt(l.lightPointCountText);
            l.lightPointCountText = std::to_string(n < 12 ? n + 1 : 12);
        });
    }
    panel.SetActive(false);
    return &panel;
}

// The entries shared by several panels. Each call returns a new list, so a caller can extend its
// own without changing another panel. Build inserts an entry by position into one of them, so
// changing the order here moves that entry too.
EditorSceneButtons EditorSceneFreeItems() {
    return {
        {{"AddCoinsLineBtn", "Coin line"}, [](LevelEditorLogic& l) { l.AddNewLineCoinsObjectHandler(); }},
        {{"AddCoinsFieldBtn", "Coin field"}, [](LevelEditorLogic& l) { l.AddNewFieldCoinsObjectHandler(); }},
        {{"AddCoinsCircleBtn", "Coin circle"}, [](LevelEditorLogic& l) { l.AddNewCircleCoinsObjectHandler(); }},
        {{"AddKeyBtn", "Key"}, [](LevelEditorLogic& l) { l.AddNewKeyObjectHandler(); }},
        {{"AddLightningBtn", "Lightning"}, [](LevelEditorLogic& l) { l.CreateObstacleLightningClickHandler(); }},
    };
}

// The planet of the active template. Null when there is no active template, when it lacks the
// planet row component, or when that component has no planet; the null is passed on to the
// caller's action.
engine::Entity* EditorScenePlanetOf(LevelEditorLogic& l) {
    auto* row = l.ActiveTemplate ? l.ActiveTemplate->GetComponent<LevelEditorPlanetTemplateLogic>() : nullptr;
    return row ? row->planetObj : nullptr;
}

// One task's group: name, minus, value and plus in a line. `index` counts from 1, as in the object
// names and StepTask, while the arrays are read at index - 1. `x` is a reference point, not the
// group's centre: for x = 60 the parts stand at -140, -50, 30 and 110.
void EditorSceneTask(engine::Entity& bar, LevelEditorLvlSettingPanelLogic& settings, int index, float x) {
    UiFactory::Label(bar, "Task" + std::to_string(index) + "Name", "Task " + std::to_string(index), 28, {120, 50},
                     {x - 200, 0});
    EditorSceneButton(bar, "Task" + std::to_string(index) + "MinusBtn", "btn_grey", "-", {60, 56}, {x - 110, 0},
                      [index](LevelEditorLogic& l) {
                          // The settings component sits on the same entity as the controller, so
                          // it is reached from there at press time instead of capturing the
                          // `settings` reference.
                          if (auto* s = l.entity().GetComponent<LevelEditorLvlSettingPanelLogic>())
                              s->StepTask(index, -1);
                      });
    // The settings component keeps the value label, and the next step turns that same label into a
    // text field, so this must be assigned first.
    settings.taskObj[index - 1] =
        &UiFactory::Label(bar, "Task" + std::to_string(index) + "Lbl", "", 32, {90, 50}, {x - 30, 0});
    // Typed values are checked as they are typed; the save checks the level whole.
    auto& field = engine::TextField::AddTo(*settings.taskObj[index - 1]);
    // Filters single characters; the check set below judges the text as a whole.
    field.accepts = engine::TextField::WholeNumberChar;
    field.target = [index]() -> std::string* {
        auto* l = Current();
        return l ? &l->taskText[index - 1] : nullptr;
    };
    // Takes the task number counted from 1, unlike the target above, which indexes the array from
    // 0.
    field.check = [index](const std::string& text) { return LevelEditorLogic::CheckTaskText(index, text); };
    field.onRefuse = [](const std::string& why) {
        if (auto* l = Current()) l->ReportRefusedInput(why);
    };
    EditorSceneButton(bar, "Task" + std::to_string(index) + "PlusBtn", "btn_grey", "+", {60, 56}, {x + 50, 0},
                      [index](LevelEditorLogic& l) {
                          if (auto* s = l.entity().GetComponent<LevelEditorLvlSettingPanelLogic>())
                              s->StepTask(index, 1);
                      });
}
} // namespace

// Creates the screen from the root down. The controller, loader, pointer tools, field view and
// settings all go on the tagged root, because the callbacks find the controller by that tag and
// the settings through the controller's entity. `logic` and `settings` are filled in along the way
// as the objects they need come into being.
void Build() {
    auto& cam = engine::Entity::Create(ScreenNames::kScreenRootName);
    cam.SetTag(ScreenNames::kLevelEditorScreenTag);
    UiFactory::MakeCanvas(cam);
    auto& back = UiFactory::Stretch(cam, "Background").AddComponent<engine::Image>();
    back.sprite = "bg_space";
    // The picture fills the screen, so it must not take pointer hits itself.
    back.raycastTarget = false;
    auto& logic = cam.AddComponent<LevelEditorLogic>();
    cam.AddComponent<LevelEditorLoadLevel>();
    cam.AddComponent<LevelEditorPointerDrag>();
    cam.AddComponent<LevelEditorFieldView>();
    auto& settings = cam.AddComponent<LevelEditorLvlSettingPanelLogic>();
    // The field's foot a little above the screen's bottom edge.
    auto& content = engine::Entity::Create("ContentObj", &cam);
    content.SetTag("DefaultLevel");
    content.transform().localPosition = {0, -600, 0};
    content.AddComponent<LevelEditorCreateField>();
    auto& openSpace = engine::Entity::Create("OpenSpaceContentObj", &cam);
    openSpace.SetTag("OpenSpaceLevel");
    openSpace.transform().localPosition = {0, -700, 0};
    openSpace.AddComponent<LevelEditorCreateField>();
    // The logic has two pointers whose names differ only in the first letter, and both start on
    // the ordinary content. The open-space content has a pointer of its own.
    logic.ContentObj = &content;
    logic.openSpaceContentObj = &openSpace;
    logic.contentObj = &content;

    // The top bar: leaving, saving, the modes, the border type and the coin counter; the tasks
    // under it, then the last problem.
    auto& bar = engine::Entity::Create("TopBar", &cam);
    bar.transform().localPosition = {0, 850, 0};
    bar.transform().sizeOffset = {1080, 220};
    bar.AddComponent<engine::Image>().sprite = "editor_bar_panel";
    EditorSceneButton(bar, "EditorBackBtn", "btn_blue", "Back", {160, 70}, {-440, 50},
                      [](LevelEditorLogic& l) { l.BackToSelector(); });
    EditorSceneButton(bar, "EditorSaveBtn", "btn_green", "Save", {160, 70}, {-265, 50},
                      [](LevelEditorLogic& l) { l.RecordThisLevelClickHandler(); });
    // The delete and transform buttons are kept by reference because their entities are handed to
    // the settings component further down.
    auto& del = EditorSceneButton(bar, "EditorDeleteBtn", "btn_white", "Delete", {160, 70}, {-90, 50},
                                  [](LevelEditorLogic& l) { l.DeleteModeClickHandler(); });
    auto& transform = EditorSceneButton(bar, "EditorTransformBtn", "btn_white", "Transform", {160, 70}, {85, 50},
                                        [](LevelEditorLogic& l) { l.TransformModeClickHandler(); });
    EditorSceneButton(bar, "EditorBorderTypeBtn", "btn_blue", "Border", {160, 70}, {260, 50},
                      [](LevelEditorLogic& l) { l.ChangeBorderTypeClickHandler(); });
    UiFactory::Picture(bar, "CoinsIcon", "coin_icon", {50, 50}, {380, 50});
    settings.CoinsCountObj = &UiFactory::Label(bar, "EditorCoinsLbl", "x 0", 34, {130, 60}, {465, 50});
    auto& tasks = engine::Entity::Create("Tasks", &bar);
    tasks.transform().localPosition = {0, -25, 0};
    // The groups stand 360 apart. Each reaches from x - 260 to x + 80, which is 340 wide, so 20
    // stays free between neighbours.
    EditorSceneTask(tasks, settings, 1, -300);
    EditorSceneTask(tasks, settings, 2, 60);
    EditorSceneTask(tasks, settings, 3, 420);
    settings.errorObj = &UiFactory::Label(bar, "EditorErrorLbl", "", 26, {1040, 40}, {0, -85}, {1, 0.45f, 0.4f, 1});
    // A child of the bar, yet placed below its plate: the bar reaches down to -110, and this
    // button, 60 high and centred at -145, begins at -115.
    auto& draft = EditorSceneButton(bar, "EditorOpenDraftBtn", "btn_green", "Open draft", {220, 60}, {0, -145},
                                    [](LevelEditorLogic& l) { l.OpenDraftClickHandler(); });
    settings.OpenDraftBtnObj = &draft.entity();
    settings.DeleteBtnObj = &del.entity();
    settings.ChangeParamBtnObj = &transform.entity();
    auto& add = EditorSceneButton(cam, "EditorAddBtn", "btn_green", "Add", {160, 80}, {420, -860},
                                  [](LevelEditorLogic& l) { l.ShowBtnPanelObjForOpenSpaceLvlClickHandler(); });
    settings.AddBtnObj = &add.entity();

    using B = EditorSceneButtons;
    B planet = EditorSceneFreeItems();
    // Position 3 is right after the line, field and circle entries, which keeps the coin entries
    // together ahead of the key.
    planet.insert(planet.begin() + 3, {{"AddCoinsOnPlanetBtn", "Coins round planet"},
                                       [](LevelEditorLogic& l) { l.AddNewCircleCoinsObjectOnPlanetHandler(); }});
    planet.push_back({{"AddTulipBtn", "Tulip"}, [](LevelEditorLogic& l) { l.AddNewTulipObsObjectHandler(); }});
    planet.push_back({{"AddPurpleCrystalBtn", "Purple crystal"},
                      [](LevelEditorLogic& l) { l.AddNewCrystalObstacleObject("purple", EditorScenePlanetOf(l)); }});
    planet.push_back({{"AddGreenCrystalBtn", "Green crystal"},
                      [](LevelEditorLogic& l) { l.AddNewCrystalObstacleObject("green", EditorScenePlanetOf(l)); }});
    planet.push_back(
        {{"FlipRotateBtn", "Turn the other way"}, [](LevelEditorLogic& l) { l.ChangeRotateClickHandler(); }});
    B field = EditorSceneFreeItems();
    field.push_back(
        {{"AddStoneAsteroidBtn", "Stone asteroid"}, [](LevelEditorLogic& l) { l.AddNewAsteroidObjectHandler(); }});
    field.push_back(
        {{"AddIceAsteroidBtn", "Ice asteroid"}, [](LevelEditorLogic& l) { l.AddNewIceAsteroidObjectHandler(); }});
    // Copied once the asteroid entries are in, so open space offers them as well; the planet entry
    // added next goes into this copy only.
    B openSpaceItems = field;
    openSpaceItems.push_back(
        {{"AddPlanetBtn", "Planet"}, [](LevelEditorLogic& l) { l.ShowPlanetPanelClickHandler(); }});
    // TagObject is read when the button is pressed, not while the list is built, so the crystal
    // goes to whatever the controller points at by then. The border list does the same with
    // BorderObj.
    const B asteroid = {
        {{"AddPurpleCrystalBtn", "Purple crystal"},
         [](LevelEditorLogic& l) { l.AddNewCrystalObstacleObject("purple", l.TagObject); }},
        {{"AddGreenCrystalBtn", "Green crystal"},
         [](LevelEditorLogic& l) { l.AddNewCrystalObstacleObject("green", l.TagObject); }},
        {{"FlipRotateBtn", "Turn the other way"}, [](LevelEditorLogic& l) { l.ChangeRotateClickHandler(); }},
    };
    const B border = {
        {{"AddNetBtn", "Net"}, [](LevelEditorLogic& l) { l.AddNewObstacleNetHandler(); }},
        {{"AddMrGreenBtn", "Mr Green"}, [](LevelEditorLogic& l) { l.AddNewObstacleMrGreenHandler(); }},
        {{"AddPurpleCrystalBtn", "Purple crystal"},
         [](LevelEditorLogic& l) { l.AddNewCrystalObstacleObject("purple", l.BorderObj); }},
        {{"AddGreenCrystalBtn", "Green crystal"},
         [](LevelEditorLogic& l) { l.AddNewCrystalObstacleObject("green", l.BorderObj); }},
    };
    // The panels built on the free items get the count row; the border and asteroid panels go
    // without it.
    logic.OpenSpaceLevelPanelObj = EditorScenePanel(cam, "OpenSpaceLevelPanel", openSpaceItems, true);
    // The only context panel given a position here. Nine rows make its plate 660 high, so centred
    // at -400 it ends at -730, above the Add button at -860.
    logic.OpenSpaceLevelPanelObj->transform().localPosition = {0, -400, 0};
    logic.BorderBtnPanelObj = EditorScenePanel(cam, "BorderBtnPanel", border);
    logic.PlanetBtnPanelObj = EditorScenePanel(cam, "PlanetBtnPanel", planet, true);
    logic.BtnPlanetTemplatePanelObj = EditorScenePanel(cam, "BtnPlanetTemplatePanel", EditorSceneFreeItems(), true);
    logic.AllBtnPanelObj = EditorScenePanel(cam, "AllBtnPanel", field, true);
    logic.AsteroidBtnPanelObj = EditorScenePanel(cam, "AsteroidBtnPanel", asteroid);

    // The planet-type chooser and the parameter dialog, each with its close button.
    auto& chooser = engine::Entity::Create("LvlEditChangePanel", &cam);
    chooser.transform().sizeOffset = {980, 1000};
    chooser.AddComponent<engine::Image>().sprite = "editor_chooser_panel";
    logic.lvlEditChangePanelObj = &chooser;
    // A separate child for the chooser's entries, which keeps them apart from the Close button on
    // the panel itself.
    logic.lvlEditChangePanelContentObj = &engine::Entity::Create("Content", &chooser);
    EditorSceneButton(chooser, "CloseChooserBtn", "btn_red", "Close", {200, 70}, {0, -440},
                      [](LevelEditorLogic& l) { l.CloseChangePanel(); });
    chooser.SetActive(false);
    auto& dialog = engine::Entity::Create("ChangeParamDialog", &cam);
    dialog.transform().sizeOffset = {720, 760};
    dialog.AddComponent<engine::Image>().sprite = "editor_dialog";
    EditorSceneButton(dialog, "CloseParamDialogBtn", "btn_red", "Close", {200, 70}, {0, -330},
                      [](LevelEditorLogic& l) { l.CloseChangeDialog(); });
    dialog.SetActive(false);
    logic.ChangeparamDlgObj = &dialog;
}

// Registers the fade-out callback first and the fade-in one second, under the editor's tag.
// Neither captures anything and both look the controller up when called, so registering does not
// need the screen to be built yet, and a call without a controller does nothing.
void RegisterHooks() {
    FadeManager::RegisterScreenHooks(
        ScreenNames::kLevelEditorScreenTag,
        [] {
            if (auto* s = Current()) s->FadeOut();
        },
        [] {
            if (auto* s = Current()) s->FadeIn();
        });
}

} // namespace LevelEditorScene
