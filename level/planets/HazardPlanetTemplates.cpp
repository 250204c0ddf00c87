/*
 * Builds the entity trees, pictures, trigger shapes and animation clips for the bubble, ice,
 * geyser, T-rex and bomb planets, and hands the builder functions to engine::Templates under fixed
 * names. A typical builder creates a root entity, adds a logic component, hangs named children on
 * it and fills an animator with states. Clip curves find their targets by child name, so a child
 * and the curves that move it must be renamed together. The clips are static, shared and const:
 * the first build makes them and later builds reuse them. Clip events come back by name and are
 * passed on to the logic component of the same entity.
 */
#include "level/planets/HazardPlanetTemplates.hpp"

#include "core/hud/SetUserSkin.hpp"
#include "core/ui/FieldTags.hpp"
#include "core/ui/RotateAnimObj.hpp"
#include "engine/Entity.hpp"
#include "engine/Templates.hpp"
#include "engine/anim/Animator.hpp"
#include "engine/physics/CircleShape.hpp"
#include "engine/physics/PolygonShape.hpp"
#include "engine/ui/Image.hpp"
#include "level/planets/BombPlanetCompleteLogic.hpp"
#include "level/planets/BubblePlanetPiecesCntLogic.hpp"
#include "level/field/FieldTuning.hpp"
#include "level/planets/GeyserPlanetPiecesCntLogic.hpp"
#include "level/planets/IcePlanetPiecesCntLogic.hpp"
#include "level/format/LevelTags.hpp"
#include "level/planets/PlanetTimerLogic.hpp"
#include "level/planets/HazardPlanetNames.hpp"
#include "level/planets/TrexPlanetPiecesCntLogic.hpp"

#include <algorithm>
#include <cmath>
#include <memory>

using engine::AnimationClip;
using engine::AnimationTrack;
using engine::Entity;
namespace Names = HazardPlanetNames;

namespace HazardPlanetTemplates {
namespace {

// Geysers stand on the collider's edge, and the geyser container's rect is sized from the same
// radius, so both follow when the planet's tuning changes.
constexpr float kRim = FieldTuning::kPlanetColliderRadius;
constexpr int kCaughtPose = 6; // the alien's frightened pose
// Worn by the alien in the ice cube and in the explosion; kCaughtPose serves the bubble and the
// T-rex. They hold the same index now but can be changed apart.
constexpr int kFailPose = 6;

// Adds an image that takes no part in raycasts, and sizes the entity to fit it. An alpha of 0
// suits pictures that a clip fades in later: they stay unseen until the clip plays.
engine::Image& Picture(Entity& o, const std::string& sprite, engine::Vec2 size, float alpha = 1.f) {
    auto& img = o.AddComponent<engine::Image>();
    img.sprite = sprite;
    img.raycastTarget = false;
    img.color.a = alpha;
    o.transform().sizeOffset = size;
    return img;
}

// The position is in the parent's local space with z at 0. The name matters, since animation
// curves and some of the logic look children up by it.
Entity& Child(Entity& parent, const std::string& name, engine::Vec2 pos) {
    auto& o = Entity::Create(name, &parent);
    o.transform().localPosition = {pos.x, pos.y, 0};
    return o;
}

// A picture of the player's alien in a pose, following the current skin.
Entity& AlienPicture(Entity& parent, const std::string& name, int pose, engine::Vec2 pos) {
    auto& o = Child(parent, name, pos);
    Picture(o, FieldTuning::kPlayerSprite, {FieldTuning::kPlayerWidth, FieldTuning::kPlayerHeight});
    auto& skin = o.AddComponent<SetUserSkin>();
    skin.skinTypeIndex = pose;
    return o;
}

// Takes the clip by value and moves it into shared const storage, so many animators can hold one
// clip and none of them can change its keys.
std::shared_ptr<const AnimationClip> Shared(AnimationClip c) {
    return std::make_shared<const AnimationClip>(std::move(c));
}

// The rewind plays a fail clip's mirror: the same tracks from the end back to the start,
// under the fail clip's name with "Rewind" in place of its last four letters.
std::shared_ptr<const AnimationClip> Rewind(const AnimationClip& fail) {
    // The name has to end in four letters that may be dropped, because the substring cuts them
    // unseen. Only name, duration and tracks are taken over from the fail clip here.
    AnimationClip back(fail.name.substr(0, fail.name.size() - 4) + "Rewind", fail.Duration());
    const float length = fail.Duration();
    for (AnimationTrack track : fail.tracks) {
        // Mirroring leaves the times in falling order, so the keys are reversed afterwards to rise
        // again. In a clip of 1.2 s, keys at 0, 0.3 and 0.7 become 1.2, 0.9 and 0.5, and after the
        // reverse 0.5, 0.9 and 1.2. The loop works on a copy of the track, so the shared fail clip
        // stays as it was.
        for (auto& k : track.keys) k.time = length - k.time;
        std::reverse(track.keys.begin(), track.keys.end());
        for (auto& k : track.sprites) k.time = length - k.time;
        std::reverse(track.sprites.begin(), track.sprites.end());
        back.tracks.push_back(std::move(track));
    }
    return Shared(std::move(back));
}

// Adds a fail clip with its rewind as states of the animator.
void AddFailStates(engine::Animator& anim, const std::shared_ptr<const AnimationClip>& fail,
                   const std::shared_ptr<const AnimationClip>& rewind) {
    // Each state carries the name of its clip, so code that plays a state can use the clip names
    // from HazardPlanetNames directly.
    anim.AddClip(fail);
    anim.AddClip(rewind);
    anim.AddState(fail->name, fail->name);
    anim.AddState(rewind->name, rewind->name);
}

// The events of an animator reach `fn` by name.
void OnEvent(engine::Animator& anim, std::function<void(const std::string&)> fn) {
    // The function is moved into the listener and lives as long as the listener does. Callers
    // capture their logic component by reference, which holds because it sits on the same entity
    // as the animator.
    anim.AddEventListener([fn = std::move(fn)](const engine::AnimationEvent& e) { fn(e.name); });
}

// ---- countdown ----------------------------------------------------------------------------------

Entity& BuildTimer(Entity* parent) {
    // Create takes a reference, so this template has to be spawned under a parent.
    auto& timer = PlanetTimerLogic::Create(*parent);
    return timer.entity();
}

// ---- bubbles ------------------------------------------------------------------------------------

Entity& BuildBubblePieces(Entity* parent) {
    auto& cnt = Entity::Create(FieldTags::kBubblePlanet + Names::kPiecesCntSuffix, parent);
    auto& logic = cnt.AddComponent<BubblePlanetPiecesCntLogic>();
    // Stored as a template name, not an entity: the trap is built only when it is spawned under
    // this name.
    logic.BubbleAnimPref = Names::kBubbleAnimPref;
    // A disc of bubbles: one in the middle and two rings around it make up the planet.
    struct Ring {
        float radius;
        int count;
        float size;
    };
    // Runs on across the rings, so the names go from Bubble1 in the middle to Bubble20 on the
    // outer ring (1 + 7 + 12), and the Bubbles list has the same order.
    int n = 0;
    for (Ring r : {Ring{0.f, 1, 64.f}, Ring{44.f, 7, 52.f}, Ring{80.f, 12, 44.f}})
        for (int i = 0; i < r.count; ++i) {
            // The radius is added as degrees too, which turns the rings against each other. The
            // ring of 7 starts at 44 degrees and steps by about 51.4; the ring of 12 starts at 80
            // and steps by 30. For the middle bubble the radius of 0 cancels any angle.
            const float a =
                (360.f / static_cast<float>(r.count) * static_cast<float>(i) + r.radius) * engine::MathUtil::kDeg2Rad;
            auto& b = Child(cnt, "Bubble" + std::to_string(++n), {r.radius * std::cos(a), r.radius * std::sin(a)});
            Picture(b, kBubbleSprite, {r.size, r.size});
            b.AddComponent<BubbleDestroyEffect>();
            logic.Bubbles.emplace_back(&b);
        }
    return cnt;
}

Entity& BuildBubbleTrap(Entity* parent) {
    auto& o = Entity::Create("BubbleAnim", parent);
    o.AddComponent<RotateAnimObj>();
    // The hook is taken before the animator exists because the event listener below needs it.
    auto& hook = o.AddComponent<BubblePlanetOnFinishRewindAnimLogic>();
    AlienPicture(o, "Player", kCaughtPose, {0, 0});
    Picture(Child(o, "Bubble", {0, 0}), kBubbleTrapSprite, {150, 150});
    auto& anim = o.AddComponent<engine::Animator>();
    static const auto trap = Shared(AnimationClip(Names::kBubbleFailAnim, 1.2f)
                                        .Curve("Bubble", AnimationClip::kScale, {{0, 0.3f}, {0.4f, 1.1f}, {0.6f, 1}})
                                        .Curve("", AnimationClip::kPositionY, {{0, 0}, {1.2f, 60}})
                                        .Event(0.f, Names::kEvPlaySound));
    // Written out by hand instead of through Rewind, since it needs an event of its own at the
    // end. The keys are still the mirror of the trap: the scale keys at 0, 0.4 and 0.6 of 1.2 s
    // lie here at 1.2, 0.8 and 0.6. A change to one clip has to be carried over to the other.
    static const auto rewind =
        Shared(AnimationClip(Names::kBubbleFailRewind, 1.2f)
                   .Curve("Bubble", AnimationClip::kScale, {{0.6f, 1}, {0.8f, 1.1f}, {1.2f, 0.3f}})
                   .Curve("", AnimationClip::kPositionY, {{0, 60}, {1.2f, 0}})
                   .Event(1.2f, Names::kEvFinishRewind));
    AddFailStates(anim, trap, rewind);
    // The sound event sits in the trap clip and the finish event in the rewind, so one listener
    // serves both states.
    OnEvent(anim, [&hook](const std::string& e) {
        if (e == Names::kEvFinishRewind) hook.OnFinishRewindAnimationHandler();
        else if (e == Names::kEvPlaySound) hook.PlayAnimationSoundHandler();
    });
    return o;
}

// ---- ice ----------------------------------------------------------------------------------------

Entity& BuildIcePieces(Entity* parent) {
    auto& cnt = Entity::Create(FieldTags::kIcePlanet + Names::kPiecesCntSuffix, parent);
    auto& logic = cnt.AddComponent<IcePlanetPiecesCntLogic>();
    logic.iceCubeAnimPref = Names::kIceCubePref;
    // An outer ring of 12 and an inner one of 8; the six start pieces lie every other one of
    // the outer ring, so the planet shows its frost from the start.
    for (int i = 0; i < kIcePieceCount; ++i) {
        const bool outer = i < 12;
        // Pieces 0 to 5 take the even slots 0 to 10, pieces 6 to 11 the odd slots 1 to 11, and
        // pieces 12 to 19 the inner slots 0 to 7. Piece 7, for example, gets slot (7 - 6) * 2 + 1
        // = 3.
        const int slot = outer ? (i < 6 ? i * 2 : (i - 6) * 2 + 1) : i - 12;
        const float radius = outer ? 72.f : 36.f;
        // Outer slots are 30 degrees apart and inner ones 45, with the inner ring shifted by half
        // a step. Slot 3 of the outer ring lies at 90 degrees, straight above the middle; the
        // first inner piece lies at 22.5.
        const float a = (outer ? 30.f * static_cast<float>(slot) : 45.f * static_cast<float>(slot) + 22.5f);
        char name[16];
        // Numbers start at 1 and have two digits because IcePieceShowEffect::IsStartPiece compares
        // against ice_piece_01 to ice_piece_06. The longest name needs 13 characters with its end
        // mark, so the buffer of 16 holds it.
        std::snprintf(name, sizeof name, "ice_piece_%02d", i + 1);
        auto& piece = Child(
            cnt, name,
            {radius * std::cos(a * engine::MathUtil::kDeg2Rad), radius * std::sin(a * engine::MathUtil::kDeg2Rad)});
        // Turns the piece's own up direction outward: at 90 degrees it stands upright with a
        // rotation of 0.
        piece.transform().localRotationZ = a - 90.f;
        piece.SetTag(Names::kIcePieceTag);
        Picture(piece, kIcePieceSprite, {outer ? 62.f : 56.f, outer ? 70.f : 60.f});
        auto& c = piece.AddComponent<engine::CircleShape>();
        c.radius = 22.f;
        c.isTrigger = true;
        // Added after the picture, which the effect looks up in its OnCreate.
        auto& fx = piece.AddComponent<IcePieceShowEffect>();
        fx.IcePiecesCnt = &cnt;
        // A piece that is still clear must not touch anything. Its trigger is switched on by the
        // effect's PhysicsStep once the piece has faded in; start pieces are solid from the
        // beginning.
        if (!fx.IsStartPiece()) c.SetEnabled(false);
        logic.IcePiecesObj.emplace_back(&piece);
    }
    return cnt;
}

Entity& BuildIceCube(Entity* parent) {
    auto& o = Entity::Create("IceCube", parent);
    auto& hook = o.AddComponent<IceCubeAnimLogic>();
    AlienPicture(o, "Player", kFailPose, {0, 0});
    // Fully clear at first; the freeze clip raises it to an alpha of 0.9 over the alien.
    Picture(Child(o, "Cube", {0, 0}), kIceCubeSprite, {120, 120}, 0.f);
    auto& anim = o.AddComponent<engine::Animator>();
    static const auto freeze = Shared(AnimationClip(Names::kIceCubeFailAnim, 0.6f)
                                          .Curve("Cube", AnimationClip::kAlpha, {{0, 0}, {0.4f, 0.9f}})
                                          .Curve("Cube", AnimationClip::kScale, {{0, 0.6f}, {0.4f, 1.05f}, {0.6f, 1}}));
    // The freeze clip mirrored by hand over 0.6 s: the alpha key at 0.4 moves to 0.2, and the one
    // at 0 moves to 0.6. The added event at the last key starts the clean-up, so it has to stay at
    // the end, or the cube would go before it has melted.
    static const auto melt = Shared(AnimationClip(Names::kIceCubeFailRewind, 0.6f)
                                        .Curve("Cube", AnimationClip::kAlpha, {{0.2f, 0.9f}, {0.6f, 0}})
                                        .Curve("Cube", AnimationClip::kScale, {{0, 1}, {0.2f, 1.05f}, {0.6f, 0.6f}})
                                        .Event(0.6f, Names::kEvFinishRewind));
    AddFailStates(anim, freeze, melt);
    OnEvent(anim, [&hook](const std::string& e) {
        if (e == Names::kEvFinishRewind) hook.OnFinishRewindAnimationHandler();
    });
    return o;
}

// ---- geysers ------------------------------------------------------------------------------------

std::shared_ptr<const AnimationClip> GeyserClip(const std::string& name) {
    // The resting state: the jet is clear and squashed to a tenth of its height, the same values
    // BuildGeyserPieces gives a new jet.
    static const auto quiet = Shared(AnimationClip(Names::kGeyserAnim, 0.1f)
                                         .Curve("Jet", AnimationClip::kAlpha, {{0, 0}})
                                         .Curve("Jet", AnimationClip::kScaleY, {{0, 0.1f}}));
    // The jet rises, stands (dangerous) and falls back; the last event closes the eruption.
    static const auto play = Shared(
        AnimationClip(Names::kGeyserAnimPlay, 0.9f)
            .Curve("Jet", AnimationClip::kAlpha, {{0, 0}, {0.15f, 1}, {0.7f, 1}, {0.9f, 0}})
            .Curve("Jet", AnimationClip::kScaleY, {{0, 0.1f}, {0.15f, 1}, {0.45f, 1.1f}, {0.7f, 1}, {0.9f, 0.1f}})
            .Curve("Vent", AnimationClip::kScale, {{0, 1}, {0.1f, 1.3f}, {0.8f, 1.3f}, {0.9f, 1}})
            .Event(0.15f, Names::kEvGeyserJetStand)
            .Event(0.9f, Names::kEvGeyserFinish));
    // Starts and ends at a height of 0.8, so repeats join without a jump.
    static const auto burst =
        Shared(AnimationClip(Names::kGeyserAnimStart, 0.4f, true)
                   .Curve("Jet", AnimationClip::kAlpha, {{0, 1}})
                   .Curve("Jet", AnimationClip::kScaleY, {{0, 0.8f}, {0.2f, 1.25f}, {0.4f, 0.8f}}));
    if (name == Names::kGeyserAnimPlay) return play;
    if (name == Names::kGeyserAnimStart) return burst;
    // A name that matches neither of the two above also gets the resting clip, so a wrong name
    // shows up as a geyser that stays still, not as an error.
    return quiet;
}

Entity& BuildGeyserPieces(Entity* parent) {
    auto& cnt = Entity::Create(FieldTags::kGeyserPlanet + Names::kPiecesCntSuffix, parent);
    auto& logic = cnt.AddComponent<GeyserPlanetPiecesCntLogic>();
    logic.GeyserCompleteAnimObj = Names::kGeyserCompletePref;
    // The ring's rect covers the planet and its jets, so a planet half on screen counts as seen.
    cnt.transform().sizeOffset = {2 * (kRim + 140.f), 2 * (kRim + 140.f)};
    // Geyser 1 stands just left of the bottom, the rest follow round the planet anticlockwise;
    // turned to the respawn angle (45) the top lies in the middle of a gap.
    for (int k = 0; k < kGeyserCount; ++k) {
        // Gives -105, -45, 15, 75, 135 and 195 degrees. Turned by 45, the fourth and third geysers
        // stand at 120 and 60, which leaves the top at 90 exactly between them.
        const float a = -105.f + 60.f * static_cast<float>(k);
        auto& g =
            Child(cnt, "Geyser" + std::to_string(k + 1),
                  {kRim * std::cos(a * engine::MathUtil::kDeg2Rad), kRim * std::sin(a * engine::MathUtil::kDeg2Rad)});
        // Makes local up point away from the planet, so the jet and the danger zone below can be
        // laid out as if the geyser stood upright.
        g.transform().localRotationZ = a - 90.f;
        g.SetTag(LevelTags::kGeyser);
        auto& vent = Child(g, "Vent", {0, 0});
        Picture(vent, kGeyserVentSprite, {40, 22});
        auto& jet = Child(g, "Jet", {0, -6});
        // With the pivot at the lower edge, the clips' vertical scaling makes the jet grow out of
        // the vent; a middle pivot would push it into the planet as well.
        jet.transform().pivot = {0.5f, 0.f};
        Picture(jet, kGeyserJetSprite, {44, 150}, 0.f);
        jet.transform().scale = {1, 0.1f, 1};
        auto& zone = g.AddComponent<engine::PolygonShape>();
        zone.isTrigger = true;
        // A shape slightly wider at the top, 36 at the vent and 44 at a height of 140. It belongs
        // to the geyser and not to the jet, so the jet's scaling does not change it, and it starts
        // switched off.
        zone.SetPoints({{-18, 0}, {18, 0}, {22, 140}, {-22, 140}});
        zone.SetEnabled(false);
        auto& anim = g.AddComponent<engine::Animator>();
        for (const auto& state : {Names::kGeyserAnim, Names::kGeyserAnimPlay, Names::kGeyserAnimStart}) {
            anim.AddClip(GeyserClip(state));
            anim.AddState(state, state);
        }
        auto& handler = g.AddComponent<GeyserAnimHandler>();
        handler.GeyserCnt = &cnt;
        logic.GeysersObj.emplace_back(&g);
    }
    return cnt;
}

Entity& BuildGeyserComplete(Entity* parent) {
    auto& o = Entity::Create("GeyserPlanetCompleteAnim", parent);
    Picture(Child(o, "Steam", {0, 0}), kGeyserSteamSprite, {340, 340}, 0.f);
    auto& anim = o.AddComponent<engine::Animator>();
    static const auto show = Shared(AnimationClip(Names::kGeyserPlanetCmplAnim, 0.6f)
                                        .Curve("Steam", AnimationClip::kAlpha, {{0, 0}, {0.6f, 0.75f}})
                                        .Curve("Steam", AnimationClip::kScale, {{0, 0.6f}, {0.6f, 1}}));
    // Begins at the alpha of 0.75 where the show clip ends, so the steam fades without a jump. It
    // has no scale curve and no rewind, so it is added to the animator separately.
    static const auto hide = Shared(AnimationClip(Names::kGeyserPlanetCmplHideAnim, 1.f)
                                        .Curve("Steam", AnimationClip::kAlpha, {{0, 0.75f}, {1.f, 0}}));
    // Built from the show clip, so that one has to be initialised first. The steam's alpha then
    // runs from 0.75 at 0 s to 0 at 0.6 s.
    static const auto showRewind = Rewind(*show);
    AddFailStates(anim, show, showRewind);
    anim.AddClip(hide);
    anim.AddState(Names::kGeyserPlanetCmplHideAnim, Names::kGeyserPlanetCmplHideAnim);
    return o;
}

// ---- T-rex --------------------------------------------------------------------------------------

Entity& BuildTrexPieces(Entity* parent) {
    auto& head = Entity::Create(FieldTags::kTrexPlanet + Names::kPiecesCntSuffix, parent);
    auto& logic = head.AddComponent<TrexPlanetPiecesCntLogic>();
    // The head hangs from the bottom of the planet with its jaws open on either side; turned
    // to the respawn angle (335) it is well away from the top, where the player comes back.
    auto& headPicture = Child(head, "Head", {0, -112});
    headPicture.transform().localRotationZ = 180.f;
    Picture(headPicture, kTrexHeadSprite, {150, 110});
    // Two triggers of radius 30 at x = 42 and x = -42 cover 12 to 72 on either side, leaving a gap
    // of 24 between them. Their different names tell the right jaw from the left, while the tag is
    // the same.
    for (const auto& [name, x] : {std::pair{Names::kTrexJaw, 42.f}, std::pair{Names::kTrexJawLeft, -42.f}}) {
        auto& jaw = Child(head, name, {x, -128});
        jaw.SetTag(LevelTags::kTrexPlanetCaught);
        auto& c = jaw.AddComponent<engine::CircleShape>();
        c.radius = 30.f;
        c.isTrigger = true;
    }
    auto& holder = AlienPicture(head, "AnimPlayerCnt", kCaughtPose, {0, -112});
    auto* skin = holder.GetComponent<SetUserSkin>();
    // The skin component is handed to the logic below, and its automatic update is turned off
    // here.
    skin->isAutoUpdate = false;
    logic.AnimPlayerCnt = &holder;
    logic.setUserSkin = skin;
    auto& anim = head.AddComponent<engine::Animator>();
    static const auto idle = Shared(AnimationClip(Names::kTrexIdleAnim, 1.6f, true)
                                        .Curve("Head", AnimationClip::kRotation, {{0, 175}, {0.8f, 185}, {1.6f, 175}})
                                        .Curve("Head", AnimationClip::kScaleY, {{0, 1}, {0.8f, 1.08f}, {1.6f, 1}}));
    // Both bites share one clip shape; the side only sets which way the head swings. A side of -1
    // turns it to 168 degrees at 0.2 s, a side of 1 to 192, and both are back at 180 by 0.6 s. The
    // alien moves from y = -128 to -40 meanwhile and fades to 0.35.
    auto swallow = [](const std::string& name, float side) {
        return Shared(AnimationClip(name, 1.2f)
                          .Curve("Head", AnimationClip::kRotation, {{0, 180}, {0.2f, 180 + 12 * side}, {0.6f, 180}})
                          .Curve("Head", AnimationClip::kScale, {{0, 1}, {0.3f, 1.25f}, {0.7f, 1}})
                          .Curve("AnimPlayerCnt", AnimationClip::kPositionY, {{0, -128}, {0.8f, -40}})
                          .Curve("AnimPlayerCnt", AnimationClip::kAlpha, {{0, 1}, {0.6f, 1}, {1.2f, 0.35f}}));
    };
    static const auto caught = swallow(Names::kTrexCaughtAnim, -1.f);
    static const auto caughtLeft = swallow(Names::kTrexCaughtLeftAnim, 1.f);
    // The mirrored bite holds the alien at y = -40 until 0.4 s and brings it back to -128 at 1.2
    // s.
    static const auto caughtRewind = Rewind(*caught);
    static const auto caughtLeftRewind = Rewind(*caughtLeft);
    anim.AddClip(idle);
    anim.AddState(Names::kTrexIdleAnim, Names::kTrexIdleAnim);
    AddFailStates(anim, caught, caughtRewind);
    AddFailStates(anim, caughtLeft, caughtLeftRewind);
    return head;
}

// ---- the bomb's explosion -----------------------------------------------------------------------

Entity& BuildBoom(Entity* parent) {
    auto& o = Entity::Create("BoomAnim", parent);
    auto& logic = o.AddComponent<BombPlanetCompleteLogic>();
    auto& player = AlienPicture(o, "Player", kFailPose, {0, 0});
    logic.playerAnimObj = &player;
    Picture(Child(o, "Blast", {0, 0}), kBoomBlastSprite, {300, 300}, 0.f);
    auto& anim = o.AddComponent<engine::Animator>();
    // The blast hides the planet at its flash and gives it back when the smoke has gone.
    static const auto blast =
        Shared(AnimationClip(Names::kBoomFailAnim, 1.6f)
                   .Curve("Blast", AnimationClip::kAlpha, {{0, 0}, {0.1f, 1}, {0.9f, 0.6f}, {1.5f, 0}})
                   .Curve("Blast", AnimationClip::kScale, {{0, 0.2f}, {0.25f, 1.2f}, {1.5f, 1.6f}})
                   .Curve("Player", AnimationClip::kPositionY, {{0, 0}, {1.2f, 260}})
                   .Curve("Player", AnimationClip::kRotation, {{0, 0}, {1.2f, 540}})
                   .Curve("Player", AnimationClip::kAlpha, {{0, 1}, {0.9f, 1}, {1.2f, 0}})
                   .Event(0.1f, Names::kEvEnableBombPlanet)
                   .Event(1.6f, Names::kEvEnableBombPlanet));
    // The mirror uses the full 1.6 s, not the last key: the alien's keys at 1.2 s move to 0.4 s,
    // so it starts to come down only then.
    static const auto blastRewind = Rewind(*blast);
    AddFailStates(anim, blast, blastRewind);
    OnEvent(anim, [&logic](const std::string& e) {
        if (e == Names::kEvEnableBombPlanet) logic.EnableBombPlanet();
    });
    return o;
}

} // namespace

// Must run before anything is spawned under these names. The names given here are the ones the
// containers store, such as iceCubeAnimPref, which IcePlanetPiecesCntLogic passes to
// Templates::Spawn, so both sides have to use the same constants.
void Register() {
    using engine::Templates;
    Templates::Register(Names::kTimerPref, BuildTimer);
    Templates::Register(Names::kBubblePiecesPref, BuildBubblePieces);
    Templates::Register(Names::kBubbleAnimPref, BuildBubbleTrap);
    Templates::Register(Names::kIcePiecesPref, BuildIcePieces);
    Templates::Register(Names::kIceCubePref, BuildIceCube);
    Templates::Register(Names::kGeyserPiecesPref, BuildGeyserPieces);
    Templates::Register(Names::kGeyserCompletePref, BuildGeyserComplete);
    Templates::Register(Names::kTrexPiecesPref, BuildTrexPieces);
    Templates::Register(Names::kBoomAnim, BuildBoom);
}

} // namespace HazardPlanetTemplates
