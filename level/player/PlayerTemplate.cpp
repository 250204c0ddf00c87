#include "level/player/PlayerTemplate.hpp"

#include "core/hud/SetUserSkin.hpp"
#include "core/ui/EnableObject.hpp"
#include "core/ui/FieldTags.hpp"
#include "core/save/SaveJson.hpp"
#include "core/data/Utils.hpp"
#include "engine/Entity.hpp"
#include "engine/Templates.hpp"
#include "engine/physics/CircleShape.hpp"
#include "engine/physics/SteadyForce.hpp"
#include "engine/physics/Body.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/ParticleBurst.hpp"
#include "level/field/BorderStyles.hpp"
#include "level/field/FieldTuning.hpp"
#include "level/format/LevelTags.hpp"
#include "level/player/PlayerGameLogic.hpp"
#include "level/aliens/TimeBody.hpp"
#include "level/play/TrajectoryLogic.hpp"

namespace PlayerTemplate {

namespace {
constexpr int kPoseStanding = 1;

struct GlideStyle {
    const std::string& name;
    unsigned colour;
};
const GlideStyle kGlideStyles[] = {
    {BorderStyles::kGrass, 0x7ed957},   {BorderStyles::kIce, 0xc8f4ff},   {BorderStyles::kSand, 0xf0d28a},
    {BorderStyles::kVolcano, 0xff7a2a}, {BorderStyles::kStone, 0xb0b5bd},
};

engine::Entity& Effect(engine::Entity& parent, const char* name, unsigned colour) {
    auto& o = engine::Entity::Create(name, &parent);
    engine::ParticleBurst::AddTo(o, {.count = FieldTuning::kGlideParticleCount,
                                     .speed = 160.f,
                                     .lifetime = FieldTuning::kGlideParticleLifetime,
                                     .size = 9.f,
                                     .color = engine::Color::FromHex(colour),
                                     .endColor = engine::Color::FromHex(colour, 0.f)});
    o.SetActive(false);
    return o;
}
} // namespace

engine::Entity& Build(engine::Entity* parent) {
    auto& player = engine::Entity::Create(LevelTags::kPlayerName, parent);
    player.SetTag(FieldTags::kPlayer);
    player.transform().sizeOffset = {FieldTuning::kPlayerWidth, FieldTuning::kPlayerHeight};
    auto& img = player.AddComponent<engine::Image>();
    img.sprite = FieldTuning::kPlayerSprite;
    img.raycastTarget = false;
    // The player wears its skin's pictures from its first frame: standing, until it is launched.
    auto& skin = player.AddComponent<SetUserSkin>();
    skin.skinTypeIndex = kPoseStanding;
    // Shown and hidden without being deactivated (a rewind brings a hidden player back).
    player.AddComponent<EnableObject>();

    // The body only carries the trigger and the optional force: the motion steps move the
    // transform themselves, and the world's gravity must not pull a standing player.
    auto& rb = player.AddComponent<engine::Body>();
    rb.bodyType = engine::Body::BodyType::Dynamic;
    rb.gravityScale = 0.f;
    rb.constraints = engine::Body::FreezePositionY;
    auto& circle = player.AddComponent<engine::CircleShape>();
    circle.isTrigger = true;
    circle.radius = FieldTuning::kPlayerColliderRadius;
    auto& force = player.AddComponent<engine::SteadyForce>();
    force.SetEnabled(false);

    std::vector<engine::Ref<engine::Entity>> glide;
    for (const auto& s : kGlideStyles) {
        auto& g = Effect(player, s.name.c_str(), s.colour);
        if (s.name == BorderStyles::kVolcano) {
            auto& sparks = Effect(g, "Sparks", 0xffd04a);
            sparks.SetActive(true);
        }
        glide.emplace_back(&g);
    }
    auto& magnet = Effect(player, "MagnittoPtc", 0x2ee6d6);
    auto& killer = Effect(player, "ObstacleKillerPtc", 0xf0443a);

    auto& logic = player.AddComponent<PlayerGameLogic>();
    // A flight bent by the field's force needs more speed to reach the next planet.
    const engine::Json& user = Utils::GetCurrentUserParamUserData();
    const bool gravity = user.is_object() && SaveJson::Bool(SaveJson::Get(user, "isGravetyActivate"));
    logic.multiplySpeed = gravity ? FieldTuning::kPlayerMultiplySpeedWithGravity : FieldTuning::kPlayerMultiplySpeed;
    logic.multiplyFallSpeed = FieldTuning::kPlayerMultiplyFallSpeed;
    logic.multiplyDisappearSpeed = FieldTuning::kPlayerMultiplyDisappearSpeed;
    logic.PlanetArriveAngle = FieldTuning::kPlayerArriveAngle;
    logic.playerObject = &player;
    logic.glidePtcTbl = std::move(glide);
    logic.magnittoPtcObj = &magnet;
    logic.obstacleKillerOtcObj = &killer;
    logic.trajectoryLogic = &TrajectoryLogic::CreateOn(player);
    // The rewind's recorder; it registers at the first frame when the rewind is armed.
    player.AddComponent<TimeBody>();
    return player;
}

void Register() {
    if (engine::Templates::Has(kTemplateName)) return;
    engine::Templates::Register(kTemplateName, [](engine::Entity* parent) -> engine::Entity& { return Build(parent); });
}

} // namespace PlayerTemplate
