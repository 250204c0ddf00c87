/*
 * Steps CommonDialog through its fade states frame by frame, then the dialog queue that lets one
 * queued dialog show at a time. The first tests use dialogs with queueing off and compare state,
 * alpha and object activity after counted frames. The queue tests put a probe on each queued
 * dialog; it asks to open, is called back when its turn comes, and notes each real opening in a
 * list the fixture owns, so the list shows the order. Closing a dialog is what hands the turn on,
 * a little later, so these tests run extra frames after a close before they look.
 */
#include "core/dialogs/CommonDialog.hpp"
#include "core/dialogs/SceneLockUiDialog.hpp"
#include "tests/core/dialogs/DialogTestSupport.hpp"

#include "engine/GameClock.hpp"

#include <gtest/gtest.h>

namespace {

using State = CommonDialog::DialogState;

class CommonDialogTest : public dialogtest::DialogFixture {};

TEST_F(CommonDialogTest, FadesInAndOutAtItsSpeeds) {
    auto& d = MakeDialog("Dlg", false);
    d.ShowDialog(8.f);
    EXPECT_EQ(d.state(), State::Show);
    EXPECT_TRUE(d.entity().isActive());
    EXPECT_EQ(d.alpha(), 0.f);
    // 1/8 s at 60 frames a second: open on the eighth frame, not before.
    Frames(7);
    EXPECT_EQ(d.state(), State::Show);
    // Each frame adds 8/60, about 0.133, so seven frames give about 0.93 and the eighth passes 1
    // and is held there.
    EXPECT_GT(d.alpha(), 0.8f);
    Frames(1);
    EXPECT_EQ(d.state(), State::Open);
    EXPECT_EQ(d.alpha(), 1.f);
    d.HideDialog(false, 5.f);
    EXPECT_EQ(d.state(), State::Hide);
    // 1/5 s: twelve steps of 1/12, the float sum may need one more frame to read exactly 0.
    Frames(11);
    EXPECT_EQ(d.state(), State::Hide);
    // After eleven steps about 1/12 is left, so one frame normally ends the fade and a second is
    // allowed for rounding. A fade that never ended would return the helper's limit of 600 and
    // fail here.
    EXPECT_LE(FramesUntil([&] { return d.state() == State::Close; }), 2);
    EXPECT_EQ(d.state(), State::Close);
    EXPECT_EQ(d.alpha(), 0.f);
    EXPECT_FALSE(d.entity().isActive());
}

TEST_F(CommonDialogTest, AStoppedClockHoldsTheFade) {
    auto& d = MakeDialog("Dlg", false);
    d.ShowDialog(8.f);
    engine::GameClock::timeScale = 0.f;
    Frames(30);
    EXPECT_EQ(d.state(), State::Show);
    EXPECT_EQ(d.alpha(), 0.f);
    // The time scale is a static shared with everything that reads the clock, so it goes back to 1
    // both for the rest of this fade and for later tests.
    engine::GameClock::timeScale = 1.f;
    Frames(10);
    EXPECT_EQ(d.state(), State::Open);
}

// Each row brings a new dialog into a state, makes a call that state doesn't accept, and checks
// that nothing of the call sticks: neither the state, nor a speed, nor the destroy request.
TEST_F(CommonDialogTest, CallsOutOfTurnAreIgnored) {
    struct Case {
        const char* what;
        State from;
        bool show; // else hide
        State after;
    };
    const Case cases[] = {
        {"show while fading out", State::Hide, true, State::Hide},
        {"show while open", State::Open, true, State::Open},
        {"hide while fading in", State::Show, false, State::Show},
        {"hide while closed", State::Close, false, State::Close},
    };
    for (const auto& c : cases) {
        auto& d = MakeDialog(c.what, false);
        if (c.from != State::Close) d.ShowDialog(8.f);
        // Ten frames outlast the eight-frame fade-in, so the dialog is surely open. The Hide rows
        // need this as well, because a hide asked during the fade-in is ignored.
        if (c.from == State::Open || c.from == State::Hide) Frames(10);
        if (c.from == State::Hide) d.HideDialog(false, 5.f);
        ASSERT_EQ(d.state(), c.from) << c.what;
        // The late calls pass speed 2, which differs from the 8 and 5 used to get here, so a speed
        // taken over by mistake would show up.
        const float speedShow = d.speedShow, speedHide = d.speedHide;
        if (c.show) d.ShowDialog(2.f);
        else d.HideDialog(true, 2.f);
        EXPECT_EQ(d.state(), c.after) << c.what;
        EXPECT_EQ(d.speedShow, speedShow) << c.what;
        EXPECT_EQ(d.speedHide, speedHide) << c.what;
        EXPECT_FALSE(d._isNeedDestroyObj) << c.what;
    }
}

// The operations other code uses instead of setting the state: each acts only from the states
// it names and leaves the others alone.
TEST_F(CommonDialogTest, TheStateOperationsActOnlyFromTheirStates) {
    // Names the operation a table row applies; the switch below turns it into the call, so a new
    // value needs a case there too.
    enum class Op { CountAsShown, MarkOpen, CancelHide, ShowAgainWhileHiding };
    struct Case {
        const char* what;
        State from;
        Op op;
        State after;
    };
    const Case cases[] = {
        {"counted as shown while fading in", State::Show, Op::CountAsShown, State::Open},
        {"counted as shown while fading out", State::Hide, Op::CountAsShown, State::Hide},
        {"counted as shown while closed", State::Close, Op::CountAsShown, State::Close},
        {"marked open while fading out", State::Hide, Op::MarkOpen, State::Open},
        {"marked open while closed", State::Close, Op::MarkOpen, State::Open},
        {"hide cancelled while fading out", State::Hide, Op::CancelHide, State::Close},
        {"hide cancelled while fading in", State::Show, Op::CancelHide, State::Show},
        {"shown again while fading out", State::Hide, Op::ShowAgainWhileHiding, State::Show},
        {"shown again while open", State::Open, Op::ShowAgainWhileHiding, State::Open},
    };
    for (const auto& c : cases) {
        auto& d = MakeDialog(c.what, false);
        if (c.from != State::Close) d.ShowDialog(8.f);
        if (c.from == State::Open || c.from == State::Hide) Frames(10);
        if (c.from == State::Hide) {
            d.HideDialog(false, 5.f);
            // Two steps of 1/12 leave the alpha near 0.83. Being neither 0 nor 1, it reveals an
            // operation that snaps the alpha to either end.
            Frames(2);
        }
        ASSERT_EQ(d.state(), c.from) << c.what;
        // None of the operations may switch the object on or off. A cancelled hide therefore ends
        // in Close with its object still active, unlike a finished fade-out, and a closed dialog
        // marked open stays inactive.
        const bool active = d.entity().isActive();
        const float alpha = d.alpha();
        switch (c.op) {
            case Op::CountAsShown: d.CountAsShown(); break;
            case Op::MarkOpen: d.MarkOpen(); break;
            case Op::CancelHide: d.CancelHide(); break;
            case Op::ShowAgainWhileHiding: d.ShowAgainWhileHiding(3.f); break;
        }
        EXPECT_EQ(d.state(), c.after) << c.what;
        EXPECT_EQ(d.entity().isActive(), active) << c.what;
        if (c.op != Op::ShowAgainWhileHiding) {
            EXPECT_EQ(d.alpha(), alpha) << c.what << ": the alpha stays";
        } else if (c.after == State::Show) {
            // The new speed is checked just where the call was accepted; in the row that starts
            // from Open the call is ignored.
            EXPECT_EQ(d.speedShow, 3.f) << c.what;
        }
    }
    // A cancelled fade-out leaves the dialog ready to fade in again.
    auto& again = MakeDialog("again", false);
    again.ShowDialog(8.f);
    Frames(10);
    again.HideDialog(false, 5.f);
    Frames(2);
    again.CancelHide();
    again.ShowDialog(8.f);
    EXPECT_EQ(again.state(), State::Show);
    Frames(10);
    EXPECT_EQ(again.state(), State::Open);
}

TEST_F(CommonDialogTest, HideWithDestroyRemovesTheObjectOtherwiseItCanShowAgain) {
    auto& kept = MakeDialog("Kept", false);
    auto& gone = MakeDialog("Gone", false);
    // The Ref turns false once the entity is destroyed, while the plain reference `gone` would
    // dangle. After the fade only the Ref may be asked about that object.
    engine::Ref<engine::Entity> goneObj(&gone.entity());
    for (auto* d : {&kept, &gone}) d->ShowDialog(8.f);
    Frames(10);
    kept.HideDialog(false, 5.f);
    gone.HideDialog(true, 5.f);
    // Fifteen frames cover the twelve or thirteen the fade-out takes and leave a little time for
    // the removal.
    Frames(15);
    EXPECT_FALSE(goneObj);
    EXPECT_EQ(kept.state(), State::Close);
    kept.ShowDialog(8.f);
    Frames(10);
    EXPECT_EQ(kept.state(), State::Open);
}

TEST_F(CommonDialogTest, AddsAFadeGroupWhenTheObjectHasNone) {
    // Built by hand because MakeDialog adds a FadeGroup itself, which would hide what is tested
    // here: ShowDialog supplies the missing one before it returns.
    auto& o = engine::Entity::Create("Bare");
    auto& d = o.AddComponent<CommonDialog>();
    o.SetActive(false);
    d.ShowDialog(8.f);
    ASSERT_NE(o.GetComponent<engine::FadeGroup>(), nullptr);
    Frames(10);
    EXPECT_EQ(d.state(), State::Open);
}

// A queued dialog that records when the queue opens it.
struct QueuedProbe : engine::Component {
    CommonDialog* dialog = nullptr;
    std::vector<std::string>* opened = nullptr;
    int param = 0;
    bool Ask() { return Open(DialogQueueParam::array({param})); }
    void OpenFromQueue(const DialogQueueParam& p) { Open(p); }
    // Serves both the first request and the later call from the queue. ShowDialogInQueue returns
    // true if the dialog shows now and false if it was put in line, so an opening is noted once,
    // when it really happens. Dialog A with param 1 is noted as "A:1", which also proves that the
    // parameter survived the wait.
    bool Open(const DialogQueueParam& p) {
        const bool now = dialog->ShowDialogInQueue(DialogQueueCallback::Bind(*this, &QueuedProbe::OpenFromQueue), p);
        if (now) opened->push_back(entity().name() + ":" + std::to_string(p.at(0).get<int>()));
        return now;
    }
};

class DialogQueueTest : public dialogtest::DialogFixture {
protected:
    // The probe sits on the dialog's own entity, so destroying that entity takes away the dialog
    // and the target of its queued callback together.
    QueuedProbe& Probe(const std::string& name, int param = 0) {
        auto& d = MakeDialog(name, true);
        auto& p = d.entity().AddComponent<QueuedProbe>();
        p.dialog = &d;
        p.opened = &opened;
        p.param = param;
        return p;
    }
    // Waits for Open first, since a hide during the fade-in would be ignored. It only starts the
    // fade-out; the caller still has to wait for Close.
    void OpenThenClose(QueuedProbe& p) {
        FramesUntil([&] { return p.dialog->state() == State::Open; });
        p.dialog->HideDialog(false, 5.f);
    }
    std::vector<std::string> opened;
};

TEST_F(DialogQueueTest, DialogsAskedTogetherOpenOneAfterAnotherInOrder) {
    auto& a = Probe("A", 1);
    auto& b = Probe("B", 2);
    auto& c = Probe("C", 3);
    EXPECT_TRUE(a.Ask());
    EXPECT_FALSE(b.Ask());
    EXPECT_FALSE(c.Ask());
    EXPECT_EQ(manager->ActiveDialog(), a.dialog);
    // The shown dialog isn't counted: A is active, and the two entries are B and C.
    EXPECT_EQ(manager->dialogQueue.size(), 2u);
    EXPECT_FALSE(manager->IsLastDialogInQueue());

    OpenThenClose(a);
    FramesUntil([&] { return a.dialog->state() == State::Close; });
    // The hand-over waits one physics step after the close.
    EXPECT_EQ(opened.size(), 1u);
    EXPECT_EQ(b.dialog->state(), State::Close);
    FramesUntil([&] { return opened.size() == 2; }, 5);
    EXPECT_EQ(b.dialog->state(), State::Show);
    EXPECT_EQ(manager->ActiveDialog(), b.dialog);
    // B's entry left the queue when B opened, so C is the single one waiting.
    EXPECT_TRUE(manager->IsLastDialogInQueue());

    OpenThenClose(b);
    FramesUntil([&] { return opened.size() == 3; });
    OpenThenClose(c);
    FramesUntil([&] { return c.dialog->state() == State::Close; });
    // Gives the hand-over after the last close time to run, so that the active dialog has been
    // cleared although nobody is next.
    Frames(3);
    EXPECT_EQ(opened, (std::vector<std::string>{"A:1", "B:2", "C:3"}));
    EXPECT_EQ(manager->ActiveDialog(), nullptr);
    EXPECT_TRUE(manager->dialogQueue.empty());
}

// Uses the queue calls directly, with no dialog shown. An empty queue counts as being at its last
// dialog, returns an empty callback and parameter, and accepts a removal without effect.
TEST_F(DialogQueueTest, QueueBookkeeping) {
    EXPECT_TRUE(manager->IsLastDialogInQueue());
    auto [none, emptyParam] = manager->GetPreviousDialogInQueue();
    EXPECT_FALSE(none);
    EXPECT_TRUE(emptyParam.empty());
    manager->RemoveDialogInQueue();
    auto& a = Probe("A");
    manager->AddDialogInQueue(DialogQueueCallback::Bind(a, &QueuedProbe::OpenFromQueue), DialogQueueParam::array({7}));
    EXPECT_TRUE(manager->IsLastDialogInQueue());
    manager->AddDialogInQueue(DialogQueueCallback::Bind(a, &QueuedProbe::OpenFromQueue), DialogQueueParam::array({8}));
    EXPECT_FALSE(manager->IsLastDialogInQueue());
    // "Previous" is the oldest entry, the one at the front: with 7 and 8 added it gives 7, and
    // after one removal 8.
    EXPECT_EQ(manager->GetPreviousDialogInQueue().second.at(0), 7);
    manager->RemoveDialogInQueue();
    EXPECT_EQ(manager->GetPreviousDialogInQueue().second.at(0), 8);
    manager->ClearDialogQueue(nullptr);
    EXPECT_TRUE(manager->dialogQueue.empty());
    // Callbacks and parameters are kept in two containers, and clearing has to empty both or they
    // would no longer match.
    EXPECT_TRUE(manager->callbackQueue.empty());
}

TEST_F(DialogQueueTest, ADestroyedActiveDialogNoLongerBlocks) {
    auto& a = Probe("A", 1);
    auto& b = Probe("B", 2);
    ASSERT_TRUE(a.Ask());
    engine::Entity::Destroy(&a.entity());
    // The destroyed dialog stops being the active one at once, before another frame has run.
    EXPECT_EQ(manager->ActiveDialog(), nullptr);
    Frames(1);
    EXPECT_TRUE(b.Ask());
    EXPECT_EQ(manager->ActiveDialog(), b.dialog);
}

TEST_F(DialogQueueTest, AnEntryWhoseDialogIsGoneIsDroppedAndTheNextOneOpens) {
    auto& a = Probe("A", 1);
    auto& gone = Probe("Gone", 2);
    auto& c = Probe("C", 3);
    ASSERT_TRUE(a.Ask());
    ASSERT_FALSE(gone.Ask());
    ASSERT_FALSE(c.Ask());
    // Its scene was left while it waited.
    engine::Entity::Destroy(&gone.entity());
    Frames(1);
    OpenThenClose(a);
    FramesUntil([&] { return opened.size() == 2; });
    // B's place is taken by the entry that is gone: it is skipped in the same turn, so C opens
    // without another close being needed.
    EXPECT_EQ(opened, (std::vector<std::string>{"A:1", "C:3"}));
    EXPECT_TRUE(manager->dialogQueue.empty());
    EXPECT_EQ(manager->ActiveDialog(), c.dialog);
}

TEST_F(DialogQueueTest, TwoClosesInOneStepDoNotOverlapTheNextDialogs) {
    auto& a = Probe("A", 1);
    auto& b = Probe("B", 2);
    auto& c = Probe("C", 3);
    ASSERT_TRUE(a.Ask());
    ASSERT_FALSE(b.Ask());
    ASSERT_FALSE(c.Ask());
    OpenThenClose(a);
    FramesUntil([&] { return a.dialog->state() == State::Close; });
    // A second close before the hand-over ran: only one waiting dialog may open.
    a.dialog->SetState(State::Close);
    FramesUntil([&] { return opened.size() >= 2; }, 10);
    // The wait above ends as soon as two openings are noted, so a third that came too early gets
    // five more frames to appear. B is not closed here, which is why C must still be waiting.
    Frames(5);
    EXPECT_EQ(opened, (std::vector<std::string>{"A:1", "B:2"}));
    EXPECT_EQ(manager->dialogQueue.size(), 1u);
}

TEST_F(DialogQueueTest, WithoutAManagerAQueuedDialogShowsAtOnce) {
    // The fixture's `manager` pointer is not to be used after this, as its object is gone.
    engine::Entity::Destroy(managerObj);
    Frames(1);
    ASSERT_EQ(DialogManager::inst, nullptr);
    auto& a = Probe("A", 1);
    EXPECT_TRUE(a.Ask());
    EXPECT_EQ(a.dialog->state(), State::Show);
}

TEST_F(DialogQueueTest, SceneLockOpensOnceAndClosesOnce) {
    auto& parent = engine::Entity::Create("Map");
    auto& lock = SceneLockUiDialog::Create(parent);
    // Set to true so that the reset to false done by opening can be seen.
    lock._param = true;
    lock.OpenSceneLockUiDialog();
    EXPECT_EQ(lock._commonDialog->state(), State::Show);
    EXPECT_FALSE(lock._param);
    EXPECT_EQ(manager->ActiveDialog(), lock._commonDialog.get());
    lock.OpenSceneLockUiDialog();
    // The repeated open must not put the lock in line behind itself, or it would come up again
    // after closing.
    EXPECT_TRUE(manager->dialogQueue.empty());
    Frames(10);
    lock.CloseSceneLockUiDialog();
    EXPECT_EQ(lock._commonDialog->state(), State::Hide);
    lock.CloseSceneLockUiDialog();
    EXPECT_EQ(lock._commonDialog->state(), State::Hide);
    FramesUntil([&] { return lock._commonDialog->state() == State::Close; });
    Frames(3);
    EXPECT_EQ(manager->ActiveDialog(), nullptr);
    EXPECT_FALSE(lock.entity().isActive());
}

TEST_F(DialogQueueTest, SceneLockWaitsBehindAnotherQueuedDialog) {
    auto& a = Probe("A", 1);
    ASSERT_TRUE(a.Ask());
    auto& parent = engine::Entity::Create("Map");
    auto& lock = SceneLockUiDialog::Create(parent);
    lock.OpenSceneLockUiDialog();
    // A holds the turn, so the lock's request is only queued and its dialog hasn't begun to fade.
    EXPECT_EQ(lock._commonDialog->state(), State::Close);
    OpenThenClose(a);
    FramesUntil([&] { return lock._commonDialog->state() == State::Show; });
    EXPECT_EQ(manager->ActiveDialog(), lock._commonDialog.get());
}

} // namespace
