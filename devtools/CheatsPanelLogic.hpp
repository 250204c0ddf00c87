#pragma once

#include "engine/Component.hpp"
#include "engine/Object.hpp"

#include <functional>
#include <string>
#include <vector>

namespace engine {
class Entity;
class Text;
} // namespace engine

/// The cheats panel: one group of buttons per screen (title, map, level), each button running
/// the handler of its name at once on the save, the map or the running level.
class CheatsPanelLogic : public engine::Component {
public:
    engine::Ref<engine::Entity> MainScreenBtn;
    engine::Ref<engine::Entity> SelectorScreenBtn;
    engine::Ref<engine::Entity> GameScreenBtn;
    engine::Ref<engine::Text> GravityBtnTxt;
    engine::Ref<engine::Text> GOReuseBtnTxt;

    /// One button: the group it belongs to, its handler's name (the button's name) and handler.
    struct Cheat {
        std::string group;
        std::string name;
        void (CheatsPanelLogic::*handler)();
    };
    /// Every button of the panel, group by group.
    static const std::vector<Cheat>& Cheats();
    /// Builds the panel object under `parent`: its dialog fade, the three groups and a button
    /// per cheat (named after its handler), and the close button.
    static CheatsPanelLogic& Create(engine::Entity& parent);

    /// Shows the group of the current screen only.
    void Start() override;
    void CloseCheatDialog();
    void OpenLevelEditorClickHandler();

    // Title screen.
    void MainScreenStartNewGameClickHandler();
    void MainScreenAdd1000CoinClickHandler();
    void MainScreenHideCheatUI();
    void MainScreenSendSaveFile();
    void MainScreenCreateRandomLevel();

    // World map.
    void SelectorUnlockAllLevelsClickHandler();
    void SelectorScreenRemoveOneEnergy();
    void SelectorScreenRecoveryAllEnergy();
    void SelectorAdd50StarClickHandler();
    void SelectorAddUnlimEnergyClickHandler();
    void SelectorShowReviewDialogClickHandler();
    void SelectorClearAllAlienClickHandler();
    void SelectorAdd3AllAlienClickHandler();
    void SelectorScreenCompleteDailyQuestOneTask();
    void SelectorScreenRestartDailyQuest();
    void SelectorShowAdvisorClickHandler();
    void SelectorScreenGOReuseOnOff();
    void UpdateGOReuseOnOff();
    void SelectorScreenUpdateLevelTemplateClickHandler();
    void SelectorScreenChangeLevelStructureByTemplateClickHandler();
    void SelectorScreenResaveAllLevelClickHandler();
    void SelectorScreenMakeScreenshotAllLevelsClickHandler();
    void SelectorScreenShowErrorLogClickHandler();

    // Level.
    void GameScreenCompleteLevel();
    void GameScreenMoveBackFieldClickHandler();
    void GameScreenGravityOnOff();
    void UpdateGravityState();

    /// The twelve alien stages the alien cheats and the unlock mark complete.
    static const std::vector<std::string>& AlienStages();
    /// Where the level tools write what the panel asks for: random levels go to the app-data
    /// folder, the sector templates too (the game reads them from there first).
    static std::string RandomLevelFolder();

private:
    void Hide();
    void CloseAlienDialogs();
    static void CompleteStages(const std::vector<std::string>& names);
};
