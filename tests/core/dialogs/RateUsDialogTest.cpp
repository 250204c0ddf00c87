/*
 * Takes two prompts through opening, closing and the saving of the player's answer. The first
 * shares a queue with other dialogs; the second brings up a native alert and also has an option
 * page that fades. The answers are read back from the static UserDataManager::UserData, so both
 * fixtures empty it before and after each test. Show and Hide are passing states that reach Open
 * and Close only after some frames, which is why the tests make a request, check the passing state
 * and then wait with FramesUntil.
 */
#include "core/dialogs/RateUsDialog.hpp"
#include "core/dialogs/PolicyAcceptDialog.hpp"
#include "core/save/UserDataManager.hpp"
#include "tests/core/dialogs/DialogTestSupport.hpp"

#include "engine/ui/NativeAlert.hpp"

#include <gtest/gtest.h>

namespace {

using State = CommonDialog::DialogState;

class RateUsDialogTest : public dialogtest::DialogFixture {
protected:
    void SetUp() override {
        DialogFixture::SetUp();
        UserDataManager::UserData = engine::Json::object();
        map = &engine::Entity::Create("Map");
        rate = &RateUsDialog::Create(*map);
    }
    void TearDown() override {
        UserDataManager::UserData = engine::Json::object();
        DialogFixture::TearDown();
    }
    bool Complete() const {
        // A missing or non-boolean value counts as not complete, and get<bool> runs only once the
        // type is known.
        const auto& node = UserDataManager::UserData["rateUsData"]["rateUsComplete"];
        return node.is_boolean() && node.get<bool>();
    }
    CommonDialog& Common() { return *rate->_commonDialog; }
    void WaitOpen() {
        FramesUntil([&] { return Common().state() == State::Open; });
    }

    engine::Entity* map = nullptr;
    RateUsDialog* rate = nullptr;
};

TEST_F(RateUsDialogTest, OpensAtOnceWhenNothingElseIsQueued) {
    // Set to true beforehand so that the check for false below proves that opening resets it,
    // whatever its default is.
    rate->_param = true;
    rate->OpenRateUsDialog();
    EXPECT_EQ(Common().state(), State::Show);
    EXPECT_FALSE(rate->_param);
    EXPECT_EQ(manager->ActiveDialog(), &Common());
    WaitOpen();
    EXPECT_EQ(Common().state(), State::Open);
}

TEST_F(RateUsDialogTest, WaitsForTheActiveQueuedDialogToClose) {
    auto& lockDlg = MakeDialog("Blocker", true);
    ASSERT_TRUE(lockDlg.ShowDialogInQueue({}, DialogQueueParam::array()));
    rate->OpenRateUsDialog();
    EXPECT_EQ(Common().state(), State::Close);
    EXPECT_EQ(manager->dialogQueue.size(), 1u);
    FramesUntil([&] { return lockDlg.state() == State::Open; });
    // The blocker is allowed to reach Open before it is hidden. Nothing more is called on rate
    // after that, so its move from Close to Show can only come from the queue passing on the turn.
    lockDlg.HideDialog(false, 5.f);
    FramesUntil([&] { return Common().state() == State::Show; });
    EXPECT_EQ(manager->ActiveDialog(), &Common());
}

TEST_F(RateUsDialogTest, ButtonsCloseAndOnlyALikeEndsThePromptForGood) {
    struct Case {
        const char* button;
        void (*press)(RateUsDialog&);
        bool complete;
    };
    // The like case has to stay last. The save is not emptied between cases, so a completed flag
    // set earlier would make the cases that expect false fail.
    const Case cases[] = {
        {"dislike", [](RateUsDialog& d) { d.DisLikeBtnClickHandler(); }, false},
        {"close", [](RateUsDialog& d) { d.CloseBtnClickHandler(); }, false},
        {"like", [](RateUsDialog& d) { d.LikeBtnClickHandler(); }, true},
    };
    for (const auto& c : cases) {
        rate->OpenRateUsDialog();
        WaitOpen();
        c.press(*rate);
        EXPECT_EQ(Common().state(), State::Hide) << c.button;
        EXPECT_EQ(Complete(), c.complete) << c.button;
        FramesUntil([&] { return Common().state() == State::Close; });
        Frames(3);
        // The queue is free again for the next prompt.
        EXPECT_EQ(manager->ActiveDialog(), nullptr) << c.button;
    }
}

class PolicyAcceptDialogTest : public dialogtest::DialogFixture {
protected:
    void SetUp() override {
        DialogFixture::SetUp();
        UserDataManager::UserData = engine::Json::object();
        policy = &engine::Entity::Create("PolicyAcceptDialog").AddComponent<PolicyAcceptDialog>();
    }
    void TearDown() override {
        // Closes an alert that a failed test left open, since Alert() in the next test would
        // otherwise be able to find it.
        engine::NativeAlert::CloseAll();
        UserDataManager::UserData = engine::Json::object();
        DialogFixture::TearDown();
    }
    // Looks the alert up anew at each call, so it gives the one that is active now. The test below
    // therefore asks again after a choice.
    engine::NativeAlert* Alert() { return engine::Entity::FindFirstActive<engine::NativeAlert>(); }
    PolicyAcceptDialog* policy = nullptr;
};

TEST_F(PolicyAcceptDialogTest, TermsBringTheAlertBackUntilAccepted) {
    policy->OpenPolicyAcceptDialog();
    ASSERT_TRUE(engine::NativeAlert::IsShown());
    ASSERT_NE(Alert(), nullptr);
    EXPECT_EQ(Alert()->title(), LocalizationManager::GetLocalizedValue("policyDialogWelcomeLbl"));
    engine::NativeAlert* first = Alert();
    // Choose takes the position of the button, while lastCode reports a named code: position 1
    // gives kPositiveButton and position 0 gives kNeutralButton.
    first->Choose(1); // terms of service
    EXPECT_EQ(first->lastCode(), PolicyAcceptDialog::kPositiveButton);
    Frames(1);
    ASSERT_TRUE(engine::NativeAlert::IsShown());
    EXPECT_FALSE(UserDataManager::IsPrivacyPolicyAccepted());
    engine::NativeAlert* again = Alert();
    ASSERT_NE(again, nullptr);
    again->Choose(0); // accept
    EXPECT_EQ(again->lastCode(), PolicyAcceptDialog::kNeutralButton);
    Frames(1);
    EXPECT_FALSE(engine::NativeAlert::IsShown());
    EXPECT_TRUE(UserDataManager::IsPrivacyPolicyAccepted());
    // The same terms handler stays quiet once the policy is accepted, so the alert cannot come
    // back in a loop.
    policy->TermsOfServiceClickHandler();
    EXPECT_FALSE(engine::NativeAlert::IsShown());
}

TEST_F(PolicyAcceptDialogTest, OptionPageFadesInAndOut) {
    auto& parent = engine::Entity::Create("Options");
    auto& page = PolicyAcceptDialog::CreateOptionPolicyDialog(parent);
    auto* cd = page.entity().GetComponent<CommonDialog>();
    ASSERT_NE(cd, nullptr);
    page.OpenOptionPolicyDialog();
    EXPECT_EQ(cd->state(), State::Show);
    FramesUntil([&] { return cd->state() == State::Open; });
    page.CloseOptionPolicyDialog();
    FramesUntil([&] { return cd->state() == State::Close; });
    EXPECT_FALSE(page.entity().isActive());
}

} // namespace
