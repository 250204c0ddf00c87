/*
 * Runs star objects through frames and single draws to check that their alpha, scale and hide
 * speed stay within limits. The random choices come from a generator each star points to. Two
 * tests hand over a seeded one so that runs repeat, and the last leaves the star with its default
 * to show that the game's shared generator is not touched.
 */
#include "core/ui/StarLightLogic.hpp"

#include "core/save/UserDataManager.hpp"

#include "engine/Entity.hpp"
#include "engine/ui/Image.hpp"
#include "tests/support/EngineFixture.hpp"

#include <random>

namespace {

using StarLightLogicTest = testsupport::EngineFixture;

TEST_F(StarLightLogicTest, TwinklesWithinItsLimits) {
    std::mt19937 rnd(7);
    int starsSeen = 0;
    for (int i = 0; i < 6; ++i) {
        engine::BuildScope scope; // OnCreate waits until the generator is set
        auto& obj = engine::Entity::Create("star");
        obj.AddComponent<engine::Image>();
        obj.AddComponent<StarLightLogic>().rnd = &rnd;
    }
    // 24 s: several show and hide cycles per star.
    float maxAlpha = 0.f, minAlpha = 1.f;
    // Both phases must be seen: the limits alone would also hold for a star that stayed dark
    // throughout.
    bool shown = false, hidden = false;
    for (int f = 0; f < 1200; ++f) {
        Frames(1, 0.02f);
        // Walking the world means no reference to a star is held across frames. The counter adds
        // up visits, not stars: six stars living through 1200 frames would make 7200.
        engine::World::Get().ForEachObject([&](engine::Entity& o) {
            auto* s = o.GetComponent<StarLightLogic>();
            if (!s) return;
            const float a = o.GetComponent<engine::Image>()->color.a;
            maxAlpha = std::max(maxAlpha, a);
            minAlpha = std::min(minAlpha, a);
            shown = shown || a > 0.25f;
            hidden = hidden || a == 0.f;
            EXPECT_GE(o.transform().scale.x, 0.15f);
            EXPECT_LT(o.transform().scale.x, 0.25f);
            ++starsSeen;
        });
    }
    EXPECT_GT(starsSeen, 0);
    EXPECT_LE(maxAlpha, 0.649f + 1e-6f);
    EXPECT_GE(minAlpha, 0.f);
    EXPECT_TRUE(shown);
    EXPECT_TRUE(hidden);
}

TEST_F(StarLightLogicTest, DrawsThousandthsBelowTheUpperLimit) {
    std::mt19937 rnd(1);
    auto& obj = engine::Entity::Create("star");
    obj.AddComponent<engine::Image>();
    auto& star = obj.AddComponent<StarLightLogic>();
    star.rnd = &rnd;
    star.alphaMin = 0.5f;
    star.alphaMax = 0.501f; // only 0.500 can come out
    // Thousandths from 500 up to, but not including, 501 leave a single value, so every repeat
    // must give exactly 0.5.
    for (int i = 0; i < 20; ++i) {
        star.DrawCycle();
        EXPECT_FLOAT_EQ(star.alpha, 0.5f);
        EXPECT_GE(star.hideSpeed, 1.4f);
        EXPECT_LT(star.hideSpeed, 2.f);
    }
}

// A star left to itself draws from the decorations' generator: the game's shared one, which
// replays of play depend on, is where it was however long the stars twinkle.
TEST_F(StarLightLogicTest, ByItselfDrawsNothingFromTheGamesSharedGenerator) {
    UserDataManager::random.seed(11);
    // This copies the generator's whole state, and == on mt19937 compares that state, so even one
    // number drawn by a star would show at the end.
    const std::mt19937 before = UserDataManager::random;
    for (int i = 0; i < 4; ++i) {
        auto& obj = engine::Entity::Create("star");
        obj.AddComponent<engine::Image>();
        obj.AddComponent<StarLightLogic>();
    }
    engine::World::Get().ForEachObject([](engine::Entity& o) {
        if (auto* s = o.GetComponent<StarLightLogic>()) {
            EXPECT_EQ(s->rnd, &StarLightLogic::DecorationRandom());
        }
    });
    Frames(500, 0.02f);
    EXPECT_TRUE(UserDataManager::random == before);
}

} // namespace
