/*
 * Adapts the common daily button to the daily reward by overriding the three questions its base
 * class asks.
 */
#pragma once

#include "worldmap/daily/DailyBtnLogicBase.hpp"

#include <string>

class SelectorsScreen;

/// The map's daily-reward button; it glows while collections are left today.
class DailyRewardBtnLogic : public DailyBtnLogicBase {
public:
    static inline const std::string kActiveAnim = "DailyRewardBtnActiveAnim";

    static DailyRewardBtnLogic& Attach(engine::Entity& btn);
    static DailyRewardBtnLogic* OfScreen(SelectorsScreen& screen);
    void UpdateDailyRewardBtnTimerLbl() { UpdateTimerLbl(); }

protected:
    // Null while no manager is running, so callers have to test it.
    RealTimeTimer* Timer() const override;
    bool IsRunning() const override;
    bool IsWaiting() const override;
};
