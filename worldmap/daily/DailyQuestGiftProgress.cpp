/*
 * Fills the bar behind the gifts in two stages: it jumps to the collected tasks, then eases
 * towards the collected and waiting ones together. Update does the easing and idles while
 * isDynamicChange is false.
 */
#include "worldmap/daily/DailyQuestGiftProgress.hpp"

#include "core/save/UserDataManager.hpp"
#include "core/ui/UiFactory.hpp"

#include "engine/GameClock.hpp"
#include "engine/ui/Image.hpp"

#include <algorithm>
#include <cmath>

DailyQuestGiftProgress& DailyQuestGiftProgress::Create(engine::Entity& parent, engine::Vec2 pos) {
    auto& bar = UiFactory::Picture(parent, "GiftProgressBack", "progress_back", {600, 30}, pos);
    auto& fill = UiFactory::Picture(bar.entity(), "GiftProgressFill", "progress_fill", {600, 30});
    fill.filled = true;
    fill.fillAmount = 0.f;
    auto& p = bar.entity().AddComponent<DailyQuestGiftProgress>();
    p._progressbarFillImg = &fill.entity();
    return p;
}

// The bar starts at the first gift, so one task gives 0, two give 0.5 and three give 1.
float DailyQuestGiftProgress::FillOf(int taskCount) { return taskCount <= 0 ? 0.f : (taskCount - 1) * 0.5f; }

void DailyQuestGiftProgress::Update() {
    if (!isDynamicChange) return;
    engine::Entity* obj = _progressbarFillImg.get();
    auto* img = obj ? obj->GetComponent<engine::Image>() : nullptr;
    if (!img) {
        isDynamicChange = false;
        return;
    }
    float f = img->fillAmount;
    // Covers a share of the remaining gap each frame: at dt = 0.05 that is 10%. The cap at 1 stops
    // a long frame from overshooting.
    f = f + (needFillAmount - f) * std::min(1.f, 2.f * engine::GameClock::dt);
    // Easing by shares only creeps up on the target, so the last 0.05 is jumped to end the motion.
    if (std::fabs(needFillAmount - f) < 0.05f) {
        f = needFillAmount;
        isDynamicChange = false;
    }
    img->fillAmount = curFillAmount = f;
}

void DailyQuestGiftProgress::SetProgressbarState() {
    // With {1, 1} the bar starts at 0 and grows to 0.5.
    const auto [done, needView] = UserDataManager::GetDailyQuestTaskCompleteCount();
    SetFillAmount(done);
    SetDynamicFillAmount(done + needView);
}

void DailyQuestGiftProgress::SetFillAmount(int taskComplete) {
    curFillAmount = FillOf(taskComplete);
    if (engine::Entity* obj = _progressbarFillImg.get())
        if (auto* img = obj->GetComponent<engine::Image>()) img->fillAmount = curFillAmount;
}

void DailyQuestGiftProgress::SetDynamicFillAmount(int taskComplete) {
    needFillAmount = FillOf(taskComplete);
    isDynamicChange = true;
}

float DailyQuestGiftProgress::fill() const {
    const engine::Entity* obj = _progressbarFillImg.get();
    const auto* img = obj ? obj->GetComponent<engine::Image>() : nullptr;
    return img ? img->fillAmount : 0.f;
}
