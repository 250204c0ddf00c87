#include "tutorial/TutorialDialog.hpp"

#include "tutorial/TutorialCharacterLogic.hpp"
#include "tutorial/TutorialFadeMask.hpp"

#include "core/dialogs/CommonDialog.hpp"
#include "core/texts/SetLocalizationText.hpp"
#include "core/ui/UiFactory.hpp"

#include "engine/Entity.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/FadeGroup.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"

using engine::Entity;

namespace {

// Above the screens' dialogs, below the screen locks.
constexpr int kTutorialDialogSortingOrder = CommonDialog::kDialogSortingOrder + 10;

// A part that fades on its own: hidden until a stage shows it.
CommonDialog& TutorialDialogFading(Entity& obj) {
    obj.AddComponent<engine::FadeGroup>();
    auto& cd = obj.AddComponent<CommonDialog>();
    cd.SetState(CommonDialog::DialogState::Close);
    return cd;
}

// A speech bubble with its text and its "next" arrow.
void TutorialDialogBubble(Entity& parent, const std::string& name, engine::Vec2 size, engine::Vec2 pos,
                          engine::Ref<Entity>& bubble, engine::Ref<Entity>& text, engine::Ref<Entity>& arrow) {
    // A rounded bubble with an outline and a tail towards the character; the words fill its
    // body (the upper four fifths).
    auto& img = UiFactory::Picture(parent, name, TutorialDialog::kSpeechBubbleSprite, size, pos);
    img.raycastTarget = false;
    Entity& b = img.entity();
    auto& label = UiFactory::Label(b, "Text", "", 40, {size.x - 80, size.y * 0.8f - 70}, {0, size.y * 0.1f},
                                   {0.1f, 0.12f, 0.2f, 1});
    label.bestFit = true;
    label.raycastTarget = false;
    SetLocalizationText::Attach(label.entity(), "");
    auto& next =
        UiFactory::Picture(b, "NextArrow", "arrow_next", {54, 54}, {size.x / 2 - 60, -size.y / 2 + size.y * 0.2f + 45});
    next.raycastTarget = false;
    next.entity().SetActive(false);
    bubble = &b;
    text = &label.entity();
    arrow = &next.entity();
    TutorialDialogFading(b);
}

} // namespace

TutorialDialog& TutorialDialog::Create(Entity& parent) {
    Entity& root = UiFactory::Stretch(parent, "TutorialDialog");
    CommonDialog::MakeDialogLayer(root, kTutorialDialogSortingOrder);
    auto& group = root.AddComponent<engine::FadeGroup>();
    group.blocksTaps = true;
    auto& common = root.AddComponent<CommonDialog>();
    auto& dialog = root.AddComponent<TutorialDialog>();
    dialog._commonDialog = &common;

    // The dark fade, twice the screen so that no edge shows while the field moves.
    Entity& fade = UiFactory::Stretch(root, "DialogFadeCnt");
    fade.transform().sizeOffset = {1080, 1920};
    auto& mask = fade.AddComponent<TutorialFadeMask>();
    mask.color = {0.02f, 0.03f, 0.08f, 0.72f};
    mask.raycastTarget = false;
    fade.AddComponent<engine::FadeGroup>();
    auto& fadeCommon = fade.AddComponent<CommonDialog>();
    fadeCommon.MarkOpen();
    dialog.DialogFadeCnt = &fade;
    dialog._fadeObjCommonDialog = &fadeCommon;

    // The full-screen tap button: it takes every tap while the overlay is up.
    Entity& clicker = UiFactory::Stretch(root, "CkickHandlerObj");
    auto& clickImg = clicker.AddComponent<engine::Image>();
    clickImg.color = {0, 0, 0, 0};
    auto& clickBtn = clicker.AddComponent<engine::Button>();
    clickBtn.interactable = false;
    engine::Ref<TutorialDialog> self(&dialog);
    clickBtn.AddListener([self] {
        if (TutorialDialog* d = self.get()) d->TutorialButtonClickHandler();
    });
    dialog.ClickHandlerObj = &clicker;

    // The click-through button over one target: the same tap handling, only there.
    auto& custom = UiFactory::Picture(root, "CustomClickHandlerObj", "", {100, 100}, {0, 0}, {1, 1, 1, 0});
    custom.raycastTarget = false;
    auto& customBtn = custom.entity().AddComponent<engine::Button>();
    customBtn.interactable = false;
    customBtn.AddListener([self] {
        if (TutorialDialog* d = self.get()) d->TutorialButtonClickHandler();
    });
    dialog.CustomClickHandlerObj = &custom.entity();

    // The talking character at the bottom, its bubbles above it.
    auto& chImg = UiFactory::Picture(root, "CharacterObj", "tutorial_character", {300, 300}, {0, 0});
    chImg.raycastTarget = false;
    Entity& ch = chImg.entity();
    ch.transform().anchorMin = ch.transform().anchorMax = {0.5f, 0.f};
    ch.transform().localPosition = {-300, 260, 0};
    TutorialDialogFading(ch);
    auto& logic = ch.AddComponent<TutorialCharacterLogic>();
    dialog.CharacterObj = &ch;
    TutorialDialogBubble(ch, "BigSpeechBubbleObj", {820, 460}, {300, 420}, dialog.BigSpeechBubbleObj,
                         dialog.BigSpeechBubbleText, dialog.BigSpeechBubbleNextArrowObj);
    TutorialDialogBubble(ch, "MidleSpeechBubbleObj", {700, 340}, {300, 360}, dialog.MiddleSpeechBubbleObj,
                         dialog.MiddleSpeechBubbleText, dialog.MiddleSpeechBubbleNextArrowObj);
    dialog.BigSpeechBubbleObj->SetActive(false);
    logic.BigSpeechBubbleObj = dialog.BigSpeechBubbleObj;
    logic.BigSpeechBubbleText = dialog.BigSpeechBubbleText;
    logic.BigSpeechBubbleNextArrowObj = dialog.BigSpeechBubbleNextArrowObj;
    logic.MiddleSpeechBubbleObj = dialog.MiddleSpeechBubbleObj;
    logic.MiddleSpeechBubbleText = dialog.MiddleSpeechBubbleText;
    logic.MiddleSpeechBubbleNextArrowObj = dialog.MiddleSpeechBubbleNextArrowObj;
    dialog.curBubbleObj = dialog.MiddleSpeechBubbleObj;

    root.transform().localPosition = {0, 0, 0};
    root.transform().scale = {1, 1, 1};
    return dialog;
}
