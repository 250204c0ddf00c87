/*
 * Plays a list of items as a chain of flights through the map's added-item display. Run packs the
 * list into a shared state, and DailyPayoutStep launches one item whose landing callback calls the
 * step again. The chain ends when the list is used up or when the display or a target is missing,
 * and either way the finish callback is called. During a flight the target's canvas is raised, and
 * it is lowered again before the next item starts.
 */
#include "worldmap/daily/DailyPayoutShow.hpp"

#include "worldmap/map/SelectorsScreen.hpp"

#include "core/hud/AddItemCntLogic.hpp"
#include "core/hud/CoinsPanelLogic.hpp"
#include "core/hud/EnergyPanelLogic.hpp"
#include "core/hud/LifePanelCntLogic.hpp"
#include "core/hud/LifePanelLogic.hpp"

#include "engine/Entity.hpp"
#include "engine/ui/Canvas.hpp"

#include <algorithm>

#include <memory>

namespace DailyPayoutShow {
namespace {

using DailyPayoutDropType = MoveItemManager::DropItemType;

// Kept alive by the landing callback, which holds a shared pointer to it. `next` is the index of
// the first item not yet launched, and the screen is a Ref because the map may go away between two
// landings.
struct DailyPayoutRun {
    engine::Ref<SelectorsScreen> screen;
    std::vector<Item> items;
    std::size_t next = 0;
    std::function<void()> done;
};

void DailyPayoutRefresh(SelectorsScreen& s, DailyPayoutDropType type) {
    if (type == DailyPayoutDropType::Coin) {
        if (auto* coins = s._coinsPanelLogic.get()) coins->InstantUpdateCoinsPanel();
    } else if (type == DailyPayoutDropType::Energy) {
        if (auto* energy = s._energyPanelLogic.get()) energy->InstantUpdateEnergyCount();
    } else if (type == DailyPayoutDropType::Life) {
        if (auto* lives = s._lifePanelCntLogic.get())
            if (auto* panel = lives->GetLifePanelLogic()) panel->InitLivePanel();
    }
}

// Other item types, and coins or energy whose icon is missing, go to the inventory object. That
// may be null too, which ends the run.
engine::Entity* DailyPayoutTarget(SelectorsScreen& s, DailyPayoutDropType type) {
    if (type == DailyPayoutDropType::Coin)
        if (auto* coins = s._coinsPanelLogic.get(); coins && coins->CoinsIconObj.get())
            return coins->CoinsIconObj.get();
    if (type == DailyPayoutDropType::Energy)
        if (auto* energy = s._energyPanelLogic.get(); energy && energy->EnergyIconObj.get())
            return energy->EnergyIconObj.get();
    return s._inventoryTemplObj.get();
}

// The counter an item flies to is drawn above the daily dialogs while it flies, so the player
// sees each payment land; its own layer order comes back when the item has landed.
struct DailyPayoutLift {
    engine::Ref<engine::Canvas> canvas;
    int order = 0;
};

// Climbs from the target to the nearest canvas with its own sorting, as that one decides the
// layer. The maximum keeps a canvas that is already higher from being lowered. With no such canvas
// the lift is empty and the restore at landing does nothing.
DailyPayoutLift DailyPayoutLiftCounter(engine::Entity& target) {
    for (engine::Entity* o = &target; o; o = o->parent())
        if (auto* c = o->GetComponent<engine::Canvas>(); c && c->overrideSorting) {
            DailyPayoutLift lift{engine::Ref<engine::Canvas>(c), c->sortingOrder};
            c->sortingOrder = std::max(c->sortingOrder, DailyPayoutShow::kCounterOrderWhileFlying);
            return lift;
        }
    return {};
}

void DailyPayoutStep(const std::shared_ptr<DailyPayoutRun>& run) {
    SelectorsScreen* s = run->screen.get();
    AddItemCntLogic* display = s ? s->_addItemCntLogic.get() : nullptr;
    // Items of nothing are not shown.
    while (run->next < run->items.size() && run->items[run->next].count <= 0) ++run->next;
    engine::Entity* target = nullptr;
    if (display && run->next < run->items.size()) target = DailyPayoutTarget(*s, run->items[run->next].type);
    // Refreshes the counters of the whole list, since items that were never launched had no
    // landing to do it.
    if (!display || !target || run->next >= run->items.size()) {
        if (s)
            for (const Item& item : run->items) DailyPayoutRefresh(*s, item.type);
        if (display) display->CloseAddItemDialog();
        if (run->done) run->done();
        return;
    }
    // Copied and advanced before the launch, so the step called at landing begins with the
    // following item.
    const Item item = run->items[run->next++];
    MoveItemManager& mgr = s->_moveItemManager ? *s->_moveItemManager : MoveItemManager::Current();
    display->SetDefaultScale(1.5f);
    display->EnabledItemSound(false);
    display->OpenAddItemDialog();
    const DailyPayoutLift lift = DailyPayoutLiftCounter(*target);
    display->InitializeAddItemDialog(
        *target, mgr.GetMoveItemSpr(item.type),
        [run, item, lift](engine::Entity& flown) {
            // Must come before the next step: a second item for the same counter would otherwise
            // record the raised order as the one to restore.
            if (engine::Canvas* c = lift.canvas.get()) c->sortingOrder = lift.order;
            if (SelectorsScreen* screen = run->screen.get()) DailyPayoutRefresh(*screen, item.type);
            engine::Entity::Destroy(&flown);
            DailyPayoutStep(run);
        },
        0.8f, 20, true);
    display->InitItemCountLbl(item.count);
}

} // namespace

void Run(SelectorsScreen& screen, std::vector<Item> items, std::function<void()> done) {
    auto run = std::make_shared<DailyPayoutRun>();
    run->screen = &screen;
    run->items = std::move(items);
    run->done = std::move(done);
    DailyPayoutStep(run);
}

engine::Routine RunAndWait(SelectorsScreen& screen, std::vector<Item> items) {
    // Shared with the callback, which may still fire after this routine has timed out and its
    // locals are gone.
    auto landed = std::make_shared<bool>(false);
    Run(screen, std::move(items), [landed] { *landed = true; });
    for (float waited = 0; !*landed && waited < 15.f; waited += 0.05f) co_await engine::WaitSeconds(0.05f);
}

} // namespace DailyPayoutShow
