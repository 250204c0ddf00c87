#pragma once

#include "engine/Component.hpp"
#include "engine/Json.hpp"
#include "engine/Math.hpp"

#include <optional>
#include <string>
#include <vector>

namespace engine {
class Entity;
}
class LevelEditorLoadLevel;
class LevelEditorCreateField;

/// The level editor's screen controller, on the editor scene's screen root (the object named
/// "Camera", tagged "LevelEditorScreen"): views, modes, the coin counter, saving and leaving.
class LevelEditorLogic : public engine::Component {
public:
    /// The project's level folder (a development checkout's data/Levels), where a save writes
    /// its second copy; empty: only the app-data copy is written.
    static inline std::string projectLevelFolder;

    engine::Entity* ContentObj = nullptr;
    engine::Entity* openSpaceContentObj = nullptr;
    engine::Entity* contentObj = nullptr;
    engine::Entity* ActiveTemplate = nullptr;
    engine::Entity* BorderObj = nullptr;
    engine::Entity* TagObject = nullptr;
    engine::Entity* openSpaceAsteroidTemplateObj = nullptr;
    bool isDeleteModeActivate = false;
    bool isChangeModeActivate = false;
    bool isTransformModeActivate = false;
    bool isAllPanelClosed = true;
    /// Key ids handed out so far (loaded keys included).
    int keyIndex = 0;
    /// The last problem shown to the author (load or save); empty when none.
    std::string errorText;
    /// The three task inputs of the settings panel.
    std::string taskText[3];
    /// The coin count shown on the settings panel.
    int shownCoinsCount = 0;

    /// The six context panels, the planet-type chooser with its list, and the parameter dialog.
    engine::Entity* OpenSpaceLevelPanelObj = nullptr;
    engine::Entity* BorderBtnPanelObj = nullptr;
    engine::Entity* PlanetBtnPanelObj = nullptr;
    engine::Entity* BtnPlanetTemplatePanelObj = nullptr;
    engine::Entity* AllBtnPanelObj = nullptr;
    engine::Entity* AsteroidBtnPanelObj = nullptr;
    engine::Entity* ActiveBtnPanel = nullptr;
    engine::Entity* lvlEditChangePanelObj = nullptr;
    engine::Entity* lvlEditChangePanelContentObj = nullptr;
    engine::Entity* ChangeparamDlgObj = nullptr;
    std::vector<engine::Entity*> cutContentObjTbl;

    /// The lightning point-count input of the button panels.
    std::string lightPointCountText = "3";

    using PlanetTable = std::vector<std::pair<std::string, std::string>>;
    /// Planet kinds the empty row offers: ordinary planets and obstacle planets.
    static const PlanetTable& planetTypeTbl();
    static const PlanetTable& obstaclePlanetTypeTbl();
    /// Planet kinds of the open-space view, the only ones with home and checkpoint planets.
    static const PlanetTable& planetTypeOSTbl();

    void Start() override;
    /// Opens or closes the context panel for a tapped object; `pointer` is the tap in the
    /// screen root's space.
    void ShowBtnPanel(engine::Entity* curTemplateObj, engine::Entity* tagObj, engine::Vec2 pointer);
    void CloseAllBtnPanel();

    // The panels' add buttons; each closes the panels and ends delete mode.
    void AddNewLineCoinsObjectHandler();
    void AddNewFieldCoinsObjectHandler();
    void AddNewCircleCoinsObjectHandler();
    void AddNewCircleCoinsObjectOnPlanetHandler();
    void AddNewLightningObsObject(int pointCount);
    void AddNewTulipObsObjectHandler();
    void AddNewKeyObjectHandler();
    void AddNewAsteroidObjectHandler();
    void AddNewIceAsteroidObjectHandler();
    void AddNewCrystalObstacleObject(const std::string& type, engine::Entity* stand);
    void AddNewObstacleNetHandler();
    void AddNewObstacleMrGreenHandler();
    /// Adds a lightning obstacle with as many points as the count input says (0 when it is
    /// not a number).
    void CreateObstacleLightningClickHandler();
    /// The border-type button: the next border picture set for every row.
    void ChangeBorderTypeClickHandler();
    /// The open-space "add" button and the open-space planet button.
    void ShowBtnPanelObjForOpenSpaceLvlClickHandler();
    void ShowPlanetPanelClickHandler();
    /// The chooser's element `element` was picked: its planet replaces the row the chooser was
    /// opened for (in open space: joins the field).
    void ClickChangeElementHandler(engine::Entity& element);
    /// The row buttons: an empty row above `row`, `row` removed, an empty row turned into a
    /// planet, obstacle-planet or asteroid-field row.
    void CreateNewTemplateHandler(engine::Entity& row);
    void RemoveTemplateHandler(engine::Entity& row);
    void CreateNewPlanetHandler(engine::Entity& row);
    void CreateNewObstaclePlanetHandler(engine::Entity& row);
    void CreateNewAsteroidFieldHandler(engine::Entity& row);
    /// A lightning chain's mode button: open becomes closed and back; the file's "looped"
    /// is what the button shows.
    void ChangeChainModelClickHandler(engine::Entity& obstacle);
    /// The rotation arrow of the tapped planet or asteroid turns the other way.
    void ChangeRotateClickHandler();

    /// A tap on an element with the delete tool: in delete mode it is removed (a border tile is
    /// hidden and can be shown again); outside it a hidden tile is shown again.
    void DeleteThisElement(engine::Entity& element);

    /// The planet-type chooser: its elements of an earlier opening are removed first.
    void ShowChangePanel(const std::vector<std::pair<std::string, std::string>>& contentTbl,
                         engine::Entity* templateObj);
    void CloseChangePanel();
    /// The parameter dialog of an element: its rows are made anew on each opening.
    void ShowChangeDialog(engine::Entity& element);
    void CloseChangeDialog();
    /// Scene-switch hook after the editor scene has loaded; nothing to do.
    void FadeIn() {}
    /// Scene-switch hook before the editor scene is left; nothing to do.
    void FadeOut() {}

    void UpdateLevelTypeMode();
    void DeleteModeClickHandler();
    void TransformModeClickHandler();
    void LevelSettingUpdateCoinsCount();
    int GetCurrentCoinsCount() const;
    static int CalculateCoinsAmount(const std::vector<engine::Entity*>& additionalObjList);
    static int GetCoinsCountByStringPattern(const std::string& coinsPattern);

    /// Writes the level as the editor shows it; false with errorText set when it refuses (no
    /// level loaded, a bad input) or a copy cannot be written.
    /// A level the game's validator refuses is not written over the level file: the editor
    /// says why and keeps it in the draft file (LevelEditorLoadLevel::DraftPath) instead.
    bool SaveLvlFile();
    void RecordThisLevelClickHandler() { SaveLvlFile(); }
    /// The offer shown when the level has a draft kept from an earlier save; empty otherwise.
    std::string draftOfferText;
    /// A typed value was refused: the field keeps its last good value, the editor says why.
    void ReportRefusedInput(const std::string& why) { Fail(why); }
    /// Opens the kept draft: the editor starts again on it.
    void OpenDraftClickHandler();
    /// Set by OpenDraftClickHandler; the next start loads the draft instead of the level.
    static inline bool openDraftOnStart = false;
    /// Why a typed task value is refused ("task_1 must be a whole number 0 .. 100000"), nullopt
    /// when the game takes it.
    static std::optional<std::string> CheckTaskText(int index, const std::string& text);
    /// No current try any more; the level scene starts the level of the map's current level.
    void BackToSelector();

    /// The level file as it would be saved now, or nullopt with errorText set.
    std::optional<engine::Json> BuildLevelFile();
    /// The content shown: the open-space content in that view, else the row content.
    engine::Entity* ShownContent() const;
    LevelEditorLoadLevel* Loader() const;
    LevelEditorCreateField* Field() const;

private:
    void Fail(const std::string& why);
    /// Drops what points into a row that is going away.
    void ForgetRow(engine::Entity& row);
    void AfterAdd(bool coins);
    void AddNewAsteroid(const std::string& type);
    engine::Vec2 PanelPlace(float openSpaceLift) const;
    void TogglePanel(engine::Entity* panel, bool wasShown);
};
