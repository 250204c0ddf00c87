/*
 * Runs the scrolling world map as one content object whose x position decides which world pages
 * exist. Dragging, gliding and automatic moves all change that x; AfterUpdate notices the change,
 * derives the page under the middle of the view and, when it differs from activeSelector, rebuilds
 * the window of pages and the flat list of live slots. The slot lookups search that list, so they
 * find nothing on a page outside the window. An automatic move may start before its target page
 * exists and picks up the exact slot once the page is built.
 */
#include "worldmap/map/SelectorCntLogic.hpp"

#include "worldmap/map/MapNames.hpp"
#include "worldmap/map/SelBtnObj.hpp"
#include "worldmap/map/SelectorObjLogic.hpp"
#include "worldmap/map/SelectorPageLayout.hpp"
#include "worldmap/map/SelectorsScreen.hpp"

#include "core/save/UserDataManager.hpp"
#include "core/data/TutorialFlags.hpp"

#include "engine/Log.hpp"
#include "engine/Templates.hpp"
#include "engine/GameClock.hpp"
#include "engine/ui/Canvas.hpp"

#include <algorithm>
#include <cmath>

namespace {

// The spring slows down as it nears its target, so the last stretch below this distance is jumped
// and the move can end.
constexpr float kArriveDistance = 2.f;
constexpr float kDefaultViewWidth = 1080.f;
// The glide decays exponentially and would not reach zero by itself; below this speed it is cut
// off.
constexpr float kGlideStopSpeed = 5.f;

// The critically damped spring step the scroll to a button moves with.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed, float dt) {
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.f / smoothTime;
    const float x = omega * dt;
    const float ex = 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    const float originalTo = target;
    const float maxChange = maxSpeed * smoothTime;
    // Limiting the distance the spring sees is what limits the speed; the target is then moved to
    // match the shortened distance.
    change = std::clamp(change, -maxChange, maxChange);
    target = current - change;
    const float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * ex;
    float output = target + (change + temp) * ex;
    // True when the step has passed the real target, from either side. The result is set onto it
    // and the velocity becomes 0, so the map does not swing back. The division needs dt above 0,
    // which Update ensures.
    if ((originalTo - current > 0.f) == (output > originalTo)) {
        output = originalTo;
        velocity = (output - originalTo) / dt;
    }
    return output;
}

// The last world that holds buttons: the right end of the map is its right edge.
int LastWorldWithButtons() {
    // Searched from the back, so empty worlds at the end of the table do not lengthen the map:
    // with buttons in worlds 0 to 4 and none after, the answer is 4. An empty table gives 0.
    const auto& table = WorldTables::btnOnSelector();
    for (int w = static_cast<int>(table.size()) - 1; w >= 0; --w)
        if (!table[static_cast<std::size_t>(w)].empty()) return w;
    return 0;
}

} // namespace

// ---- building -----------------------------------------------------------------------------

void SelectorCntLogic::InitSelectorCnt() {
    // Level 1 is always playable, also for a save whose first start never reached the play
    // button: a first try that fails must still be able to start it again from the map.
    if (UserDataManager::GetLevelState(1) == Utils::LevelState::Lock)
        UserDataManager::SetLevelState(1, Utils::LevelState::Open);
    if (UserDataManager::GetActiveSelBtnObjIndex() < 1) UserDataManager::UpdateActiveSelBtnObjIndex(1);

    activeSelector = UserDataManager::GetActiveSelector();
    // The window is built around the world of the button the view starts on, because
    // GetActiveSelBtnObj further down can find a slot only on a page that was built.
    activeSelector = GetSelectorByBtnIndex(GetLastActiveSelBtnObjIndex());
    selectorsLength = WorldTables::kSelectorsLength;
    if (selectorTemplates.empty())
        for (const auto& page : SelectorPageLayout::Pages())
            selectorTemplates.push_back(SelectorPageLayout::TemplateName(page.world));
    InitSelBtnObjindexList();

    engine::Entity* content = selectorCnt.get();
    if (!content) {
        engine::Log::Error("map: the page container has no content object");
        return;
    }
    // As tall as the view: the pages fill the portrait screen whatever its height.
    content->transform().anchorMin.y = 0.f;
    content->transform().anchorMax.y = 1.f;
    content->transform().sizeOffset = {selObjWidth * static_cast<float>(selectorsLength - 1), 0.f};

    // Pages placed in the scene by hand are not part of the window.
    for (const auto& child : content->children())
        if (child->GetComponent<SelectorObjLogic>()) engine::Entity::Destroy(child.get());
    // The list is emptied before the window is built, since CreateNeedSelectorObj skips worlds it
    // already finds there.
    showSelectorObj.clear();
    visibleSel = GetVisibleSelectorObj();
    CreateNeedSelectorObj();
    UpdateActiveLvlBtnlist();

    if (SelBtnObj* slot = GetActiveSelBtnObj()) SetContentX(slot->_globalPosition.x);
    // Recording the start position keeps the first AfterUpdate from taking it for a scroll, which
    // would cancel the adviser and could rebuild the window.
    lastContentX_ = contentX();
    hasLastContentX_ = true;
}

// Gives the height of the line joining neighbouring slots at worldX. With slots at (0, 10) and
// (100, 30), x 25 gives 15. Left of the first slot its height is used, right of the last one that
// slot's height, and with no live slot there is no value.
std::optional<float> SelectorCntLogic::RoadHeightAt(float worldX) const {
    // The live list runs page after page in path order, which is button order.
    std::optional<engine::Vec2> prev;
    for (const auto& ref : activeSelBtnObjList) {
        const SelBtnObj* slot = ref.get();
        if (!slot) continue;
        const engine::Vec3 p = slot->transform().position();
        const engine::Vec2 at{p.x, p.y};
        if (!prev) {
            if (worldX <= at.x) return at.y;
        } else if (worldX <= at.x) {
            // worldX lies right of prev here, or an earlier turn would have returned. A tiny span
            // is not divided by.
            const float span = at.x - prev->x;
            if (span <= 1e-3f) return at.y;
            return prev->y + (at.y - prev->y) * (worldX - prev->x) / span;
        }
        prev = at;
    }
    if (prev) return prev->y;
    return std::nullopt;
}

// Returns the height nearest to centre.y at which a rect of this half size overlaps no live slot;
// x is not changed. A slot from 100 to 200 and a half height of 20 block 80 to 220, so a centre at
// 130 moves to 80, which is 50 away against 90. Standing exactly on an edge counts as clear.
float SelectorCntLogic::ClearOfButtons(engine::Vec2 centre, engine::Vec2 half) const {
    // The heights the rect's centre must not take, one span per slot it lies across.
    std::vector<std::pair<float, float>> spans;
    for (const auto& ref : activeSelBtnObjList) {
        const SelBtnObj* slot = ref.get();
        if (!slot) continue;
        engine::Vec2 c[4];
        slot->transform().GetWorldCorners(c);
        const float x0 = std::min(c[0].x, c[2].x), x1 = std::max(c[0].x, c[2].x);
        const float y0 = std::min(c[0].y, c[2].y), y1 = std::max(c[0].y, c[2].y);
        if (centre.x + half.x <= x0 || centre.x - half.x >= x1) continue;
        spans.push_back({y0 - half.y, y1 + half.y});
    }
    // Merging compares each span with the last merged one alone, which works only when they are
    // sorted by their lower end.
    std::sort(spans.begin(), spans.end());
    // Merged, so an edge that leaves one slot never lands in the next.
    std::vector<std::pair<float, float>> merged;
    for (const auto& sp : spans) {
        if (!merged.empty() && sp.first <= merged.back().second)
            merged.back().second = std::max(merged.back().second, sp.second);
        else merged.push_back(sp);
    }
    for (const auto& [lo, hi] : merged)
        if (centre.y > lo && centre.y < hi) return centre.y - lo <= hi - centre.y ? lo : hi;
    return centre.y;
}

// Numbers the slots from 1 through all pages in layout order, whether or not a page is built. Slot
// names are the keys, so they must be unique across pages: a repeated name would keep just its
// last number.
void SelectorCntLogic::InitSelBtnObjindexList() {
    selBtnObjIndexList.clear();
    int next = 1;
    for (const auto& page : SelectorPageLayout::Pages())
        for (const auto& slot : page.slots) selBtnObjIndexList[slot.name] = next++;
}

std::vector<SelectorCntLogic::Selectors> SelectorCntLogic::GetVisibleSelectorObj() const {
    const int active = static_cast<int>(activeSelector);
    // The active world sits second in the window, except at the ends, where the window shifts
    // inward. With 10 worlds, active 5 starts at 4, active 0 at 0 and active 9 at 7.
    int first = active - 1;
    if (active <= 0) first = 0;
    if (active >= selectorsLength - 1) first = std::max(0, selectorsLength - 3);
    std::vector<Selectors> window;
    for (int w = first; w < first + maxSelectorVisible && w < selectorsLength; ++w)
        window.push_back(static_cast<Selectors>(w));
    return window;
}

bool SelectorCntLogic::IsSelectorCreate(Selectors sel) const {
    return std::find(visibleSel.begin(), visibleSel.end(), sel) != visibleSel.end();
}

// Expects visibleSel to hold the new window already. Pages that stay keep their order, which
// CreateNeedSelectorObj relies on, and references to pages that are gone are dropped.
void SelectorCntLogic::DestroyNotUsedSelectorObj() {
    std::vector<engine::Ref<SelectorObjLogic>> kept;
    for (const auto& ref : showSelectorObj) {
        SelectorObjLogic* page = ref.get();
        if (!page) continue;
        if (IsSelectorCreate(page->curSelId)) {
            kept.push_back(ref);
        } else {
            engine::Entity::Destroy(&page->entity());
        }
    }
    showSelectorObj = std::move(kept);
}

// Walks the window and the kept pages side by side and inserts what is missing in place. Going
// from worlds 2, 3, 4 to 1, 2, 3 keeps 2 and 3; world 1 goes in at position 0, after which the
// other two match.
void SelectorCntLogic::CreateNeedSelectorObj() {
    for (std::size_t i = 0; i < visibleSel.size(); ++i) {
        const Selectors world = visibleSel[i];
        if (i < showSelectorObj.size() && showSelectorObj[i] && showSelectorObj[i]->curSelId == world) continue;
        CreateAndInitSelectorObj(world, static_cast<int>(i));
    }
}

void SelectorCntLogic::CreateAndInitSelectorObj(Selectors sel, int position) {
    const auto w = static_cast<std::size_t>(sel);
    if (w >= selectorTemplates.size()) return;
    engine::Entity* obj = engine::Templates::Spawn(selectorTemplates[w], selectorCnt.get());
    SelectorObjLogic* page = obj ? obj->GetComponent<SelectorObjLogic>() : nullptr;
    if (!page) {
        engine::Log::Error("map: page template " + selectorTemplates[w] + " did not build a page");
        if (obj) engine::Entity::Destroy(obj);
        return;
    }
    // Placed before InitSelectorObj, because a slot's _globalPosition is computed from the page's
    // position and is not updated when the page moves later.
    obj->transform().localPosition = {selObjWidth * static_cast<float>(w), 0, 0};
    const auto at = std::min(static_cast<std::size_t>(position), showSelectorObj.size());
    showSelectorObj.insert(showSelectorObj.begin() + static_cast<std::ptrdiff_t>(at),
                           engine::Ref<SelectorObjLogic>(page));
    page->InitSelectorObj(*this, levelOnSelector[w]);
}

void SelectorCntLogic::UpdateSiblingIndexSelectorObj() {
    // Draw order follows the world order; the pages do not overlap, so this is cosmetic.
    for (const auto& ref : showSelectorObj)
        if (auto* page = ref.get()) page->transform().SetAsLastSibling();
}

// The order matters: the window is chosen first, old pages go before new ones are inserted by
// position, and the slot list is rebuilt last from the pages that remain.
void SelectorCntLogic::UpdateActiveSelectorObj() {
    visibleSel = GetVisibleSelectorObj();
    DestroyNotUsedSelectorObj();
    CreateNeedSelectorObj();
    UpdateSiblingIndexSelectorObj();
    UpdateActiveLvlBtnlist();
}

void SelectorCntLogic::UpdateActiveLvlBtnlist() {
    activeSelBtnObjList.clear();
    for (const auto& ref : showSelectorObj)
        if (auto* page = ref.get())
            for (const auto& slot : page->selBtnObjList)
                if (slot) activeSelBtnObjList.push_back(slot);
}

// ---- lookups --------------------------------------------------------------------------------

int SelectorCntLogic::GetLastActiveSelBtnObjIndex() const {
    // Returns the saved last button when it lies at least three behind the furthest one, otherwise
    // the furthest. With the furthest at 20, a last button of 18 gives 20 and one of 17 gives 17;
    // -1 means none was saved.
    const int last = UserDataManager::GetLastActiveBtnIndex();
    const int furthest = UserDataManager::GetActiveSelBtnObjIndex();
    if (last == -1 || furthest - last < 3) return furthest;
    return last;
}

SelBtnObj* SelectorCntLogic::GetActiveSelBtnObj() const { return GetSelBtnObjByIndex(GetLastActiveSelBtnObjIndex()); }

SelBtnObj* SelectorCntLogic::GetSelBtnObjByIndex(int btnIndex) const {
    for (const auto& ref : activeSelBtnObjList)
        if (auto* slot = ref.get(); slot && slot->_buttonIndex == btnIndex) return slot;
    return nullptr;
}

SelBtnObj* SelectorCntLogic::GetSelBtnObjByLevelIndex(int levelIndex) const {
    for (const auto& ref : activeSelBtnObjList)
        if (auto* slot = ref.get(); slot && slot->IsLevelSlot() && slot->_levelIndex == levelIndex) return slot;
    return nullptr;
}

// Looks the slot up by its entity name, so this works before _buttonIndex is set. A name that is
// not in the layout gives -1.
int SelectorCntLogic::GetSelBtnObjIndex(const SelBtnObj& slot) const {
    auto it = selBtnObjIndexList.find(slot.entity().name());
    return it == selBtnObjIndexList.end() ? -1 : it->second;
}

SelectorCntLogic::Selectors SelectorCntLogic::GetSelectorByLevelIndex(int levelIndex) const {
    for (std::size_t w = 0; w < levelOnSelector.size(); ++w) {
        const auto& levels = levelOnSelector[w];
        if (std::find(levels.begin(), levels.end(), levelIndex) != levels.end()) return static_cast<Selectors>(w);
    }
    // A level found on no page falls back to the first world.
    return Selectors::sel_01;
}

Utils::LevelType SelectorCntLogic::GetLevelTypeByLevelIndex(int levelIndex) const {
    // Tested first, so a level that is also in the checkpoint list still counts as an open-space
    // level.
    if (WorldTables::IsOpenSpaceLevel(levelIndex)) return Utils::LevelType::OpenSpaceLevel;
    if (std::find(checkPointLevelLevelsList.begin(), checkPointLevelLevelsList.end(), levelIndex) !=
        checkPointLevelLevelsList.end())
        return Utils::LevelType::CheckPointLevel;
    return Utils::LevelType::Level;
}

SelBtnObj* SelectorCntLogic::GetNextChestRewardLogic() const {
    // The live list is in button order, so the first match is the nearest unfinished chest at or
    // beyond the furthest button. Chests on pages outside the window are not considered.
    const int furthest = UserDataManager::GetActiveSelBtnObjIndex();
    for (const auto& ref : activeSelBtnObjList) {
        SelBtnObj* slot = ref.get();
        if (slot && slot->_buttonIndex >= furthest && slot->IsChestSlot() &&
            slot->_selBtnObjState != Utils::LevelState::Complete)
            return slot;
    }
    return nullptr;
}

namespace {
std::vector<SelBtnObj*> ByIndexDescending(const std::vector<engine::Ref<SelBtnObj>>& list) {
    std::vector<SelBtnObj*> slots;
    for (const auto& ref : list)
        if (auto* s = ref.get()) slots.push_back(s);
    std::stable_sort(slots.begin(), slots.end(),
                     [](SelBtnObj* a, SelBtnObj* b) { return a->_buttonIndex > b->_buttonIndex; });
    return slots;
}
} // namespace

// Searching from the highest index down finds the closest earlier level with at most two stars,
// among the built pages.
SelBtnObj* SelectorCntLogic::GetLevelWithNotFoundStar(int curButtonIndex) const {
    for (SelBtnObj* slot : ByIndexDescending(activeSelBtnObjList))
        if (slot->_buttonIndex < curButtonIndex && slot->IsLevelSlot() &&
            UserDataManager::GetLevelCollectStarCount(slot->_levelIndex) <= 2)
            return slot;
    return nullptr;
}

// The closest earlier open-space slot is the answer, chosen by slot type alone.
SelBtnObj* SelectorCntLogic::GetLevelWithNotFoundKey(int curButtonIndex) const {
    for (SelBtnObj* slot : ByIndexDescending(activeSelBtnObjList))
        if (slot->_buttonIndex < curButtonIndex && slot->_levelType == Utils::LevelType::OpenSpaceLevel) return slot;
    return nullptr;
}

// ---- scrolling --------------------------------------------------------------------------------

float SelectorCntLogic::ViewWidth(const engine::Entity& obj) {
    // The walk goes on to the top without stopping at the first canvas, so the outermost one sets
    // the width.
    const engine::Canvas* root = nullptr;
    for (const engine::Entity* o = &obj; o; o = o->parent())
        if (auto* c = o->GetComponent<engine::Canvas>()) root = c;
    if (!root) return kDefaultViewWidth;
    const float w = root->CanvasSize().x;
    return w > 0.f ? w : kDefaultViewWidth;
}

engine::Vec3 SelectorCntLogic::GetContentLeftPosition(const engine::Entity& canvasObj) const {
    return {-0.5f * ViewWidth(canvasObj), 0, 0};
}

engine::Vec3 SelectorCntLogic::GetContentRightPosition(const engine::Entity& canvasObj) const {
    // In canvas units: the last world's right edge at the view's right edge. A view wider than
    // the whole map stays at the left end.
    const float view = ViewWidth(canvasObj);
    const float mapEnd = selObjWidth * static_cast<float>(LastWorldWithButtons() + 1);
    const float right = -(mapEnd - 0.5f * view);
    // More negative means further right. If the map is narrower than the view, right would come
    // out greater than left; taking the smaller keeps right <= left, which the clamp in DragBy
    // requires.
    return {std::min(right, GetContentLeftPosition(canvasObj).x), 0, 0};
}

int SelectorCntLogic::PageIndexForContentX(float x) const {
    // Content x falls as the map scrolls right, hence the minus: at -2.5 page widths the result is
    // page 2. Positions right of 0 give page 0.
    const float page = std::floor(-x / selObjWidth);
    if (!(page > 0.f)) return 0; // also a NaN position
    return static_cast<int>(std::min(page, static_cast<float>(selectorsLength - 1)));
}

float SelectorCntLogic::contentX() const {
    const engine::Entity* c = selectorCnt.get();
    return c ? c->transform().localPosition.x : 0.f;
}

void SelectorCntLogic::SetContentX(float x) {
    if (auto* c = selectorCnt.get()) c->transform().localPosition = {x, 0, c->transform().localPosition.z};
}

void SelectorCntLogic::SelectorCntMoveToActualLevel(int selBtnObjectIndex, bool needAdvisor) {
    auto* screen = _selectorScreen.get();
    if (screen && screen->SelectorScreenIsAdvisorActive()) screen->SelectorScreenCancelAllAdviser();
    // Clears the slot, the target and the spring velocity of an earlier move, so a new one starts
    // from rest.
    moveData = {};
    moveData.needSelector = GetSelectorByBtnIndex(selBtnObjectIndex);
    moveData.needAdvisor = needAdvisor;
    moveData.needSelBtnObjIndex = selBtnObjectIndex;
    // A provisional target, the origin of the world's page, used until the slot can be found.
    // Moving towards it shifts the window until that page is built, and ResolveMoveTarget then
    // sets the exact position.
    moveData.finPos = {-selObjWidth * static_cast<float>(moveData.needSelector), 0, 0};
    ResolveMoveTarget();
    dragVelocity = 0.f;
    isSelectorCntMove = true;
}

void SelectorCntLogic::ResolveMoveTarget() {
    // Called again on each step of a move; it returns at once when the slot is known or its world
    // is still outside the window.
    if (moveData.needSelBtnObj || !IsSelectorCreate(moveData.needSelector)) return;
    SelBtnObj* slot = GetSelBtnObjByIndex(moveData.needSelBtnObjIndex);
    if (!slot) return;
    moveData.needSelBtnObj = slot;
    // Only the first and the last buttons scroll to the ends; any other button is centred on
    // its slot, even near an end.
    float x = slot->_globalPosition.x;
    // Buttons 1 to 4 go to the left end, and those from kMaxButtonIndex on go to the right end.
    if (moveData.needSelBtnObjIndex < 5) x = GetContentLeftPosition(entity()).x;
    else if (moveData.needSelBtnObjIndex > kMaxButtonIndex - 1) x = GetContentRightPosition(entity()).x;
    moveData.finPos = {x, 0, 0};
}

void SelectorCntLogic::SelectorCntMoveToLastOpenBtnObj() {
    SelectorCntMoveToActualLevel(UserDataManager::GetActiveSelBtnObjIndex(), true);
}

void SelectorCntLogic::SelectorCntOnMoveHandler(engine::Vec2 /*scrollPos*/) {
    const int page = PageIndexForContentX(contentX());
    auto* screen = _selectorScreen.get();
    // Any scroll hides the adviser, even within the same page; the pages are rebuilt only when the
    // page number changes.
    if (screen && screen->SelectorScreenIsAdvisorActive()) screen->SelectorScreenCancelAllAdviser();
    if (page == static_cast<int>(activeSelector)) return;
    activeSelector = static_cast<Selectors>(page);
    UpdateActiveSelectorObj();
    Utils::Print("activeSelObjIndex: ", std::to_string(page));
}

void SelectorCntLogic::DragBy(float dx) {
    // Drags are ignored during an automatic move, so the two do not fight over the position.
    if (isSelectorCntMove) return;
    const float left = GetContentLeftPosition(entity()).x;
    const float right = GetContentRightPosition(entity()).x;
    SetContentX(std::clamp(contentX() + dx, right, left));
}

void SelectorCntLogic::EndDrag(float velocityX) {
    if (isSelectorCntMove) return;
    dragVelocity = velocityX;
}

void SelectorCntLogic::Update() {
    const float dt = engine::GameClock::dt;
    // A stopped clock leaves the map still and protects SmoothDamp from dividing by zero.
    if (dt <= 0.f) return;
    if (isSelectorCntMove) {
        // Repeated before each step because the target page may have been built since the last
        // one; the spring then bends to the new target with its velocity kept.
        ResolveMoveTarget();
        float velocity = moveData.velocity.x;
        const float x = SmoothDamp(contentX(), moveData.finPos.x, velocity, smoothTime, maxSpeed, dt);
        moveData.velocity = {velocity, 0, 0};
        SetContentX(x);
        if (std::fabs(x - moveData.finPos.x) < kArriveDistance) {
            SetContentX(moveData.finPos.x);
            isSelectorCntMove = false;
            auto* screen = _selectorScreen.get();
            // The adviser needs a resolved slot to point at and stays away during a tutorial.
            if (moveData.needAdvisor && !TutorialFlags::isTutorialActive && moveData.needSelBtnObj) {
                if (screen) screen->UnlockInput();
                StartRoutine(MapNames::kShowAdvisor, CoroutineShowAdvisor());
            }
        }
        return;
    }
    if (dragVelocity != 0.f) {
        // Compared after DragBy: if the position did not change, the glide has hit an end of the
        // map and stops there.
        const float before = contentX();
        DragBy(dragVelocity * dt);
        // Exponential in dt, so the slowdown does not depend on the frame rate: two steps of 0.01
        // slow it as much as one of 0.02.
        dragVelocity *= std::exp(-dragDeceleration * dt);
        if (std::fabs(dragVelocity) < kGlideStopSpeed || contentX() == before) dragVelocity = 0.f;
    }
}

// Comparing positions catches every way the content can move, so code that scrolls does not have
// to report it.
void SelectorCntLogic::AfterUpdate() {
    const float x = contentX();
    if (hasLastContentX_ && x == lastContentX_) return;
    lastContentX_ = x;
    hasLastContentX_ = true;
    SelectorCntOnMoveHandler({x, 0});
}

engine::Routine SelectorCntLogic::CoroutineShowAdvisor() {
    co_await engine::WaitPhysicsStep{};
    // Both references are read after the wait, as the screen or the slot may have gone or a new
    // move may have reset moveData; then nothing is shown.
    auto* screen = _selectorScreen.get();
    SelBtnObj* slot = moveData.needSelBtnObj.get();
    if (screen && slot) screen->SelectorScreenShowAdviser(slot->entity());
}

// ---- opening ------------------------------------------------------------------------------------

void SelectorCntLogic::OpenNextSelBtnObjIfNeed() {
    // Goes on only from a completed slot to the one right after it. There is no next slot after
    // the last button, or when its page lies outside the window.
    SelBtnObj* slot = GetActiveSelBtnObj();
    if (!slot || slot->_selBtnObjState != Utils::LevelState::Complete) return;
    SelBtnObj* next = GetSelBtnObjByIndex(slot->_buttonIndex + 1);
    if (!next) return;
    // A chest that its keys made ready before the road got there is still to be reached: left
    // as it is, the road would stop at it for good.
    const auto chestState = next->IsChestSlot() && next->_chestId >= 0
                                ? UserDataManager::GetChestRewardState(next->_chestId)
                                : ChestRewardLogicEnums::ChestState::Open;
    // A chest slot without an id was given the state Open above, so it does not count as locked
    // and is left alone.
    const bool locked =
        next->IsChestSlot()
            ? chestState == ChestRewardLogicEnums::ChestState::Lock ||
                  chestState == ChestRewardLogicEnums::ChestState::NeedOpen
            : next->IsLevelSlot() && UserDataManager::GetLevelState(next->_levelIndex) == Utils::LevelState::Lock;
    if (!locked) return;
    auto* screen = _selectorScreen.get();
    if (screen) {
        screen->arrivalLog.push_back("OpenNext");
        screen->LockInput();
    }
    // The effect can outlast the screen, so the callback holds a reference it checks instead of a
    // bare pointer.
    engine::Ref<SelectorsScreen> screenRef(screen);
    next->StartUnlockEffect(
        [screenRef](int count) {
            if (auto* s = screenRef.get()) s->OnFinishAnimOnSelectorCallback(count);
        },
        true);
}
