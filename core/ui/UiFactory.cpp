/*
 * Builds the common pieces of a screen in code: canvases, pictures, labels, buttons, backdrops and
 * star rows. The larger builders are made of the smaller ones: a button is a Picture with a Button
 * component and an optional Label child, and the buy and localized buttons adjust what MakeButton
 * returns. Most builders return the component they added, from which the caller reaches the object
 * through entity(). The buttons share one rule: their click sound is the first entry in onClick.
 */
#include "core/ui/UiFactory.hpp"

#include "core/audio/AudioManager.hpp"
#include "core/texts/SetLocalizationText.hpp"

#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"

namespace UiFactory {

engine::Canvas& MakeCanvas(engine::Entity& obj, int sortingOrder) {
    auto& canvas = obj.AddComponent<engine::Canvas>();
    canvas.referenceResolution = {1080, 1920};
    canvas.matchWidthOrHeight = 0.f;
    canvas.sortingOrder = sortingOrder;
    return canvas;
}

engine::Entity& Stretch(engine::Entity& parent, const std::string& name) {
    auto& o = engine::Entity::Create(name, &parent);
    o.transform().StretchToParent();
    return o;
}

engine::Image& Picture(engine::Entity& parent, const std::string& name, const std::string& sprite, engine::Vec2 size,
                       engine::Vec2 pos, engine::Color color) {
    auto& o = engine::Entity::Create(name, &parent);
    o.transform().sizeOffset = size;
    o.transform().localPosition = {pos.x, pos.y, 0};
    auto& img = o.AddComponent<engine::Image>();
    img.sprite = sprite;
    img.color = color;
    return img;
}

engine::Text& Label(engine::Entity& parent, const std::string& name, const std::string& text, int fontSize,
                    engine::Vec2 size, engine::Vec2 pos, engine::Color color) {
    auto& o = engine::Entity::Create(name, &parent);
    o.transform().sizeOffset = size;
    o.transform().localPosition = {pos.x, pos.y, 0};
    auto& t = o.AddComponent<engine::Text>();
    t.text = text;
    t.fontSize = fontSize;
    t.color = color;
    return t;
}

void AddClickSound(engine::Button& button, ClickSound sound) {
    // First in the list: a handler that leaves the scene must not swallow the sound.
    button.onClick.insert(button.onClick.begin(), [sound] {
        // Looked up at each click, not when the button is built, so a button made before the audio
        // manager exists still sounds later.
        AudioManager* audio = AudioManager::instance;
        if (!audio) return;
        if (sound == ClickSound::BuyForCoins) audio->BtnBuyForCoinsClickHandler();
        else audio->BtnClickHandler();
    });
}

engine::Button& MakeButton(engine::Entity& parent, const std::string& name, const std::string& sprite,
                           const std::string& label, engine::Vec2 size, engine::Vec2 pos,
                           std::function<void()> onClick) {
    auto& img = Picture(parent, name, sprite, size, pos);
    auto& button = img.entity().AddComponent<engine::Button>();
    AddClickSound(button);
    // Without a handler the button still plays its click sound.
    if (onClick) button.AddListener(std::move(onClick));
    if (!label.empty()) {
        // The font is two fifths of the button's height, cut to a whole number: a height of 110
        // gives 44. LocalizedButton finds this child by the name "Label", so the two must change
        // together.
        auto& t = Label(img.entity(), "Label", label, static_cast<int>(size.y * 0.4f), size);
        t.bold = true;
        // A longer word of another language shrinks to its button rather than spill over.
        t.bestFit = true;
    }
    return button;
}

engine::Button& MakeBuyButton(engine::Entity& parent, const std::string& name, const std::string& sprite,
                              const std::string& label, engine::Vec2 size, engine::Vec2 pos,
                              std::function<void()> onClick) {
    auto& button = MakeButton(parent, name, sprite, label, size, pos, std::move(onClick));
    // MakeButton has just put the plain click sound at the front, so the first entry is that sound
    // and not the caller's handler. Left in place, it would play along with the purchase sound.
    button.onClick.erase(button.onClick.begin());
    AddClickSound(button, ClickSound::BuyForCoins);
    return button;
}

engine::Button& LocalizedButton(engine::Entity& parent, const std::string& name, const std::string& sprite,
                                const std::string& key, engine::Vec2 size, engine::Vec2 pos,
                                std::function<void()> onClick) {
    // A blank label makes the text object; the key fills it once the language is known.
    auto& button = MakeButton(parent, name, sprite, " ", size, pos, std::move(onClick));
    // The label text passed above is a space because MakeButton makes no "Label" child for an
    // empty string, and the key would then have nothing to attach to.
    if (auto* label = button.entity().FindChild("Label")) SetLocalizationText::Attach(*label, key);
    return button;
}

engine::Image& Backdrop(engine::Entity& parent, const std::string& name, float alpha) {
    auto& o = Stretch(parent, name);
    auto& img = o.AddComponent<engine::Image>();
    img.color = {0.02f, 0.02f, 0.08f, alpha};
    return img;
}

// Lays out three stars around the row's centre, the middle one 30 units higher: a spacing of 200
// puts them at x -200, 0 and 200. Both lists are appended to and not cleared, so if they come in
// empty, the same index in each means the same star.
engine::Entity& StarRow(engine::Entity& parent, const std::string& name, float y, float spacing, float starSize,
                        std::vector<engine::Ref<engine::Entity>>& emptyStars,
                        std::vector<engine::Ref<engine::Entity>>& litStars) {
    auto& row = engine::Entity::Create(name, &parent);
    row.transform().localPosition = {0, y, 0};
    for (int i = 0; i < 3; ++i) {
        const std::string n = std::to_string(i + 1);
        const engine::Vec2 pos{static_cast<float>(i - 1) * spacing, i == 1 ? 30.f : 0.f};
        auto& dis = Picture(row, "StarDis" + n, "star_empty", {starSize, starSize}, pos);
        auto& up = Picture(row, "StarUp" + n, "star_full", {starSize, starSize}, pos);
        // The lit star shares its place with the empty one and starts inactive; activating it is
        // left to the caller, through litStars.
        up.entity().SetActive(false);
        emptyStars.emplace_back(&dis.entity());
        litStars.emplace_back(&up.entity());
    }
    return row;
}

} // namespace UiFactory
