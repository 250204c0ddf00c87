#pragma once

#include <functional>
#include <optional>
#include <string>

namespace engine {
class Entity;
}

/// The calls core makes into the layers above it (services, level, worldmap, tutorial). Each
/// slot is filled where the app assembles the game; an empty slot means that layer is absent
/// (as in a unit test), and the call is skipped or answers its fallback.
struct CoreHooks {
    // ---- analytics gateway ---------------------------------------------------------------------
    std::function<void(const std::string& currency, float amount, const std::string& itemType,
                       const std::string& itemId, int cost)>
        itemAcquiredEvent;
    std::function<void(const std::string& currency, float amount, const std::string& itemType,
                       const std::string& itemId)>
        itemSpentEvent;
    /// Coins a character grants count towards the free coins of the next level result.
    std::function<void()> addCharacterFreeCoins;
    std::function<void(const std::string& selName, const std::string& levelName, int levelIndex,
                       const std::string& alienSpent)>
        levelStartEvent;
    std::function<void(const std::string& stageInd)> firstInteractionEvent;
    std::function<void()> firstPlayBtnClickEvent;
    std::function<void(const std::string& screenName, const std::string& screenClass)> setCurrentScreen;
    std::function<void()> openRateUsDialogEvent;
    std::function<void()> likeClickRateUsDialogEvent;
    std::function<void()> dislikeClickRateUsDialogEvent;
    std::function<void()> closeClickRateUsDialogEvent;

    // ---- remote values and ads -----------------------------------------------------------------
    /// A remote string value; empty when no remote configuration runs.
    std::function<std::optional<std::string>(const std::string& key)> remoteStringValue;
    /// Asks for the interstitial shown between a level result and the map.
    std::function<void()> showLevelCompleteInterstitial;
    /// Loads the placements the game screen may show.
    std::function<void()> loadGameScreenAds;
    /// The player has just accepted the privacy prompt (the ads consent follows it).
    std::function<void()> privacyPolicyAccepted;

    // ---- tutorial ------------------------------------------------------------------------------
    /// Starts a tutorial stage by number; true when a stage chain runs it (and gives the screen
    /// back when it ends).
    std::function<bool(int stage, bool isInitStart)> startTutorialStage;
    /// Arms the in-level hints for a level; false when that level has none.
    std::function<bool(int levelIndex)> startDynamicTutorial;

    // ---- level and map -------------------------------------------------------------------------
    /// The most daily rewards the map's reward table holds.
    std::function<int()> dailyRewardMaxCountSource;
    // The info dialog's ways into the level screen, called only while it is current (except
    // the bank).
    /// Leaves the level for the world map (GameScreen::GotoSelector).
    std::function<void()> onExitLevel;
    /// Closes the bank dialog of the current screen.
    std::function<void()> onCloseBank;
    /// The level's pause panel is open (PausePanelLogic::isPanelOpen).
    std::function<bool()> isPausePanelOpen;
    /// Sets the level field's state: "Stop" or "Start", with isRespawn (CreateGameField).
    std::function<void(const std::string& state, bool isRespawn)> onSetGameFieldState;

    /// Creates the screen's icon, set up to fly from the middle of `finishObj`'s screen to
    /// `finishObj`; installed by the screen that owns the effect layer.
    using CreateAddItemAnimObjHook = std::function<engine::Entity*(engine::Entity& finishObj, const std::string& curSpr,
                                                                   int order, float speedCorrect)>;
    /// GameScreen::CreateAddItemAnimObj (the level scene).
    CreateAddItemAnimObjHook gameScreenCreateAddItemAnimObj;
    /// SelectorsScreen::CreateAddItemAnimObj (the world map).
    CreateAddItemAnimObjHook selectorScreenCreateAddItemAnimObj;
    /// The level's kill effect on the obstacle that ended a try (its own ObstacleKillerSkillLogic).
    std::function<void(engine::Entity& obstacleObj, engine::Entity& container)> killObstacleHook;

    /// The one set of core hooks.
    static CoreHooks& Get();
    /// Empties every slot (tests start from none).
    static void Reset();
};
