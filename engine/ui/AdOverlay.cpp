/*
 * Shows an ad panel over the game, with a countdown and a close button, driven by the states
 * handed to Present. The first visible state builds the objects, later ones only update them
 * through Apply, and an invisible state destroys them. Between states, Update runs the countdown
 * down by itself. One shared slot refers to the current overlay.
 */
#include "engine/ui/AdOverlay.hpp"

#include "engine/Entity.hpp"
#include "engine/GameClock.hpp"
#include "engine/World.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiOverlay.hpp"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

Ref<AdOverlay>& Slot() {
    static Ref<AdOverlay> current;
    return current;
}

// Rounds up, so 2.1 seconds reads "3" and "0" appears only when no time is left.
std::string CountdownText(float seconds) { return std::to_string(static_cast<int>(std::ceil(seconds))); }

} // namespace

AdOverlay* AdOverlay::Current() {
    AdOverlay* o = Slot().get();
    // The slot can still refer to an overlay whose entity is destroyed; treating it as none makes
    // Present build a new one.
    return o && !o->entity().isDestroyed() ? o : nullptr;
}

void AdOverlay::Present(const LocalAdsClient::OverlayState& state, std::function<void()> onClose) {
    AdOverlay* current = Current();
    if (!state.visible) {
        if (current) Entity::Destroy(&current->entity());
        Slot().reset();
        return;
    }
    if (!current) {
        BuildScope scope;
        Entity& root = Entity::Create(kObjectName, &UiOverlay::Root());
        root.transform().StretchToParent();
        auto& dim = root.AddComponent<Image>();
        dim.color = {0.02f, 0.02f, 0.05f, 0.94f}; // also takes every tap meant for the game below
        UiOverlay::Label(root, "AdLabel", "Ad", 120, true, {600, 200}, {0, 120});
        Text& count = UiOverlay::Label(root, kCountdownName, "", 72, true, {400, 120}, {0, -80});
        Entity& close = Entity::Create(kCloseButtonName, &root);
        close.transform().anchorMin = close.transform().anchorMax = {1.f, 1.f};
        close.transform().sizeOffset = {130, 130};
        close.transform().localPosition = {-100, -100, 0};
        auto& img = close.AddComponent<Image>();
        img.sprite = "icon_close";
        auto& button = close.AddComponent<Button>();
        // Bound once, when the overlay is built: a callback passed to Present while it is up is
        // not used. The tap only reports; removal takes an invisible state.
        button.AddListener([onClose] {
            if (onClose) onClose();
        });
        auto& overlay = root.AddComponent<AdOverlay>();
        overlay.countdown_ = &count.entity();
        overlay.closeButton_ = &close;
        Slot() = &overlay;
        current = &overlay;
    }
    current->Apply(state);
}

void AdOverlay::Apply(const LocalAdsClient::OverlayState& state) {
    secondsLeft_ = std::max(0.f, state.secondsLeft);
    // Independent of the countdown: reaching zero in Update does not reveal the button, only a
    // state with canClose does.
    if (auto* c = closeButton_.get()) c->SetActive(state.canClose);
    if (auto* c = countdown_.get()) {
        c->SetActive(secondsLeft_ > 0.f);
        if (auto* t = c->GetComponent<Text>()) t->text = CountdownText(secondsLeft_);
    }
}

void AdOverlay::Update() {
    if (secondsLeft_ <= 0.f) return;
    // Unscaled frame time, so the countdown does not follow the game's time scale.
    secondsLeft_ = std::max(0.f, secondsLeft_ - GameClock::realDt);
    if (auto* c = countdown_.get()) {
        if (auto* t = c->GetComponent<Text>()) {
            const std::string s = CountdownText(secondsLeft_);
            // Assigns only when the shown whole second changes, not on every frame.
            if (t->text != s) t->text = s;
        }
        if (secondsLeft_ <= 0.f) c->SetActive(false);
    }
}

} // namespace engine
