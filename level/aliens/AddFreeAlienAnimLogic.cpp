/*
 * Defines the template for the "+1" animation played on an alien tile: a picture, a label and one
 * clip that is started as the object is built. After spawning it, the caller sets the alien
 * picture with SetActualPlayerType; until then a yellow alien shows.
 */
#include "level/aliens/AddFreeAlienAnimLogic.hpp"

#include "core/hud/UserSkinManager.hpp"
#include "core/ui/UiFactory.hpp"

#include "engine/Templates.hpp"
#include "engine/anim/AnimationClip.hpp"
#include "engine/anim/Animator.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"

void AddFreeAlienAnimLogic::SetActualPlayerType(int playerType) {
    if (auto* img = PlayerImage.get()) UserSkinManager::SetAlienPoseOnObject(playerType, 0, *img);
}

void AddFreeAlienAnimLogic::Register() {
    // A second call finds the name taken and leaves the first template in place.
    if (engine::Templates::Has(kTemplateName)) return;
    engine::Templates::Register(kTemplateName, [](engine::Entity* parent) -> engine::Entity& {
        auto& root = engine::Entity::Create(kTemplateName, parent);
        auto& logic = root.AddComponent<AddFreeAlienAnimLogic>();
        auto& img = UiFactory::Picture(root, "PlayerImage", "alien_yellow_pose0", {110, 130}, {0, 0});
        logic.PlayerImage = &img.entity();
        UiFactory::Label(root, "PlusOneLbl", "+1", 48, {120, 60}, {60, 70});
        // Rises out of the tile, grows a little and fades.
        engine::AnimationClip clip(kAnimName, 1.2f);
        clip.Curve("", engine::AnimationClip::kPositionY, {{0.f, 0.f}, {1.2f, 120.f}});
        clip.Curve("", engine::AnimationClip::kScale, {{0.f, 0.6f}, {0.3f, 1.2f}, {1.2f, 1.f}});
        // Stays fully opaque until 0.8 s, then reaches zero at 1.2 s, together with the end of the
        // rise.
        clip.Curve("", engine::AnimationClip::kAlpha, {{0.f, 1.f}, {0.8f, 1.f}, {1.2f, 0.f}});
        auto& anim = root.AddComponent<engine::Animator>();
        anim.AddClip(std::move(clip));
        anim.Play(kAnimName);
        return root;
    });
}
