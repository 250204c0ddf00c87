#pragma once

#include "engine/Component.hpp"
#include "engine/Json.hpp"

#include <optional>
#include <string>

namespace engine {
class Entity;
}
class LevelEditorCreateField;

/// The editor's level loader, on the editor's screen root. Holds the level being edited and
/// tells Utils where to find it, so the level type is known on the editor screen.
class LevelEditorLoadLevel : public engine::Component {
public:
    /// How far inside its border tile a border crystal is shown (towards the field).
    static constexpr float kBorderCrystalInset = 10.f;
    /// The level being edited, in the level file format (the array; element 0 is the level).
    engine::Json LevelData = engine::Json::array();
    /// Element 0 of the template.
    engine::Json LevelObjectData = engine::Json::object();
    engine::Json ObjectDataArray = engine::Json::array();
    engine::Json TemplateObjectDataArray = engine::Json::array();
    engine::Json TemplateAdditionalDataArray = engine::Json::array();
    engine::Json TemplateLevelDataArray = engine::Json::array();
    engine::Json TemplateBordersDataArray = engine::Json::array();
    engine::Json ChangeParamsDataArray = engine::Json::array();
    /// Name and postfix of the loaded level ("lvl_003", "_tutorial"): the save writes it back
    /// under the same name.
    std::string levelName, lvlPostfix;
    /// Why the level (or the template) could not be used; empty when it loaded. Saving is
    /// refused while it is set.
    std::string loadError;
    /// When set, levels are read from this folder only, never from an app-data copy (the
    /// batch tools, which must not copy a local edit into the project).
    static inline std::string levelFolderOnly;

    void OnCreate() override;
    void OnDestroy() override;

    /// Reads and checks the whole level file (app-data copy first, else the shipped one) and
    /// the template; on any problem loadError is set and nothing of the level is kept.
    bool LoadLevel(const std::string& levelName, const std::string& lvlPostfix = "");
    /// Reads the draft kept beside the level (DraftPath) instead. A draft is a level the game
    /// refused, so only the editor's own checks apply; the save still checks it whole.
    bool LoadDraft(const std::string& levelName, const std::string& lvlPostfix = "");
    /// Where the editor keeps work the game would refuse: "<level><postfix>.draft.json" in
    /// the app-data folder, beside the level file it did not replace.
    static std::string DraftPath(const std::string& levelName, const std::string& lvlPostfix);
    bool LoadLeveltemplateObjectData();
    /// True when the level shown came from its draft.
    bool fromDraft = false;
    bool isLoaded() const { return loadError.empty() && LevelData.is_array() && !LevelData.empty(); }

    /// The problem that keeps the editor from reading `document` whole, nullopt when sound.
    static std::optional<std::string> FindEditorProblem(const engine::Json& document, bool gameRules = true);

    /// Builds the rows of the loaded level with `field` (row or open-space view).
    void ParseLevelToObject(LevelEditorCreateField& field);
    engine::Entity& CreatePlanetFieldObject(LevelEditorCreateField& field, const engine::Json& personObject,
                                            bool openSpace);
    engine::Entity& CreateAsteroidFieldObject(LevelEditorCreateField& field, const engine::Json& personObject,
                                              bool openSpace);
    void CreateAdditionalObject(LevelEditorCreateField& field, engine::Entity& row,
                                const engine::Json& additionalObjArray, bool openSpace);

    /// The first template record of that tag, or an empty object.
    engine::Json GetCurrentTemplateData(const std::string& tag) const;
    engine::Json GetCurrentBordersTemplateData(const std::string& tag) const;
    engine::Json GetCurrentAdditionalTemplateData(const std::string& type) const;

    /// Keys loaded so far; new ids count on from it.
    int keyIndex = 0;

private:
    bool LoadFrom(const std::string& levelName, const std::string& lvlPostfix, bool draft);
};
