#include "core/ui/MaskObjectLogic.hpp"

#include "engine/Entity.hpp"
#include "tests/support/EngineFixture.hpp"

namespace {

using MaskObjectLogicTest = testsupport::EngineFixture;

TEST_F(MaskObjectLogicTest, TurnsOnlyUntilTheCounterReachesItsBound) {
    auto& mask = engine::Entity::Create("mask");
    auto& logic = mask.AddComponent<MaskObjectLogic>();
    logic.rotateSpeed = 90.f;
    logic.MaskObjStartRotate(900.f);
    // The counter grows by 2 × 90 per turning frame: frames 1 to 5 turn, frame 6 stops.
    Frames(10, 0.1f);
    EXPECT_FALSE(logic.isMaskRotate);
    EXPECT_NEAR(mask.transform().localRotationZ, 5 * 90.f * 0.1f, 1e-3f);
    EXPECT_FLOAT_EQ(logic.totalRotate, 11 * 90.f);
}

} // namespace
