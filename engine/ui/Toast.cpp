/*
 * Shows one short message at a time on the overlay canvas. Show destroys the previous toast,
 * builds a panel with a label and stores the new one in Current; Update then drives its fade from
 * its age and destroys it at the end.
 */
#include "engine/ui/Toast.hpp"

#include "engine/Entity.hpp"
#include "engine/Log.hpp"
#include "engine/GameClock.hpp"
#include "engine/ui/FadeGroup.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiOverlay.hpp"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

constexpr float kFadeIn = 0.15f;
constexpr float kFadeOut = 0.4f;
constexpr float kMaxTextWidth = 860.f;
constexpr int kFontSize = 40;

Ref<Toast>& Current() {
    static Ref<Toast> current;
    return current;
}

} // namespace

void Toast::Show(const std::string& text, bool longDuration) {
    Log::Info("toast: " + text);
    if (Toast* old = Current().get()) Entity::Destroy(&old->entity());
    BuildScope scope;
    Entity& o = Entity::Create("Toast", &UiOverlay::Root());
    Transform& t = o.transform();
    t.anchorMin = t.anchorMax = {0.5f, 0.12f};
    auto& group = o.AddComponent<FadeGroup>();
    // Starts invisible, so nothing flashes before the first Update sets the alpha.
    group.blocksTaps = false; // a toast never eats a tap
    group.alpha = 0.f;
    auto& bg = o.AddComponent<Image>();
    bg.sprite = "toast_panel";
    bg.color = {0.08f, 0.08f, 0.1f, 0.85f};

    Entity& label = Entity::Create("Text", &o);
    auto& txt = label.AddComponent<Text>();
    txt.text = text;
    txt.fontSize = kFontSize;
    txt.color = {1, 1, 1, 1};
    Vec2 pref = txt.PreferredSize();
    // Estimates the wrapped height from the unwrapped width: 1500 units over 860 give 2 lines, so
    // the box is 868 wide and, with a line of 48, 96 high. The panel adds 80 and 50 around it.
    float lines = std::max(1.f, std::ceil(pref.x / kMaxTextWidth));
    Vec2 box{std::min(pref.x, kMaxTextWidth) + 8.f, std::max(pref.y, kFontSize * 1.2f) * lines};
    label.transform().sizeOffset = box;
    t.sizeOffset = {box.x + 80.f, box.y + 50.f};

    auto& toast = o.AddComponent<Toast>();
    toast.text_ = text;
    toast.duration_ = longDuration ? kLongSeconds : kShortSeconds;
    Current() = &toast;
}

bool Toast::IsShowing() {
    Toast* t = Current().get();
    // A toast already marked destroyed does not count, even while the Ref still finds it.
    return t && !t->entity().isDestroyed();
}

std::string Toast::CurrentText() { return IsShowing() ? Current()->text_ : std::string(); }

void Toast::Update() {
    age_ += GameClock::realDt;
    // A 2 s toast is opaque from 0.15 to 1.6 s; at 1.8 s its alpha is 0.5.
    float a = 1.f;
    if (age_ < kFadeIn) a = age_ / kFadeIn;
    else if (age_ > duration_ - kFadeOut) a = (duration_ - age_) / kFadeOut;
    if (auto* g = entity().GetComponent<FadeGroup>()) g->SetAlpha(a);
    if (age_ >= duration_) Entity::Destroy(&entity());
}

} // namespace engine
