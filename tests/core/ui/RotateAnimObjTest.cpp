/*
 * Checks that an object tilted about z turns back to upright and then clears its own rotate flag.
 */
#include "core/ui/RotateAnimObj.hpp"

#include "engine/Entity.hpp"
#include "tests/support/EngineFixture.hpp"

#include <cmath>

namespace {

using RotateAnimObjTest = testsupport::EngineFixture;

// fmod keeps the sign of its input, so a negative remainder is lifted by 360: -10 becomes 350.
float Euler(const engine::Transform& t) {
    float e = std::fmod(t.localRotationZ, 360.f);
    return e < 0.f ? e + 360.f : e;
}

TEST_F(RotateAnimObjTest, TurnsBackUprightTheShortWayRoundTheOtherSide) {
    struct Case {
        float start;
        float firstStep; // degrees turned by the first physics step
    };
    // A start of 30 first turns by -330 × 0.02 = -6.6 degrees, a start of 300 by 60 × 0.02 = 1.2,
    // so both directions are covered.
    for (const Case c : {Case{0.f, 0.f}, Case{30.f, -330.f * 0.02f}, Case{300.f, 60.f * 0.02f}}) {
        SCOPED_TRACE(c.start);
        auto& obj = engine::Entity::Create("bubblePiece");
        obj.transform().localRotationZ = c.start;
        auto& r = obj.AddComponent<RotateAnimObj>();
        r.curAngle = c.start;
        r.isObjectRotate = true;
        Frames(1, 0.02f);
        EXPECT_NEAR(obj.transform().localRotationZ - c.start, c.firstStep, 1e-3f);
        RunFor(2.f, 0.02f);
        EXPECT_FALSE(r.isObjectRotate);
        // Upright may be reached from either side, so both ends of the 0 to 360 range count.
        const float e = Euler(obj.transform());
        EXPECT_TRUE(e < 5.f || e > 355.f) << e;
        engine::Entity::Destroy(&obj);
        Frames(1);
    }
}

} // namespace
