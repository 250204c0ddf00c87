#pragma once

#include "engine/Component.hpp"
#include "engine/platform/LocalAdsClient.hpp"

#include <functional>
#include <string>

namespace engine {

/// The stand-in network's ad on screen, drawn in our own UI: a dimmed screen that takes every
/// tap, "Ad" and a countdown, then a close button. The countdown runs on real time, since the
/// game's clock stands still while an ad shows.
class AdOverlay : public Component {
public:
    static inline const std::string kObjectName = "AdOverlay";
    static inline const std::string kCloseButtonName = "AdCloseBtn";
    static inline const std::string kCountdownName = "AdCountdown";

    /// Shows, updates or removes the one overlay; `onClose` is what its close button calls.
    static void Present(const LocalAdsClient::OverlayState& state, std::function<void()> onClose);
    /// The overlay on screen, or null.
    static AdOverlay* Current();

    void Update() override;
    float secondsLeft() const { return secondsLeft_; }

private:
    void Apply(const LocalAdsClient::OverlayState& state);

    float secondsLeft_ = 0;
    Ref<Entity> countdown_;
    Ref<Entity> closeButton_;
};

} // namespace engine
