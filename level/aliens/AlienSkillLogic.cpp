/*
 * Shows the skill badge of the current skin, holds it, then flies it to a HUD panel that stays
 * hidden until the badge lands. Start leads to UpdateStateAlienSkillsItem, which hides the panel
 * and, for a non-zero skin, runs CoroutineShowBadge. That routine spawns the badge from a
 * template, and the flight's finish callback reveals the panel and destroys the badge. Build links
 * the panel parts and the landing object that the later steps use; a missing one is skipped.
 */
#include "level/aliens/AlienSkillLogic.hpp"

#include "core/data/ResourceManager.hpp"
#include "core/hud/MoveItemManager.hpp"
#include "core/hud/MoveItemObject.hpp"
#include "core/hud/UserSkinManager.hpp"
#include "core/save/UserDataManager.hpp"
#include "core/startup/ScreenNames.hpp"
#include "core/ui/UiFactory.hpp"
#include "level/aliens/AlienItemLogic.hpp"
#include "level/screen/GameScreen.hpp"
#include "level/aliens/SlowMobiusSkillLogic.hpp"

#include "engine/Log.hpp"
#include "engine/Templates.hpp"
#include "engine/anim/AnimationClip.hpp"
#include "engine/anim/Animator.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/FadeGroup.hpp"
#include "engine/ui/Image.hpp"

namespace {

using engine::Entity;

constexpr float kShowDelay = 0.2f;
constexpr float kHoldTime = 1.5f;
constexpr int kBadgeOrder = 9;
constexpr float kBadgeSpeed = 0.65f;
constexpr float kFirstStep = 0.7f;
// Local to the screen root once the badge is parented there, and also given to the flight as its
// StartPosition, so the flight sets off from where the badge was resting.
const engine::Vec3 kBadgeStart{0, 200, 10};
constexpr float kBadgeStartScale = 1.6f;

Entity& BuildBadge(Entity* parent, const std::string& name, bool slowmobius) {
    auto& root = Entity::Create(name, parent);
    root.AddComponent<engine::FadeGroup>();
    auto& move = root.AddComponent<AlienSkillMoveObj>();
    root.AddComponent<MoveItemObject>();
    UiFactory::Picture(root, "Glow", "glow_white", {260, 260}, {0, 0}, {1, 1, 1, 0.35f});
    auto& icon = UiFactory::Picture(root, "SkillIcon", "", {150, 150});
    move.SkillIconObj = &icon.entity();
    if (slowmobius) {
        // The white alien's badge turns backwards while it shows: time runs the other way.
        auto& anim = root.AddComponent<engine::Animator>();
        engine::AnimationClip show(AlienSkillLogic::kSlowmobiusBadgeAnim, 1.f);
        // The curve finds the picture by its child name, so "SkillIcon" has to match the name
        // given to the icon above. This clip turns from 0 to 360 degrees in one second; the
        // activate clip goes from 360 back to 0 and swells to 1.2 at 0.5 s before returning to 1.
        show.Curve("SkillIcon", engine::AnimationClip::kRotation, {{0.f, 0.f}, {1.f, 360.f}});
        anim.AddClip(std::move(show));
        engine::AnimationClip activate(SlowMobiusSkillLogic::kBadgeAnim, 1.f);
        activate.Curve("SkillIcon", engine::AnimationClip::kRotation, {{0.f, 360.f}, {1.f, 0.f}});
        activate.Curve("", engine::AnimationClip::kScale, {{0.f, 1.f}, {0.5f, 1.2f}, {1.f, 1.f}});
        anim.AddClip(std::move(activate));
    }
    return root;
}

} // namespace

// Runs from both Build and SpawnBadge, so it has to bear repeated calls: the Has checks keep each
// badge template from being registered twice.
void AlienSkillLogic::RegisterTemplates() {
    AlienItemLogic::RegisterContent();
    if (!engine::Templates::Has(kBadgeTemplate))
        engine::Templates::Register(
            kBadgeTemplate, [](Entity* parent) -> Entity& { return BuildBadge(parent, kBadgeTemplate, false); });
    if (!engine::Templates::Has(kSlowmobiusBadgeTemplate))
        engine::Templates::Register(kSlowmobiusBadgeTemplate, [](Entity* parent) -> Entity& {
            return BuildBadge(parent, kSlowmobiusBadgeTemplate, true);
        });
}

AlienSkillLogic& AlienSkillLogic::Build(Entity& skillCnt) {
    RegisterTemplates();
    auto& logic = skillCnt.AddComponent<AlienSkillLogic>();
    auto& back = UiFactory::Picture(skillCnt, "SkillPanelBack", "panel_skill", {110, 110}, {0, 0}, {0, 0, 0, 0.4f});
    back.entity().SetActive(false);
    logic.SkillPanelBackObj = &back.entity();
    auto& item = UiFactory::Picture(skillCnt, "SkillPanelItem", "", {90, 90});
    item.entity().SetActive(false);
    logic.SkillPanelItemObj = &item.entity();
    auto& land = Entity::Create("AlienSkillMoveTemplate", &skillCnt);
    // CreateAlienItemSkillObj takes the flight's end place and end scale from this object, so the
    // badge goes from scale 1.6 to 0.6 on its way.
    land.transform().scale = {0.6f, 0.6f, 0.6f};
    logic.AlienSkillMoveTemplateObj = &land;
    return logic;
}

AlienSkillLogic* AlienSkillLogic::Current() {
    GameScreen* screen = GameScreen::Get();
    Entity* cnt = screen ? screen->AlienSkillCntObj.get() : nullptr;
    return cnt ? cnt->GetComponent<AlienSkillLogic>() : nullptr;
}

void AlienSkillLogic::Start() { UpdateStateAlienSkillsItem(); }

void AlienSkillLogic::UpdateStateAlienSkillsItem() {
    // The -1 leaves the icon sprite untouched and only hides the panel; the sprite for the skin is
    // set when the badge lands.
    PanelAlienSkillsUpdate(false, -1);
    if (UserDataManager::GetCurrentSkinIndex() != 0) StartRoutine("CoroutineShowBadge", CoroutineShowBadge());
}

void AlienSkillLogic::PanelAlienSkillsUpdate(bool isActive, int curPlayerSkin) {
    if (curPlayerSkin != -1)
        if (Entity* item = SkillPanelItemObj.get())
            if (auto* img = item->GetComponent<engine::Image>())
                img->sprite = ResourceManager::LoadTexture(
                    kBadgePath + UserSkinManager::GetAlienSkillByType(curPlayerSkin) + kSmallSuffix);
    if (Entity* b = SkillPanelBackObj.get()) b->SetActive(isActive);
    if (Entity* i = SkillPanelItemObj.get()) i->SetActive(isActive);
}

Entity* AlienSkillLogic::SpawnBadge(const std::string& pref, int skin, int order) {
    // Lets a badge be spawned even when Build has not run before.
    RegisterTemplates();
    Entity* badge = engine::Templates::Spawn(pref, nullptr);
    if (!badge) {
        engine::Log::Warning("AlienSkillLogic: no badge template '" + pref + "' for skin " + std::to_string(skin));
        return nullptr;
    }
    badge->transform().localPosition = {0, 0, 0};
    badge->transform().localRotationZ = 0;
    if (auto* m = badge->GetComponent<AlienSkillMoveObj>())
        m->SetCurrentSkillIcon(ResourceManager::LoadTexture(kBadgePath + UserSkinManager::GetAlienSkillByType(skin)));
    // Order 0 leaves the sorting as the template made it. Another value needs a canvas to carry
    // it, which is reused if the badge has one and added if not.
    if (order != 0) {
        auto* canvas = badge->GetComponent<engine::Canvas>();
        if (!canvas) canvas = &badge->AddComponent<engine::Canvas>();
        canvas->overrideSorting = true;
        canvas->sortingOrder = order;
    }
    return badge;
}

// Prepares the flight but does not start it: the caller runs InitMoveItemObject when the badge
// should leave. With inversePosObj the landing point is worked out relative to that object, to
// suit a badge that becomes its child; with null it is the landing object's own position().
Entity* AlienSkillLogic::CreateAlienItemSkillObj(Entity* inversePosObj, int order, float speedCorrect) {
    const int skin = UserDataManager::GetCurrentSkinIndex();
    const bool white = skin == static_cast<int>(Utils::AlienType::whiteAlien);
    Entity* badge = SpawnBadge(white ? AlienSlowmobiusSkillAnimPref : AlienSkillAnimPref, skin, order);
    if (!badge) return nullptr;
    if (white)
        if (auto* a = badge->GetComponent<engine::Animator>()) a->Play(kSlowmobiusBadgeAnim);
    if (auto* fly = badge->GetComponent<MoveItemObject>()) {
        fly->StartPosition = kBadgeStart;
        fly->StartScale = {kBadgeStartScale, kBadgeStartScale, kBadgeStartScale};
        if (Entity* land = AlienSkillMoveTemplateObj.get()) {
            fly->FinishPosition =
                inversePosObj ? MoveItemManager::PositionIn(*land, *inversePosObj) : land->transform().position();
            fly->FinishScale = land->transform().scale;
        }
        fly->order = order;
        fly->speedCorrect = speedCorrect;
    }
    return badge;
}

engine::Routine AlienSkillLogic::CoroutineShowBadge() {
    co_await engine::WaitSeconds(kShowDelay);
    Entity* root = Entity::Find(ScreenNames::kScreenRootName);
    Entity* badge = CreateAlienItemSkillObj(root, kBadgeOrder, kBadgeSpeed);
    if (!badge) co_return;
    if (root) badge->transform().SetParent(&root->transform(), true);
    badge->transform().localPosition = kBadgeStart;
    badge->transform().scale = {kBadgeStartScale, kBadgeStartScale, kBadgeStartScale};
    alienSkillAnimObj = badge;
    co_await engine::WaitSeconds(kHoldTime);
    // The badge may have been destroyed during the hold, so it is fetched again through the Ref
    // instead of the raw pointer taken before the wait.
    Entity* live = alienSkillAnimObj.get();
    auto* fly = live ? live->GetComponent<MoveItemObject>() : nullptr;
    if (!fly) co_return;
    // The flight can outlast this component, so the callback holds a Ref instead of a bare this.
    // If the component is gone, the callback destroys the badge itself, which would otherwise be
    // left on the screen.
    engine::Ref<AlienSkillLogic> self(this);
    fly->InitMoveItemObject(
        [self](Entity& flyObj) {
            if (AlienSkillLogic* s = self.get()) s->AlienSkillOnFinishMoveCallbackHandler(flyObj);
            else Entity::Destroy(&flyObj);
        },
        true, kFirstStep);
}

void AlienSkillLogic::AlienSkillOnFinishMoveCallbackHandler(Entity& flyObj) {
    PanelAlienSkillsUpdate(true, UserDataManager::GetCurrentSkinIndex());
    Entity::Destroy(&flyObj);
}

void AlienSkillMoveObj::SetCurrentSkillIcon(const std::string& sprite) {
    if (Entity* icon = SkillIconObj.get())
        if (auto* img = icon->GetComponent<engine::Image>()) img->sprite = sprite;
}
