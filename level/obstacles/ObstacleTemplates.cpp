/*
 * Registers the pictures, animation clips and object templates of the obstacles. Register fills
 * the sprite and clip libraries, then gives Templates a builder for each template name; a builder
 * makes an entity tree under the given parent with the shapes, animators and logic it needs. The
 * parts are tied together by name: clip curves find children by paths such as NetScaled/Net, and
 * components hold template names for the effects they use. Renaming a child therefore means
 * changing the curves that name it.
 */
#include "level/obstacles/ObstacleTemplates.hpp"

#include "core/ui/EnableObject.hpp"
#include "core/ui/FieldTags.hpp"
#include "engine/Entity.hpp"
#include "engine/Templates.hpp"
#include "engine/anim/AnimationLibrary.hpp"
#include "engine/anim/Animator.hpp"
#include "engine/physics/BoxShape.hpp"
#include "engine/physics/CircleShape.hpp"
#include "engine/physics/PolygonShape.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/ParticleBurst.hpp"
#include "engine/ui/Sprites.hpp"
#include "level/field/FieldTuning.hpp"
#include "level/obstacles/ObstacleCrystalLogic.hpp"
#include "level/obstacles/ObstacleKillerSkillLogic.hpp"
#include "level/obstacles/ObstacleLightningCntLogic.hpp"
#include "level/obstacles/ObstacleLightningObjLogic.hpp"
#include "level/obstacles/ObstacleMrGreenLogic.hpp"
#include "level/obstacles/ObstacleNetLogic.hpp"
#include "level/obstacles/ObstacleTulipLogic.hpp"
#include "level/aliens/TimeBody.hpp"

using engine::AnimationClip;
using engine::Entity;
using Mode = engine::AnimatorCondition::Mode;

namespace ObstacleTemplates {

namespace {

// Clip names of the content (the game's own names are on the components).
const std::string kFailRight = "PlayerFailRightAnim";
const std::string kFailLeft = "PlayerFailLeftAnim";
// These names serve twice, as the clip's name in the library and as the animator state that plays
// it.
const std::string kBeamBurn = "LightningBurnAnim";
const std::string kBeamRest = "LightningRestAnim";
const std::string kPointIdle = "LightningPointIdleAnim";
const std::string kStruck = "LightningStruckAnim";
const std::string kKill = "ObstacleKillAnim";

// Adds the image and sizes the entity to it. The image takes no raycasts, and it is returned so
// that a caller can tint it or hand it to a logic component.
engine::Image& Picture(Entity& o, const std::string& sprite, engine::Vec2 size) {
    auto& img = o.AddComponent<engine::Image>();
    img.sprite = sprite;
    img.raycastTarget = false;
    o.transform().sizeOffset = size;
    return img;
}

engine::Color Hex(unsigned rgb, float a = 1.f) { return engine::Color::FromHex(rgb, a); }

// The loop flag also picks the look: looping sparks are slow and small (70 and 8), single bursts
// fast and larger (320 and 12). Particles fade out because the end colour is the same colour at
// alpha 0.
engine::ParticleBurst& Burst(Entity& o, unsigned colour, int count, float lifetime, bool loop, bool onActivate) {
    return engine::ParticleBurst::AddTo(o, {.count = count,
                                            .speed = loop ? 70.f : 320.f,
                                            .lifetime = lifetime,
                                            .size = loop ? 8.f : 12.f,
                                            .color = Hex(colour),
                                            .endColor = Hex(colour, 0.f),
                                            .loop = loop,
                                            .playOnActivate = onActivate});
}

// The kill component on the object a contact finds the obstacle by.
void Killer(Entity& o, const std::string& killAnim) {
    auto& killer = o.AddComponent<ObstacleKillerSkillLogic>();
    // May be empty, as it is for the lightning container; the container template below is the same
    // for all.
    killer.killAnimPref = killAnim;
    killer.containerPref = kKillCnt;
}

void Pictures() {
    using Shape = engine::PictureSpec::Shape;
    // The size given here is the picture's natural one. Builders choose their own drawn size, so
    // the tulip is 70 by 100 here and 56 by 80 on the field.
    auto recipe = [](Shape shape, unsigned fill, unsigned accent, engine::Vec2 size) {
        engine::PictureSpec p;
        p.shape = shape;
        p.fill = Hex(fill);
        p.accent = Hex(accent);
        p.naturalSize = size;
        return p;
    };
    engine::PictureSpec mr = recipe(Shape::Monster, 0x3fbf3f, 0x145214, {120, 110});
    mr.eyes = true;
    engine::Sprites::Register(kMrGreenSprite, mr);
    // Only the width of 8 is kept on the field; the obstacle's logic sets the rail's length from
    // its two heights.
    engine::Sprites::Register(kMrGreenPathSprite, recipe(Shape::RoundedRect, 0x9dff9d, 0x3fbf3f, {8, 100}));
    engine::Sprites::Register(kTulipSprite, recipe(Shape::Tulip, 0xff4f8b, 0x2f9e3a, {70, 100}));
    engine::Sprites::Register(kNetSprite, recipe(Shape::Net, 0xe8f0ff, 0x8090b0, {200, 200}));
    engine::Sprites::Register(kPurpleCrystalSprite, recipe(Shape::Crystal, 0xb27cff, 0x5a2fb0, {90, 120}));
    engine::Sprites::Register(kGreenCrystalSprite, recipe(Shape::Crystal, 0x6cf08a, 0x1f8a3c, {100, 120}));
    engine::Sprites::Register(kLightningPointSprite, recipe(Shape::Bolt, 0xfff04a, 0xb08a00, {40, 64}));
    engine::Sprites::Register(kLightningBeamSprite, recipe(Shape::RoundedRect, 0xfffbd0, 0xffd21a, {100, 36}));
    engine::Sprites::Register(kLightningBeamFaintSprite, recipe(Shape::RoundedRect, 0x8fb8ff, 0x3d6bff, {100, 36}));
}

void Clips() {
    using engine::AnimationLibrary;
    // The knocked-off player: spun away to one side and down, fading.
    for (const auto& [name, side] : {std::pair{kFailRight, 1.f}, std::pair{kFailLeft, -1.f}}) {
        AnimationClip c(name, 1.5f);
        // Keys are pairs of time and value. The side flips both drift and spin: right ends at x
        // 260 turned by -540 degrees, one and a half turns, and left at -260 turned by 540.
        c.Curve("Player", AnimationClip::kPositionX, {{0, 0}, {1.5f, 260.f * side}});
        // A short hop of 60 up in the first 0.4 seconds comes before the fall to -420.
        c.Curve("Player", AnimationClip::kPositionY, {{0, 0}, {0.4f, 60}, {1.5f, -420}});
        c.Curve("Player", AnimationClip::kRotation, {{0, 0}, {1.5f, -540.f * side}});
        c.Curve("Player", AnimationClip::kAlpha, {{0, 1}, {1.1f, 1}, {1.5f, 0}});
        AnimationLibrary::Register(c);
    }
    // The net opens wide, holds, closes to a strip and holds; its sound as it opens.
    AnimationClip open(ObstacleNetLogic::kOpenAnim, 3.f, true);
    // The first and last keys are both 0.2, so the loop joins without a jump. The net is fully
    // wide from 0.3 to 1.5 seconds and a strip from 1.8 to 3. The alpha curve below uses the same
    // times to stay in step.
    open.Curve("NetScaled/Net", AnimationClip::kScaleX, {{0, 0.2f}, {0.3f, 1}, {1.5f, 1}, {1.8f, 0.2f}, {3.f, 0.2f}});
    open.Curve("NetScaled/Net", AnimationClip::kAlpha, {{0, 0.55f}, {0.3f, 1}, {1.5f, 1}, {1.8f, 0.55f}, {3.f, 0.55f}});
    // Keeps the caught player's picture hidden while the net is open; the caught clip turns it on
    // at its start.
    open.Active("PlayerCnt", {{0.f, false}});
    open.Event(0.05f, ObstacleNetLogic::kShowSoundEvent);
    AnimationLibrary::Register(open);
    // A catch: the net shut round the player, shaking, then still (a rewind plays it back).
    AnimationClip caught(ObstacleNetLogic::kCaughtAnim, 1.2f);
    caught.Curve("NetScaled/Net", AnimationClip::kScaleX, {{0, 1}, {0.2f, 0.75f}, {1.2f, 0.75f}});
    // The shaking is on NetScaled while the narrowing is on its child Net. PlayerCnt is a sibling
    // of NetScaled, so the player's picture does not shake with the net.
    caught.Curve("NetScaled", AnimationClip::kRotation, {{0, 0}, {0.3f, 8}, {0.6f, -8}, {0.9f, 6}, {1.2f, 0}});
    // A single key holds the value. It is needed because the open loop may leave the net at alpha
    // 0.55 when the catch interrupts it.
    caught.Curve("NetScaled/Net", AnimationClip::kAlpha, {{0, 1}});
    caught.Active("PlayerCnt", {{0.f, true}});
    AnimationLibrary::Register(caught);
    // Beams: burning (flickering bright), resting (a faint blue charge line), striking.
    AnimationClip burn(kBeamBurn, 0.24f, true);
    // The empty path means the animated object itself. Beams are built with the null sprite, so it
    // is the clips that give them a visible picture.
    burn.Sprites("", {{0, kLightningBeamSprite}});
    burn.Curve("", AnimationClip::kAlpha, {{0, 1}, {0.12f, 0.7f}, {0.24f, 1}});
    burn.Curve("", AnimationClip::kScaleY, {{0, 1}, {0.08f, 1.3f}, {0.16f, 0.8f}, {0.24f, 1}});
    burn.Event(0.f, ObstacleLightningAnimObjLogic::kStartSoundEvent);
    AnimationLibrary::Register(burn);
    AnimationClip rest(kBeamRest, 1.f, true);
    rest.Sprites("", {{0, kLightningBeamFaintSprite}});
    rest.Curve("", AnimationClip::kAlpha, {{0, 0.15f}, {0.5f, 0.4f}, {1.f, 0.15f}});
    // A constant 0.3 keeps the resting line thin; without this key it would keep the height the
    // burning flicker left.
    rest.Curve("", AnimationClip::kScaleY, {{0, 0.3f}});
    rest.Event(0.f, ObstacleLightningAnimObjLogic::kStopSoundEvent);
    AnimationLibrary::Register(rest);
    AnimationClip strike(ObstacleLightningAnimObjLogic::kPlayAnim, 0.16f, true);
    strike.Sprites("", {{0, kLightningBeamSprite}});
    strike.Curve("", AnimationClip::kScaleY, {{0, 1.6f}, {0.08f, 0.9f}, {0.16f, 1.6f}});
    // Puts back full opacity, since the resting clip may have left the beam as faint as 0.15.
    strike.Curve("", AnimationClip::kAlpha, {{0, 1}});
    AnimationLibrary::Register(strike);
    AnimationClip idle(kPointIdle, 0.6f, true);
    idle.Curve("", AnimationClip::kScale, {{0, 1}, {0.3f, 1.15f}, {0.6f, 1}});
    idle.Curve("", AnimationClip::kAlpha, {{0, 1}});
    AnimationLibrary::Register(idle);
    AnimationClip vanish(ObstacleLightningObjLogic::kKillAnim, 0.4f);
    // Swells to 1.4 in the first 0.1 seconds, then shrinks to nothing while the alpha runs down
    // over the whole clip.
    vanish.Curve("", AnimationClip::kScale, {{0, 1}, {0.1f, 1.4f}, {0.4f, 0}});
    vanish.Curve("", AnimationClip::kAlpha, {{0, 1}, {0.4f, 0}});
    AnimationLibrary::Register(vanish);
    // The struck player: flashing white and yellow, shaking, then still.
    AnimationClip struck(kStruck, 1.2f);
    // Only the blue channel is driven: at 1 the tint is white, at 0.2 it turns yellow because red
    // and green stay up. It ends at 0.3, so the player stays yellowish.
    struck.Curve("Player", AnimationClip::kColorB,
                 {{0, 1}, {0.1f, 0.2f}, {0.2f, 1}, {0.3f, 0.2f}, {0.4f, 1}, {1.2f, 0.3f}});
    struck.Curve("Player", AnimationClip::kRotation, {{0, 0}, {0.1f, 12}, {0.2f, -12}, {0.3f, 8}, {0.4f, 0}});
    struck.Curve("Player", AnimationClip::kAlpha, {{0, 1}, {0.9f, 1}, {1.2f, 0.35f}});
    // Placed at the clip's full length of 1.2 seconds, so the end is reported once the fade has
    // run. A change to the length has to move this too.
    struck.Event(1.2f, ObstacleLightningCompleteAnim::kFinishEvent);
    AnimationLibrary::Register(struck);
    // A killed obstacle swells, spins and is gone.
    AnimationClip kill(kKill, 0.7f);
    // The path has to match the child named Picture that KillAnim builds.
    kill.Curve("Picture", AnimationClip::kScale, {{0, 1}, {0.15f, 1.3f}, {0.7f, 0}});
    kill.Curve("Picture", AnimationClip::kRotation, {{0, 0}, {0.7f, 200}});
    kill.Curve("Picture", AnimationClip::kAlpha, {{0, 1}, {0.7f, 0}});
    AnimationLibrary::Register(kill);
}

Entity& BuildMrGreen(Entity* parent) {
    auto& o = Entity::Create("ObstacleMrGreen", parent);
    o.SetTag(FieldTags::kObstacleMrGreen);
    // The rail it runs on, drawn behind it (kept still by the logic while it moves).
    auto& path = Entity::Create("Path", &o);
    // Built with no height; PlacePath gives it the distance between the two heights once the
    // obstacle is set up.
    Picture(path, kMrGreenPathSprite, {8.f, 0.f}).color = Hex(0xffffff, 0.45f);
    auto& pic = Entity::Create("Picture", &o);
    auto& img = Picture(pic, kMrGreenSprite, {120.f, 110.f});
    auto& poly = o.AddComponent<engine::PolygonShape>();
    poly.isTrigger = true;
    // The unmirrored outline fits the picture as built. The logic picks the outline again together
    // with the flip when a row is set up.
    poly.SetPoints(ObstacleMrGreenLogic::mrGreenRightPath());
    auto& logic = o.AddComponent<ObstacleMrGreenLogic>();
    logic._uiFlip = &img;
    logic._polygonCollider2D = &poly;
    logic.pathObj = &path;
    logic.failAnimPref = kPlayerFail;
    Killer(o, kMrGreenKill);
    // It moves during a try, so the rewind turns it back with the field.
    o.AddComponent<TimeBody>();
    return o;
}

Entity& BuildTulip(Entity* parent) {
    auto& o = Entity::Create("ObstacleTulip", parent);
    o.SetTag(FieldTags::kObstacleTulip);
    auto& img = Entity::Create("TulipImg", &o);
    Picture(img, kTulipSprite, {56.f, 80.f});
    // The template sits 20 above a 256 planet; this field draws planets 200 across.
    img.transform().localPosition = {0, -10.f, 0};
    auto& trigger = Entity::Create("TulipTrigger", &o);
    // The tag is repeated on the child because the shape is there, and a contact meets this object
    // and not the root. The kill component is put here for the same reason.
    trigger.SetTag(FieldTags::kObstacleTulip);
    trigger.transform().localPosition = {0, 0.f, 0};
    auto& c = trigger.AddComponent<engine::CircleShape>();
    // 52 across, slightly narrower than the 56 wide picture.
    c.radius = 26.f;
    c.isTrigger = true;
    Killer(trigger, kTulipKill);
    auto& logic = o.AddComponent<ObstacleTulipLogic>();
    logic.TulipImgObj = &img;
    logic.tulipAnimPref = kPlayerFail;
    o.AddComponent<TimeBody>();
    return o;
}

Entity& BuildNet(Entity* parent) {
    auto& o = Entity::Create("ObstacleNet", parent);
    o.SetTag(FieldTags::kObstacleNet);
    // The animator sits here, one level below the root, so the clip paths NetScaled/Net and
    // PlayerCnt are counted from this object.
    auto& animCnt = Entity::Create("NetAnimCnt", &o);
    animCnt.SetTag(FieldTags::kObstacleNet);
    auto& anim = animCnt.AddComponent<engine::Animator>();
    anim.AddParameter(ObstacleNetLogic::kCaughtBool, engine::AnimatorParameter::Type::Bool);
    anim.AddState(ObstacleNetLogic::kOpenAnim, ObstacleNetLogic::kOpenAnim);
    anim.AddState(ObstacleNetLogic::kCaughtAnim, ObstacleNetLogic::kCaughtAnim);
    // Starts from any state, so a catch shuts the net at whatever point of the loop it happens.
    // The flag has to be cleared before the open state can last again.
    anim.AddTransition(engine::AnimatorController::kAnyState, ObstacleNetLogic::kCaughtAnim)
        .When(ObstacleNetLogic::kCaughtBool);
    // Two levels, because the level's scale is written to NetScaled while the clips write the
    // scale of Net. On a single object the clip would overwrite the level's width.
    auto& scaled = Entity::Create("NetScaled", &animCnt);
    auto& net = Entity::Create("Net", &scaled);
    net.SetTag(FieldTags::kObstacleNet);
    Picture(net, kNetSprite, {150.f, 150.f});
    auto& box = net.AddComponent<engine::BoxShape>();
    // Leaves a margin of 10 on each side of the 150 wide picture, so touching its very edge is not
    // a catch.
    box.size = {130.f, 130.f};
    box.isTrigger = true;
    auto& holder = Entity::Create("PlayerCnt", &animCnt);
    holder.transform().localPosition = {0, kNetPlayerCntY, 0};
    Picture(holder, FieldTuning::kPlayerSprite, {FieldTuning::kPlayerWidth, FieldTuning::kPlayerHeight});
    holder.SetActive(false);
    Killer(animCnt, kNetKill);
    for (Entity* carrier : {&o, &animCnt}) {
        auto& logic = carrier->AddComponent<ObstacleNetLogic>();
        logic.playerCnt = &holder;
        logic.obstacleCntObj = &scaled;
        logic.obstacleAnimCntObj = &animCnt;
        // Has to equal the height given to the holder above, because each row's setup multiplies
        // this value and overwrites the holder's own.
        logic.playerCntBaseY = kNetPlayerCntY;
    }
    return o;
}

Entity& BuildCrystal(Entity* parent) {
    auto& o = Entity::Create("ObstacleCrystal", parent);
    o.SetTag(FieldTags::kObstacleCrystal);
    // Starts out purple in picture, outline and kill animation alike. The logic holds the sprites
    // and kill templates of both colours, along with the image and the shape they apply to.
    auto& img = Picture(o, kPurpleCrystalSprite, {90.f, 120.f});
    auto& poly = o.AddComponent<engine::PolygonShape>();
    poly.isTrigger = true;
    poly.SetPoints(ObstacleCrystalLogic::purpleCrystalPath());
    auto& logic = o.AddComponent<ObstacleCrystalLogic>();
    logic.playerFailAnimPref = kPlayerFail;
    logic._purpleCrystalKillPref = kPurpleCrystalKill;
    logic._greenCrystalKillPref = kGreenCrystalKill;
    logic._purpleCrystalSpr = kPurpleCrystalSprite;
    logic._greenCrystalSpr = kGreenCrystalSprite;
    logic._image = &img;
    logic._polygonCollider2D = &poly;
    Killer(o, kPurpleCrystalKill);
    return o;
}

Entity& BuildLightningCnt(Entity* parent) {
    auto& o = Entity::Create("ObstacleLightning", parent);
    o.SetTag(FieldTags::kObstacleLightning);
    o.AddComponent<EnableObject>();
    auto& logic = o.AddComponent<ObstacleLightningCntLogic>();
    logic.CmplAnimObj = kLightningStruck;
    logic.DisappearPtcPref = kLightningVanish;
    // No kill animation is named, since this container has no picture of its own; its logic holds
    // a separate template for the vanishing effect.
    Killer(o, {});
    return o;
}

Entity& BuildLightningObj(Entity* parent) {
    auto& o = Entity::Create("LightningObj", parent);
    auto& logic = o.AddComponent<ObstacleLightningObjLogic>();
    logic._nullSprite = kNullSprite;
    // Beams first, so the point's picture is drawn over their ends.
    for (int k = 0; k < 2; ++k) {
        auto& beam = Entity::Create("Beam" + std::to_string(k), &o);
        beam.SetTag(FieldTags::kObstacleLightning);
        // Pivot at the middle of the left edge, so a beam lengthens and turns about its starting
        // end.
        beam.transform().pivot = {0.f, 0.5f};
        // Built with no width and the null sprite, so a new beam shows nothing until it is given a
        // length and a clip runs.
        Picture(beam, kNullSprite, {0.f, kBeamHeight});
        auto& anim = beam.AddComponent<engine::Animator>();
        anim.AddParameter(ObstacleLightningAnimObjLogic::kStartEffect, engine::AnimatorParameter::Type::Bool);
        anim.AddParameter(ObstacleLightningAnimObjLogic::kFinishEffect, engine::AnimatorParameter::Type::Bool);
        anim.AddState(kBeamBurn, kBeamBurn);
        anim.AddState(kBeamRest, kBeamRest);
        anim.AddState(ObstacleLightningAnimObjLogic::kPlayAnim, ObstacleLightningAnimObjLogic::kPlayAnim);
        anim.AddTransition(kBeamBurn, kBeamRest).When(ObstacleLightningAnimObjLogic::kFinishEffect);
        // Burning needs the start flag with the finish flag down. Without the second condition a
        // beam with both flags up would swing back and forth between the two states. The strike
        // state has no transition in or out here, so it has to be played by name.
        anim.AddTransition(kBeamRest, kBeamBurn)
            .When(ObstacleLightningAnimObjLogic::kStartEffect)
            .When(ObstacleLightningAnimObjLogic::kFinishEffect, Mode::IfNot);
        // Only the second beam can be touched. Its box starts at no width like the beam and is a
        // third of its height, so contact counts near the centre line and not at the glow's edge.
        if (k == 1) {
            auto& box = beam.AddComponent<engine::BoxShape>();
            box.isTrigger = true;
            box.size = {0.f, kBeamHeight / 3.f};
        }
        auto& beamLogic = beam.AddComponent<ObstacleLightningAnimObjLogic>();
        beamLogic._obstacleLightningObjLogic = &logic;
        beam.SetActive(false);
        logic.LightObj[static_cast<std::size_t>(k)] = &beam;
    }
    Picture(o, kLightningPointSprite, {34.f, 54.f});
    auto& anim = o.AddComponent<engine::Animator>();
    anim.AddState(kPointIdle, kPointIdle);
    anim.AddState(ObstacleLightningObjLogic::kKillAnim, ObstacleLightningObjLogic::kKillAnim);
    auto& sparks = Entity::Create("Sparks", &o);
    // Looping, and not started by activation: switching the object on is not enough, the burst has
    // to be started as well.
    Burst(sparks, 0xfff04a, 6, 0.5f, true, false);
    sparks.SetActive(false);
    logic.ptcObj = &sparks;
    return o;
}

// The knocked-off or struck player: a holder whose child wears the player's picture.
Entity& PlayerAnim(Entity* parent, const char* name, const std::string& defaultState) {
    auto& o = Entity::Create(name, parent);
    auto& anim = o.AddComponent<engine::Animator>();
    // An empty name adds no state. The knocked-off player uses this, because it has a right and a
    // left clip and the side is not known when the template is built.
    if (!defaultState.empty()) anim.AddState(defaultState, defaultState);
    // The name is fixed by the clips, whose curves for the failed and the struck player all
    // address the child Player.
    auto& player = Entity::Create("Player", &o);
    Picture(player, FieldTuning::kPlayerSprite, {FieldTuning::kPlayerWidth, FieldTuning::kPlayerHeight});
    return o;
}

Entity& BuildPlayerFail(Entity* parent) { return PlayerAnim(parent, "ObstaclePlayerFailAnim", {}); }

Entity& BuildLightningStruck(Entity* parent) {
    auto& o = PlayerAnim(parent, "ObstacleLightningStruckAnim", kStruck);
    // Its type defines the finish event that the struck clip raises at its end.
    o.AddComponent<ObstacleLightningCompleteAnim>();
    auto& sparks = Entity::Create("Sparks", &o);
    Burst(sparks, 0xfff04a, 10, 0.6f, true, true);
    return o;
}

Entity& BuildLightningVanish(Entity* parent) {
    auto& o = Entity::Create("ObstacleLightningVanishPtc", parent);
    Burst(o, 0xfff04a, 18, 1.2f, false, true);
    return o;
}

// An empty holder; kill components refer to it by template name.
Entity& BuildKillCnt(Entity* parent) { return Entity::Create("ObstacleKillCnt", parent); }

// A kill animation: the obstacle's picture going, with a burst in its colour.
engine::Templates::Builder KillAnim(const std::string& sprite, engine::Vec2 size, unsigned colour) {
    // Captured by value because the builder runs long after this call has returned, when
    // references to the parameters would be dead.
    return [sprite, size, colour](Entity* parent) -> Entity& {
        auto& o = Entity::Create("ObstacleKillAnim", parent);
        auto& anim = o.AddComponent<engine::Animator>();
        anim.AddState(kKill, kKill);
        auto& pic = Entity::Create("Picture", &o);
        Picture(pic, sprite, size);
        auto& burst = Entity::Create("Burst", &o);
        Burst(burst, colour, 22, 0.9f, false, true);
        return o;
    };
}

} // namespace

// Has to run before anything is made from these templates. The order among the templates is free,
// as they refer to each other by name and nothing is built here.
void Register() {
    using engine::Templates;
    Pictures();
    Clips();
    Templates::Register(kMrGreen, BuildMrGreen);
    Templates::Register(kTulip, BuildTulip);
    Templates::Register(kNet, BuildNet);
    Templates::Register(kCrystal, BuildCrystal);
    Templates::Register(kLightningCnt, BuildLightningCnt);
    Templates::Register(kLightningObj, BuildLightningObj);
    Templates::Register(kPlayerFail, BuildPlayerFail);
    Templates::Register(kLightningStruck, BuildLightningStruck);
    Templates::Register(kLightningVanish, BuildLightningVanish);
    Templates::Register(kKillCnt, BuildKillCnt);
    // Size and colour repeat what the field shows, the drawn size from the builder and the fill
    // colour from the picture recipe, so the kill animation takes the obstacle's place without a
    // visible jump. Change them together.
    Templates::Register(kMrGreenKill, KillAnim(kMrGreenSprite, {120, 110}, 0x3fbf3f));
    Templates::Register(kTulipKill, KillAnim(kTulipSprite, {56, 80}, 0xff4f8b));
    Templates::Register(kNetKill, KillAnim(kNetSprite, {150, 150}, 0xe8f0ff));
    Templates::Register(kPurpleCrystalKill, KillAnim(kPurpleCrystalSprite, {90, 120}, 0xb27cff));
    Templates::Register(kGreenCrystalKill, KillAnim(kGreenCrystalSprite, {100, 120}, 0x6cf08a));
}

} // namespace ObstacleTemplates
