#include "core/data/RealTimeTimer.hpp"

#include "core/data/BalanceManager.hpp"
#include "core/save/UserDataManager.hpp"
#include "core/data/Utils.hpp"
#include "core/texts/SetLocalizationText.hpp"
#include "engine/JsonRead.hpp"
#include "engine/Log.hpp"
#include "engine/ui/Image.hpp"

#include <cmath>
#include <limits>
#include <cstdio>

namespace {

constexpr double kMaxTimeToFinish = 366.0 * 24 * 3600;

std::string TwoDigits(long long v) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "%02lld", v);
    return buf;
}

} // namespace

// ---- listeners -------------------------------------------------------------------------------

int RealTimeTimer::ConnectRealTimeTimerChanged::Add(std::function<void()> fn) {
    const int id = nextId_++;
    listeners_[id] = std::move(fn);
    return id;
}

void RealTimeTimer::ConnectRealTimeTimerChanged::Remove(int id) { listeners_.erase(id); }

void RealTimeTimer::ConnectRealTimeTimerChanged::CallLater() {
    // A listener may unsubscribe itself while it runs; call a snapshot.
    auto snapshot = listeners_;
    for (auto& [id, fn] : snapshot)
        if (fn && listeners_.count(id)) fn();
}

// ---- set-up ----------------------------------------------------------------------------------

void RealTimeTimer::OnCreate() {
    _text = entity().GetComponent<engine::Text>();
    ActivateLastCallView(false);
}

void RealTimeTimer::OnAppPause(bool paused) {
    // Coming back from the background is when time passed unseen; going there changes nothing.
    if (!paused) RealTimeTimerReInit();
}

void RealTimeTimer::RealTimeTimerInit(const std::string& name, float recTime, std::function<void(int)> callback) {
    timerName = name;
    recoveryTime = recTime;
    fillAmount = recTime > 0 ? 1.f / recTime : 0.f;
    callbackOnCompleteTimer = std::move(callback);
    Deserialize();
    CheckTimer();
    if (isActive) RestartRoutine();
}

void RealTimeTimer::RealTimeTimerReInit() {
    Deserialize();
    if (!readOnly) CheckTimer();
}

void RealTimeTimer::RealTimeTimerLastCallModeOn(std::function<void()> onLastCallCallback) {
    isNeedLastCall = true;
    lastCallTime = BalanceManager::GetOffersLastCallTimeBalance();
    if (onLastCallCallback) lastCallCallback = std::move(onLastCallCallback);
}

void RealTimeTimer::AttachProgressbarObject(engine::Entity* progressbarImgObj) {
    progressbarObj = progressbarImgObj;
    if (!isActive || !progressbarImgObj) return;
    if (auto* img = progressbarImgObj->GetComponent<engine::Image>())
        img->fillAmount = static_cast<float>(timeToFinish) * fillAmount;
}

// ---- run state -------------------------------------------------------------------------------

void RealTimeTimer::Deserialize() {
    const engine::Json* entry = UserDataManager::RealTimerGetUserData(timerName);
    if (!entry || !entry->is_object()) {
        isActive = false;
        return;
    }
    const auto ticks = entry->find("checkRealTimerTicks");
    const auto left = entry->find("timeToFinish");
    const std::string where = "save key \"realTimer/" + timerName + "/";
    const bool ticksBad = ticks == entry->end() || !ticks->is_number();
    if (ticksBad || left == entry->end() || !left->is_number()) {
        // A damaged entry would otherwise hang the timer forever; end it as if it had run out.
        const auto& bad = ticksBad ? ticks : left;
        engine::Log::Warning(where + (ticksBad ? "checkRealTimerTicks" : "timeToFinish") +
                             "\": " + (bad == entry->end() ? std::string("missing") : engine::json::Shown(*bad)) +
                             " where a number was expected; the timer counts as finished");
        isActive = true;
        checkRealTimerTicks = Utils::GetCorrectTime();
        timeToFinish = 0;
        return;
    }
    isActive = true;
    checkRealTimerTicks = engine::json::Int64Of(*ticks, std::numeric_limits<std::int64_t>::min(),
                                                std::numeric_limits<std::int64_t>::max(), 0);
    // No timer of the game runs for more than a year; a larger value is damage, not a wait.
    timeToFinish = engine::json::DoubleOf(*left, 0.0, kMaxTimeToFinish, 0.0, where + "timeToFinish\"");
}

int RealTimeTimer::PeriodsRunOut(double spent, double left, double period) {
    if (period <= 0) return 1;
    return 1 + static_cast<int>(std::trunc((spent - left) / period));
}

void RealTimeTimer::CheckTimer() {
    if (!isActive) return;
    const std::int64_t now = Utils::GetCorrectTime();
    double spent = Utils::TicksToSeconds(now - checkRealTimerTicks);
    if (spent < 0) {
        // The device clock went back. Counting that as negative time spent would stretch the
        // countdown by however far the clock moved; treat it as no time spent and measure
        // from the new clock on.
        engine::Log::Info("RealTimeTimer: clock moved back for \"" + timerName + "\"; keeping the time left");
        spent = 0;
    }
    if (spent < timeToFinish) {
        timeToFinish -= spent;
        checkRealTimerTicks = now;
        WriteEntry();
        return;
    }
    // The rest of the last period is dropped: the owner starts a fresh full one if it needs it.
    const int periods = PeriodsRunOut(spent, timeToFinish, recoveryTime);
    Complete(periods);
}

void RealTimeTimer::StartTimer(double secondToFinish) {
    if (isActive) return;
    isActive = true;
    timeToFinish = secondToFinish;
    checkRealTimerTicks = Utils::GetCorrectTime();
    WriteEntry();
    if (entity().isActiveInTree()) {
        RestartRoutine();
        UpdateTimerLabel();
    }
}

void RealTimeTimer::StopTimer() {
    isActive = false;
    timeToFinish = 0;
    UpdateTimerLabel();
    engine::Json& timers = UserDataManager::RealTimersGetUserData();
    if (!timers.is_array()) return;
    // Every entry of the name goes, so an old duplicate cannot bring the timer back.
    for (std::size_t i = timers.size(); i-- > 0;)
        if (timers[i].is_object() && engine::json::GetString(timers[i], "name") == timerName) timers.erase(i);
}

void RealTimeTimer::WriteEntry() {
    if (engine::Json* entry = UserDataManager::RealTimerGetUserData(timerName)) {
        (*entry)["checkRealTimerTicks"] = checkRealTimerTicks;
        (*entry)["timeToFinish"] = timeToFinish;
        return;
    }
    UserDataManager::InitializeRealTimeTimerOnUserData(timerName, checkRealTimerTicks, timeToFinish);
}

void RealTimeTimer::Complete(int periods) {
    StopTimer();
    if (callbackOnCompleteTimer) callbackOnCompleteTimer(periods);
}

// ---- ticking ---------------------------------------------------------------------------------

void RealTimeTimer::RestartRoutine() {
    if (!entity().isActiveInTree()) return;
    StopRoutine(RoutineName());
    StartRoutine(RoutineName(), CoroutineRealTimeTimer());
}

engine::Routine RealTimeTimer::CoroutineRealTimeTimer() {
    while (isActive) {
        timeToFinish -= 1.0;
        UpdateTimerLabel();
        if (timeToFinish <= 0) {
            timeToFinish = 0;
            UpdateTimerLabel();
            Complete(1);
            co_return;
        }
        if (isNeedLastCall && !isLastCallActivate && timeToFinish <= lastCallTime) {
            ActivateLastCallView(true);
            if (lastCallCallback) lastCallCallback();
        }
        if (auto* bar = progressbarObj.get())
            if (auto* img = bar->GetComponent<engine::Image>())
                img->fillAmount = static_cast<float>(timeToFinish) * fillAmount;
        // The label ticks on game time; the catch-up on resume and init squares it with the
        // wall clock, so a paused game only holds the label, never the stored entry.
        co_await engine::WaitSeconds(1.f);
    }
}

// ---- label and looks -------------------------------------------------------------------------

std::vector<std::string> RealTimeTimer::TimeLabelArgs(double seconds) {
    const long long total = seconds > 0 ? static_cast<long long>(seconds) : 0;
    return {TwoDigits(total / 3600), TwoDigits(total / 60 % 60), TwoDigits(total % 60)};
}

std::string RealTimeTimer::FormatTimeLabel(double seconds) {
    const auto args = TimeLabelArgs(seconds);
    const long long total = seconds > 0 ? static_cast<long long>(seconds) : 0;
    return total >= 3600 ? args[0] + ":" + args[1] + ":" + args[2] : args[1] + ":" + args[2];
}

void RealTimeTimer::UpdateTimerLabel() {
    if (auto* localized = entity().GetComponent<SetLocalizationText>()) {
        std::vector<std::string> arguments{kTimeFormatKey};
        for (auto& part : TimeLabelArgs(timeToFinish)) arguments.push_back(std::move(part));
        localized->SetNewLocalizationText(arguments);
    } else if (auto* text = _text.get()) {
        text->text = FormatTimeLabel(timeToFinish);
    }
    OnConnectRealTimeTimerChanged.CallLater();
}

void RealTimeTimer::ActivateLastCallView(bool isActiveView) {
    isLastCallActivate = isActiveView;
    if (auto* text = _text.get()) text->color = isActiveView ? kLastCallTextColor : kNormalTextColor;
    if (isActiveView) outlineColor = kLastCallOutlineColor;
    else if (hasOutline) outlineColor = kNormalOutlineColor;
}
