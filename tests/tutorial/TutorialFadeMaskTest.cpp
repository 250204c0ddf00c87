#include "tutorial/TutorialFadeMask.hpp"
#include "tutorial/TutorialMaskCut.hpp"

#include "tests/support/EngineFixture.hpp"

#include "engine/Entity.hpp"
#include "engine/ui/Renderer.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using TutorialFadeMaskTest = testsupport::EngineFixture;

// A round hole of radius 100 in a fade drawn one unit a pixel: along every row through the
// hole, the dark share left of the hole is where the circle's rim truly is, to within a
// pixel. A fade cut in bands of several pixels steps away from the rim by more.
TEST_F(TutorialFadeMaskTest, ARoundHolesRimFollowsTheCircleRowByRow) {
    constexpr int kSide = 400;
    constexpr float kRadius = 100.f;
    engine::Renderer renderer;
    ASSERT_TRUE(renderer.InitHeadless(kSide, kSide));
    auto& fadeObj = engine::Entity::Create("Fade");
    fadeObj.transform().sizeOffset = {kSide, kSide};
    auto& fade = fadeObj.AddComponent<TutorialFadeMask>();
    fade.color = {0, 0, 0, 1};
    fade.maskMode = true;
    auto& cutObj = engine::Entity::Create("Cut", &fadeObj);
    cutObj.transform().sizeOffset = {2 * kRadius, 2 * kRadius};
    cutObj.AddComponent<TutorialMaskCut>();

    renderer.Clear({1, 1, 1, 1});
    renderer.SetTransform(engine::Affine2::TRS({kSide / 2.f, kSide / 2.f}, 0.f, {1.f, 1.f}));
    fade.Draw(renderer, 1.f);
    engine::SurfacePtr pic = renderer.ReadOutput();
    ASSERT_TRUE(pic);
    ASSERT_EQ(pic->format->BytesPerPixel, 4);

    float worst = 0.f;
    int worstRow = -1;
    int shaded = 0;
    for (int y = kSide / 2 - 90; y < kSide / 2 + 90; ++y) {
        auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(pic->pixels) + y * pic->pitch);
        float dark = 0.f;
        for (int x = 0; x < kSide / 2; ++x) {
            Uint8 r = 0, g = 0, b = 0, a = 0;
            SDL_GetRGBA(row[x], pic->format, &r, &g, &b, &a);
            const float share = 1.f - r / 255.f;
            dark += share;
            shaded += share > 0.1f && share < 0.9f;
        }
        const float dy = y + 0.5f - kSide / 2.f;
        const float rim = kSide / 2.f - std::sqrt(kRadius * kRadius - dy * dy);
        if (std::fabs(dark - rim) > worst) {
            worst = std::fabs(dark - rim);
            worstRow = y;
        }
    }
    EXPECT_LT(worst, 0.8f) << "row " << worstRow << " is " << worst << " px off the rim";
    EXPECT_GT(shaded, 60) << "the rim's pixels are shaded, not cut hard";
}

} // namespace
