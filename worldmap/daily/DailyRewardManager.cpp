/*
 * Draws up the rewards of a day, hands them to the save and runs the countdown that ends the day.
 * Start resumes a saved day that is still active, while StartNewDailyReward builds a fresh one;
 * both set the timer up through InitRealTimeTimer before they start it. When the countdown calls
 * back, the day is finished in the save first, and then the dialog and the button of the map
 * follow.
 */
#include "worldmap/daily/DailyRewardManager.hpp"

#include "worldmap/daily/DailyRewardBtnLogic.hpp"
#include "worldmap/daily/DailyRewardDialog.hpp"
#include "worldmap/map/SelectorsScreen.hpp"

#include "core/data/RealTimeTimer.hpp"
#include "core/data/Utils.hpp"
#include "core/save/TutorialStageTable.hpp"
#include "core/save/TutorialStages.hpp"
#include "core/save/UserDataManager.hpp"
#include "core/startup/ManagerRule.hpp"

#include <random>
#include <utility>

namespace {

engine::Json DailyRewardManagerItem(const std::string& type, int count) {
    return {{"type", type}, {"state", "Available"}, {"count", count}};
}

bool DailyRewardManagerStageDone(const std::string& name) {
    // A set hook decides alone; the save is asked only when the hook is empty.
    if (DailyRewardManager::isStageComplete) return DailyRewardManager::isStageComplete(name);
    return UserDataManager::IsTutorialStageComplete(TutorialStageTable::Number(name));
}

} // namespace

DailyRewardManager::DailyRewardManager() {
    rewardType = engine::Json::array({DailyRewardManagerItem("Life", 1), DailyRewardManagerItem("Energy", 1)});
    alienRewardType = engine::Json::array();
    // The order matters, because BuildNewDailyReward picks these entries by index: 0 is redAlien
    // and 3 is whiteAlien.
    for (const char* name : {"redAlien", "turquoiseAlien", "greenAlien", "whiteAlien"})
        alienRewardType.push_back(DailyRewardManagerItem(name, 1));
}

void DailyRewardManager::OnCreate() {
    RegisterManagerInstance(this, inst);
    // A second instance leaves before it gets a timer, and Start skips it too, so one countdown
    // runs.
    if (inst != this) return;
    _realTimeTimer = &entity().AddComponent<RealTimeTimer>();
}

void DailyRewardManager::Start() {
    if (inst == this) InitializeManager();
}

void DailyRewardManager::OnDestroy() { UnregisterManagerInstance(this, inst); }

engine::Json DailyRewardManager::BuildNewDailyReward() const {
    engine::Json guaranteed = engine::Json::array();
    for (int coins : kCoinSteps) guaranteed.push_back(DailyRewardManagerItem("Coins", coins));
    // The pool starts with one life and one energy and gains one entry for each introduced alien.
    // With no alien it is filled up by three more lives or energies; with all four it holds six
    // entries, and one is left out of the day.
    engine::Json pool = rewardType;
    // In the order the aliens are introduced to the player.
    const std::pair<const std::string*, int> aliens[] = {{&TutorialStages::kAddWhiteAlien, 3},
                                                         {&TutorialStages::kAddGreenAlien, 2},
                                                         {&TutorialStages::kAddTurquoiseAlien, 1},
                                                         {&TutorialStages::kAddRedAlien, 0}};
    for (const auto& [stage, alien] : aliens)
        if (DailyRewardManagerStageDone(*stage)) pool.push_back(alienRewardType[static_cast<std::size_t>(alien)]);
    auto& rng = UserDataManager::random;
    while (pool.size() < 5) pool.push_back(rewardType[std::uniform_int_distribution<std::size_t>(0, 1)(rng)]);
    engine::Json random = engine::Json::array();
    // Draws without putting back, which also shuffles the row. The filling above ensures at least
    // five entries, so the upper bound pool.size() - 1 never wraps around.
    for (int i = 0; i < 5; ++i) {
        const std::size_t k = std::uniform_int_distribution<std::size_t>(0, pool.size() - 1)(rng);
        random.push_back(pool[k]);
        pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(k));
    }
    return {{"activeGuaranteedRewardIndex", 0},
            {"activeRandomRewardIndex", 0},
            {"guaranteedRewardArray", guaranteed},
            {"randomRewardArray", random}};
}

void DailyRewardManager::StartNewDailyReward() {
    UserDataManager::InitNewDailyReward(BuildNewDailyReward());
    InitRealTimeTimer();
    if (RealTimeTimer* timer = _realTimeTimer.get(); timer && !timer->isActive) timer->StartTimer(dailyRewardTime);
}

void DailyRewardManager::FinishCurrentDailyRewardCallback(int) {
    // The save is updated before the map is looked up, so the day ends even when another screen is
    // showing.
    UserDataManager::FinishCurrentDailyReward();
    auto [root, screen] = Utils::GetSelectorScreenObj<SelectorsScreen>();
    if (!screen) return;
    if (DailyRewardDialog* dlg = DailyRewardDialog::OfScreen(*screen); dlg && dlg->IsShown())
        dlg->CloseDailyRewardDialog();
    if (DailyRewardBtnLogic* btn = DailyRewardBtnLogic::OfScreen(*screen)) btn->UpdateBtnState();
}

void DailyRewardManager::InitRealTimeTimer() {
    // The length is what remains of the day, not a fixed span: a day begun at 18:00 gets 21600
    // seconds.
    dailyRewardTime = static_cast<float>(Utils::TicksToSeconds(Utils::GetRemainingTimeToEndDay()));
    RealTimeTimer* timer = _realTimeTimer.get();
    if (!timer) return;
    // The callback keeps a checked reference, so a countdown that outlives the manager does
    // nothing.
    engine::Ref<DailyRewardManager> self(this);
    timer->RealTimeTimerInit(kTimerName, dailyRewardTime, [self](int n) {
        if (auto* m = self.get()) m->FinishCurrentDailyRewardCallback(n);
    });
}

void DailyRewardManager::InitializeManager() {
    // Asked again once the timer is set up, so a day that has ended in between gets no new
    // countdown.
    if (!UserDataManager::IsCurrentDailyRewardActive()) return;
    InitRealTimeTimer();
    // A day saved without its countdown would otherwise never end.
    if (RealTimeTimer* timer = _realTimeTimer.get();
        timer && !timer->isActive && UserDataManager::IsCurrentDailyRewardActive())
        timer->StartTimer(dailyRewardTime);
}
