#pragma once

#include "core/data/Utils.hpp"
#include "core/save/WorldTables.hpp"

#include "engine/Component.hpp"
#include "engine/Entity.hpp"
#include "engine/Math.hpp"
#include "engine/Object.hpp"

#include <map>
#include <optional>
#include <string>
#include <vector>

class SelBtnObj;
class SelectorObjLogic;
class SelectorsScreen;

/// The map's scrolling strip of world pages. Owns the tables of worlds, levels and buttons,
/// numbers the buttons, keeps a window of at most four live pages around the world on screen,
/// scrolls smoothly to any button, follows the player's drags and opens the button after a
/// completed one. Page n sits at x = 768·n inside the content (its left edge); moving the
/// content to a slot's `_globalPosition` brings that slot to the middle of the view.
class SelectorCntLogic : public engine::Component {
public:
    using Selectors = WorldTables::Selectors;

    static constexpr int kMaxLevelIndex = WorldTables::kMaxLevelIndex;
    static constexpr int kMaxButtonIndex = WorldTables::kMaxButtonIndex;
    static constexpr int kOriginLevelIndex = WorldTables::kOriginLevelIndex;
    static const std::vector<int>& openSpaceLevelsList() { return WorldTables::openSpaceLevelsList(); }
    static const std::vector<std::vector<int>>& btnOnSelector() { return WorldTables::btnOnSelector(); }

    /// The running scroll to a button.
    struct SelectorMoveData {
        Selectors needSelector = Selectors::sel_01;
        bool needAdvisor = false;
        int needSelBtnObjIndex = -1;
        engine::Vec3 finPos{};
        engine::Vec3 velocity{};
        engine::Ref<SelBtnObj> needSelBtnObj; ///< none until the target's page is live
    };

    // ---- tables --------------------------------------------------------------------------
    /// World → its level numbers, in path order.
    std::vector<std::vector<int>> levelOnSelector = WorldTables::levelOnSelector();
    std::vector<int> checkPointLevelLevelsList;

    // ---- state and links -----------------------------------------------------------------
    Selectors activeSelector = Selectors::sel_01;
    /// Slots of the live pages, page after page, each page's slots in path order.
    std::vector<engine::Ref<SelBtnObj>> activeSelBtnObjList;
    /// Slot object name → button index.
    std::map<std::string, int> selBtnObjIndexList;
    std::vector<Selectors> visibleSel;
    engine::Ref<SelectorsScreen> _selectorScreen;
    std::vector<engine::Ref<SelectorObjLogic>> showSelectorObj;
    /// The scroll content carrying the pages.
    engine::Ref<engine::Entity> selectorCnt;
    /// Page template names, indexed by world number.
    std::vector<std::string> selectorTemplates;
    bool isSelectorCntMove = false;
    float selObjWidth = 768.f;
    int maxSelectorVisible = 4;
    int selectorsLength = WorldTables::kSelectorsLength;
    SelectorMoveData moveData;
    float smoothTime = 0.45f;
    float maxSpeed = 2500.f;
    /// Player's drag: speed kept after release (units per second) and how fast it dies out.
    float dragVelocity = 0.f;
    float dragDeceleration = 4.f;

    // ---- building ------------------------------------------------------------------------
    /// Builds the map at scene start: world on screen, numbering, content size, live pages.
    void InitSelectorCnt();
    /// Maps every slot name of the page templates to its button index 1, 2, 3 ...
    void InitSelBtnObjindexList();
    /// The window of worlds for `activeSelector`: at most four, from the world before it.
    std::vector<Selectors> GetVisibleSelectorObj() const;
    /// Destroys pages outside the window, creates the missing ones, fixes their order and
    /// rebuilds the live slot list.
    void UpdateActiveSelectorObj();
    void UpdateActiveLvlBtnlist();
    bool IsSelectorCreate(Selectors sel) const;

    // ---- lookups -------------------------------------------------------------------------
    /// The button the map returns to: the one just played when it lies 3 or more behind the
    /// furthest button, else the furthest.
    int GetLastActiveSelBtnObjIndex() const;
    SelBtnObj* GetActiveSelBtnObj() const;
    /// The road's height (world y) at world x: the path through the live buttons in button
    /// order, level with the end button beyond either end; nullopt with no live button.
    std::optional<float> RoadHeightAt(float worldX) const;
    /// The world y nearest `centre.y` at which a rect of half size `half` centred at x
    /// `centre.x` overlaps no live button slot (world units).
    float ClearOfButtons(engine::Vec2 centre, engine::Vec2 half) const;
    SelBtnObj* GetSelBtnObjByIndex(int btnIndex) const;
    SelBtnObj* GetSelBtnObjByLevelIndex(int levelIndex) const;
    /// The index registered for the slot's object name; -1 when it has none.
    int GetSelBtnObjIndex(const SelBtnObj& slot) const;
    Selectors GetSelectorByBtnIndex(int btnIndex) const { return StaticGetSelectorByBtnIndex(btnIndex); }
    static Selectors StaticGetSelectorByBtnIndex(int btnIndex) {
        return WorldTables::StaticGetSelectorByBtnIndex(btnIndex);
    }
    Selectors GetSelectorByLevelIndex(int levelIndex) const;
    Utils::LevelType GetLevelTypeByLevelIndex(int levelIndex) const;
    /// The live chest slot collected keys fly to: the first at or after the furthest button
    /// that is not complete; null when none is live.
    SelBtnObj* GetNextChestRewardLogic() const;
    /// Nearest live level before the button with fewer than three stars won.
    SelBtnObj* GetLevelWithNotFoundStar(int curButtonIndex) const;
    /// Nearest live open-space level before the button.
    SelBtnObj* GetLevelWithNotFoundKey(int curButtonIndex) const;

    // ---- scrolling ------------------------------------------------------------------------
    /// Starts a smooth scroll to a button, with the hand pointer on arrival when asked.
    void SelectorCntMoveToActualLevel(int selBtnObjectIndex, bool needAdvisor);
    void SelectorCntMoveToLastOpenBtnObj();
    /// Called whenever the content has moved: follows the page under the middle of the view.
    void SelectorCntOnMoveHandler(engine::Vec2 scrollPos = {});
    /// Content x that puts the first world's left edge at the view's left edge.
    engine::Vec3 GetContentLeftPosition(const engine::Entity& canvasObj) const;
    /// Content x that puts the last world's right edge at the view's right edge (never past
    /// the left end), in canvas units whatever the screen's pixel size.
    engine::Vec3 GetContentRightPosition(const engine::Entity& canvasObj) const;
    /// The world under the middle of the view for a content x, kept within the worlds.
    int PageIndexForContentX(float contentX) const;
    /// The player's drag by dx canvas units (kept between the two ends); ignored while a
    /// scroll to a button runs.
    void DragBy(float dx);
    /// The drag ended with this speed; the content glides on and slows down.
    void EndDrag(float velocityX);

    // ---- opening -------------------------------------------------------------------------
    /// If the last shown button is complete and the next one still locked, blocks the map's
    /// input and plays the next button's unlock effect.
    void OpenNextSelBtnObjIfNeed();

    void Update() override;
    void AfterUpdate() override;

    /// View width in canvas units of the canvas above `obj` (1080 without one).
    static float ViewWidth(const engine::Entity& obj);
    float contentX() const;

private:
    void DestroyNotUsedSelectorObj();
    void CreateNeedSelectorObj();
    void CreateAndInitSelectorObj(Selectors sel, int position);
    void UpdateSiblingIndexSelectorObj();
    void ResolveMoveTarget();
    void SetContentX(float x);
    engine::Routine CoroutineShowAdvisor();
    float lastContentX_ = 0.f;
    bool hasLastContentX_ = false;
};
