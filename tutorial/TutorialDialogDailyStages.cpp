/*
 * Runs the tutorial stages that introduce the daily quest and daily reward buttons on the map.
 * Both chains share the same helpers, and a TutorialDailyChain record tells those helpers which
 * button, icon, mask and stages to use. The move stage flies an icon to the button; when it lands,
 * the callback shows the button, starts the day if none is active and asks TutorialManager for the
 * next stage. The tap stage then cuts a mask around the button and points a hand at it, and its
 * finish saves both stages and opens the matching dialog.
 */
#include "tutorial/TutorialDialog.hpp"

#include "tutorial/TutorialManager.hpp"

#include "core/audio/AudioManager.hpp"
#include "core/audio/SoundIds.hpp"
#include "core/data/Utils.hpp"
#include "core/data/ResourceManager.hpp"
#include "core/hud/AddItemAnimLogic.hpp"
#include "core/hud/MoveItemObject.hpp"
#include "core/save/TutorialStageTable.hpp"
#include "core/save/TutorialStages.hpp"
#include "core/save/UserDataManager.hpp"
#include "core/ui/EnableObject.hpp"

#include "worldmap/daily/DailyQuestBtnLogic.hpp"
#include "worldmap/daily/DailyQuestManager.hpp"
#include "worldmap/daily/DailyRewardBtnLogic.hpp"
#include "worldmap/daily/DailyRewardManager.hpp"
#include "worldmap/map/SelectorCntLogic.hpp"
#include "worldmap/map/SelectorsScreen.hpp"

#include "engine/Entity.hpp"
#include "engine/Log.hpp"

using engine::Entity;
using engine::Json;
using engine::WaitSeconds;

namespace {

/// What the daily quest chain and the daily reward chain differ in.
struct TutorialDailyChain {
    // Selects the button, the manager and the dialog: true takes the quest ones, false the reward
    // ones.
    bool quest = true;
    std::string iconSprite;
    std::string maskName;
    // Pointers to the shared stage names, read only in TutorialDailyTapFinish, where both stages
    // are saved together.
    const std::string* moveStage;
    const std::string* tapStage;
};

// The record is a function static that lives until the program ends, so coroutines may keep the
// reference across their waits.
const TutorialDailyChain& TutorialDailyQuestChain() {
    static const TutorialDailyChain c{true, "UI/Selectors/SelectorUI/daily_quest_btn", "MaskDailyQuestObj",
                                      &TutorialStages::kMoveDailyQuestBtnOnPanel, &TutorialStages::kTapToDailyQuestBtn};
    return c;
}

const TutorialDailyChain& TutorialDailyRewardChain() {
    static const TutorialDailyChain c{false, "UI/Selectors/SelectorUI/daily_reward_btn", "MaskDailyRewardObj",
                                      &TutorialStages::kMoveDailyRewardBtnOnPanel,
                                      &TutorialStages::kTapToDailyRewardBtn};
    return c;
}

SelectorsScreen* TutorialDailyMap() { return Utils::GetSelectorScreenObj<SelectorsScreen>().second; }

// Looks the button up afresh on each call, because the map may have gone since the last wait. Null
// means there is no map or no such button, and callers must check for it.
DailyBtnLogicBase* TutorialDailyBtn(const TutorialDailyChain& chain) {
    SelectorsScreen* map = TutorialDailyMap();
    if (!map) return nullptr;
    if (chain.quest) return DailyQuestBtnLogic::OfScreen(*map);
    return DailyRewardBtnLogic::OfScreen(*map);
}

// The move stage passes false, so the button is active as a flight target while its parts wait;
// landing passes true.
void TutorialDailyShowBtn(DailyBtnLogicBase& btn, bool showParts) {
    btn.entity().SetActive(true);
    if (EnableObject* parts = btn._enableObject.get()) parts->Enable(showParts);
}

// Ends as soon as the flight has begun. From there the landing callback carries the chain on, not
// this coroutine.
engine::Routine TutorialDailyMoveStart(TutorialDialog& dialog, const TutorialDailyChain& chain) {
    SelectorsScreen* map = TutorialDailyMap();
    DailyBtnLogicBase* btn = TutorialDailyBtn(chain);
    // Without a map or button no icon could land and call for the next stage, so the tutorial is
    // ended here instead of being left hanging.
    if (!map || !btn) {
        engine::Log::Warning("tutorial: the daily stages need the map and its daily button");
        TutorialManager::FinishTutorial(false);
        co_return;
    }
    if (Entity* walker = map->CharacterOnSelectorObj.get()) walker->SetActive(false);
    TutorialDailyShowBtn(*btn, false);
    engine::Ref<Entity> icon =
        map->CreateAddItemAnimObj(btn->entity(), ResourceManager::LoadTexture(chain.iconSprite), 20, 0.7f);
    if (Entity* i = icon.get()) i->transform().scale = {2.5f, 2.5f, 2.5f};
    AudioManager::PlaySound(SoundIds::kAddItemSound);
    co_await WaitSeconds(2.f);
    // The icon may have been destroyed during the two seconds, so it is read again through its
    // Ref.
    Entity* i = icon.get();
    auto* move = i ? i->GetComponent<MoveItemObject>() : nullptr;
    engine::Ref<TutorialDialog> self(&dialog);
    const bool quest = chain.quest;
    // Runs after this coroutine has returned, so it captures a Ref to the dialog and a copy of the
    // flag. If the dialog is gone by then, the icon is just removed and no stage follows.
    auto landed = [self, quest](Entity& o) {
        TutorialDialog* d = self.get();
        if (!d) {
            Entity::Destroy(&o);
            return;
        }
        if (quest) d->TutorialMoveDailyQuestBtnOnPanelCallback(o);
        else d->TutorialMoveDailyRewardBtnOnPanelCallback(o);
    };
    if (!move) {
        // Without the flight the chain still has to go on.
        if (i) landed(*i);
        co_return;
    }
    move->InitMoveItemObject(landed, true, 1.f);
    if (auto* anim = i->GetComponent<AddItemAnimLogic>()) anim->AddItemHideParticle(3.f);
}

void TutorialDailyLanded(const TutorialDailyChain& chain, Entity& icon) {
    if (DailyBtnLogicBase* btn = TutorialDailyBtn(chain)) TutorialDailyShowBtn(*btn, true);
    // A chain broken off and run again must not start a second day on top of a running one.
    if (chain.quest && !UserDataManager::IsCurrentDailyChallengeActive()) {
        if (DailyQuestManager* quests = DailyQuestManager::inst) quests->StartNewDailyChallenge();
        else engine::Log::Warning("daily quest: no manager to start a challenge");
    }
    // A missing manager is only logged, as for quests; the button still appears and the tutorial
    // goes on.
    if (!chain.quest && !UserDataManager::IsCurrentDailyRewardActive()) {
        if (DailyRewardManager* rewards = DailyRewardManager::inst) rewards->StartNewDailyReward();
        else engine::Log::Warning("daily reward: no manager to start a reward day");
    }
    // Refreshed after the start above, so that the state and timer are worked out with the new day
    // already running.
    if (DailyBtnLogicBase* btn = TutorialDailyBtn(chain)) {
        btn->UpdateBtnState();
        btn->UpdateTimerLbl();
    }
    Entity::Destroy(&icon);
    TutorialManager::StartNextTutorialStageIfNeed();
}

engine::Routine TutorialDailyTapStart(TutorialDialog& dialog, const TutorialDailyChain& chain) {
    DailyBtnLogicBase* btn = TutorialDailyBtn(chain);
    Entity* image = btn ? btn->_btnObj.get() : nullptr;
    if (!btn || !image) {
        engine::Log::Warning("tutorial: the daily tap stage needs the map's daily button");
        TutorialManager::FinishTutorial(false);
        co_return;
    }
    engine::Ref<DailyBtnLogicBase> btnRef(btn);
    dialog.ActivateMaskMode(true);
    // The mask is stored under the chain's own name, and TutorialDailyTapFinish clears it with the
    // other external masks.
    dialog.KeepMask(chain.maskName, dialog.CreateMaskByObject(*image), 60.f, 20.f);
    co_await WaitSeconds(0.5f);
    DailyBtnLogicBase* b = btnRef.get();
    if (!b) co_return;
    // Read after the wait, so the hand goes where the button is now. A button at (400, 700) puts
    // the hand at (400, 790).
    const engine::Vec3 p = b->entity().transform().position();
    Entity* hand = dialog.CreateHandPointerAnim();
    hand->transform().SetPosition({p.x, p.y + 90, 0});
    hand->transform().localRotationZ = 125.f;
    co_await WaitSeconds(0.1f);
    b = btnRef.get();
    if (!b) co_return;
    // Only the area over the button takes the tap here; the full-screen handler is not armed by
    // this stage.
    dialog.CustomClickHandlerSetActive(true, b->_btnGlowObj.get());
    TutorialManager::isTutorialShowing = false;
}

engine::Routine TutorialDailyTapFinish(TutorialDialog& dialog, const TutorialDailyChain& chain) {
    // Tap handling stops before the first wait, so a second tap on the button cannot arrive while
    // the overlay is closing.
    dialog.CustomClickHandlerSetActive(false);
    dialog.ClearAllExternalMaskObj();
    dialog.RemoveHandPointer();
    co_await WaitSeconds(0.2f);
    dialog.ActivateMaskMode(false);
    dialog.ClickHandlerSetActive(false);
    // Neither stage is saved before this point. A chain broken off after the landing can therefore
    // run again, which is why TutorialDailyLanded checks for an active day.
    TutorialManager::UserDataSaveStageAsComplete(TutorialStageTable::Number(*chain.moveStage));
    TutorialManager::UserDataSaveStageAsComplete(TutorialStageTable::Number(*chain.tapStage));
    DailyQuestManager::ReportGoal(DailyQuestManagerEnums::TaskType::CompleteLevel, 1, 5);
    // If the map has gone, no dialog opens, but the stages stay saved and the tutorial still
    // finishes.
    if (SelectorsScreen* map = TutorialDailyMap()) {
        if (chain.quest) map->SelectorScreenOpenDailyQuestDialogClickHandler();
        else map->SelectorScreenOpenDailyRewardDialogClickHandler();
        if (SelectorCntLogic* cnt = map->_selectorCntLogic.get()) cnt->OpenNextSelBtnObjIfNeed();
    }
    TutorialManager::FinishTutorial(false);
}

} // namespace

engine::Routine TutorialDialog::CoroutineStageTutorialMoveDailyQuestBtnOnPanelStart(Json) {
    co_await TutorialDailyMoveStart(*this, TutorialDailyQuestChain());
}

engine::Routine TutorialDialog::CoroutineStageTutorialTapToDailyQuestBtnStart(Json) {
    co_await TutorialDailyTapStart(*this, TutorialDailyQuestChain());
}

engine::Routine TutorialDialog::CoroutineStageTutorialTapToDailyQuestBtnFinish(Json) {
    co_await TutorialDailyTapFinish(*this, TutorialDailyQuestChain());
}

engine::Routine TutorialDialog::CoroutineStageTutorialMoveDailyRewardBtnOnPanelStart(Json) {
    co_await TutorialDailyMoveStart(*this, TutorialDailyRewardChain());
}

engine::Routine TutorialDialog::CoroutineStageTutorialTapToDailyRewardBtnStart(Json) {
    co_await TutorialDailyTapStart(*this, TutorialDailyRewardChain());
}

engine::Routine TutorialDialog::CoroutineStageTutorialTapToDailyRewardBtnFinish(Json) {
    co_await TutorialDailyTapFinish(*this, TutorialDailyRewardChain());
}

// Reached from the flight's landing lambda, which hands over the icon; TutorialDailyLanded
// destroys it.
void TutorialDialog::TutorialMoveDailyQuestBtnOnPanelCallback(Entity& icon) {
    TutorialDailyLanded(TutorialDailyQuestChain(), icon);
}

void TutorialDialog::TutorialMoveDailyRewardBtnOnPanelCallback(Entity& icon) {
    TutorialDailyLanded(TutorialDailyRewardChain(), icon);
}
