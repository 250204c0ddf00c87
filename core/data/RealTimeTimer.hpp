#pragma once

#include "engine/Component.hpp"
#include "engine/Entity.hpp"
#include "engine/Math.hpp"
#include "engine/Object.hpp"
#include "engine/ui/Text.hpp"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

/// A named wall-clock countdown on a label. A running timer is exactly one entry of the save's
/// "realTimer" array (name, last-check ticks, seconds left); on init and on resume it works out
/// how many periods ran out while the game was away and tells its owner.
class RealTimeTimer : public engine::Component {
public:
    /// A list of listeners without arguments, raised after every label update.
    class ConnectRealTimeTimerChanged {
    public:
        int Add(std::function<void()> fn);
        void Remove(int id);
        void CallLater();
        bool empty() const { return listeners_.empty(); }

    private:
        int nextId_ = 1;
        std::map<int, std::function<void()>> listeners_;
    };

    std::string timerName;
    bool isActive = false;
    /// Re-inits and resumes read the entry but do not catch up.
    bool readOnly = false;
    bool isNeedLastCall = false;
    bool isLastCallActivate = false;
    double timeToFinish = 0;
    float recoveryTime = 0;
    float lastCallTime = 0;
    float fillAmount = 0;
    std::int64_t checkRealTimerTicks = 0;
    /// Told how many periods ran out.
    std::function<void(int)> callbackOnCompleteTimer;
    /// Told once when last call starts.
    std::function<void()> lastCallCallback;
    /// Optional image (engine::Image on it) whose fill shows the time left.
    engine::Ref<engine::Entity> progressbarObj;
    engine::Ref<engine::Text> _text;
    ConnectRealTimeTimerChanged OnConnectRealTimeTimerChanged;

    /// Outline colour of the label, kept with its look; the engine draws no text outline.
    engine::Color outlineColor{0.086f, 0.117f, 0.549f, 0.5f};
    bool hasOutline = false;

    /// A label that carries a localized text shows this key with the arguments h, m, s.
    static inline const std::string kTimeFormatKey = "offersTimeFormatLbl";

    void OnCreate() override;
    void OnAppPause(bool paused) override;

    /// Sets name, period and callback, reads the stored entry, catches up and resumes ticking.
    void RealTimeTimerInit(const std::string& name, float recTime, std::function<void(int)> callback);
    /// Starts a run of `secondToFinish` seconds unless one is running.
    void StartTimer(double secondToFinish);
    /// Ends the run: time left 0, label updated, entry removed.
    void StopTimer();
    /// Reads the stored entry again and, unless readOnly, catches up.
    void RealTimeTimerReInit();
    /// Last-call mode on, threshold from the balance "offers"."lastCallDuration".
    void RealTimeTimerLastCallModeOn(std::function<void()> onLastCallCallback = {});
    void AttachProgressbarObject(engine::Entity* progressbarImgObj);
    void AttachCallback(std::function<void(int)> TimerOnComplete) {
        callbackOnCompleteTimer = std::move(TimerOnComplete);
    }
    void DebugRealTimeTimer(int /*stage*/) {}

    /// Takes the run state from the stored entry (not running when there is none).
    void Deserialize();
    /// Catch-up of a running timer against the time base (see .cpp for the rules).
    void CheckTimer();
    void UpdateTimerLabel();
    void ActivateLastCallView(bool isActiveView);
    /// One tick per real second until the run ends.
    engine::Routine CoroutineRealTimeTimer();

    /// "hh:mm:ss" from one hour up, else "mm:ss" (whole seconds).
    static std::string FormatTimeLabel(double seconds);
    /// The two-digit hours, minutes and seconds of a time left.
    static std::vector<std::string> TimeLabelArgs(double seconds);
    /// Periods that ran out when `spent` seconds passed with `left` seconds to go.
    static int PeriodsRunOut(double spent, double left, double period);

    static inline const engine::Color kLastCallTextColor{1, 0, 0, 1};
    static inline const engine::Color kLastCallOutlineColor{0.6f, 0, 0, 0.5f};
    static inline const engine::Color kNormalTextColor{1, 1, 1, 1};
    static inline const engine::Color kNormalOutlineColor{0.086f, 0.117f, 0.549f, 0.5f};

private:
    void RestartRoutine();
    void WriteEntry();
    void Complete(int periods);
    std::string RoutineName() const { return "CoroutineRealTimeTimer"; }
};
