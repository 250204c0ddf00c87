/*
 * Checks when routines resume, by starting small coroutine bodies on a Host component and then
 * moving simulated time with RunFor or Frames. The bodies report through pointers to locals of the
 * test, so those locals must be alive whenever a body resumes.
 */
#include "tests/support/EngineFixture.hpp"

using namespace engine;

namespace {

class Host : public Component {};

class Routines : public testsupport::EngineFixture {
protected:
    Host& MakeHost(const char* name = "host") { return Entity::Create(name).AddComponent<Host>(); }
};

Routine WaitThenMark(float seconds, int* mark) {
    co_await WaitSeconds(seconds);
    *mark += 1;
}

TEST_F(Routines, WaitSecondsStandsStillWhileTimeScaleIsZero) {
    auto& h = MakeHost();
    int mark = 0;
    h.StartRoutine(WaitThenMark(0.5f, &mark));
    GameClock::timeScale = 0;
    RunFor(2.f);
    EXPECT_EQ(mark, 0);
    GameClock::timeScale = 1;
    // The two seconds at scale zero add nothing to the wait: 0.45 s is still short of 0.5, and the
    // further 0.1 s brings it to 0.55.
    RunFor(0.45f);
    EXPECT_EQ(mark, 0);
    RunFor(0.1f);
    EXPECT_EQ(mark, 1);
}

Routine RealWait(int* mark) {
    co_await WaitRealSeconds(0.5f);
    *mark = 1;
}

TEST_F(Routines, RealSecondsIgnoreTheTimeScale) {
    auto& h = MakeHost();
    int mark = 0;
    GameClock::timeScale = 0;
    h.StartRoutine(RealWait(&mark));
    RunFor(0.6f);
    EXPECT_EQ(mark, 1);
}

TEST_F(Routines, StoppedByNameNeverResumes) {
    auto& h = MakeHost();
    int a = 0, b = 0;
    h.StartRoutine("fade", WaitThenMark(0.2f, &a));
    // Both routines named "fade" write to the same counter, so a staying 0 shows that the single
    // StopRoutine left neither of them to resume.
    h.StartRoutine("fade", WaitThenMark(0.2f, &a));
    h.StartRoutine("other", WaitThenMark(0.2f, &b));
    EXPECT_TRUE(h.IsRoutineRunning("fade"));
    h.StopRoutine("fade");
    EXPECT_FALSE(h.IsRoutineRunning("fade"));
    RunFor(0.5f);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
}

TEST_F(Routines, DeactivatingTheObjectEndsItsRoutines) {
    auto& h = MakeHost();
    int mark = 0;
    h.StartRoutine(WaitThenMark(0.2f, &mark));
    h.entity().SetActive(false);
    // Switching the object on again must not revive the routine that ended when it was switched
    // off.
    h.entity().SetActive(true);
    RunFor(0.5f);
    EXPECT_EQ(mark, 0);
    // and an inactive object cannot start one
    h.entity().SetActive(false);
    EXPECT_FALSE(h.StartRoutine(WaitThenMark(0.f, &mark)));
}

TEST_F(Routines, DestroyedOwnerEndsRoutines) {
    auto& h = MakeHost();
    int mark = 0;
    h.StartRoutine(WaitThenMark(0.2f, &mark));
    Entity::Destroy(&h.entity());
    RunFor(0.5f);
    EXPECT_EQ(mark, 0);
    EXPECT_EQ(RoutineRunner::Get().CountRunning(), 0);
}

Routine Steps(std::vector<std::string>* out) {
    out->push_back("start");
    co_await NextFrame{};
    out->push_back("frame");
    co_await WaitPhysicsStep{};
    out->push_back("fixed");
    // The vector holds three entries here and nothing else adds to it, so the condition stays
    // false and the last line is never reached.
    co_await WaitUntil([out] { return out->size() > 10; });
    out->push_back("never");
}

TEST_F(Routines, RunsToFirstWaitAtOnceThenOneWaitPerTick) {
    auto& h = MakeHost();
    std::vector<std::string> out;
    // The frames below need a fixed step longer than 0.01 s but no longer than 0.02 s, or "fixed"
    // would appear in the wrong frame.
    h.StartRoutine(Steps(&out));
    EXPECT_EQ(out, (std::vector<std::string>{"start"}));
    Frames(1, 0.01f); // too short for a fixed step
    EXPECT_EQ(out.size(), 2u);
    Frames(1, 0.01f); // now the accumulated step runs
    EXPECT_EQ(out.back(), "fixed");
    Frames(5);
    EXPECT_EQ(out.back(), "fixed");
}

Routine Inner(std::vector<int>* out) {
    out->push_back(1);
    co_await WaitSeconds(0.1f);
    out->push_back(2);
}

Routine Outer(std::vector<int>* out) {
    co_await Inner(out);
    out->push_back(3);
    co_await Inner(out);
    out->push_back(4);
}

TEST_F(Routines, AwaitingAnotherRoutineContinuesWhenItEnds) {
    auto& h = MakeHost();
    std::vector<int> out;
    h.StartRoutine(Outer(&out));
    EXPECT_EQ(out, (std::vector<int>{1}));
    RunFor(0.5f);
    // Inner adds 1 and 2, Outer adds 3, then the second Inner and Outer add 1, 2 and 4. The two
    // waits of 0.1 s fit well within the 0.5 s run.
    EXPECT_EQ(out, (std::vector<int>{1, 2, 3, 1, 2, 4}));
}

Routine StopsItself(Host* h, int* mark) {
    co_await NextFrame{};
    // The stop comes while this body is still executing, so the co_await that follows must be its
    // last suspension.
    h->StopRoutine("self");
    co_await NextFrame{};
    *mark = 1;
}

TEST_F(Routines, ARoutineCanStopItself) {
    auto& h = MakeHost();
    int mark = 0;
    h.StartRoutine("self", StopsItself(&h, &mark));
    Frames(5);
    EXPECT_EQ(mark, 0);
}

TEST_F(Routines, CallLaterCallsAfterTheDelay) {
    auto& h = MakeHost();
    int calls = 0;
    h.CallLater([&] { ++calls; }, 0.3f);
    RunFor(0.25f);
    EXPECT_EQ(calls, 0);
    RunFor(0.1f);
    EXPECT_EQ(calls, 1);
}

} // namespace
