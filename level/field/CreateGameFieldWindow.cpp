/*
 * Keeps a sliding window of rows built around the active one. UpdateObjectFieldState releases rows
 * that fell out, builds the missing ones and then gathers tiles and pausable objects into flat
 * lists. Release either destroys a row or hands its parts back to the pool, depending on
 * isGOReuseActivate. The gathered border tiles finally get a few long trigger boxes in place of
 * one per tile. activeGoTemplate, keyed by row index, is the record of what is built.
 */
#include "level/field/CreateGameField.hpp"

#include "core/ui/FieldTags.hpp"
#include "core/data/Utils.hpp"
#include "engine/physics/BoxShape.hpp"
#include "level/field/BorderCntLogic.hpp"
#include "level/field/BorderObjectLogic.hpp"
#include "level/play/CoinsCntLogic.hpp"
#include "level/field/FieldBuildShared.hpp"
#include "level/planets/ObjectGameLogic.hpp"
#include "level/planets/HazardPlanet.hpp"
#include "level/field/PlanetCntLogic.hpp"

#include <algorithm>
#include <cmath>

using engine::Entity;
using engine::Json;
using engine::Ref;
using namespace FieldBuild;

// ---- window ----------------------------------------------------------------------------------

int CreateGameField::RowCount() const { return static_cast<int>(ObjectDataArray.size()); }
// The window is half-open and clamped to the level. With 2 before, 5 after, 10 rows and a = 1, it
// runs from 0 to 6, so rows 0 to 5 are built.
int CreateGameField::WindowLo(int a) const { return std::max(0, a - objectBeforeActive); }
int CreateGameField::WindowHi(int a) const { return std::min(RowCount(), a + objectAfterActive); }

void CreateGameField::UpdateObjectFieldState(int a) {
    // Repeated calls for the same row do nothing, so a forced refresh needs prevActiveObjIndex
    // changed first.
    if (a == prevActiveObjIndex) return;
    const int lo = WindowLo(a), hi = WindowHi(a);
    // Every row outside lo … hi − 1 goes, the one at hi too: left built it would keep its
    // planet and borders alive outside the lists the field updates.
    std::vector<int> down;
    // Indices are collected first because erasing inside this loop would invalidate its iterator.
    for (auto& [index, ref] : activeGoTemplate)
        if (index < lo || index >= hi) down.push_back(index);
    for (int index : down) {
        if (Entity* c = activeGoTemplate[index].get()) ReleaseContainer(*c);
        activeGoTemplate.erase(index);
    }
    // Building follows releasing, so parts just given back can serve the new rows. Ascending order
    // matters for rows that take their y from the one before.
    for (int i = lo; i < hi; ++i)
        if (!activeGoTemplate.count(i)) BuildRow(i);
    prevActiveObjIndex = a;
    UpdateActiveGoLists(a);
}

void CreateGameField::ReleaseContainer(Entity& container) {
    auto* cnt = container.GetComponent<PlanetCntLogic>();
    // Without reuse the columns are destroyed separately: their parent is bordersCntObj or the
    // field, so they would outlive the container.
    if (!isGOReuseActivate) {
        if (cnt)
            for (auto& b : cnt->borderCntList)
                if (Entity* bc = b.get()) Entity::Destroy(bc);
        Entity::Destroy(&container);
        return;
    }
    const bool planetCnt = container.CompareTag(kPlanetCnt);
    const bool asteroidCnt = container.CompareTag(kAsteroidCnt);
    if (!planetCnt && !asteroidCnt) return;
    if (planetCnt && cnt) {
        if (Entity* planet = cnt->GetPlanetObj())
            if (auto* logic = planet->GetComponent<ObjectGameLogic>()) {
                // A bomb's special part sits on its countdown: one give-back for both.
                Entity* timer = logic->timerObject.get();
                CheckCachedObjAsUnusedByTag(kTimerObj, timer);
                // Other kinds keep their special part on an entity of its own, which goes back
                // under the tag the kind names.
                if (HazardPlanet* kind = logic->hazardPlanet.get(); kind && &kind->entity() != timer)
                    CheckCachedObjAsUnusedByTag(kind->PoolTag(), &kind->entity());
            }
    }
    if (asteroidCnt) ReleaseAsteroidObjs(container);
    // Columns go back with their tiles still in BorderList; CreateBorderCnt tops that list up on
    // the next use.
    if (cnt)
        for (auto& b : cnt->borderCntList) CheckCachedObjAsUnusedByTag(kBorderCnt, b.get());
    // The contents go back before the container that held them.
    RecoveryAdditionalObj(container);
    CheckCachedObjAsUnusedByTag(planetCnt ? kPlanetCnt : kAsteroidCnt, &container);
}

void CreateGameField::RecoveryAdditionalObj(Entity& container) {
    auto* cnt = container.GetComponent<PlanetCntLogic>();
    if (!cnt) return;
    for (auto& ref : cnt->additionalObjList) {
        Entity* obj = ref.get();
        // The object may already be gone; there is nothing left to give back.
        if (!obj) continue;
        const std::string tag = obj->tag();
        if (Utils::IsObstacleTag(tag)) {
            ReleaseObstacle(*obj);
        } else if (Utils::IsCoinsCntTag(tag)) {
            if (auto* group = obj->GetComponent<CoinsCntLogic>()) {
                // Coins have their own pool, so they are returned before the group whose lists
                // name them.
                for (Entity* c : group->GetCoinsObjList()) CheckCachedObjAsUnusedByTag(kCoinObj, c);
                for (Entity* c : group->GetAdditionCoinsObjList()) CheckCachedObjAsUnusedByTag(kCoinObj, c);
            }
            CheckCachedObjAsUnusedByTag(kCoinsCnt, obj);
        } else {
            Entity::Destroy(obj); // a key; its holder stays in the field
        }
    }
}

void CreateGameField::UpdateActiveGoLists(int a) {
    leftBorderGameObjList.clear();
    rightBorderGameObjList.clear();
    activeGO.clear();
    const bool openSpace = Utils::GetLevelType(LevelData) == Utils::LevelType::OpenSpaceLevel;
    // Ascending rows keep the tiles in stacking order, which CorrectDragOutCollider needs to find
    // runs that cross from one row into the next.
    for (int k = WindowLo(a); k < WindowHi(a); ++k) {
        auto it = activeGoTemplate.find(k);
        if (it == activeGoTemplate.end() || !it->second) continue;
        auto* cnt = it->second->GetComponent<PlanetCntLogic>();
        if (!cnt) continue;
        if (!openSpace) {
            auto appendTiles = [](Entity* bc, std::vector<Ref<Entity>>& out) {
                if (!bc) return;
                if (auto* bl = bc->GetComponent<BorderCntLogic>())
                    out.insert(out.end(), bl->BorderList.begin(), bl->BorderList.end());
            };
            if (cnt->borderCntList.size() > 0) appendTiles(cnt->borderCntList[0].get(), leftBorderGameObjList);
            if (cnt->borderCntList.size() > 1) appendTiles(cnt->borderCntList[1].get(), rightBorderGameObjList);
        }
        activeGO.insert(activeGO.end(), cnt->pausedObjList.begin(), cnt->pausedObjList.end());
    }
    if (openSpace) return;
    CorrectDragOutCollider(leftBorderGameObjList);
    CorrectDragOutCollider(rightBorderGameObjList);
}

namespace {
// Returns the tile's box, adding it on first need and remembering it in the logic. A reused tile
// thus keeps one box and its name is extended once.
engine::BoxShape& ChainCollider(Entity& tile) {
    auto* logic = tile.GetComponent<BorderObjectLogic>();
    engine::BoxShape* box = logic ? logic->boxCollider.get() : nullptr;
    if (!box) {
        box = &tile.AddComponent<engine::BoxShape>();
        box->isTrigger = true;
        tile.SetName(tile.name() + "Collaider");
    }
    box->SetEnabled(true);
    if (logic) logic->boxCollider = box;
    return *box;
}
} // namespace

// Splits a column into runs of neighbouring tiles that are alike, open (drag-out) or solid, and
// covers each run with boxes on its end tiles. The sums assume tiles 96 high, stacked without
// gaps, with their origin at the bottom.
void CreateGameField::CorrectDragOutCollider(const std::vector<Ref<Entity>>& tiles) {
    std::vector<Entity*> run;
    bool runOpen = false;
    auto close = [&]() {
        const int n = static_cast<int>(run.size());
        if (n == 0) return;
        Entity* first = run.front();
        // Offsets point outwards, away from the middle of the field.
        const float side = first->transform().localPosition.x > 0.f ? 1.f : -1.f;
        if (!runOpen) {
            auto& box = ChainCollider(*first);
            box.size = {45.f, 96.f * n};
            // Three solid tiles give a box 288 high centred at 144, exactly the height of the run.
            box.offset = {10.f * side, 48.f * n};
        } else if (n >= 2) {
            auto& box = ChainCollider(*first);
            // Three open tiles give a height of 144 centred at 144, so the box spans 72 to 216 and
            // leaves 72 free at each end. The last tile's box covers 168 to 216, without the
            // outward offset. A single open tile gets no box.
            box.size = {45.f, (n - 1.5f) * 96.f};
            box.offset = {30.f * side, 48.f * n};
            auto& last = ChainCollider(*run.back());
            last.size = {45.f, 48.f};
            last.offset = {0.f, 0.f};
        }
        run.clear();
    };
    for (auto& ref : tiles) {
        Entity* tile = ref.get();
        if (!tile) continue;
        const bool open = tile->CompareTag(FieldTags::kDragOut);
        // close() reads runOpen by reference, so it must run before the next line overwrites it
        // with the new tile's kind.
        if (!run.empty() && open != runOpen) close();
        runOpen = open;
        run.push_back(tile);
    }
    // The last run has no differing tile after it to close it.
    close();
}
