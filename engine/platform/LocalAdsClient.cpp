/*
 * Plays the life of an ad with timers on the main-thread queue: Create stores it, Load makes it
 * ready or fails it, Show opens it and runs the countdown, and FinishClose reports the end. Load,
 * Show and Close queue their follow-up work through Later, which looks the ad up again by handle,
 * so a destroyed ad's pending steps simply vanish. Generation counters silence timers left from an
 * earlier load or show. One ad can be on screen at a time, tracked by showing_ and closing_, and
 * an ad must be loaded before each show.
 */
#include "engine/platform/LocalAdsClient.hpp"

#include "engine/Files.hpp"
#include "engine/Json.hpp"
#include "engine/JsonRead.hpp"
#include "engine/Log.hpp"
#include "engine/platform/MainThread.hpp"

#include <utility>

namespace engine {
namespace {

/// No stand-in ad takes longer than a day to load or to show.
constexpr float kMaxSeconds = 86400.f;

// On an unknown name out is left untouched, so the caller's preset outcome stands.
bool ParseOutcome(const std::string& s, LocalAdsClient::Outcome& out) {
    using O = LocalAdsClient::Outcome;
    static const std::map<std::string, O> names = {{"finished", O::Finished},
                                                   {"closedEarly", O::ClosedEarly},
                                                   {"failedToLoad", O::FailedToLoad},
                                                   {"failedToShow", O::FailedToShow}};
    auto it = names.find(s);
    if (it == names.end()) return false;
    out = it->second;
    return true;
}

/// Calls a copy of a handler: a handler may destroy its own ad, and with it the original.
template <class F, class... Args>
void Fire(const F& handler, Args&&... args) {
    F copy = handler;
    if (copy) copy(std::forward<Args>(args)...);
}

} // namespace

LocalAdsClient::LocalAdsClient() = default;
LocalAdsClient::LocalAdsClient(Options options) : options_(std::move(options)) {}

// Queued tasks hold a weak pointer to this flag and test it before touching the client, so they do
// nothing once it is gone.
LocalAdsClient::~LocalAdsClient() { *alive_ = false; }

// ---- the script ------------------------------------------------------------------------------

LocalAdsClient::Options LocalAdsClient::ParseScript(const std::string& text, const std::string& fileName,
                                                    Options defaults) {
    std::string error;
    auto doc = ParseJson(text, &error);
    if (!doc || !doc->is_object()) {
        Log::Warning("ads: " + fileName + " is not a JSON object (" + (doc ? "wrong type" : error) +
                     "); every ad loads and finishes");
        return defaults;
    }
    // The defaults are moved here, after the early return that still needs them.
    Options o = std::move(defaults);
    // Each read passes the current value as its fallback and is bounded to 0 through kMaxSeconds.
    o.loadSeconds = json::GetFloatIn(*doc, "loadDelay", 0.f, kMaxSeconds, o.loadSeconds, fileName);
    o.showSeconds = json::GetFloatIn(*doc, "showSeconds", 0.f, kMaxSeconds, o.showSeconds, fileName);
    o.waitForClose = json::GetBool(*doc, "waitForClose", o.waitForClose, fileName);
    o.offline = json::GetBool(*doc, "offline", o.offline, fileName);
    const Json* placements = json::Find(*doc, "placements");
    if (!placements) return o;
    if (!placements->is_object()) {
        Log::Warning("ads: " + fileName + ": \"placements\" is not an object; ignored");
        return o;
    }
    for (const auto& [unit, entry] : placements->items()) {
        const std::string where = fileName + ": placements." + unit;
        if (!entry.is_object()) {
            Log::Warning("ads: " + where + " is not an object; ignored");
            continue;
        }
        PlacementScript s;
        // The entry starts from the client-wide times, not from the struct's own 1 and 2 seconds.
        // With a top-level loadDelay of 3, an entry that gives just an outcome still loads in 3
        // seconds.
        s.loadSeconds = o.loadSeconds;
        s.showSeconds = o.showSeconds;
        s.ready = json::GetBool(entry, "ready", true, where);
        s.loadSeconds = json::GetFloatIn(entry, "loadDelay", 0.f, kMaxSeconds, s.loadSeconds, where);
        s.showSeconds = json::GetFloatIn(entry, "showSeconds", 0.f, kMaxSeconds, s.showSeconds, where);
        // The outcome does not inherit failLoads, failShows or closeEarly: an entry that leaves it
        // out finishes normally.
        const std::string outcome = json::GetString(entry, "outcome", "finished", where);
        if (!ParseOutcome(outcome, s.outcome))
            Log::Warning("ads: " + where + ": unknown outcome \"" + outcome + "\"; the ad finishes");
        // This replaces an entry of the same unit that came in with the defaults; units the script
        // does not name keep theirs.
        o.placements[unit] = s;
    }
    return o;
}

LocalAdsClient::Options LocalAdsClient::ReadScriptFile(const std::string& path, Options defaults) {
    std::string text, error;
    const auto read = Files::Read(path, text, &error, kMaxJsonBytes);
    // Having no script is a normal case, so it returns without a log line, unlike a file that
    // exists but cannot be read.
    if (read == Files::ReadStatus::Missing) return defaults;
    if (read != Files::ReadStatus::Ok) {
        Log::Warning("ads: " + path + " cannot be read (" + error + "); the built-in ads behaviour stands");
        return defaults;
    }
    Log::Info("ads: scripted by " + path);
    return ParseScript(text, path, std::move(defaults));
}

LocalAdsClient::PlacementScript LocalAdsClient::ScriptFor(const std::string& unitId) const {
    auto it = options_.placements.find(unitId);
    // An entry replaces the client-wide flags as a whole. With failLoads set, a unit that has its
    // own "finished" entry still loads.
    if (it != options_.placements.end()) return it->second;
    PlacementScript s;
    s.loadSeconds = options_.loadSeconds;
    s.showSeconds = options_.showSeconds;
    // The earliest failure wins: with failLoads and closeEarly both set, the result is
    // FailedToLoad, since such an ad never gets as far as closing.
    s.outcome = options_.failLoads    ? Outcome::FailedToLoad
                : options_.failShows  ? Outcome::FailedToShow
                : options_.closeEarly ? Outcome::ClosedEarly
                                      : Outcome::Finished;
    return s;
}

// ---- plumbing --------------------------------------------------------------------------------

void LocalAdsClient::Later(AdHandle ad, float seconds, std::function<void(Ad&)> fn) {
    // The task keeps a weak pointer, as it needs to learn whether the client still exists before
    // it reads any member.
    std::weak_ptr<bool> alive = alive_;
    auto task = [this, alive, ad, fn = std::move(fn)] {
        auto a = alive.lock();
        if (!a || !*a) return;
        // The ad is found by handle when the task runs, not captured by reference, because Destroy
        // may have erased it in the meantime.
        auto it = ads_.find(ad);
        if (it != ads_.end()) fn(it->second);
    };
    // Zero seconds still goes through the queue, so fn is not called from inside Later itself.
    if (seconds > 0.f) MainThread::PostDelayed(std::move(task), seconds);
    else MainThread::Post(std::move(task));
}

void LocalAdsClient::Present(const Ad& ad, bool visible, float secondsLeft, bool canClose) {
    if (overlayPresenter) overlayPresenter(OverlayState{visible, ad.format, ad.unitId, secondsLeft, canClose});
}

void LocalAdsClient::Initialize(const Settings& settings, std::function<void()> onComplete) {
    Log::Info(std::string("ads: initialise (local network") + (settings.childDirected ? ", child-directed" : "") +
              ", rating " + settings.maxContentRating + ")");
    // Consent is stored at once, while initialized_ waits for the posted task. It is set before
    // onComplete, so that callback already sees an initialised client.
    partnerConsent_ = settings.partnerConsentGiven;
    std::weak_ptr<bool> alive = alive_;
    MainThread::Post([this, alive, onComplete = std::move(onComplete)] {
        if (auto a = alive.lock(); !a || !*a) return;
        initialized_ = true;
        if (onComplete) onComplete();
    });
}

IAdsClient::AdHandle LocalAdsClient::Create(AdFormat format, const std::string& unitId, Listener listener) {
    // Handles count up from 1, which leaves 0 free to mean "nothing showing" in showing_.
    AdHandle h = next_++;
    ads_[h] = Ad{format, unitId, std::move(listener)};
    return h;
}

// ---- loading ---------------------------------------------------------------------------------

void LocalAdsClient::Load(AdHandle ad) {
    auto it = ads_.find(ad);
    if (it == ads_.end()) return;
    Ad& a = it->second;
    a.loading = true;
    // Loading again gives up an ad that was already loaded; it cannot be shown until the new load
    // answers.
    a.loaded = false;
    // The number ties the answer to this call. Two quick loads take generations 1 and 2; when the
    // first timer fires it holds 1, sees 2 and stays silent, so the listener hears one answer.
    const int gen = ++a.loadGeneration;
    const PlacementScript s = ScriptFor(a.unitId);
    Log::Info("ads: load " + a.unitId);
    if (!s.ready) return; // scripted as never filled: the load stays pending
    Later(ad, s.loadSeconds, [gen, fail = s.outcome == Outcome::FailedToLoad](Ad& x) {
        if (x.loadGeneration != gen) return; // a newer load replaced this one
        x.loading = false;
        if (fail) {
            Fire(x.listener.onFailedToLoad, std::string("no fill"));
            return;
        }
        // The flag is set before the listener is called, so onLoaded may call Show directly.
        x.loaded = true;
        Fire(x.listener.onLoaded);
    });
}

bool LocalAdsClient::IsLoaded(AdHandle ad) const {
    auto it = ads_.find(ad);
    return it != ads_.end() && it->second.loaded;
}

// ---- showing ---------------------------------------------------------------------------------

void LocalAdsClient::Show(AdHandle ad) {
    auto it = ads_.find(ad);
    if (it == ads_.end()) return;
    Ad& a = it->second;
    const PlacementScript s = ScriptFor(a.unitId);
    // A refused show leaves the loaded flag as it was, so an ad blocked by another one can be
    // shown later without a new load. The refusal is reported through the queue, like the other
    // answers.
    if (!a.loaded || showing_ != 0 || s.outcome == Outcome::FailedToShow) {
        const std::string why = !a.loaded ? "not loaded" : showing_ ? "another ad is showing" : "show failed";
        Later(ad, 0.f, [why](Ad& x) { Fire(x.listener.onFailedToShow, why); });
        return;
    }
    // A show uses up the load: the same ad needs another Load before it can be shown again.
    a.loaded = false;
    showing_ = ad;
    countdownDone_ = false;
    closing_ = false;
    // This marks the countdown as belonging to this show, since the handle alone cannot tell two
    // shows of the same ad apart.
    const int gen = ++showGeneration_;
    Log::Info("ads: show " + a.unitId);
    const bool rewarded = a.format == AdFormat::Rewarded;
    const bool closeEarly = rewarded && s.outcome == Outcome::ClosedEarly;
    // The option is copied now, so changing it through options() while the ad is up does not alter
    // this show.
    const bool wait = options_.waitForClose;
    Later(ad, 0.f, [this, s, closeEarly, wait](Ad& x) {
        // A player who means to skip sees the close button at once.
        Present(x, true, s.showSeconds, closeEarly && wait);
        Fire(x.listener.onOpening);
    });
    Later(ad, s.showSeconds, [this, rewarded, closeEarly, wait, ad, gen](Ad& x) {
        // Example with showSeconds 2: the ad is closed at 0.5, loaded again and reshown at 1.6.
        // The first timer fires at 2.0 with generation 1 while the current one is 2, so the second
        // show gets no early reward.
        if (gen != showGeneration_ || showing_ != ad || closing_) return; // closed before the end
        // This is set ahead of the handlers, so a Close from inside one of them is not logged as
        // an early close.
        countdownDone_ = true;
        // Each handler may destroy the ad; what follows looks it up again.
        if (rewarded && !closeEarly) Fire(x.listener.onUserEarnedReward, Reward{"reward", 1});
        // The option applies to each format other than Rewarded.
        if (!rewarded && options_.clickThrough) {
            if (auto still = ads_.find(ad); still != ads_.end()) Fire(still->second.listener.onLeavingApplication);
        }
        auto still = ads_.find(ad);
        if (still == ads_.end() || showing_ != ad) return;
        if (wait) {
            // The countdown has reached zero and the close button is offered. The ad stays in
            // showing_, blocking other shows, until Close or Destroy is called.
            Present(still->second, true, 0.f, true);
            return;
        }
        // The close comes a frame after the reward, as a real network reports them apart.
        closing_ = true;
        Later(ad, 0.f, [this, ad](Ad&) { FinishClose(ad); });
    });
}

void LocalAdsClient::Close() {
    // A press with no ad up, or while a close is already pending, is dropped.
    if (!showing_ || closing_) return;
    const AdHandle ad = showing_;
    // Raising the flag before the close runs also stops a countdown that expires in between, so it
    // cannot hand out the reward.
    closing_ = true;
    if (!countdownDone_) Log::Info("ads: closed before the end");
    Later(ad, 0.f, [this, ad](Ad&) { FinishClose(ad); });
}

void LocalAdsClient::FinishClose(AdHandle ad) {
    auto it = ads_.find(ad);
    if (it == ads_.end()) return;
    // The slot is freed and the overlay hidden before onClosed runs, so that handler may show
    // another ad straight away.
    if (showing_ == ad) showing_ = 0;
    closing_ = false;
    Present(it->second, false, 0.f, false);
    Fire(it->second.listener.onClosed);
}

void LocalAdsClient::Destroy(AdHandle ad) {
    // Destroying the ad on screen hides the overlay but does not call onClosed. The overlay must
    // be updated before the erase below, because Present reads the format and unit id from the
    // entry.
    if (showing_ == ad) {
        showing_ = 0;
        closing_ = false;
        auto it = ads_.find(ad);
        if (it != ads_.end()) Present(it->second, false, 0.f, false);
    }
    ads_.erase(ad);
}

} // namespace engine
