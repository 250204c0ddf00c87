/*
 * Follows the icon of a won item from the popup that presents it to its end. The popup is opened
 * first and then initialized with a target, a sprite and a callback; the icon is made through the
 * screen's hook, or without it when the hook is empty. In fly mode the icon travels to the target
 * and takes its place and scale, and otherwise it is handed to the callback after a pause. The
 * tests step game time and look at the icon at chosen moments.
 */
#include "core/hud/AddItemAnimLogic.hpp"
#include "core/hud/AddItemCntLogic.hpp"
#include "core/startup/ScreenNames.hpp"
#include "core/startup/CoreHooks.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "tests/core/hud/HudTestSupport.hpp"

#include <gtest/gtest.h>

namespace {

class AddItemCntLogicTest : public hudtest::HudFixture {
protected:
    void SetUp() override {
        HudFixture::SetUp();
        screen = &engine::Entity::Create(ScreenNames::kScreenRootName);
        screen->SetTag(ScreenNames::kSelectorScreenTag);
        CoreHooks::Get().selectorScreenCreateAddItemAnimObj = [this](engine::Entity& finishObj, const std::string& spr,
                                                                     int order, float speed) {
            ++hookCalls;
            return &AddItemCntLogic::MakeAddItemAnimObj(*effects, finishObj, spr, order, speed);
        };
        popup = &AddItemCntLogic::Create(*canvas);
        Frames(1);
    }
    void TearDown() override {
        // CoreHooks is shared and the lambda holds a pointer to this fixture, so the hooks are
        // emptied before the fixture goes away. A later call would otherwise use a dead object.
        CoreHooks::Get().selectorScreenCreateAddItemAnimObj = {};
        CoreHooks::Get().gameScreenCreateAddItemAnimObj = {};
        HudFixture::TearDown();
    }
    engine::Entity* screen = nullptr;
    AddItemCntLogic* popup = nullptr;
    int hookCalls = 0;
};

TEST_F(AddItemCntLogicTest, FlyModeSendsTheIconToItsPanel) {
    auto& target = Marker("EnergyIcon", {-300, 800}, 0.8f);
    engine::Entity* landedIcon = nullptr;
    popup->OpenAddItemDialog();
    popup->InitializeAddItemDialog(
        target, "energy_icon", [&](engine::Entity& icon) { landedIcon = &icon; }, 1.f, 20, true);
    popup->InitItemCountLbl(3);
    ASSERT_EQ(hookCalls, 1);
    auto* icon = popup->addItemAnimObj.get();
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->transform().scale.x, 1.5f);
    EXPECT_EQ(icon->GetComponent<AddItemAnimLogic>()->ItemImageObj->sprite, "energy_icon");
    RunFor(0.5f);
    EXPECT_EQ(popup->dialogState(), CommonDialog::DialogState::Open);
    EXPECT_EQ(icon->transform().localPosition, (engine::Vec3{0, 0, 10}));

    RunFor(1.2f);
    // At 1.7 seconds the icon may be on its way or already there. Both are accepted, so the test
    // does not hang on the exact landing frame; one second later it must have landed.
    EXPECT_TRUE(icon->GetComponent<MoveItemObject>()->IsItemMove || landedIcon);
    RunFor(1.f);
    ASSERT_EQ(landedIcon, icon);
    // The icon ends with the marker's own values: depth goes from 10 while shown to 0, and scale
    // from 1.5 to 0.8.
    EXPECT_EQ(icon->transform().localPosition, (engine::Vec3{-300, 800, 0}));
    EXPECT_FLOAT_EQ(icon->transform().scale.x, 0.8f);
    EXPECT_EQ(popup->dialogState(), CommonDialog::DialogState::Close);
    EXPECT_FALSE(popup->entity().isActive());
}

TEST_F(AddItemCntLogicTest, VanishModeHandsTheIconBack) {
    auto& target = Marker("TileImg", {200, 0});
    int calls = 0;
    popup->OpenAddItemDialog();
    popup->InitializeAddItemDialog(
        target, "alien_red_pose0", [&](engine::Entity&) { ++calls; }, 0.3f, 20, false);
    // The two runs close in on the moment of the callback: nothing has come by 1.6 seconds, and
    // exactly one call has come by 1.8.
    RunFor(1.6f);
    EXPECT_EQ(calls, 0);
    RunFor(0.2f);
    EXPECT_EQ(calls, 1);
}

TEST_F(AddItemCntLogicTest, WithoutTheScreensHookTheIconIsStillMade) {
    CoreHooks::Get().selectorScreenCreateAddItemAnimObj = {};
    auto& target = Marker("Key", {0, 600});
    bool landed = false;
    popup->OpenAddItemDialog();
    popup->InitializeAddItemDialog(
        target, "key_icon", [&](engine::Entity&) { landed = true; }, 1.f, 0, true);
    ASSERT_NE(popup->addItemAnimObj.get(), nullptr);
    RunFor(3.f);
    EXPECT_TRUE(landed);
}

TEST_F(AddItemCntLogicTest, GlowShrinksAwayAndStops) {
    auto& icon = AddItemCntLogic::MakeAddItemAnimObj(*effects, *hud, "coin_icon", 0, 1.f);
    auto* logic = icon.GetComponent<AddItemAnimLogic>();
    Frames(1);
    auto& glow = logic->ParticleItemObj->transform();
    EXPECT_FLOAT_EQ(glow.scale.x, 50.f);
    logic->AddItemHideParticle(7.f);
    float last = glow.scale.x;
    // The frame limit turns a glow that never stops into a failed check instead of an endless
    // loop. The flag is true while the glow is still shrinking and drops once it is done.
    for (int i = 0; i < 300 && logic->isHiddenParticle; ++i) {
        Frames(1);
        EXPECT_LE(glow.scale.x, last);
        last = glow.scale.x;
    }
    EXPECT_FALSE(logic->isHiddenParticle);
    EXPECT_EQ(glow.scale.x, 0.f);
}

} // namespace
