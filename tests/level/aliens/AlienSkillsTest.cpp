/*
 * Plays level 1 with different aliens and checks what their skills do to the coins and to the
 * badge on the skill panel. The alien is chosen through the skin index in the save before the
 * level starts; the level then runs in fixed steps. Green splits coin groups in view into coins
 * and twins, turquoise draws nearby coins into the player, and white is checked for its badge
 * alone. The skills sit on the coin groups and coins themselves, so the tests reach them through
 * the field's entities and read positions, active flags and the saved coin count.
 */
#include "level/aliens/AlchemistSkillLogic.hpp"
#include "level/aliens/AlienSkillLogic.hpp"
#include "level/play/CoinObjLogic.hpp"
#include "level/play/CoinsCntLogic.hpp"
#include "level/field/FieldTemplates.hpp"
#include "level/aliens/MagnittoSkillLogic.hpp"
#include "tests/level/support/LevelSceneFixture.hpp"

#include "core/save/SaveJson.hpp"

#include "engine/GameClock.hpp"
#include "engine/Templates.hpp"
#include "engine/anim/Animator.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Viewport.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::Entity;
using engine::Vec3;

constexpr int kYellow = 0, kTurquoise = 2, kGreen = 3, kWhite = 4;

/// Level 1 played with a chosen alien.
class SkillLevel : public leveltest::LevelSceneFixture {
protected:
    // The skin has to be in the save before Start: coin groups get their twins, and the panel its
    // icon, according to the alien the level is started with.
    void StartWith(int skin, bool appear = true) {
        UserDataManager::SetNewSkinIndex(skin);
        Start(1, appear);
    }
    std::vector<CoinsCntLogic*> Groups() const {
        std::vector<CoinsCntLogic*> out;
        if (field) field->entity().GetComponentsBelow<CoinsCntLogic>(out);
        return out;
    }
    // One visible coin is enough for its whole group to count as in view; empty entries are
    // skipped.
    static bool OnScreen(CoinsCntLogic& g) {
        for (Entity* c : g.GetCoinsObjList())
            if (c && engine::Viewport::IsVisible(c->transform())) return true;
        return false;
    }
    /// A coin of the field's own template, standing `dx` to the right of the player.
    Entity& CoinBesidePlayer(float dx) {
        Entity* coin = engine::Templates::Spawn(FieldTemplates::kCoinObj, field->bordersCntObj.get());
        // World coordinates at the player's own height, so dx is the real distance between the
        // two.
        const Vec3 p = Player()->transform().position();
        coin->transform().SetPosition({p.x + dx, p.y, 0});
        return *coin;
    }
    int CoinsCollected() const {
        return SaveJson::Int32(SaveJson::Get(UserDataManager::GetGameUserData(), "collectCoinsInLevel"));
    }
};

// ---- the green alien -------------------------------------------------------------------------

TEST_F(SkillLevel, GreenSplitsEachGroupInViewOnceWithItsTwins) {
    StartWith(kGreen);
    RunFor(1.5f, kStep);
    int split = 0;
    for (CoinsCntLogic* g : Groups()) {
        auto* skill = g->entity().GetComponent<AlchemistSkillLogic>();
        ASSERT_NE(skill, nullptr);
        const auto coins = g->GetCoinsObjList();
        // The lists run in parallel: twin k belongs to coin k. The size check has to pass before
        // the loop below uses one index for both.
        const auto twins = g->GetAdditionCoinsObjList();
        ASSERT_EQ(coins.size(), twins.size()) << "every coin has its twin";
        if (!OnScreen(*g)) {
            EXPECT_FALSE(skill->isAlchemistSkillActive);
            for (Entity* t : twins) EXPECT_FALSE(t->isActive()) << "a twin waits hidden until its group is seen";
            continue;
        }
        ++split;
        EXPECT_TRUE(skill->isAlchemistSkillActive);
        for (std::size_t k = 0; k < coins.size(); ++k) {
            EXPECT_TRUE(twins[k]->isActive());
            // Being shown is not enough. A different local x proves that the twin has parted from
            // its coin instead of lying on top of it.
            EXPECT_NE(twins[k]->transform().localPosition.x, coins[k]->transform().localPosition.x);
        }
    }
    ASSERT_GT(split, 0) << "level 1 shows a coin group at its start";

    // Out of view and back: the group does not split a second time.
    CoinsCntLogic* g = nullptr;
    // Takes the last group in view. The check on split above makes sure that there is one, so g is
    // not null afterwards.
    for (CoinsCntLogic* c : Groups())
        if (OnScreen(*c)) g = c;
    const float before = g->GetAdditionCoinsObjList()[0]->transform().localPosition.x;
    // The shift is undone in full and local positions are compared, so a changed x could come only
    // from a second split.
    g->transform().localPosition.x += 5000.f;
    RunFor(0.2f, kStep);
    g->transform().localPosition.x -= 5000.f;
    RunFor(1.5f, kStep);
    EXPECT_FLOAT_EQ(g->GetAdditionCoinsObjList()[0]->transform().localPosition.x, before);
}

TEST_F(SkillLevel, OtherSkinsKeepTheGroupsInViewForARestartInPlace) {
    StartWith(kYellow);
    RunFor(0.5f, kStep);
    for (CoinsCntLogic* g : Groups()) {
        EXPECT_TRUE(g->GetAdditionCoinsObjList().empty()) << "no twins without the green alien";
        EXPECT_FALSE(g->entity().GetComponent<AlchemistSkillLogic>()->isAlchemistSkillActive);
    }
    // The screen remembers the groups in view even when nothing splits them. This list is what
    // lets a restart in place split groups that are on screen already.
    EXPECT_FALSE(screen->visibleCoinsCntObj.empty());
    // The restart chooses the green alien: the kept groups split, with twins made for them.
    UserDataManager::SetNewSkinIndex(kGreen);
    // The skin is changed before this call, because the kept groups split for the green alien
    // only.
    screen->CheckOnVisibleCoinsForStartAlchemistSkill();
    RunFor(1.5f, kStep);
    int twinsShown = 0;
    for (CoinsCntLogic* g : Groups())
        for (Entity* t : g->GetAdditionCoinsObjList()) twinsShown += t->isActive();
    EXPECT_GT(twinsShown, 0);
}

// ---- the turquoise alien ---------------------------------------------------------------------

TEST_F(SkillLevel, TurquoisePullsACoinFromItsZoneIntoThePlayer) {
    StartWith(kTurquoise);
    // 20 units inside the edge of the zone, so the pull starts without the player having to move.
    Entity& coin = CoinBesidePlayer(MagnittoSkillLogic::kZoneRadius - 20.f);
    auto* magnet = coin.GetComponent<MagnittoSkillLogic>();
    ASSERT_NE(magnet, nullptr);
    const int before = CoinsCollected();
    // The zone is looked at after two frames, as the coin is collected and hidden within the
    // second that follows.
    Frames(2, kStep);
    EXPECT_TRUE(magnet->magnittoSkillObj->isActive()) << "the zone shows with the turquoise alien";
    RunFor(1.f, kStep);
    EXPECT_EQ(CoinsCollected(), before + 1);
    EXPECT_FALSE(coin.isActive()) << "collected when it reached the player";
    EXPECT_FALSE(magnet->isPursuitActivate);
}

// The coin stands just where it does in the test above, so the skin is the only difference. Its
// position is compared exactly: even a slight pull would fail.
TEST_F(SkillLevel, WithoutTheTurquoiseAlienZonesStayHiddenAndNothingIsPulled) {
    StartWith(kYellow);
    Entity& coin = CoinBesidePlayer(MagnittoSkillLogic::kZoneRadius - 20.f);
    const Vec3 at = coin.transform().position();
    RunFor(1.f, kStep);
    EXPECT_FALSE(coin.GetComponent<MagnittoSkillLogic>()->magnittoSkillObj->isActive());
    EXPECT_EQ(coin.transform().position(), at);
}

TEST_F(SkillLevel, PullAcceleratesEachStepAndFliesOnWhenThePlayerIsGone) {
    StartWith(kTurquoise);
    Entity& coin = CoinBesidePlayer(5000.f); // far out: only the chase brings it in
    auto* magnet = coin.GetComponent<MagnittoSkillLogic>();
    // A bare entity serves as the target, so that it can be destroyed later without taking the
    // player out of the level.
    Entity& target = Entity::Create("Target", field->bordersCntObj.get());
    target.transform().SetPosition(coin.transform().position() + Vec3{4000.f, 0, 0});
    magnet->ActivatePursuitPlayer(target);
    // Steps are called by hand to make the count exact: 600 + 10 × 20 = 800. The next 200 make 210
    // in all, well past the 120 that reach the limit.
    for (int i = 0; i < 10; ++i) magnet->PhysicsStep();
    EXPECT_FLOAT_EQ(magnet->speed, 800.f);
    for (int i = 0; i < 200; ++i) magnet->PhysicsStep();
    EXPECT_FLOAT_EQ(magnet->speed, magnet->maxSpeed) << "600 + 20 per step reaches 3000 after 120 steps";
    // Read before the target is destroyed, since it cannot be asked afterwards. The coin has to
    // keep this point by itself.
    const Vec3 last = target.transform().position();
    Entity::Destroy(&target);
    Frames(1, kStep);
    magnet->PhysicsStep();
    EXPECT_EQ(magnet->playerPos, last) << "on to where the player was last";
    // A Ref becomes empty when its entity is destroyed, so it can still be tested where a plain
    // reference would dangle.
    engine::Ref<Entity> ref(&coin);
    RunFor(0.6f, kStep);
    EXPECT_FALSE(ref) << "gone half a second later";
}

// ---- the skill badge -------------------------------------------------------------------------

TEST_F(SkillLevel, TheBadgeLandsOnThePanelAsTheSkillsSmallIcon) {
    struct Case {
        int skin;
        bool panel;
        const char* icon;
    };
    const Case cases[] = {{kYellow, false, ""},
                          {kTurquoise, true, "alien_skill_magnitto_small"},
                          {kWhite, true, "alien_skill_slowmobius_small"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.skin);
        StartWith(c.skin);
        RunFor(3.f, kStep);
        auto* skills = AlienSkillLogic::Current();
        ASSERT_NE(skills, nullptr);
        EXPECT_EQ(skills->SkillPanelItemObj->isActive(), c.panel);
        if (c.panel) {
            EXPECT_EQ(skills->SkillPanelItemObj->GetComponent<engine::Image>()->sprite, c.icon);
        }
        EXPECT_EQ(skills->alienSkillAnimObj.get(), nullptr) << "the badge is gone once it landed";
        // Each alien needs a fresh level, so the fixture is taken down and set up by hand. It ends
        // the loop set up, because GoogleTest calls TearDown once more after the test.
        TearDown();
        SetUp();
    }
}

TEST_F(SkillLevel, TheWhiteAliensBadgePlaysItsOwnAnimation) {
    // The badge is caught after 0.4 seconds, while it still exists. Once it has landed,
    // alienSkillAnimObj is null and there would be no animation to look at.
    StartWith(kWhite, false);
    RunFor(0.4f, kStep);
    auto* skills = AlienSkillLogic::Current();
    ASSERT_NE(skills, nullptr);
    Entity* badge = skills->alienSkillAnimObj.get();
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(badge->name(), AlienSkillLogic::kSlowmobiusBadgeTemplate);
    EXPECT_EQ(badge->GetComponent<engine::Animator>()->GetCurrentStateName(), "AlianActivateSlowmobiusSkillAnim");
}

} // namespace
