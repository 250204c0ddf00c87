#pragma once

#include "engine/Component.hpp"
#include "engine/Entity.hpp"
#include "engine/Math.hpp"
#include "engine/Object.hpp"

#include <array>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class RealTimeTimer;
class LevelStartDialog;

/// One alien tile of the level-start dialog (red, turquoise, green or white): mirrors the
/// alien's saved state, unlocks it at its level, charges a spent stock over real time, and is
/// selected and spent when a try starts. The buy-alien dialog shows a read-only one.
class AlienItemLogic : public engine::Component {
public:
    /// Saved state numbers ("alienShop"[alien]."state").
    static constexpr int kOpen = 1;
    static constexpr int kNeedUnlock = 2;
    static constexpr int kNeedUpdate = 3;
    static constexpr int kReadyToUse = 4;
    static constexpr int kCharging = 5;
    /// State name to number, in table order; "Сharging" starts with a Cyrillic Es.
    static const std::vector<std::pair<std::string, int>>& alienState();
    /// The name of a state number; empty outside the table.
    static std::string StateName(int state);

    static inline const std::string kTimerSuffix = "RealTimer";
    static inline const std::string kUnlockAnim = "UnlockAlienItemShowAnim";
    static inline const std::string kNeedLevelKey = "needLevelLbl";
    /// Panels and their pictures: locked, needs update, ready, charging.
    enum Panel { kPanelLock = 0, kPanelUpdate = 1, kPanelReady = 2, kPanelCharging = 3 };

    int alienIndex = 1;
    std::array<engine::Ref<engine::Entity>, 4> alienItemStateObj;
    std::array<engine::Ref<engine::Entity>, 4> alienItemImageObj;
    engine::Ref<engine::Entity> alienSkillObj;
    engine::Ref<engine::Entity> alienItemCheckObj;
    engine::Ref<engine::Entity> alienItemCountObj;
    engine::Ref<engine::Entity> alienCountObj;
    engine::Ref<engine::Entity> alienItemLockLblObj;
    engine::Ref<engine::Entity> alienItemFillImgObj;
    engine::Ref<engine::Entity> alienItemActiveImgObj;
    engine::Ref<engine::Entity> alienItemOpenPtc;
    engine::Ref<engine::Entity> alienItemAddObj;
    std::string AddAlienAnimPref = "AddFreeAlienAnim";
    engine::Ref<engine::Entity> alienItemRealTimeTimerObj;
    engine::Ref<RealTimeTimer> alienItemRealTimeTimer;
    engine::Ref<engine::Entity> LevelStartDialogObj;
    engine::Ref<engine::Entity> AlienShopDialogObj;

    bool isActivate = false;
    int curState = 0;
    bool startOpened = false;

    /// What the tile asks of the screens around it; an empty function is skipped with a log line.
    struct Links {
        /// BuyAlienDialog::OpenBuyAlienDialog(alien, tile, level-start dialog).
        std::function<void(int alienIndex, AlienItemLogic& tile, engine::Entity* levelStartDialog)> openBuyAlienDialog;
        /// BuyAlienDialog::CloseBuyAlienDialog.
        std::function<void()> closeBuyAlienDialog;
        /// The alien-unlock notice (level N) and the comes-with-an-update notice, by screen tag.
        std::function<void(const std::string& screenTag, int level)> openUnlockInfo;
        std::function<void(const std::string& screenTag)> openUnlockToUpdateInfo;
    };
    static inline Links links;

    /// Builds a tile for alien `alienIndex` under `parent` at `pos`; objects are named from the
    /// alien's name ("redAlienItem", its panels "redAlienItemReady" …).
    static AlienItemLogic& Create(engine::Entity& parent, int alienIndex, engine::Vec2 pos);
    /// Registers the tile animations and the plus-one template.
    static void RegisterContent();

    /// The tile's alien name ("redAlien").
    std::string AlienName() const;
    /// The recovery timer's name ("redAlienRealTimer").
    std::string TimerName() const { return AlienName() + kTimerSuffix; }

    void UpdateAlienItemState();
    void UpdateAlienItemStateForInfoTile();
    void AlienItemUpdateState(int _prevState);
    void AlienItemSetState(int state);
    void AlienItemInitRealTimeTimer(std::function<void(int)> callback);
    /// Starts the alien's introduction again when its tile is ready but the chain never ended.
    void OfferBrokenOffAlienChain();
    void CheckNeedToChargeAlienItem();
    void CheckNeedOpenedAlienItem(int levelPassthroughIndex);
    void SpentAlienItem();
    void AlienItemRealTimerOnFinishHandler(int count);
    void AlienItemInfoTileRealTimerOnFinishHandler(int count);
    /// Adds the item of a charge that has ended unless another tile of the alien already did;
    /// true when this call added it.
    bool CreditChargeOnce();
    void CreateAddAlienAnimObj();
    void SetNeedLevelUnlock();
    void UpdateAlienCount();
    void AlienItemChangeActiveStateClickHandler();
    void AlienItemShowBuyItemDialogHandler();
    void AlienItemShowInfoDialogClickHandler();
    void AlienItemUnlockToUpdateShowInfoDialogClickHandler();
    void CheckAndShowAdvisor();

    /// The saved state number of an alien (0 when the save has none).
    static int SavedState(int alienIndex);
    /// Whether opening the level-start dialog on the map for this level starts an alien's
    /// chain: an alien that unlocks at it, or one whose chain was cut short after its unlock.
    static bool IsAlienChainDue(int levelPassthroughIndex);
    /// The level from which an alien is offered, checked for type and range.
    static int LevelUnlockOf(int alienIndex);
    /// Balance values of the alien's current upgrade, checked for type and range.
    float RecoveryTime() const;
    int LevelUnlock() const;
    int InitAmount() const;

private:
    engine::Routine CoroutineUnlock();
    void ShowPanel(int panel);
    void SetPanelPicture(int panel, int picture);
    LevelStartDialog* Dialog() const;
    RealTimeTimer* Timer() const;
    /// A timer handler that calls `fn` while this tile lives.
    std::function<void(int)> Handler(void (AlienItemLogic::*fn)(int));
};
