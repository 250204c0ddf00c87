#pragma once

#include "engine/Component.hpp"
#include "level/dialogs/LevelStartDialogHost.hpp"
#include "engine/Entity.hpp"
#include "engine/Math.hpp"
#include "engine/Object.hpp"

#include <functional>
#include <map>
#include <string>
#include <vector>

/// The dialog before every try, on the world map and in the level scene: the level's name and
/// stars, the alien tiles, a hand adviser, and Play, which checks and spends one energy and
/// starts the level (a scene switch from the map, in place in a restarted level scene).
class LevelStartDialog : public engine::Component {
public:
    static inline const std::string kObjectName = "LevelStartDialog";
    /// Save key in "selectorsData"."currentLevel": Play spent one energy for this try.
    static inline const std::string kEnergySpentKey = "energySpent";

    // ---- scene references ---------------------------------------------------------------
    engine::Ref<engine::Entity> EnergyPanelObj;     ///< not used by the dialog
    engine::Ref<engine::Entity> BuyEnergyDialogObj; ///< the energy-needed dialog
    engine::Ref<engine::Entity> PlayLevelBtnObj;
    engine::Ref<engine::Entity> LevelNameObj; ///< title; carries SetLocalizationText
    std::vector<engine::Ref<engine::Entity>> StarUpObj;
    std::vector<engine::Ref<engine::Entity>> StarDisObj;
    /// The alien tiles: red, turquoise, green, white (the builder adds them).
    std::vector<engine::Ref<engine::Entity>> AlienItemCntObj;
    engine::Ref<engine::Entity> BuyAlienDialogObj; ///< not used by the dialog

    // ---- state -------------------------------------------------------------------------
    bool IsPlayLvlBtnClick = false;
    bool IsRestartLevelMode = false;
    int LevelPassthroughIndex = 0;

    /// What the dialog asks of its alien tiles; the real tiles (AlienItemLogic) answer unless a
    /// test puts its own answers in `tiles`.
    class AlienTiles {
    public:
        virtual ~AlienTiles() = default;
        /// AlienItemLogic::UpdateAlienItemState.
        virtual void UpdateState(engine::Entity& item);
        /// The tile is chosen.
        virtual bool IsChosen(engine::Entity& item);
        /// Unchooses the tile and redraws it.
        virtual void ClearCheck(engine::Entity& item);
        /// AlienItemLogic::SpentAlienItem.
        virtual void Spend(engine::Entity& item);
        /// The tile's alien number (0 for an object that is no tile).
        virtual int AlienIndex(engine::Entity& item);
    };
    /// The real tiles' answers.
    static AlienTiles& RealTiles();
    AlienTiles* tiles = &RealTiles();

    /// Builds the dialog (hidden) under `parent`.
    static LevelStartDialog& Create(engine::Entity& parent);
    /// The dialog of the current screen (the screen root's subtree), or null.
    static LevelStartDialog* Current();

    /// Opens the current screen's dialog for a level (Algorithms: opening). Ignored while the
    /// dialog is shown. Static, so the map and the level call it without holding the dialog.
    static void OpenLevelStartDialogClickHandler(int _passthroughIndex, bool _isRestartLevel);
    /// Opens this dialog; ignored while its object is active.
    void OpenLevelStartDialog(int _passthroughIndex, bool _isRestartLevel);

    /// The title shows "levelNameLbl" with the number.
    void SetCorrectLevelName(int _lvlNumber);
    /// Star pictures by the level's saved star states (1 and 2 leave them as they are).
    void UpdateStarsBlockState();
    void UpdateAlienItemsPanel();
    /// The first chosen alien tile, or null.
    engine::Entity* GetCheckAlienItems() const;
    void ClearCheckAllAlienItems();

    /// Play: energy check and spend, then the start of the try; pressed twice starts once.
    void PlayLevelBtnClickHandler();
    /// Starts the try: alien, start event, hints, then the scene switch or the restart in place.
    void OpenThisLevelCallbackHandler();
    /// Close: in restart mode back to the map; otherwise hides and cancels the advisers.
    void CloseDialogBtnClickHandler();

    void CheckNeedShowAdviser(int _passthroughIndex);
    void ShowAlienItemAdviser(engine::Entity& alienItemObject);
    void ShowPlayBtnAdviser();
    void CancelAllAdviser();

    /// What the current screen answers for the dialog, or null.
    static LevelStartDialogHost* CurrentHost();

private:
    void PointAdviser(engine::Entity& target, engine::Vec2 offset);
    /// Fades the dialog out, also while it is still fading in.
    void HideSelf(float speed);
    /// Notes in "selectorsData"."currentLevel" whether Play spent one energy for this try.
    static void MarkEnergySpent(bool spent);
    static bool IsTutorialStageComplete(int stage);
};
