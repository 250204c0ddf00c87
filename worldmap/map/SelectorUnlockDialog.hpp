#pragma once

#include "core/save/WorldTables.hpp"

#include "engine/Component.hpp"
#include "engine/Entity.hpp"
#include "engine/Json.hpp"
#include "engine/Object.hpp"

#include <optional>
#include <string>

class CommonDialog;

/// A dialog that unlocks a whole world for stars and keys: the requirement counts, an unlock
/// button, a hint to unlock the world before, or the news that levels come with an update.
/// The map opens worlds button by button, so nothing shows it; its buttons still work.
class SelectorUnlockDialog : public engine::Component {
public:
    static inline const std::string kTemplate = "SelectroUnlockDlgPref";
    static inline const std::string kAddStarRoutine = "CoroutineStartEffectAddStar";
    static inline const std::string kCloseRoutine = "CoroutineStartCloseDialog";

    engine::Ref<engine::Entity> SelStarsPanelObj;
    engine::Ref<engine::Entity> LvlIconObj;
    engine::Ref<engine::Entity> LvlCountLblObj;
    engine::Ref<engine::Entity> UnlockBtnObj;
    engine::Ref<engine::Entity> FoundBtnObj;
    engine::Ref<engine::Entity> CheckBtnObj;
    engine::Ref<engine::Entity> DialogLblObj;
    engine::Ref<engine::Entity> StarCountLblObj;
    engine::Ref<engine::Entity> StarIconObj;
    engine::Ref<engine::Entity> doneImgLvlObj;
    engine::Ref<engine::Entity> doneImgStarObj;
    engine::Ref<CommonDialog> _commonDialog;
    engine::Json selectorDataTbl = engine::Json::array();
    float delayStartNextStarEffect = 0.15f;
    float delayCloseDialog = 1.f;
    int weightIndex = 2;

    /// Builds the dialog (hidden) under `parent`.
    static SelectorUnlockDialog& Create(engine::Entity& parent);

    /// The chest standing on the map right before a world's first button, whose "chestCost"
    /// entry prices the world; -1 for a world with no chest before it.
    static int ChestBeforeSelector(WorldTables::Selectors world);
    /// (stars, keys) a world costs; (0, 0) without a chest before it.
    static std::pair<int, int> SelectorCost(WorldTables::Selectors world);

    void ShowDialogToUnlockSelector(int needStars, int collectStars, int needKeys, int collectKeys);
    void ShowDialogToNeedCollectMoreStars(int needStars, int collectStars, int needKeys, int collectKeys);
    void ShowDialogToNeedUnlockPreviousSelector();
    void ShowDialogToNeedWaitUpdate();
    void UnlockSelectorBtnClickHandler();
    void CheckUpdateBtnClickHandler();
    void StartFlyStarOnButton(int starCount);

private:
    struct Pending {
        std::string world;
        int stars = 0, keys = 0, chestId = -1;
    };
    /// Pays the pending unlock and writes it to the save.
    void CompleteUnlock();
    engine::Routine CoroutineStartEffectAddStar(int i);
    engine::Routine CoroutineStartCloseDialog();
    void SetButtons(bool unlock, bool found, bool check);
    void SetRequirementParts(bool shown);
    void ShowMessage(const std::string& key);
    /// Rule A for one requirement: the done mark once celebrated, else the count, once.
    void ShowReached(const char* flag, engine::Entity* lbl, engine::Entity* icon, engine::Entity* done, int have,
                     int need);
    /// Rule B: the count while short, rule A once reached.
    void ShowProgress(const char* flag, engine::Entity* lbl, engine::Entity* icon, engine::Entity* done, int have,
                      int need);
    engine::Json& SelectorState();
    std::optional<Pending> _pending;
};
