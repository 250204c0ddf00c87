#include "engine/ui/NativeAlert.hpp"

#include "engine/Entity.hpp"
#include "engine/Log.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiOverlay.hpp"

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

std::vector<Ref<NativeAlert>>& Open() {
    static std::vector<Ref<NativeAlert>> open;
    return open;
}

Text& Label(Entity& parent, const char* name, const std::string& s, int size, bool bold, Vec2 box, Vec2 pos) {
    Entity& o = Entity::Create(name, &parent);
    o.transform().sizeOffset = box;
    o.transform().localPosition = {pos.x, pos.y, 0};
    auto& t = o.AddComponent<Text>();
    t.text = s;
    t.fontSize = size;
    t.bold = bold;
    t.color = {1, 1, 1, 1};
    return t;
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

    // Height from the message's length at the panel's width.
    Text probe;
    probe.text = message;
    probe.fontSize = kMessageSize;
    Vec2 pref = probe.PreferredSize();
    float messageH = std::clamp(pref.y * std::max(1.f, std::ceil(pref.x / kInner)), static_cast<float>(kMessageSize), 1100.f);
    const int n = static_cast<int>(buttons.size());
    const bool stacked = n > 3;
    float buttonsH = stacked ? n * kButtonHeight + (n - 1) * kGap : kButtonHeight;
    float titleH = title.empty() ? 0.f : kTitleSize * 1.6f;
    float panelH = 60.f + titleH + messageH + 50.f + buttonsH + 60.f;

    Entity& panel = Entity::Create("AlertPanel", &root);
    panel.transform().sizeOffset = {kPanelWidth, panelH};
    auto& bg = panel.AddComponent<Image>();
    bg.sprite = "alert_panel";

    float top = panelH * 0.5f - 60.f;
    if (!title.empty()) Label(panel, "Title", title, kTitleSize, true, {kInner, titleH}, {0, top - titleH * 0.5f});
    top -= titleH;
    Label(panel, "Message", message, kMessageSize, false, {kInner, messageH}, {0, top - messageH * 0.5f});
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
        auto& t = Label(b, "Text", buttons[static_cast<std::size_t>(i)].text, 44, true, {bw - 30.f, kButtonHeight - 20.f}, {0, 0});
        t.bestFit = true;
    }
    Open().push_back(self);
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
    open.erase(std::remove_if(open.begin(), open.end(), [this](const Ref<NativeAlert>& r) { return !r || r.get() == this; }), open.end());
    Entity::Destroy(&entity());
    if (chosen.handler) chosen.handler();
}

} // namespace engine
