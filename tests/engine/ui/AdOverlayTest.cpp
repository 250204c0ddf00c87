/*
 * Checks an ad overlay that is driven by states passed to Present: an active state shows it with a
 * countdown or a close button, and an inactive one removes it. The countdown runs on real time,
 * since the game's time stands still under an ad. A click on the close button only calls the
 * callback; the caller then presents the next state.
 */
#include "engine/GameClock.hpp"
#include "engine/ui/AdOverlay.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiSystem.hpp"
#include "tests/engine/ui/UiFixture.hpp"

#include <string>

using namespace engine;

namespace {

using State = LocalAdsClient::OverlayState;

class AdOverlayTest : public testsupport::UiFixture {};

// An absent or hidden countdown reads as empty, so the tests need not tell the two apart.
std::string Countdown() {
    Entity* c = Entity::Find(AdOverlay::kCountdownName);
    return c && c->isActiveInTree() ? c->GetComponent<Text>()->text : std::string();
}

TEST_F(AdOverlayTest, CountsDownOnRealTimeThenOffersTheCloseButton) {
    int closes = 0;
    auto onClose = [&] { ++closes; };
    AdOverlay::Present(State{true, IAdsClient::AdFormat::Rewarded, "AddItem", 2.f, false}, onClose);
    Frames(1);
    ASSERT_NE(AdOverlay::Current(), nullptr);
    EXPECT_EQ(Countdown(), "2");
    EXPECT_EQ(UiSystem::FindButton(AdOverlay::kCloseButtonName), nullptr);
    GameClock::timeScale = 0.f; // the game stands still under an ad
    RunFor(1.1f);
    // The rest is rounded up: about 0.9 s of the 2 s remain and show as "1". One more second
    // passes the end.
    EXPECT_EQ(Countdown(), "1");
    RunFor(1.f);
    EXPECT_EQ(Countdown(), ""); // done: the number goes

    // The client offers the close at the end; the button is the one the driver clicks.
    AdOverlay::Present(State{true, IAdsClient::AdFormat::Rewarded, "AddItem", 0.f, true}, onClose);
    Frames(1);
    Button* close = UiSystem::FindButton(AdOverlay::kCloseButtonName);
    ASSERT_NE(close, nullptr);
    EXPECT_TRUE(close->Click());
    EXPECT_EQ(closes, 1);

    // A default state is inactive, so the overlay and its object are gone after the next frame.
    AdOverlay::Present(State{}, onClose);
    Frames(1);
    EXPECT_EQ(AdOverlay::Current(), nullptr);
    EXPECT_EQ(Entity::Find(AdOverlay::kObjectName), nullptr);
}

TEST_F(AdOverlayTest, TakesEveryTapMeantForTheGame) {
    int clicks = 0;
    auto& behind = Entity::Create("Behind", canvasObj);
    // Stretched over its parent so that, without the overlay, the tap below would land on this
    // button.
    behind.transform().StretchToParent();
    behind.AddComponent<Image>();
    behind.AddComponent<Button>().AddListener([&] { ++clicks; });
    AdOverlay::Present(State{true, IAdsClient::AdFormat::Interstitial, "LevelComplete", 2.f, false}, nullptr);
    Frames(1);
    TapCanvas({540, 960});
    EXPECT_EQ(clicks, 0);
}

} // namespace
