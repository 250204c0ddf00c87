/*
 * Supplies the daily-quest side of the shared button: its timer, when it shows and when it glows.
 */
#pragma once

#include "worldmap/daily/DailyBtnLogicBase.hpp"

#include <string>

class SelectorsScreen;

/// The map's daily-quest button; it glows while an earned gift waits.
class DailyQuestBtnLogic : public DailyBtnLogicBase {
public:
    static inline const std::string kActiveAnim = "DailyQuestBtnActiveAnim";

    static DailyQuestBtnLogic& Attach(engine::Entity& btn);
    static DailyQuestBtnLogic* OfScreen(SelectorsScreen& screen);
    // Touches the label alone; visibility and glow need UpdateBtnState.
    void UpdateDailyQuestBtnTimerLbl() { UpdateTimerLbl(); }

protected:
    RealTimeTimer* Timer() const override;
    bool IsRunning() const override;
    bool IsWaiting() const override;
};
