/*
 * Assembles the level scene under one root object and connects its GameScreen to the fade,
 * back-key and exit-dialog callbacks. The callbacks look the root up by name each time they fire,
 * so they keep no pointer to a scene and do nothing while there is no root or it has no
 * GameScreen.
 */
#include "level/GameScene.hpp"

#include "core/FadeManager.hpp"
#include "core/InfoDialog.hpp"
#include "core/MainFunction.hpp"
#include "core/ScreenNames.hpp"
#include "core/UiFactory.hpp"
#include "level/GameScreen.hpp"

#include "engine/ui/Image.hpp"

namespace GameScene {

namespace {
GameScreen* Current() {
    auto* cam = engine::GameObject::Find(ScreenNames::kScreenRootName);
    return cam ? cam->GetComponent<GameScreen>() : nullptr;
}
} // namespace

void Build() {
    using engine::GameObject;
    auto& cam = GameObject::Create(ScreenNames::kScreenRootName);
    cam.SetTag(ScreenNames::kGameScreenTag);
    UiFactory::MakeCanvas(cam);
    cam.AddComponent<MainFunction>();
    auto& screen = cam.AddComponent<GameScreen>();
    // The pause button's handler keeps this raw pointer, so the GameScreen has to live as long as
    // the button can be tapped.
    GameScreen* s = &screen;
    UiFactory::Stretch(cam, "Background").AddComponent<engine::Image>().sprite = "bg_space";
    UiFactory::MakeButton(cam, "PauseBtn", "icon_pause", "", {120, 120}, {440, 840}, [s] { s->GameScreenOpenLevelExitDialog(); });
    screen.InfoDialogObj = &InfoDialog::Create(cam).gameObject();
}

void RegisterHooks() {
    FadeManager::RegisterScreenHooks(
        ScreenNames::kGameScreenTag, [] { if (auto* s = Current()) s->FadeOut(); },
        [] { if (auto* s = Current()) s->FadeIn(); });
    MainFunction::RegisterBackKeyHandler(ScreenNames::kGameScreenTag,
                                         [] { if (auto* s = Current()) s->GameScreenOpenLevelExitDialog(); });
    InfoDialog::onExitLevel = [] { if (auto* s = Current()) s->GotoSelector(); };
}

} // namespace GameScene
