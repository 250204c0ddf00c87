/*
 * Writes app events to a local file once Init has finished on the main-thread queue. Events logged
 * between the Init call and that moment are dropped, not held back.
 */
#include "engine/platform/LocalAppEventsClient.hpp"

#include "engine/Log.hpp"
#include "engine/platform/MainThread.hpp"

namespace engine {

LocalAppEventsClient::LocalAppEventsClient() = default;
LocalAppEventsClient::~LocalAppEventsClient() { *alive_ = false; }

void LocalAppEventsClient::Init(std::function<void()> onComplete) {
    std::weak_ptr<bool> alive = alive_;
    MainThread::Post([this, alive, onComplete = std::move(onComplete)] {
        if (auto a = alive.lock(); !a || !*a) return;
        // This comes before the callback, so events logged from onComplete are kept.
        initialized_ = true;
        if (onComplete) onComplete();
    });
}

void LocalAppEventsClient::ActivateApp() {
    // A real client drops calls made before it has started; so does this one.
    if (!initialized_) return;
    file_.Append("fb_mobile_activate_app");
}

void LocalAppEventsClient::LogAppEvent(const std::string& name, std::optional<float> valueToSum, const Json& params) {
    if (!initialized_) return;
    // Parameters of another JSON type become an empty object, so the sum can be added as a key.
    Json p = params.is_object() ? params : Json::object();
    if (valueToSum) p["_valueToSum"] = *valueToSum;
    file_.Append(name, p);
}

} // namespace engine
