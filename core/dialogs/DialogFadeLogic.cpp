#include "core/dialogs/DialogFadeLogic.hpp"

#include "core/ui/RawImage.hpp"
#include "core/ui/UiFactory.hpp"

#include "engine/Input.hpp"
#include "engine/Log.hpp"
#include "engine/ui/FadeGroup.hpp"
#include "engine/ui/Renderer.hpp"
#include "engine/ui/UiSystem.hpp"

DialogFadeLogic& DialogFadeLogic::CreateStillBackdrop(engine::Entity& root) {
    auto& fadeObj = UiFactory::Stretch(root, "DialogFade");
    auto& fade = fadeObj.AddComponent<DialogFadeLogic>();
    auto& still = UiFactory::Stretch(fadeObj, "RawRender");
    still.AddComponent<RawImage>();
    fade.rawRenderObj = &still;
    fade.blurmodeActive = true;
    return fade;
}

void DialogFadeLogic::OnActivate() {
    if (!blurmodeActive) {
        if (rawRenderObj) rawRenderObj->SetActive(false);
        return;
    }
    if (rawRenderObj) rawRenderObj->SetActive(true);
    SetupBackdrop();
}

// A hidden dialog keeps no full-screen picture: one per open dialog would pile up otherwise.
void DialogFadeLogic::OnDeactivate() { ReleaseBackdrop(); }
void DialogFadeLogic::OnDestroy() { ReleaseBackdrop(); }

void DialogFadeLogic::ReleaseBackdrop() {
    if (rawRenderObj)
        if (auto* img = rawRenderObj->GetComponent<RawImage>()) img->SetPicture(nullptr);
    newTexture.reset();
}

void DialogFadeLogic::SetupBackdrop() {
    ReleaseBackdrop();
    engine::Renderer* r = engine::UiSystem::renderer();
    if (!r || !r->valid()) {
        engine::Log::Info("DialogFadeLogic: no renderer; the backdrop stays plain");
        return;
    }
    // Our renderer draws synchronously, so the still picture is taken at once. The dialog would
    // otherwise appear in its own backdrop: its group is silenced while the screen is drawn.
    engine::FadeGroup* group = entity().GetComponentAbove<engine::FadeGroup>();
    const float keep = group ? group->alpha : 1.f;
    if (group) group->alpha = 0.f;
    engine::SurfacePtr shot = r->RenderToSurface(engine::Screen::width, engine::Screen::height);
    if (group) group->alpha = keep;
    if (!shot) {
        engine::Log::Warning("DialogFadeLogic: could not take the backdrop picture");
        return;
    }
    newTexture = std::shared_ptr<SDL_Surface>(shot.release(), engine::SurfaceDeleter{});
    if (rawRenderObj) {
        auto* img = rawRenderObj->GetComponent<RawImage>();
        if (!img) img = &rawRenderObj->AddComponent<RawImage>();
        img->SetPicture(newTexture);
    }
}
