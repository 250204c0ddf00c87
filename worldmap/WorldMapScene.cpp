/*
 * Assembles the world map on one root object and connects that screen to scene fades and the back
 * key. Build puts the canvas, MainFunction and SelectorsScreen on the root, and the hooks reach
 * the screen again through the root's name. The hooks are filed under the same tag that Build sets
 * on the root.
 */
#include "worldmap/WorldMapScene.hpp"

#include "core/FadeManager.hpp"
#include "core/InfoDialog.hpp"
#include "core/MainFunction.hpp"
#include "core/ScreenNames.hpp"
#include "core/UiFactory.hpp"
#include "worldmap/SelectorsScreen.hpp"

#include "engine/ui/Image.hpp"

namespace WorldMapScene {

namespace {
SelectorsScreen* Current() {
    auto* cam = engine::GameObject::Find(ScreenNames::kScreenRootName);
    return cam ? cam->GetComponent<SelectorsScreen>() : nullptr;
}
} // namespace

void Build() {
    using engine::GameObject;
    auto& cam = GameObject::Create(ScreenNames::kScreenRootName);
    cam.SetTag(ScreenNames::kSelectorScreenTag);
    UiFactory::MakeCanvas(cam);
    cam.AddComponent<MainFunction>();
    auto& screen = cam.AddComponent<SelectorsScreen>();
    UiFactory::Stretch(cam, "Background").AddComponent<engine::Image>().sprite = "bg_map";
    UiFactory::Label(cam, "WorldTitleLbl", "sel_01", 80, {900, 120}, {0, 800});
    screen.InfoDialogObj = &InfoDialog::Create(cam).gameObject();
}

// Each hook looks the screen up when it fires, so no pointer is kept between scenes and a hook
// without a map does nothing.
void RegisterHooks() {
    FadeManager::RegisterScreenHooks(
        ScreenNames::kSelectorScreenTag, [] { if (auto* s = Current()) s->FadeOut(); },
        [] { if (auto* s = Current()) s->FadeIn(); });
    MainFunction::RegisterBackKeyHandler(ScreenNames::kSelectorScreenTag,
                                         [] { if (auto* s = Current()) s->SelectorScreenOpenGameExitDialog(); });
}

} // namespace WorldMapScene
