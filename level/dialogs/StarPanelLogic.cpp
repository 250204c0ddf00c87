/*
 * Builds the star bar and keeps it in step with the coin counts in the player's game data. Create
 * lays out the objects and stores refs to them; InitStarPanelOnGameScreen has to run next, because
 * it sets the task counts, star places and fill rate that the refreshes depend on. From then on
 * UpdateStarPanel reads the coins, sets the fill and hands the sum to UpdateTaskStatus, which
 * lights stars and writes the try's star count back to the same data. Set-up and refreshes share
 * taskComplete: nothing here clears a flag once it is set, so a star won earlier gets no second
 * burst.
 */
#include "level/dialogs/StarPanelLogic.hpp"

#include "core/audio/AudioManager.hpp"
#include "core/save/SaveJson.hpp"
#include "core/audio/SoundIds.hpp"
#include "core/ui/UiFactory.hpp"
#include "core/save/UserDataManager.hpp"
#include "core/data/Utils.hpp"
#include "level/field/CreateGameField.hpp"
#include "level/format/LevelFileReader.hpp"

#include "engine/Log.hpp"
#include "engine/Templates.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/ParticleBurst.hpp"
#include "engine/ui/Text.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// The newest panel is the live one, even while the old scene still waits for its teardown.
engine::Ref<StarPanelLogic> currentPanel;

// Longer than the 0.7 lifetime given to the particles in the template below, so the burst's object
// outlasts what it shows.
constexpr float kBurstLifetime = 2.f;
// Half the bar: short enough that the bar and its last star fit between the left border and
// the key beside it.
constexpr float kStarBarHalfLength = 160.f;
/// Centre to centre, so two 64-wide stars and their counts stay clear of each other.
constexpr float kStarGap = 72.f;

// Whole counts print without a decimal point. Others lose the trailing zeros that to_string adds:
// 12.5 becomes "12.500000" and is cut back to "12.5".
std::string CountText(float v) {
    if (std::floor(v) == v) return std::to_string(static_cast<long long>(v));
    std::string s = std::to_string(v);
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}

// A ref that yields null is skipped, so callers can pass list entries without testing them.
void Show(const engine::Ref<engine::Entity>& o, bool on) {
    if (auto* g = o.get()) g->SetActive(on);
}

// Null stands both for an index past the end and for an object that is gone, so one test at the
// caller covers the two cases.
engine::Entity* At(const std::vector<engine::Ref<engine::Entity>>& v, std::size_t i) {
    return i < v.size() ? v[i].get() : nullptr;
}

void RegisterBurstTemplate() {
    if (engine::Templates::Has(StarPanelLogic::kAddStarPtcTemplate)) return;
    // The builder captures nothing, so it stays usable after the panel that registered it has been
    // destroyed.
    engine::Templates::Register(StarPanelLogic::kAddStarPtcTemplate, [](engine::Entity* parent) -> engine::Entity& {
        auto& o = engine::Entity::Create(StarPanelLogic::kAddStarPtcTemplate, parent);
        o.transform().sizeOffset = {120, 120};
        engine::ParticleBurst::AddTo(o, {.count = 18,
                                         .speed = 260.f,
                                         .lifetime = 0.7f,
                                         .color = engine::Color::FromHex(0xffd23a),
                                         .playOnActivate = true});
        return o;
    });
}

} // namespace

StarPanelLogic& StarPanelLogic::Create(engine::Entity& parent) {
    RegisterBurstTemplate();
    auto& root = engine::Entity::Create(kObjectName, &parent);
    root.transform().sizeOffset = {2 * kStarBarHalfLength + 80, 130};
    root.transform().localPosition = {-60, 850, 0};

    UiFactory::Picture(root, "SliderBack", "", {2 * kStarBarHalfLength, 26}, {0, 0}, {0.08f, 0.1f, 0.2f, 0.9f});
    auto& fill = UiFactory::Picture(root, "Slider", "bar_fill", {2 * kStarBarHalfLength, 26});
    fill.filled = true;
    fill.fillMethod = engine::Image::FillMethod::Horizontal;
    fill.fillAmount = 0.f;

    // The stars' container has its origin at the bar's left end, so a star's local x is its
    // distance along the bar.
    auto& stars = engine::Entity::Create("StarsCnt", &root);
    stars.transform().localPosition = {-kStarBarHalfLength, 0, 0};

    auto& panel = root.AddComponent<StarPanelLogic>();
    // Has to equal the width of the fill picture, here 320 and not the field's default of 400.
    // Star places are computed from it, and with another length a star would not stand where the
    // fill is when its task is reached.
    panel.progressBarLength = 2 * kStarBarHalfLength;
    panel.sliderObj = &fill.entity();
    // Three is the fixed size of taskCount and taskComplete. The lists are filled in the same
    // order, so one index means the same task in all of them.
    for (int i = 0; i < 3; ++i) {
        const std::string n = std::to_string(i + 1);
        auto& dis = UiFactory::Picture(stars, "StarDis" + n, "star_empty", {64, 64}, {0, 8});
        auto& up = UiFactory::Picture(stars, "StarUp" + n, "star_full", {64, 64}, {0, 8});
        // Both pictures share one spot and lighting a star swaps them, so the lit one starts
        // hidden.
        up.entity().SetActive(false);
        // As a child of the unlit star the label follows it along the bar, and the set-up has to
        // move just the two pictures.
        auto& lbl = UiFactory::Label(dis.entity(), "TaskCount" + n, "0", 24, {80, 30}, {0, -46});
        panel.starDisObj.emplace_back(&dis.entity());
        panel.starUpObj.emplace_back(&up.entity());
        panel.taskCountObj.emplace_back(&lbl.entity());
    }
    return panel;
}

// Goes by the object's name and not by currentPanel, so this and Current need not agree while two
// panels exist.
StarPanelLogic* StarPanelLogic::Find() {
    auto* o = engine::Entity::Find(kObjectName);
    return o ? o->GetComponent<StarPanelLogic>() : nullptr;
}

StarPanelLogic* StarPanelLogic::Current() { return currentPanel.get(); }

void StarPanelLogic::OnCreate() { currentPanel = this; }

void StarPanelLogic::OnDestroy() {
    // An old panel can be destroyed after a newer one has registered itself; without this test it
    // would wipe out the newer one's entry.
    if (currentPanel == this) currentPanel.reset();
}

void StarPanelLogic::InitStarPanelOnGameScreen(int _coinsInLevel) {
    coinsInLevel = static_cast<float>(_coinsInLevel);
    const int level = UserDataManager::GetCurrentLevelIndex();

    const engine::Json* tasks = nullptr;
    // The pointer taken here leads into the builder's own LevelData, so it is read at once and not
    // kept.
    if (auto* field = CreateGameField::Get(); field && field->LevelData.is_object()) {
        auto it = field->LevelData.find("tasks");
        if (it != field->LevelData.end()) tasks = &*it;
    }
    if (tasks) {
        taskCount = {LevelFileReader::Number(*tasks, "task_1"), LevelFileReader::Number(*tasks, "task_2"),
                     LevelFileReader::Number(*tasks, "task_3")};
    } else {
        engine::Log::Warning("StarPanel: the level has no \"tasks\"; every task reads 0");
        taskCount = {0, 0, 0};
    }
    // A level without coins has no share to place stars by: they stand at the bar's end and
    // the bar stays empty.
    if (coinsInLevel <= 0)
        engine::Log::Warning("StarPanel: \"coins_in_level\" is " + std::to_string(_coinsInLevel) +
                             "; stars are placed at the end of the bar");

    // Each star stands at its task's share of the bar; stars whose tasks lie close together
    // step left just enough to stay apart, the last one keeping its place.
    std::array<float, 3> place{};
    // With 100 coins and a bar of 320, tasks of 30, 60 and 90 coins land at 96, 192 and 288.
    for (std::size_t i = 0; i < place.size() && i < taskCount.size(); ++i)
        place[i] = coinsInLevel > 0 ? taskCount[i] * progressBarLength / coinsInLevel : progressBarLength;
    // Runs from right to left because a star's limit is the final place of its right neighbour.
    // Tasks of 80, 90 and 100 out of 100 start at 256, 288 and 320; the middle star moves to 248
    // and then the first to 176. The lower bound of 0 stops a star from being pushed off the bar's
    // left end.
    if (coinsInLevel > 0)
        for (std::size_t i = place.size() - 1; i > 0; --i)
            place[i - 1] = std::max(0.f, std::min(place[i - 1], place[i] - kStarGap));
    for (std::size_t i = 0; i < starDisObj.size() && i < taskCount.size() && i < place.size(); ++i) {
        const float x = place[i];
        if (auto* dis = At(starDisObj, i)) {
            // Only x changes, and the lit star takes the unlit one's y and z, so the swap shows no
            // jump.
            auto p = dis->transform().localPosition;
            dis->transform().localPosition = {x, p.y, p.z};
            if (auto* up = At(starUpObj, i)) up->transform().localPosition = {x, p.y, p.z};
        }
        if (auto* lbl = At(taskCountObj, i))
            if (auto* t = lbl->GetComponent<engine::Text>()) t->text = CountText(taskCount[i]);
        // Any saved state above NotCollect counts as won before.
        if (UserDataManager::GetLevelStarState(level, static_cast<int>(i)) > Utils::StarState::NotCollect)
            taskComplete[i] = true;
    }

    if (auto* s = sliderObj.get())
        if (auto* img = s->GetComponent<engine::Image>()) img->fillAmount = 0.f;
    // The share of the bar that one coin fills: with 50 coins it is 0.02, so 25 coins fill half.
    // The zero case avoids a division by zero.
    fillRate = coinsInLevel > 0 ? 1.f / coinsInLevel : 0.f;
    // Has to come after the loop above, which sets the flags it reads.
    InstantUpdateTaskStatus();
}

void StarPanelLogic::InstantUpdateTaskStatus() {
    for (std::size_t i = 0; i < taskComplete.size(); ++i) {
        // An open task is passed over and not reset, so this method lights stars but does not put
        // them out.
        if (!taskComplete[i]) continue;
        if (i < starUpObj.size()) Show(starUpObj[i], true);
        if (i < starDisObj.size()) Show(starDisObj[i], false);
    }
}

void StarPanelLogic::UpdateStarPanel() {
    const engine::Json& game = UserDataManager::GetGameUserData();
    // Without a game record the bar and stars stay as they were.
    if (!game.is_object()) return;
    const int n = SaveJson::Int32(SaveJson::Get(game, "collectCoinsInLevel")) +
                  SaveJson::Int32(SaveJson::Get(game, "collectAddedCoinsInLevel"));
    // A sum above coinsInLevel would pass 1, as 60 of 50 coins gives 1.2; the clamp holds it at a
    // full bar.
    if (auto* s = sliderObj.get())
        if (auto* img = s->GetComponent<engine::Image>()) img->fillAmount = std::clamp(fillRate * n, 0.f, 1.f);
    UpdateTaskStatus(n);
}

void StarPanelLogic::UpdateTaskStatus(int collectCoinsInLevel) {
    engine::Json& game = UserDataManager::GetGameUserData();
    // The smaller size keeps the unchecked indexing of starDisObj, taskCount and taskComplete in
    // range; starUpObj is tested separately.
    const std::size_t stars = std::min(starDisObj.size(), taskCount.size());
    // The two tests in the loop differ on purpose. The record goes up on equality, so it relies on
    // one call for each coin count: a repeated call at the same count would add again. The
    // lighting uses "at least" together with the flag, so it happens once, and also when the count
    // has moved past the task.
    for (std::size_t i = 0; i < stars; ++i) {
        // The try's record counts every task reached in this try, also one won before.
        if (static_cast<float>(collectCoinsInLevel) == taskCount[i] && game.is_object())
            game["collectStarsInLevel"] = SaveJson::Int32(SaveJson::Get(game, "collectStarsInLevel")) + 1;
        if (static_cast<float>(collectCoinsInLevel) >= taskCount[i] && !taskComplete[i]) {
            if (i < starUpObj.size()) Show(starUpObj[i], true);
            Show(starDisObj[i], false);
            taskComplete[i] = true;
            if (auto* up = At(starUpObj, i)) CreateAddStarParticleObj(*up);
            AudioManager::PlaySound(SoundIds::kGameCollectStarSound);
        }
    }
}

engine::Entity* StarPanelLogic::CreateAddStarParticleObj(engine::Entity& starObj) {
    if (AddStarPtc.empty() || !engine::Templates::Has(AddStarPtc)) return nullptr;
    engine::Entity* ptc = engine::Templates::Spawn(AddStarPtc, nullptr);
    if (!ptc) return nullptr;
    ptc->transform().SetParent(&entity().transform(), true);
    // The star sits under "StarsCnt" and the burst under the panel, so their local positions have
    // different origins; the place is copied through position() instead.
    ptc->transform().SetPosition(starObj.transform().position());
    engine::Entity::Destroy(ptc, kBurstLifetime);
    return ptc;
}
