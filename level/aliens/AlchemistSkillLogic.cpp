#include "level/aliens/AlchemistSkillLogic.hpp"

#include "core/data/Utils.hpp"
#include "core/save/UserDataManager.hpp"
#include "level/play/CoinsCntLogic.hpp"
#include "level/screen/GameScreen.hpp"

#include "engine/ui/Viewport.hpp"

#include <algorithm>

void AlchemistSkillLogic::OnActivate() {
    // A pooled group is a new group of a new row.
    isAlchemistSkillActive = false;
    wasVisible_ = false;
    if (!coinsCntLogic) coinsCntLogic = entity().GetComponent<CoinsCntLogic>();
}

bool AlchemistSkillLogic::AnyCoinVisible() const {
    // The group object has no size of its own: it is on screen when one of its coins is.
    CoinsCntLogic* group = coinsCntLogic.get();
    if (!group) return engine::Viewport::IsVisible(transform());
    // Read in place: this runs per group every frame, and a copy of the list would allocate.
    return std::any_of(group->coinsObjList.begin(), group->coinsObjList.end(),
                       [](const engine::Ref<engine::Entity>& r) {
                           engine::Entity* c = r.get();
                           return c && c->isActiveInTree() && engine::Viewport::IsVisible(c->transform());
                       });
}

void AlchemistSkillLogic::AfterUpdate() {
    const bool visible = AnyCoinVisible();
    const bool cameIntoView = visible && !wasVisible_;
    wasVisible_ = visible;
    if (!cameIntoView) return;
    if (UserDataManager::GetCurrentSkinIndex() == static_cast<int>(Utils::AlienType::greenAlien)) {
        if (!isAlchemistSkillActive) ActivateSpecialCoinsWithPause();
        return;
    }
    if (GameScreen* screen = GameScreen::Get()) {
        auto& list = screen->visibleCoinsCntObj;
        const bool listed = std::any_of(list.begin(), list.end(),
                                        [this](const engine::Ref<engine::Entity>& r) { return r.get() == &entity(); });
        if (!listed) list.emplace_back(&entity());
    }
}

void AlchemistSkillLogic::ActivateSpecialCoinsWithPause() {
    if (isAlchemistSkillActive) return;
    isAlchemistSkillActive = true;
    StartRoutine("CoroutineSplit", CoroutineSplit());
}

engine::Routine AlchemistSkillLogic::CoroutineSplit() {
    co_await engine::WaitSeconds(startDelay);
    if (CoinsCntLogic* group = coinsCntLogic.get()) {
        group->addedDelay = addedDelay;
        group->isAlchemistSkillActive = true;
        group->ActivateAdditionCoinsObj();
    }
}

void AlchemistSkillLogic::ActivateCoinsOf(engine::Entity& coinsCnt) {
    if (auto* a = coinsCnt.GetComponent<AlchemistSkillLogic>()) a->ActivateSpecialCoinsWithPause();
}
