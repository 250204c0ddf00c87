#include "engine/ui/NativeAlert.hpp"

#include "engine/Entity.hpp"
#include "engine/Log.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiOverlay.hpp"
#include "engine/ui/UiSystem.hpp"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

constexpr float kPanelWidth = 920.f;
constexpr float kInner = 820.f;
constexpr float kButtonHeight = 130.f;
constexpr float kGap = 24.f;
constexpr int kTitleSize = 54;
constexpr int kMessageSize = 40;
constexpr int kButtonTextSize = 44;
constexpr float kButtonPadding = 30.f; ///< a label's clearance inside its button, both ways
// Text drawn at a small screen size comes out a little wider and its lines a little taller than
// its measure in canvas units; measuring against a narrower box, with a little height to
// spare, leaves room for that.
constexpr float kMeasureSlack = 0.9f;

std::vector<Ref<NativeAlert>>& Open() {
    static std::vector<Ref<NativeAlert>> open;
    return open;
}

} // namespace

void NativeAlert::Show(const std::string& title, const std::string& message, std::vector<AlertButton> buttons) {
    Log::Info("alert: " + title + " | " + message);
    if (buttons.empty()) buttons.push_back({"OK", nullptr, 0}); // a modal with no way out would lock the game
    BuildScope scope;
    Entity& root = Entity::Create("NativeAlert", &UiOverlay::Root());
    root.transform().StretchToParent();
    auto& dim = root.AddComponent<Image>();
    dim.color = {0, 0, 0, 0.6f}; // also takes every tap meant for the game below

    // Every text gets the height it takes wrapped to the panel's width, so a long title or
    // message pushes what follows down instead of running into it.
    auto wrappedHeight = [](const std::string& s, int size, bool bold) {
        Text probe;
        probe.text = s;
        probe.fontSize = size;
        probe.bold = bold;
        return probe.PreferredSize(kInner * kMeasureSlack).y + size * 0.3f;
    };
    const float messageH =
        std::clamp(wrappedHeight(message, kMessageSize, false), static_cast<float>(kMessageSize), 1100.f);
    const float titleH = title.empty() ? 0.f : wrappedHeight(title, kTitleSize, true) + kTitleSize * 0.6f;
    const int n = static_cast<int>(buttons.size());
    // Side by side while every label fits its share of the row at full size, one word a line
    // at most; otherwise each button gets the whole width, so labels wrap before they shrink.
    const float rowW = (kInner - (n - 1) * kGap) / std::max(n, 1);
    bool fits = n <= 3;
    for (const auto& b : buttons) {
        Text probe;
        probe.text = b.text;
        probe.fontSize = kButtonTextSize;
        probe.bold = true;
        const float room = (rowW - kButtonPadding) * kMeasureSlack;
        const Vec2 size = probe.PreferredSize(room);
        fits = fits && size.x <= room && size.y <= kButtonHeight - kButtonPadding;
    }
    const bool stacked = !fits;
    float buttonsH = stacked ? n * kButtonHeight + (n - 1) * kGap : kButtonHeight;
    float panelH = 60.f + titleH + messageH + 50.f + buttonsH + 60.f;

    Entity& panel = Entity::Create("AlertPanel", &root);
    panel.transform().sizeOffset = {kPanelWidth, panelH};
    auto& bg = panel.AddComponent<Image>();
    bg.sprite = "alert_panel";

    float top = panelH * 0.5f - 60.f;
    // Shrinking is the last resort, for a text longer than the whole screen.
    if (!title.empty())
        UiOverlay::Label(panel, "Title", title, kTitleSize, true, {kInner, titleH}, {0, top - titleH * 0.5f}).bestFit =
            true;
    top -= titleH;
    UiOverlay::Label(panel, "Message", message, kMessageSize, false, {kInner, messageH}, {0, top - messageH * 0.5f})
        .bestFit = true;
    top -= messageH + 50.f;

    auto& alert = root.AddComponent<NativeAlert>();
    alert.title_ = title;
    alert.buttons_ = buttons;
    Ref<NativeAlert> self(&alert);
    float bw = stacked ? kInner : (kInner - (n - 1) * kGap) / n;
    for (int i = 0; i < n; ++i) {
        Entity& b = Entity::Create("AlertButton" + std::to_string(i), &panel);
        float x = stacked ? 0.f : -kInner * 0.5f + bw * 0.5f + i * (bw + kGap);
        float y = stacked ? top - kButtonHeight * 0.5f - i * (kButtonHeight + kGap) : top - kButtonHeight * 0.5f;
        b.transform().sizeOffset = {bw, kButtonHeight};
        b.transform().localPosition = {x, y, 0};
        auto& img = b.AddComponent<Image>();
        img.sprite = "alert_button";
        auto& button = b.AddComponent<Button>();
        button.AddListener([] {
            if (onButtonPressed) onButtonPressed();
        });
        button.AddListener([self, i] {
            if (NativeAlert* a = self.get()) a->Choose(i);
        });
        auto& t = UiOverlay::Label(b, "Text", buttons[static_cast<std::size_t>(i)].text, kButtonTextSize, true,
                                   {bw - kButtonPadding, kButtonHeight - kButtonPadding}, {0, 0});
        t.bestFit = true;
    }
    Open().push_back(self);
}

bool NativeAlert::Covers(const Button& b) {
    if (!IsShown()) return false;
    for (const Entity* o = UiSystem::TapCover(b); o; o = o->parent())
        if (o->GetComponent<NativeAlert>()) return true;
    return false;
}

bool NativeAlert::IsShown() {
    for (auto& r : Open())
        if (r && !r->closed_) return true;
    return false;
}

void NativeAlert::CloseAll() {
    for (auto& r : Open())
        if (NativeAlert* a = r.get(); a && !a->closed_) {
            a->closed_ = true;
            Entity::Destroy(&a->entity());
        }
    Open().clear();
}

void NativeAlert::Choose(int index) {
    if (closed_ || index < 0 || index >= static_cast<int>(buttons_.size())) return;
    closed_ = true;
    AlertButton chosen = buttons_[static_cast<std::size_t>(index)];
    lastCode_ = chosen.code;
    auto& open = Open();
    open.erase(
        std::remove_if(open.begin(), open.end(), [this](const Ref<NativeAlert>& r) { return !r || r.get() == this; }),
        open.end());
    Entity::Destroy(&entity());
    if (chosen.handler) chosen.handler();
}

} // namespace engine
