#pragma once

/// Connects the daily quest and daily reward managers to the map's and the level's hooks:
/// progress reports, the challenge and reward-day starts and the two dialogs.
namespace DailySystemsHooks {
void Install();
}
