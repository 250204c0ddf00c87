/*
 * Exercises the ad button from its saved cooldown to its look on screen. AdsBtnUpdateState picks a
 * state from the no-ads switch, the cooldown and the dialog's wish, and AdsBtnSetState turns a
 * state into visible parts and tappability. A press goes through CommonAdsBtnClick, which either
 * grants at once or shows an ad, and after a finished ad CommonShowAdsOnFinishHandler decides
 * whether a cooldown starts. Cooldowns live in the save under the type's name, so buttons of one
 * type share them and tests that reuse a type must clear them. The last test covers the dimmed and
 * active looks of the price and gift buttons.
 */
#include "services/AdsBtnLogic.hpp"

#include "services/GiftBtnVisualLogic.hpp"
#include "services/PriceBtnLogic.hpp"
#include "services/StatisticsManager.hpp"

#include "core/data/BalanceManager.hpp"
#include "core/data/RealTimeTimer.hpp"
#include "core/save/UserDataManager.hpp"
#include "core/texts/LocalizationManager.hpp"

#include "engine/anim/AnimationClip.hpp"
#include "engine/anim/Animator.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/ShineEffect.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/Toast.hpp"
#include "tests/core/data/DataTestSupport.hpp"
#include "tests/services/AdsTestSupport.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::Entity;
using State = AdsBtnLogic::AdsBtnState;
using Type = AdNetworkManager::PlacementType;
using Id = AdNetworkManager::PlacementId;
using Result = AdNetworkManager::ShowResult;

/// An ad button as the dialogs build it: labels, play icon, countdown, price look and shine.
struct Btn {
    // These pointers do not own anything. They refer to objects in the world and are dead once obj
    // is destroyed or the fixture is torn down.
    Entity* obj = nullptr;
    AdsBtnLogic* logic = nullptr;
    PriceBtnLogic* price = nullptr;
    Entity *adsLbl = nullptr, *freeLbl = nullptr, *play = nullptr, *timer = nullptr;

    bool Shown(Entity* e) const { return e->isActive(); }
    bool Tappable() const { return obj->GetComponent<engine::Button>()->CanBeTapped(); }
    // Valid only once the logic has bound its timer, for example through AdsBtnUpdateState; before
    // that the pointer may be null.
    double TimeLeft() const { return logic->_realTimeTimer->timeToFinish; }
};

class AdsBtnFixture : public datatest::DataFixture {
protected:
    void SetUp() override {
        DataFixture::SetUp();
        adstest::StartFromANewPlayer();
        ads.Install();
        RunFor(0.3f); // the placements load
    }
    void TearDown() override {
        ads.Remove();
        DataFixture::TearDown();
    }
    // Builds the whole button without running a frame, so a caller can still add parts, such as an
    // animator, before the logic is used.
    Btn Make(Type type, const std::string& tag = {}) {
        Btn b;
        b.obj = &Entity::Create("AdsBtn");
        b.obj->transform().sizeOffset = {300, 120};
        if (!tag.empty()) b.obj->SetTag(tag);
        b.obj->AddComponent<engine::Image>();
        b.obj->AddComponent<engine::Button>();
        b.obj->AddComponent<engine::ShineEffect>();
        b.adsLbl = &Entity::Create("AdsLbl", b.obj);
        b.adsLbl->AddComponent<engine::Image>();
        b.freeLbl = &Entity::Create("FreeLbl", b.obj);
        b.freeLbl->AddComponent<engine::Text>().text = "Free";
        // An unusual position on purpose: a test can tell from the 11 whether the logic has moved
        // the label.
        b.freeLbl->transform().localPosition = {11, 22, 0};
        b.play = &Entity::Create("PlayImg", b.obj);
        b.play->AddComponent<engine::Image>();
        b.timer = &Entity::Create("RealTimeTimer", b.obj);
        b.timer->AddComponent<engine::Text>();
        b.timer->AddComponent<RealTimeTimer>();
        b.timer->SetActive(false); // the countdown shows only while charging
        b.price = &b.obj->AddComponent<PriceBtnLogic>();
        // The price look and the ad logic share the same label objects, so both act on one set of
        // parts.
        b.price->AdsLblObj = b.adsLbl;
        b.price->FreeLblObj = b.freeLbl;
        // The references are assigned after AddComponent, so the logic cannot rely on them while
        // it is being created.
        b.logic = &b.obj->AddComponent<AdsBtnLogic>();
        b.logic->placementType = type;
        b.logic->AdsLblObj = b.adsLbl;
        b.logic->FreeLblObj = b.freeLbl;
        b.logic->PlayImgObj = b.play;
        b.logic->RealTimeTimer = b.timer;
        return b;
    }
    void AdsOff() { UserDataManager::SetNOAdsModeActivate(); }
    // Reads the duration from the balance data under the same name as the save entry, so the
    // expectations follow a change of balance.
    float Cooldown(const std::string& type) { return BalanceManager::GetFreeSpinTimerBalance(type); }
    adstest::AdsEnv ads;
};

// ---- state -------------------------------------------------------------------------------------

TEST_F(AdsBtnFixture, TheStateFollowsTheAdsSwitchTheCooldownAndTheDialog) {
    struct Case {
        bool adsOff, setActive, cooling;
        State expected;
        bool coolingAfter;
    };
    // Covers all eight combinations. A dialog that wants the button off wins over a cooldown, and
    // a cooldown wins over both enabled looks; the ads switch only chooses between the Ads and
    // NoAds variants.
    const std::vector<Case> cases = {
        {false, true, false, State::EnableAds, false},    {false, true, true, State::Charging, true},
        {false, false, false, State::DisableAds, false},  {false, false, true, State::DisableAds, false},
        {true, true, false, State::EnableNoAds, false},   {true, true, true, State::Charging, true},
        {true, false, false, State::DisableNoAds, false}, {true, false, true, State::DisableNoAds, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "adsOff " << c.adsOff << " setActive " << c.setActive << " cooling " << c.cooling);
        UserDataManager::UserData["ads"]["noAds"] = c.adsOff;
        // The rows share one type and the cooldown is saved by type, so an entry left by one row
        // would put the next button into charging.
        UserDataManager::UserData["realTimer"] = engine::Json::array();
        Btn b = Make(Type::bankFreeCoins);
        EXPECT_EQ(b.logic->state(), State::DisableAds); // as created
        if (c.cooling) {
            // The timer is bound before charging starts, since StartChargingMode needs one to run.
            b.logic->AdsBtnInitRealTimeTimer();
            b.logic->StartChargingMode();
        }
        b.logic->AdsBtnUpdateState(c.setActive);
        EXPECT_EQ(b.logic->state(), c.expected);
        // With setActive false a running cooldown is gone after the update, both from the button
        // and from the save, as the next check confirms.
        EXPECT_EQ(b.logic->IsCharging(), c.coolingAfter);
        EXPECT_EQ(UserDataManager::RealTimerGetUserData("bankFreeCoins") != nullptr, c.coolingAfter);
        Entity::Destroy(b.obj);
        Frames(1);
    }
}

TEST_F(AdsBtnFixture, EachLookShowsItsParts) {
    struct Case {
        State state;
        // The active column stands for two things that go together, tappable and shining.
        // DisableAds shows the same parts as EnableAds and differs only in these.
        bool adsLbl, play, free, timer, active;
        bool atAdsPos;
    };
    // The ad is loaded, so the ad look is pressable.
    for (const auto& c : std::vector<Case>{{State::EnableAds, true, true, true, false, true, true},
                                           {State::EnableNoAds, false, false, true, false, true, false},
                                           {State::Charging, false, false, false, true, false, false},
                                           {State::DisableNoAds, false, false, true, false, false, false},
                                           {State::DisableAds, true, true, true, false, false, true}}) {
        SCOPED_TRACE(static_cast<int>(c.state));
        Btn b = Make(Type::oneEnergy);
        // Sets the look directly, with no cooldown behind it, so the Charging row checks the parts
        // alone.
        b.logic->AdsBtnSetState(c.state);
        EXPECT_EQ(b.logic->state(), c.state);
        EXPECT_EQ(b.Shown(b.adsLbl), c.adsLbl);
        EXPECT_EQ(b.Shown(b.play), c.play);
        EXPECT_EQ(b.Shown(b.freeLbl), c.free);
        EXPECT_EQ(b.Shown(b.timer), c.timer);
        EXPECT_EQ(b.Tappable(), c.active);
        EXPECT_EQ(b.obj->GetComponent<engine::ShineEffect>()->isPlaying(), c.active);
        // Charging hides the free label, so its position carries no meaning there.
        if (c.state != State::Charging) {
            const engine::Vec3 want = c.atAdsPos ? b.logic->AdsPos : b.logic->NoAdsPos;
            EXPECT_FLOAT_EQ(b.freeLbl->transform().localPosition.x, want.x);
            EXPECT_FLOAT_EQ(b.freeLbl->transform().localPosition.y, want.y);
        }
        // The plain look of a reward animation hides everything and keeps the state.
        b.logic->ActivateNoLblMode();
        EXPECT_EQ(b.logic->state(), c.state);
        EXPECT_FALSE(b.Shown(b.adsLbl) || b.Shown(b.play) || b.Shown(b.freeLbl) || b.Shown(b.timer));
        EXPECT_FALSE(b.Tappable());
        Entity::Destroy(b.obj);
        Frames(1);
    }
}

TEST_F(AdsBtnFixture, TheAdLookIsPressableOnlyWithItsPlacementReady) {
    // SetUp has already installed an environment in which the placements load. Remove leaves the
    // manager object in the world, so it is destroyed by name, and a frame passes before the new
    // one is installed.
    ads.Remove();
    Entity::Destroy(Entity::Find("AdNetworkManager"));
    Frames(1);
    auto o = adstest::AdsEnv::Quick();
    o.placements["Respawn"] = {.ready = false};
    ads.Install(o);
    RunFor(0.3f);
    Btn respawn = Make(Type::respawn);
    Btn energy = Make(Type::oneEnergy); // any type other than respawn asks the AddItem placement
    respawn.logic->AdsBtnUpdateState(true);
    energy.logic->AdsBtnUpdateState(true);
    EXPECT_EQ(respawn.logic->state(), State::EnableAds);
    // The state is still EnableAds; an ad that is not ready shows only in the button refusing
    // taps.
    EXPECT_FALSE(respawn.Tappable());
    EXPECT_TRUE(energy.Tappable());
}

TEST_F(AdsBtnFixture, TheGiftButtonKeepsItsFreeLabelHiddenAndPlaysItsLooks) {
    struct Case {
        State state;
        const char* anim; // "" when the look plays none
    };
    for (Type type : {Type::coinsX2, Type::oneEnergy}) {
        Btn b = Make(type, AdsBtnLogic::kGiftAdsBtnTag);
        auto& anim = b.obj->AddComponent<engine::Animator>();
        // The clips are registered under the logic's own constants while the table below spells
        // the names out, so changing a constant's text fails the test.
        for (const std::string* s : {&AdsBtnLogic::kAdsAnim, &AdsBtnLogic::kFreeAnim, &AdsBtnLogic::kChargeAnim})
            anim.AddClip(engine::AnimationClip(*s, 1.f));
        // The rows run in this order on one button, and the order matters. DisableAds plays
        // nothing, so the animator still reports the clip started by the Charging row before it.
        for (const auto& c : std::vector<Case>{{State::EnableAds, "AddsBtnAnim"},
                                               {State::EnableNoAds, "AdsBtnFreeAnim"},
                                               {State::Charging, "AdsBtnChargeAnim"},
                                               {State::DisableAds, "AdsBtnChargeAnim"}}) {
            SCOPED_TRACE(static_cast<int>(c.state));
            b.logic->AdsBtnSetState(c.state);
            // The gift's animation plays for the doubled coins only; a disabled look plays none.
            EXPECT_EQ(anim.hasState() ? anim.GetCurrentStateName() : std::string(),
                      type == Type::coinsX2 ? std::string(c.anim) : std::string());
            // The free label is checked only in the two looks with ads on, where an ordinary
            // button would show it.
            if (c.state == State::EnableAds || c.state == State::DisableAds) {
                EXPECT_FALSE(b.Shown(b.freeLbl));
            }
            // Never moved.
            EXPECT_FLOAT_EQ(b.freeLbl->transform().localPosition.x, 11.f);
        }
        Entity::Destroy(b.obj);
        Frames(1);
    }
}

// ---- presses -----------------------------------------------------------------------------------

TEST_F(AdsBtnFixture, WithAdsOffAPressGrantsAtOnceAndStartsTheCooldownButNotForARespawn) {
    AdsOff();
    for (Type type : {Type::respawn, Type::oneEnergy}) {
        const std::string name = AdNetworkManager::PlacementTypeName(type);
        SCOPED_TRACE(name);
        Btn b = Make(type);
        b.logic->AdsBtnUpdateState(true);
        ASSERT_EQ(b.logic->state(), State::EnableNoAds);
        int granted = 0;
        std::vector<Result> answers;
        // The first callback takes the result of an ad and the second grants the reward. With ads
        // off only the second runs, and it does so before the call returns.
        b.logic->CommonAdsBtnClick([&](Result r) { answers.push_back(r); }, [&] { ++granted; }, Id::AddItem, type);
        EXPECT_EQ(granted, 1);
        EXPECT_TRUE(answers.empty());
        EXPECT_FALSE(ads.client->isShowing());
        // A respawn starts no cooldown, so the button stays free to press again.
        if (type == Type::respawn) {
            EXPECT_EQ(b.logic->state(), State::EnableNoAds);
            EXPECT_FALSE(b.logic->IsCharging());
        } else {
            EXPECT_EQ(b.logic->state(), State::Charging);
            EXPECT_TRUE(b.Shown(b.timer));
            const engine::Json* saved = UserDataManager::RealTimerGetUserData("oneEnergy");
            ASSERT_NE(saved, nullptr);
            // No time has run since the press, so the saved remainder must equal the full duration
            // exactly.
            EXPECT_DOUBLE_EQ((*saved)["timeToFinish"].get<double>(), Cooldown("oneEnergy"));
        }
    }
}

TEST_F(AdsBtnFixture, APressWithAdsOnShowsTheAdAndTheFinishDecidesTheCooldown) {
    struct Case {
        Type type;
        State after;
    };
    for (const auto& c : std::vector<Case>{{Type::coinsX2, State::EnableAds}, {Type::bankFreeCoins, State::Charging}}) {
        SCOPED_TRACE(AdNetworkManager::PlacementTypeName(c.type));
        Btn b = Make(c.type);
        b.logic->AdsBtnUpdateState(true);
        ASSERT_TRUE(b.Tappable());
        std::vector<Result> answers;
        int granted = 0;
        b.logic->CommonAdsBtnClick([&](Result r) { answers.push_back(r); }, [&] { ++granted; }, Id::AddItem, c.type);
        // The button is disabled while its ad is on screen, which keeps a second press from asking
        // for another.
        EXPECT_EQ(b.logic->state(), State::DisableAds);
        EXPECT_TRUE(ads.client->isShowing());
        RunFor(0.6f);
        ads.client->Close();
        // Covers the 0.2 s by which the manager delays its answer after the close.
        RunFor(0.4f);
        ASSERT_EQ(answers, std::vector<Result>{Result::Finished});
        // With ads on the button does not grant anything itself. The reward is up to whoever
        // receives Finished.
        EXPECT_EQ(granted, 0);
        // The result callback above only records, so the test takes the dialog's part and reports
        // the finish by hand. For coinsX2 this returns the button to EnableAds, for bankFreeCoins
        // it starts the cooldown.
        b.logic->CommonShowAdsOnFinishHandler();
        EXPECT_EQ(b.logic->state(), c.after);
        EXPECT_EQ(b.logic->IsCharging(), c.after == State::Charging);
        // The next row asserts that its button is tappable, which needs a loaded ad.
        RunFor(0.4f); // the next ad loads
        Entity::Destroy(b.obj);
        Frames(1);
    }
}

TEST_F(AdsBtnFixture, AnOfflinePressAnswersFailedShowsTheToastAndRefreshes) {
    Btn b = Make(Type::oneEnergy);
    b.logic->AdsBtnUpdateState(true);
    // Switched after the update, so the press comes from a button that still looked available.
    ads.client->options().offline = true;
    std::vector<Result> answers;
    // The grant callback can be null here because this path, with ads on, does not call it.
    b.logic->CommonAdsBtnClick([&](Result r) { answers.push_back(r); }, nullptr, Id::AddItem, Type::oneEnergy);
    EXPECT_EQ(answers, std::vector<Result>{Result::Failed});
    // The click has already refreshed the button by the time it returns: the disabled state set
    // for a running ad must not remain when no ad appeared.
    EXPECT_EQ(b.logic->state(), State::EnableAds);
    EXPECT_FALSE(b.Tappable()); // offline, no ad counts as ready
    // An offline press is not recorded at all, not even as a request.
    EXPECT_EQ(StatisticsManager::recorded.size(), 0u);
    // The toast is not up within the call itself; it needs a few frames.
    Frames(3);
    EXPECT_NE(engine::Toast::CurrentText().find("No internet"), std::string::npos);
}

// ---- cooldowns ---------------------------------------------------------------------------------

TEST_F(AdsBtnFixture, ButtonsOfOneTypeShareTheCooldownAcrossDialogsAndARestart) {
    Btn bank = Make(Type::bankFreeCoins);
    bank.logic->AdsBtnUpdateState(true);
    // Two separate steps: the first gives the look, the second starts the cooldown and saves it.
    bank.logic->AdsBtnSetState(State::Charging);
    bank.logic->StartChargingMode();
    AdvanceSeconds(600);

    // Another dialog's button of the same type.
    Btn other = Make(Type::bankFreeCoins);
    // This button never started a cooldown itself, so it can only have learned of it from the
    // save.
    other.logic->AdsBtnUpdateState(true);
    EXPECT_EQ(other.logic->state(), State::Charging);
    EXPECT_NEAR(other.TimeLeft(), Cooldown("bankFreeCoins") - 600, 1.0);
    Btn energy = Make(Type::oneEnergy);
    energy.logic->AdsBtnUpdateState(true);
    // Entries are kept by type, so the bank's cooldown leaves the energy button alone.
    EXPECT_EQ(energy.logic->state(), State::EnableAds);

    // A restart ten minutes later: a new world, the same save; the fixture's clock starts over
    // from the same moment.
    const engine::Json save = UserDataManager::UserData;
    TearDown();
    SetUp();
    UserDataManager::UserData = save;
    // Since the clock restarts from the same moment, this counts from the start of the cooldown:
    // the 600 s before the save plus ten more minutes.
    AdvanceSeconds(1200);
    Btn again = Make(Type::bankFreeCoins);
    again.logic->AdsBtnUpdateState(true);
    EXPECT_EQ(again.logic->state(), State::Charging);
    EXPECT_NEAR(again.TimeLeft(), Cooldown("bankFreeCoins") - 1200, 1.0);
    // The countdown on show ticks.
    const double shown = again.TimeLeft();
    RunFor(3.f);
    EXPECT_NEAR(again.TimeLeft(), shown - 3, 1.0);

    // The cooldown runs out while the game is away: with ads on the free bank coins offer an ad.
    AdvanceSeconds(Cooldown("bankFreeCoins"));
    again.logic->AdsBtnUpdateState(true);
    EXPECT_EQ(again.logic->state(), State::EnableAds);
    // The update that finds the cooldown over also deletes its entry; left behind, it would still
    // be there for the next button of this type.
    EXPECT_EQ(UserDataManager::RealTimerGetUserData("bankFreeCoins"), nullptr);
}

TEST_F(AdsBtnFixture, TheCooldownsEndIsFreeWithAdsOffOrForAnyTypeButTheBank) {
    struct Case {
        Type type;
        bool adsOff;
        State expected;
    };
    // Only the bank's free coins go back to asking for an ad, and only while ads are on. The other
    // two rows end in the free look.
    for (const auto& c : std::vector<Case>{{Type::bankFreeCoins, false, State::EnableAds},
                                           {Type::bankFreeCoins, true, State::EnableNoAds},
                                           {Type::redAlienCharge, false, State::EnableNoAds}}) {
        SCOPED_TRACE(AdNetworkManager::PlacementTypeName(c.type));
        UserDataManager::UserData["ads"]["noAds"] = c.adsOff;
        Btn b = Make(c.type);
        b.logic->AdsBtnUpdateState(true);
        b.logic->StartChargingMode();
        ASSERT_TRUE(b.logic->IsCharging());
        // The game comes back from the background after the cooldown's end.
        AdvanceSeconds(Cooldown(AdNetworkManager::PlacementTypeName(c.type)) + 1);
        // Stands for the return to the foreground. No update is called and no frame runs, so the
        // timer itself must notice the end and have the button change its state.
        b.logic->_realTimeTimer->OnAppPause(false);
        EXPECT_EQ(b.logic->state(), c.expected);
        Entity::Destroy(b.obj);
        Frames(1);
    }
}

TEST_F(AdsBtnFixture, ATypeOfNoneNeverBindsATimer) {
    for (bool adsOff : {false, true}) {
        UserDataManager::UserData["ads"]["noAds"] = adsOff;
        Btn b = Make(Type::none);
        b.logic->AdsBtnUpdateState(true);
        // Tries each way to a timer in turn: the update, the start of charging and the explicit
        // binding. None may create a cooldown for a button without a type.
        b.logic->StartChargingMode();
        b.logic->AdsButtonInitRealTimeTimer();
        b.logic->AdsBtnUpdateState(true);
        EXPECT_NE(b.logic->state(), State::Charging);
        // Both outcomes are fine: no timer at all, or one that was found but never given a name.
        EXPECT_TRUE(b.logic->_realTimeTimer.get() == nullptr || b.logic->_realTimeTimer->timerName.empty());
        EXPECT_EQ(UserDataManager::RealTimerGetUserData("none"), nullptr);
        Entity::Destroy(b.obj);
        Frames(1);
    }
}

// ---- price and gift looks ----------------------------------------------------------------------

TEST_F(AdsBtnFixture, ThePriceLookDimsEveryPartAndStopsTheShine) {
    // Built by hand instead of through Make, because it needs a price label, an icon and a free
    // label that is a picture.
    auto& obj = Entity::Create("PriceBtn");
    auto& button = obj.AddComponent<engine::Button>();
    auto& shine = obj.AddComponent<engine::ShineEffect>();
    auto& priceLbl = Entity::Create("Price", &obj).AddComponent<engine::Text>();
    auto& icon = Entity::Create("Icon", &obj).AddComponent<engine::Image>();
    auto& adsLbl = Entity::Create("Ads", &obj).AddComponent<engine::Image>();
    auto& freeImg = Entity::Create("FreeImg", &obj).AddComponent<engine::Image>();
    auto& price = obj.AddComponent<PriceBtnLogic>();
    price.PriceLblObj = &priceLbl.entity();
    price.PriceIconObj = &icon.entity();
    price.AdsLblObj = &adsLbl.entity();
    price.FreeLblObj = &freeImg.entity();

    // Compares colours by channel with a small tolerance, so rounding in the float values does not
    // fail the test.
    auto same = [](engine::Color a, engine::Color b) {
        return std::abs(a.r - b.r) < 1e-6f && std::abs(a.g - b.g) < 1e-6f && std::abs(a.b - b.b) < 1e-6f &&
               std::abs(a.a - b.a) < 1e-6f;
    };
    price.PriceBtnSetActive(false);
    EXPECT_FALSE(button.interactable);
    // Text and pictures are dimmed to the same grey but differ in alpha: 0.9 for text and 0.5 for
    // images. The kind of component decides this, not the role of the label.
    EXPECT_TRUE(same(priceLbl.color, {0.7f, 0.7f, 0.7f, 0.9f}));
    EXPECT_TRUE(same(icon.color, {0.7f, 0.7f, 0.7f, 0.5f}));
    EXPECT_TRUE(same(adsLbl.color, {0.7f, 0.7f, 0.7f, 0.5f}));
    EXPECT_TRUE(same(freeImg.color, {0.7f, 0.7f, 0.7f, 0.5f})); // a picture free label
    EXPECT_FALSE(price.outlinesOn());
    EXPECT_FALSE(shine.isPlaying());
    price.PriceBtnSetActive(true);
    EXPECT_TRUE(button.interactable);
    // Activating writes plain opaque white to each part, so a part with a tint of its own would
    // not get it back from this call.
    for (engine::Color c : {priceLbl.color, icon.color, adsLbl.color, freeImg.color})
        EXPECT_TRUE(same(c, {1, 1, 1, 1}));
    EXPECT_TRUE(price.outlinesOn());
    EXPECT_TRUE(shine.isPlaying());

    price.SetCorrectPrice(250);
    EXPECT_EQ(priceLbl.text, "250");

    auto& gift = Entity::Create("GiftBtn").AddComponent<GiftBtnVisualLogic>();
    // Added after the logic, with no frame in between, so the logic has to find the button when
    // GiftBtnSetActive is called and not at its creation.
    auto& giftButton = gift.entity().AddComponent<engine::Button>();
    auto& giftFree = Entity::Create("Free", &gift.entity()).AddComponent<engine::Text>();
    auto& giftAds = Entity::Create("Ads", &gift.entity()).AddComponent<engine::Image>();
    gift.FreeLblObj = &giftFree.entity();
    gift.AdsLblObj = &giftAds.entity();
    gift.GiftBtnSetActive(false);
    EXPECT_FALSE(giftButton.interactable);
    EXPECT_TRUE(same(giftFree.color, {0.7f, 0.7f, 0.7f, 0.9f}));
    EXPECT_TRUE(same(giftAds.color, {0.7f, 0.7f, 0.7f, 0.5f}));
    EXPECT_FALSE(gift.outlineOn());
    gift.GiftBtnSetActive(true);
    EXPECT_TRUE(giftButton.interactable && same(giftFree.color, {1, 1, 1, 1}) && same(giftAds.color, {1, 1, 1, 1}));
}

} // namespace
