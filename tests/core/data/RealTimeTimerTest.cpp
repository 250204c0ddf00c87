/*
 * Checks a countdown that is kept in the save and catches up on the time spent away. A test either
 * stores an entry, moves the device clock and then inits the timer, or starts a timer and lets
 * frames run. Two clocks are in play: AdvanceSeconds moves the device clock behind the catch-up,
 * while RunFor drives the visible ticks on the engine's scaled clock. Results are read from
 * completions, the label and the save entry.
 */
#include "core/data/RealTimeTimer.hpp"
#include "core/texts/LocalizationManager.hpp"
#include "core/texts/SetLocalizationText.hpp"

#include "engine/ui/Text.hpp"
#include "engine/World.hpp"
#include "tests/core/data/DataTestSupport.hpp"

#include <gtest/gtest.h>

namespace {

class RealTimeTimerTest : public datatest::DataFixture {
protected:
    RealTimeTimer& MakeTimer(bool localized = false) {
        auto& obj = engine::Entity::Create("TimerLbl");
        label = &obj.AddComponent<engine::Text>();
        if (localized) SetLocalizationText::Attach(obj, "");
        return obj.AddComponent<RealTimeTimer>();
    }
    // Stamps the entry with the present clock, so call it before moving the clock: the later shift
    // is then the time away.
    void StoreEntry(const std::string& name, double left) {
        UserDataManager::UserData["realTimer"].push_back(
            {{"name", name}, {"checkRealTimerTicks", Utils::GetCorrectTime()}, {"timeToFinish", left}});
    }
    std::vector<int> completions;
    // Adds one element per callback, holding the number of periods it reports. {2} therefore means
    // one call for two periods, not two calls.
    std::function<void(int)> Record() {
        return [this](int n) { completions.push_back(n); };
    }
    engine::Text* label = nullptr;
};

TEST(RealTimeTimerMath, PeriodsAndLabels) {
    // Of 1000 s away, 120 end the first period; the other 880 hold one whole 600, so 1 + 1 = 2. In
    // the third case 3121 - 120 = 3001 holds five, which gives 6.
    EXPECT_EQ(RealTimeTimer::PeriodsRunOut(1000, 120, 600), 2);
    EXPECT_EQ(RealTimeTimer::PeriodsRunOut(120, 120, 600), 1);
    EXPECT_EQ(RealTimeTimer::PeriodsRunOut(120 + 600 * 5 + 1, 120, 600), 6);
    EXPECT_EQ(RealTimeTimer::FormatTimeLabel(3725), "01:02:05");
    EXPECT_EQ(RealTimeTimer::FormatTimeLabel(125), "02:05");
    // The fraction is cut, not rounded, and a negative time shows as zero.
    EXPECT_EQ(RealTimeTimer::FormatTimeLabel(125.9), "02:05");
    EXPECT_EQ(RealTimeTimer::FormatTimeLabel(-3), "00:00");
    // The arguments keep the hours even when they are zero, while FormatTimeLabel drops them under
    // an hour.
    EXPECT_EQ(RealTimeTimer::TimeLabelArgs(3725), (std::vector<std::string>{"01", "02", "05"}));
    EXPECT_EQ(RealTimeTimer::TimeLabelArgs(125), (std::vector<std::string>{"00", "02", "05"}));
}

TEST_F(RealTimeTimerTest, CatchUpCountsPeriodsThatRanOutWhileClosed) {
    StoreEntry("lifeRealTimer", 120);
    AdvanceSeconds(1000);
    auto& timer = MakeTimer();
    timer.RealTimeTimerInit("lifeRealTimer", 600, Record());
    EXPECT_EQ(completions, std::vector<int>{2});
    // Catching up does not start the next period by itself. The entry is removed, and a name
    // without an entry counts as complete.
    EXPECT_FALSE(timer.isActive);
    EXPECT_EQ(UserDataManager::RealTimerGetUserData("lifeRealTimer"), nullptr);
    EXPECT_TRUE(UserDataManager::IsRealTimerCompleteNow("lifeRealTimer"));
}

TEST_F(RealTimeTimerTest, ShortAbsenceCarriesTheRestOfThePeriod) {
    StoreEntry("energyRealTimer", 120);
    AdvanceSeconds(100);
    auto& timer = MakeTimer();
    timer.RealTimeTimerInit("energyRealTimer", 600, Record());
    EXPECT_TRUE(completions.empty());
    EXPECT_TRUE(timer.isActive);
    const engine::Json* entry = UserDataManager::RealTimerGetUserData("energyRealTimer");
    ASSERT_NE(entry, nullptr);
    // 120 - 100 = 20 s are left. The stamp moves to the present together with the remainder; with
    // the old stamp the same 100 s would be taken off again at the next catch-up.
    EXPECT_DOUBLE_EQ((*entry)["timeToFinish"].get<double>(), 20.0);
    EXPECT_EQ((*entry)["checkRealTimerTicks"].get<std::int64_t>(), Utils::GetCorrectTime());
    // The routine's first tick ran at once.
    EXPECT_EQ(label->text, "00:19");
}

TEST_F(RealTimeTimerTest, AwayForExactlyTheTimeLeftIsOnePeriod) {
    StoreEntry("energyRealTimer", 120);
    AdvanceSeconds(120);
    auto& timer = MakeTimer();
    timer.RealTimeTimerInit("energyRealTimer", 600, Record());
    EXPECT_EQ(completions, std::vector<int>{1});
}

TEST_F(RealTimeTimerTest, ClockSetBackDoesNotStretchTheCountdown) {
    StoreEntry("energyRealTimer", 120);
    // The clock now lies an hour before the stamp. The negative time away counts as zero, so 120 s
    // stay 120 and do not grow to 3720.
    AdvanceSeconds(-3600);
    auto& timer = MakeTimer();
    timer.RealTimeTimerInit("energyRealTimer", 600, Record());
    EXPECT_TRUE(completions.empty());
    const engine::Json* entry = UserDataManager::RealTimerGetUserData("energyRealTimer");
    ASSERT_NE(entry, nullptr);
    EXPECT_DOUBLE_EQ((*entry)["timeToFinish"].get<double>(), 120.0);
    EXPECT_EQ((*entry)["checkRealTimerTicks"].get<std::int64_t>(), Utils::GetCorrectTime());
    // Measured from the new clock on: 130 s later the run is over.
    AdvanceSeconds(130);
    // Works only because the init moved the stamp back to the new clock. Against the old stamp,
    // 130 s later would still be in the past and nothing would finish.
    timer.RealTimeTimerReInit();
    EXPECT_EQ(completions, std::vector<int>{1});
}

TEST_F(RealTimeTimerTest, ResumeCatchesUpUnlessReadOnly) {
    auto& timer = MakeTimer();
    timer.RealTimeTimerInit("redAlienRealTimer", 60, Record());
    timer.StartTimer(60);
    // 200 s against a run of 60: the first end leaves 140, which hold two more whole periods, so
    // the resume below reports 3.
    AdvanceSeconds(200);
    // A read-only timer ignores the resume, and the pause itself (true) does no catch-up either.
    // Only the last broadcast, a resume with readOnly off, may report.
    timer.readOnly = true;
    engine::World::Get().BroadcastPause(false);
    EXPECT_TRUE(completions.empty());
    timer.readOnly = false;
    engine::World::Get().BroadcastPause(true);
    EXPECT_TRUE(completions.empty());
    engine::World::Get().BroadcastPause(false);
    EXPECT_EQ(completions, std::vector<int>{3});
}

TEST_F(RealTimeTimerTest, StartIsIgnoredWhileRunningAndStopRemovesTheEntry) {
    auto& timer = MakeTimer();
    timer.RealTimeTimerInit("coinsX2", 300, Record());
    // With no stored entry, init only sets the timer up; it runs from StartTimer on.
    EXPECT_FALSE(timer.isActive);
    timer.StartTimer(300);
    // Must neither add a second entry nor replace the 300 s with 50.
    timer.StartTimer(50);
    EXPECT_EQ(UserDataManager::RealTimersGetUserData().size(), 1u);
    EXPECT_DOUBLE_EQ((*UserDataManager::RealTimerGetUserData("coinsX2"))["timeToFinish"].get<double>(), 300.0);
    timer.StopTimer();
    EXPECT_EQ(UserDataManager::RealTimerGetUserData("coinsX2"), nullptr);
    EXPECT_TRUE(UserDataManager::IsRealTimerCompleteNow("coinsX2"));
    EXPECT_EQ(label->text, "00:00");
}

TEST_F(RealTimeTimerTest, TicksDownOnTheScaledClockAndReportsOnePeriod) {
    auto& timer = MakeTimer();
    int changes = 0;
    const int id = timer.OnConnectRealTimeTimerChanged.Add([&] { ++changes; });
    timer.RealTimeTimerInit("oneEnergy", 4, Record());
    timer.StartTimer(4);
    // StartTimer runs the first tick at once, so a start at 4 shows 3 straight away.
    EXPECT_EQ(label->text, "00:03");
    engine::GameClock::timeScale = 0; // a stopped game clock holds the label
    RunFor(2.05f);
    EXPECT_EQ(label->text, "00:03");
    engine::GameClock::timeScale = 1;
    RunFor(1.05f);
    EXPECT_EQ(label->text, "00:02");
    engine::GameClock::timeScale = 2; // two game seconds in one real second
    // 0.55 real seconds at scale 2 are 1.1 game seconds, enough for one tick. The 0.5 after that
    // give one more game second, which ends the run.
    RunFor(0.55f);
    EXPECT_EQ(label->text, "00:01");
    RunFor(0.5f);
    EXPECT_EQ(completions, std::vector<int>{1});
    EXPECT_FALSE(timer.isActive);
    EXPECT_EQ(UserDataManager::RealTimerGetUserData("oneEnergy"), nullptr);
    EXPECT_GE(changes, 4);
    timer.OnConnectRealTimeTimerChanged.Remove(id);
}

TEST_F(RealTimeTimerTest, OwnerCanStartTheNextPeriodFromTheCallback) {
    auto& timer = MakeTimer();
    RealTimeTimer* t = &timer;
    int done = 0;
    timer.RealTimeTimerInit("energyRealTimer", 2, [&, t](int) {
        // The restart works only if the timer is already inactive when the callback runs, since
        // StartTimer is ignored on a running timer. Restarting on the first call alone ends the
        // chain at two.
        if (++done == 1) t->StartTimer(2);
    });
    timer.StartTimer(2);
    RunFor(3.2f);
    EXPECT_EQ(done, 2);
    EXPECT_FALSE(timer.isActive);
}

TEST_F(RealTimeTimerTest, LastCallTurnsRedOnce) {
    // Has to be in place before the last-call mode is turned on, as lastCallTime is taken from it.
    // The change lasts only for this test, because SetUp loads the balance again.
    BalanceManager::balance["offers"]["lastCallDuration"] = 3;
    auto& timer = MakeTimer();
    int lastCalls = 0;
    timer.RealTimeTimerInit("StartPackRealTimer", 10, Record());
    timer.RealTimeTimerLastCallModeOn([&] { ++lastCalls; });
    EXPECT_FLOAT_EQ(timer.lastCallTime, 3.f);
    timer.StartTimer(6);
    EXPECT_EQ(label->color, RealTimeTimer::kNormalTextColor);
    RunFor(2.05f); // 5 → 3 left
    EXPECT_EQ(lastCalls, 1);
    EXPECT_TRUE(timer.isLastCallActivate);
    EXPECT_EQ(label->color, RealTimeTimer::kLastCallTextColor);
    RunFor(2.0f);
    // One more second or two below the limit must not call again; isLastCallActivate is already
    // set.
    EXPECT_EQ(lastCalls, 1);
}

TEST_F(RealTimeTimerTest, LocalizedLabelShowsTheTableTimeFormat) {
    // The table must be loaded before the label is updated, as the three-part format comes from
    // it.
    LocalizationManager::LoadLocKitResource();
    const std::string format = LocalizationManager::GetLocalizedValue("offersTimeFormatLbl");
    ASSERT_EQ(format, "%s:%s:%s");
    auto& timer = MakeTimer(true);
    struct Case {
        double left;
        std::string shown;
    };
    for (const Case& c : {Case{3725, "01:02:05"}, Case{125, "00:02:05"}, Case{0, "00:00:00"}}) {
        timer.timeToFinish = c.left;
        // Draws from timeToFinish alone, so the timer needs no init or start here.
        timer.UpdateTimerLabel();
        EXPECT_EQ(label->text, c.shown) << c.left << " s left: under an hour still shows the hours";
    }
}

TEST_F(RealTimeTimerTest, DamagedEntryEndsInsteadOfHanging) {
    // The stamp is missing and the time left is text. Even with both values unusable there is one
    // warning and one reported period.
    UserDataManager::UserData["realTimer"].push_back({{"name", "lifeRealTimer"}, {"timeToFinish", "soon"}});
    auto& timer = MakeTimer();
    timer.RealTimeTimerInit("lifeRealTimer", 600, Record());
    EXPECT_EQ(completions, std::vector<int>{1});
    EXPECT_EQ(UserDataManager::RealTimerGetUserData("lifeRealTimer"), nullptr);
    EXPECT_EQ(CountLines(engine::Log::Level::Warning, "lifeRealTimer"), 1);
}

} // namespace

namespace {

// A timer entry damaged after the load's repair (by code or a tool) is read with one line
// naming the save key, and never hangs: a value that is no number ends the timer.
TEST_F(RealTimeTimerTest, ADamagedEntryIsSaidOnceNamingItsKey) {
    struct Case {
        const char* what;
        const char* ticks; // JSON texts; nullptr leaves the key out
        const char* left;
        const char* lineKey;
        bool finishes;
    };
    const std::string now = std::to_string(Utils::GetCorrectTime());
    // A number out of range is judged by its direction: 1e300 is warned about but the timer runs
    // on, while -5 ends it. The entries stamped with now have no time away, so the valid 120 s
    // stay unfinished.
    const Case cases[] = {
        {"ticks as text", "\"x\"", "60", "checkRealTimerTicks", true},
        {"ticks missing", nullptr, "60", "checkRealTimerTicks", true},
        {"time left null", now.c_str(), "null", "timeToFinish", true},
        {"time left missing", now.c_str(), nullptr, "timeToFinish", true},
        {"time left past a year", now.c_str(), "1e300", "timeToFinish", false},
        {"time left negative", now.c_str(), "-5", "timeToFinish", true},
        {"valid", now.c_str(), "120", nullptr, false},
    };
    for (const auto& c : cases) {
        // Removes the timer of the previous row, which may still be running under the same save
        // name.
        engine::World::Get().Clear();
        completions.clear();
        engine::Json entry = {{"name", "energyRealTimer"}};
        // The result is dereferenced unchecked, so the table may hold only valid JSON texts;
        // damage is expressed through the type or range of the value.
        if (c.ticks) entry["checkRealTimerTicks"] = *engine::ParseJson(c.ticks);
        if (c.left) entry["timeToFinish"] = *engine::ParseJson(c.left);
        UserDataManager::UserData["realTimer"] = engine::Json::array({entry});
        logLines.clear();
        auto& timer = MakeTimer();
        timer.RealTimeTimerInit("energyRealTimer", 600, Record());
        if (c.lineKey) {
            EXPECT_EQ(CountLines(engine::Log::Level::Warning,
                                 std::string("save key \"realTimer/energyRealTimer/") + c.lineKey + "\""),
                      1)
                << c.what;
        }
        // Counts warnings without a text filter, so a second line about another key would fail the
        // row.
        EXPECT_EQ(CountLines(engine::Log::Level::Warning), c.lineKey ? 1 : 0) << c.what;
        EXPECT_EQ(completions, c.finishes ? std::vector<int>{1} : std::vector<int>{}) << c.what;
    }
}

} // namespace
