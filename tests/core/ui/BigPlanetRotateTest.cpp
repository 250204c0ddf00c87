/*
 * Runs the rocking planet through simulated time and records the lowest and highest angle it
 * reaches.
 */
#include "core/ui/BigPlanetRotate.hpp"

#include "engine/Entity.hpp"
#include "engine/World.hpp"
#include "tests/support/EngineFixture.hpp"

#include <algorithm>

namespace {

using BigPlanetRotateTest = testsupport::EngineFixture;

TEST_F(BigPlanetRotateTest, RocksBetweenAboutSeventeenDegreesEachWay) {
    auto& holder = engine::Entity::Create("BigPlanetCnt");
    auto& planet = engine::Entity::Create("BigPlanet", &holder);
    {
        // The planet is assigned inside the scope, so it is known by the time the start angle of 6
        // degrees is set, before any frame.
        engine::BuildScope scope;
        holder.AddComponent<BigPlanetRotate>().planet = &planet;
    }
    EXPECT_FLOAT_EQ(planet.transform().localRotationZ, 6.f);
    float lo = 6.f, hi = 6.f;
    // One degree per second: 80 s cover more than one full swing.
    for (int i = 0; i < 4000; ++i) {
        // From 6 up to 17.25 takes 11.25 s and down to -17.25 another 34.5 s, so both ends are
        // reached within 46 s.
        Frames(1, 0.02f);
        lo = std::min(lo, planet.transform().localRotationZ);
        hi = std::max(hi, planet.transform().localRotationZ);
    }
    EXPECT_NEAR(hi, 17.25f, 0.05f);
    EXPECT_NEAR(lo, -17.25f, 0.05f);
}

} // namespace
