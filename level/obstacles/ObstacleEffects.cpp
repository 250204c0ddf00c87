/*
 * Builds the animation of a knocked-off player and takes the real player out of view, for the
 * obstacles that end a try. The animation copies the player's place and picture, so it has to be
 * created before the player is hidden or destroyed. Two small readers supply row shift and numbers
 * from the level file.
 */
#include "level/obstacles/ObstacleEffects.hpp"

#include "core/data/Utils.hpp"
#include "core/ui/EnableObject.hpp"
#include "engine/Entity.hpp"
#include "engine/Templates.hpp"
#include "engine/anim/Animator.hpp"
#include "engine/ui/Image.hpp"
#include "level/format/LevelFileReader.hpp"
#include "level/aliens/SlowMobiusSkillLogic.hpp"

namespace ObstacleEffects {

namespace {
const std::string kFailRightAnim = "PlayerFailRightAnim";
const std::string kFailLeftAnim = "PlayerFailLeftAnim";
} // namespace

engine::Entity* CreatePlayerFailAnim(const std::string& templateName, engine::Entity& holder, engine::Entity& player,
                                     const std::string& name, bool keepRotation) {
    // Puts both objects in the same local space, so the player's local position can be copied to
    // the animation below. The player stays under the holder even if the spawn then fails.
    player.transform().SetParent(&holder.transform(), true);
    engine::Entity* anim = engine::Templates::Spawn(templateName, nullptr);
    if (!anim) return nullptr;
    anim->transform().SetParent(&holder.transform(), true);
    anim->transform().scale = {1, 1, 1};
    anim->transform().localPosition = player.transform().localPosition;
    if (!keepRotation) anim->transform().localRotationZ = 0.f;
    anim->SetName(name);
    WearPlayerPicture(*anim, player);
    // The side decides the direction: a local x of -120 plays the right animation, while 0 or 120
    // plays the left one.
    if (auto* a = anim->GetComponent<engine::Animator>())
        a->Play(player.transform().localPosition.x < 0.f ? kFailRightAnim : kFailLeftAnim);
    return anim;
}

void WearPlayerPicture(engine::Entity& anim, const engine::Entity& player) {
    // The player's picture shows its alien and pose at the moment it was caught.
    auto* from = player.GetComponent<engine::Image>();
    if (auto* to = anim.GetComponentBelow<engine::Image>(true); to && from) to->sprite = from->sprite;
}

void HideOrDestroyPlayer(engine::Entity& player) {
    if (SlowMobiusSkillLogic::isRewindSystemActive) EnableObject::Of(player).Enable(false);
    else engine::Entity::Destroy(&player);
}

float RowShift(const engine::Json& row) { return static_cast<float>(Utils::GetDeltaForAsteroidField(row)); }

float Num(const engine::Json& node, const char* key) { return LevelFileReader::Number(node, key); }

} // namespace ObstacleEffects
