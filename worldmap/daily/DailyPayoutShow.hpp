#pragma once

#include "core/dialogs/CommonDialog.hpp"
#include "core/hud/MoveItemManager.hpp"

#include "engine/Routine.hpp"

#include <functional>
#include <vector>

class SelectorsScreen;

/// Shows what a daily gift or reward has already paid: one added item after another flies
/// from the middle of the map to its counter (coins, energy) or to the inventory; a counter is
/// refreshed when its item lands. Nothing is granted here.
namespace DailyPayoutShow {

/// The layer order of a counter while an item flies to it: above the daily dialogs, below the
/// added-item popup.
inline constexpr int kCounterOrderWhileFlying = CommonDialog::kDialogSortingOrder + 5;

struct Item {
    MoveItemManager::DropItemType type = MoveItemManager::DropItemType::Coin;
    int count = 0;
};

/// Runs the items in order and calls `done` after the last has landed (at once when the map
/// has no added-item display).
void Run(SelectorsScreen& screen, std::vector<Item> items, std::function<void()> done);
/// The same as a routine that ends when the last item has landed, or after 15 s at the most
/// (another caller of the shared display may take its arrival handler over).
engine::Routine RunAndWait(SelectorsScreen& screen, std::vector<Item> items);

} // namespace DailyPayoutShow
