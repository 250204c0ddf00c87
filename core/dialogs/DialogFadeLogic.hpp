#pragma once

#include "engine/Component.hpp"
#include "engine/Entity.hpp"
#include "engine/Object.hpp"

#include <memory>

struct SDL_Surface;

/// Gives a dialog a still picture of the screen behind it as its backdrop. The picture is
/// taken each time the backdrop becomes active and let go when it is hidden or replaced.
class DialogFadeLogic : public engine::Component {
public:
    /// The backdrop picture is used; otherwise `rawRenderObj` stays hidden.
    bool blurmodeActive = false;
    /// Carries the RawImage that shows the picture.
    engine::Ref<engine::Entity> rawRenderObj;
    /// Kept for the scene layout; the code does not use it.
    engine::Ref<engine::Entity> screenShotCameraObj;
    /// The picture of the screen; null while none is held.
    std::shared_ptr<SDL_Surface> newTexture;

    /// Builds "DialogFade" under a dialog's `root` with its "RawRender" still, picture on.
    static DialogFadeLogic& CreateStillBackdrop(engine::Entity& root);

    void OnActivate() override;
    void OnDeactivate() override;
    void OnDestroy() override;

    /// Takes the picture now (the dialog itself left out) and shows it.
    void SetupBackdrop();
    /// Lets the picture go.
    void ReleaseBackdrop();
};
