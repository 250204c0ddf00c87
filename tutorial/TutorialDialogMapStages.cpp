/*
 * Runs two kinds of tutorial on the map screen as pairs of start and finish coroutines: a diary
 * chain, and four alien chains that share helpers and differ only by a table row. A start reveals
 * the speech, cut-outs or hand pointer and then arms a tap target; the matching finish undoes part
 * of that and asks TutorialManager for the next stage, while the last finish of a chain records
 * the stages and opens the diary or starts the level. Cut-outs, speech and the isTutorialShowing
 * flag outlive single stages, so the stages of a chain must run in order.
 */
#include "tutorial/TutorialDialog.hpp"

#include "tutorial/TutorialCharacterLogic.hpp"
#include "tutorial/TutorialManager.hpp"
#include "tutorial/TutorialMaskCut.hpp"

#include "core/audio/AudioManager.hpp"
#include "core/audio/SoundIds.hpp"
#include "core/data/Utils.hpp"
#include "core/dialogs/CommonDialog.hpp"
#include "core/hud/AddItemAnimLogic.hpp"
#include "core/hud/MoveItemObject.hpp"
#include "core/save/TutorialStageTable.hpp"
#include "core/save/TutorialStages.hpp"
#include "core/ui/EnableObject.hpp"

#include "level/aliens/AlienItemLogic.hpp"
#include "level/dialogs/LevelStartDialog.hpp"
#include "worldmap/map/SelectorsScreen.hpp"

#include "engine/Entity.hpp"
#include "engine/Log.hpp"
#include "engine/anim/Animator.hpp"
#include "engine/ui/FadeGroup.hpp"

#include <array>

using engine::Entity;
using engine::Json;
using engine::WaitSeconds;

namespace {

// Fetched anew on each call and possibly null. Routines call it again after a wait instead of
// keeping the pointer, because the screen may go away while they are suspended.
SelectorsScreen* TutorialMapScreen() { return Utils::GetSelectorScreenObj<SelectorsScreen>().second; }

// Null when either the map screen or its start dialog is absent, so callers need a single check.
LevelStartDialog* TutorialMapLevelStartDialog() {
    SelectorsScreen* map = TutorialMapScreen();
    return map ? map->_levelStartDialog.get() : nullptr;
}

// What the four alien chains do differently; index 0 red, 1 turquoise, 2 green, 3 white.
struct TutorialAlienChain {
    std::array<const std::string*, 4> stages; // Add, [Cool,] Check, GoToLevel, in table order
    engine::Vec2 cutSize;                     // the tile's cut-out before it grows
    // Seconds between clearing the old text and typing the Check text.
    float checkWait;
    bool checkHidesSpeech; // the Check start hides bubble and character (else its finish does)
    // Added to the tile's position to place the hand in the Check stage.
    engine::Vec2 handOffset;
    // Makes the chain's last finish raise isTutorialLvl before Play is pressed; a false here
    // leaves that flag as it was.
    bool setsTutorialLevel;
};

// The circle mask is a 128-unit picture; the white chain's cut-out is set from half of it,
// the others from its bounds, which come out the same size on our canvas.
const std::array<TutorialAlienChain, 4> kTutorialAlienChains{{
    {{&TutorialStages::kAddRedAlien, &TutorialStages::kCheckRedAlienItem, &TutorialStages::kGoToLevelWithRedAlien,
      nullptr},
     {64, 64},
     0.2f,
     false,
     {50, -95},
     true},
    {{&TutorialStages::kAddTurquoiseAlien, &TutorialStages::kCheckTurquoiseAlienItem,
      &TutorialStages::kGoToLevelWithTurquoiseAlien, nullptr},
     {64, 64},
     0.4f,
     false,
     {40, -85},
     false},
    {{&TutorialStages::kAddGreenAlien, &TutorialStages::kCheckGreenAlienItem, &TutorialStages::kGoToLevelWithGreenAlien,
      nullptr},
     {64, 64},
     0.2f,
     false,
     {30, -95},
     false},
    {{&TutorialStages::kAddWhiteAlien, &TutorialStages::kCoolWhiteAlienItem, &TutorialStages::kCheckWhiteAlienItem,
      &TutorialStages::kGoToLevelWithWhiteAlien},
     {64, 64},
     0.4f,
     true,
     {40, -85},
     false},
}};

// Tiles are matched to chains by position in AlienItemCntObj. A list that is too short gives null,
// and so does a negative chain, which the cast turns into a huge index; the direct lookups in
// kTutorialAlienChains have no such check and need 0 to 3.
Entity* TutorialAlienTile(int chain) {
    LevelStartDialog* dlg = TutorialMapLevelStartDialog();
    const std::size_t k = static_cast<std::size_t>(chain);
    return dlg && k < dlg->AlienItemCntObj.size() ? dlg->AlienItemCntObj[k].get() : nullptr;
}

// Opening stages call this before their first wait, so taps are held back during the second that
// passes before the overlay is shown. An overlay without a FadeGroup is left alone.
void TutorialMapCatchTaps(Entity& overlay) {
    if (auto* g = overlay.GetComponent<engine::FadeGroup>()) g->blocksTaps = true;
}

} // namespace

// ---- the diary chain ----------------------------------------------------------------------------

engine::Routine TutorialDialog::CoroutineStageTutorialStartDiaryStart(Json node) {
    // The diary button becomes visible but stays disabled until the flying icon lands on it;
    // TutorialMoveDiaryOnPanelOpenDiaryBtnObj enables it then.
    if (SelectorsScreen* map = TutorialMapScreen()) {
        if (Entity* ch = map->CharacterOnSelectorObj.get()) ch->SetActive(false);
        if (Entity* btn = map->DiaryBtnObj.get()) {
            btn->SetActive(true);
            EnableObject::Of(*btn).Enable(false);
        }
    }
    ClickHandlerSetActive(true);
    // Stays true through the icon's flight and is dropped at the end of
    // CoroutineStageTutorialTapToOpenDiaryStart.
    TutorialManager::isTutorialShowing = true;
    TutorialMapCatchTaps(entity());
    co_await WaitSeconds(1.f);
    // Overlay, character, bubble and text appear in that order, and ReadyForTap comes last so that
    // a tap cannot move the chain on before there is something to read. The node is taken by
    // value, so the coroutine still owns it after the waits.
    ShowPart(&entity());
    co_await WaitSeconds(0.1f);
    ShowPart(CharacterObj.get());
    co_await WaitSeconds(0.4f);
    ShowPart(curBubbleObj.get());
    co_await WaitSeconds(0.4f);
    TypeText(node);
    ReadyForTap();
}

// Hides only the speech; the overlay stays up for the icon's flight and the last stage.
engine::Routine TutorialDialog::CoroutineStageTutorialStartDiaryFinish(Json) {
    ClickHandlerSetActive(false);
    HidePart(curBubbleObj.get());
    HidePart(CharacterObj.get());
    co_await WaitSeconds(0.1f);
    TutorialManager::StartNextTutorialStageIfNeed();
}

// Called when the icon lands. It destroys the icon it was handed, so the caller must not use that
// entity afterwards, and the chain moves on even if the map has gone meanwhile.
void TutorialDialog::TutorialMoveDiaryOnPanelOpenDiaryBtnObj(Entity& icon) {
    if (SelectorsScreen* map = TutorialMapScreen())
        if (Entity* btn = map->DiaryBtnObj.get()) EnableObject::Of(*btn).Enable(true);
    Entity::Destroy(&icon);
    TutorialManager::StartNextTutorialStageIfNeed();
}

engine::Routine TutorialDialog::CoroutineStageTutorialMoveDiaryOnPanelStart(Json) {
    SelectorsScreen* map = TutorialMapScreen();
    Entity* btn = map ? map->DiaryBtnObj.get() : nullptr;
    Entity* icon = btn ? map->CreateAddItemAnimObj(*btn, "UI/Selectors/SelectorUI/diary_icon", 20, 0.7f) : nullptr;
    if (!icon) {
        // No map to fly over: the chain must not hang with taps held back.
        engine::Log::Warning("tutorial: the diary icon has no map to fly over");
        TutorialManager::StartNextTutorialStageIfNeed();
        co_return;
    }
    // The icon starts at double size and is held for two seconds before it flies.
    icon->transform().scale = {2, 2, 2};
    AudioManager::PlaySound(SoundIds::kAddItemSound);
    // The raw pointer may be stale after the wait, so the icon is read back through the Ref and
    // checked.
    engine::Ref<Entity> iconRef(icon);
    co_await WaitSeconds(2.f);
    icon = iconRef.get();
    if (!icon) co_return;
    // The landing callback can run long after this routine has ended, so it holds a Ref to the
    // dialog and does nothing if the dialog is gone. That callback, not this routine, starts the
    // next stage.
    engine::Ref<TutorialDialog> self(this);
    if (auto* move = icon->GetComponent<MoveItemObject>())
        move->InitMoveItemObject(
            [self](Entity& landed) {
                if (TutorialDialog* d = self.get()) d->TutorialMoveDiaryOnPanelOpenDiaryBtnObj(landed);
            },
            true, 1.f);
    if (auto* anim = icon->GetComponent<AddItemAnimLogic>()) anim->AddItemHideParticle(3.f);
}

// Does not ask for the next stage: the landing callback does that, or the start routine when there
// is no icon.
engine::Routine TutorialDialog::CoroutineStageTutorialMoveDiaryOnPanelFinish(Json) { co_await WaitSeconds(0.02f); }

engine::Routine TutorialDialog::CoroutineStageTutorialTapToOpenDiaryStart(Json node) {
    SelectorsScreen* map = TutorialMapScreen();
    Entity* btn = map ? map->DiaryBtnObj.get() : nullptr;
    // Mask mode goes on before the cut-outs are made, one for the button and one for its check
    // mark. Either is skipped when its object is missing, and the finish clears both through
    // ClearAllExternalMaskObj.
    ActivateMaskMode(true);
    if (btn) KeepMask("MaskDiaryObj", CreateMaskByObject(*btn), 1.f, 20.f);
    if (Entity* mark = map ? map->DiaryBtnCheckObj.get() : nullptr)
        KeepMask("MaskDiaryInfoObj", CreateMaskByObject(*mark), 0.7f, 20.f);
    co_await WaitSeconds(0.5f);
    map = TutorialMapScreen();
    btn = map ? map->DiaryBtnObj.get() : nullptr;
    if (btn) {
        Entity* hand = CreateHandPointerAnim();
        const engine::Vec3 p = btn->transform().position();
        // Offset from the button's own position: a button at (200, 300) puts the hand at (200,
        // 390).
        hand->transform().SetPosition({p.x, p.y + 90.f, 0.f});
        hand->transform().localRotationZ = 125.f;
    }
    co_await WaitSeconds(0.1f);
    ShowPart(CharacterObj.get());
    co_await WaitSeconds(0.4f);
    ShowPart(curBubbleObj.get());
    ClearText();
    co_await WaitSeconds(0.4f);
    TypeText(node);
    map = TutorialMapScreen();
    // The tap target is armed last, after the text, and is looked up again because three waits
    // have passed since the previous lookup.
    CustomClickHandlerSetActive(true, map ? map->DiaryBtnObj.get() : nullptr);
    TutorialManager::isTutorialShowing = false;
}

// Disarms the tap target before anything else, so a second tap during the waits below cannot set
// off this finish again.
engine::Routine TutorialDialog::CoroutineStageTutorialTapToOpenDiaryFinish(Json) {
    CustomClickHandlerSetActive(false);
    ClearAllExternalMaskObj();
    RemoveHandPointer();
    co_await WaitSeconds(0.2f);
    ActivateMaskMode(false);
    ClickHandlerSetActive(false);
    HidePart(curBubbleObj.get());
    HidePart(CharacterObj.get());
    TutorialManager::FinishTutorial(false);
    // The three stages are recorded together, at the end of the chain; the earlier finishes record
    // nothing themselves.
    for (const std::string* stage :
         {&TutorialStages::kStartDiary, &TutorialStages::kMoveDiaryOnPanel, &TutorialStages::kTapToOpenDiary})
        TutorialManager::UserDataSaveStageAsComplete(TutorialStageTable::Number(*stage));
    // The diary opens half a second after the speech is told to hide, on a map looked up afresh.
    co_await WaitSeconds(0.5f);
    if (SelectorsScreen* map = TutorialMapScreen()) map->SelectorScreenOpenDiaryDialog();
}

// ---- the alien chains ---------------------------------------------------------------------------

engine::Routine TutorialDialog::AlienAddStart(int chain, Json node) {
    if (LevelStartDialog* dlg = TutorialMapLevelStartDialog())
        if (Entity* play = dlg->PlayLevelBtnObj.get()) {
            if (auto* anim = play->GetComponent<engine::Animator>()) anim->SetEnabled(false);
            // The chain ends on Play: the speech must not hide it while it talks about the tile.
            KeepSpeechClearOf(*play);
        }
    ClickHandlerSetActive(true);
    TutorialManager::isTutorialShowing = true;
    TutorialMapCatchTaps(entity());
    co_await WaitSeconds(1.f);
    ShowPart(&entity());
    co_await WaitSeconds(0.2f);
    ActivateMaskMode(true);
    if (Entity* tile = TutorialAlienTile(chain)) {
        // The cut must carry a TutorialMaskCut, since the component is used without a check.
        // Sprite, size and offset are set before KeepMask takes the cut over.
        Entity* cut = CreateDefaultMaskObj(*tile);
        cut->GetComponent<TutorialMaskCut>()->maskSprite = "UI/Tutorial/circle_mask";
        cut->transform().sizeOffset = kTutorialAlienChains[static_cast<std::size_t>(chain)].cutSize;
        cut->transform().localPosition.y += 15.f;
        // The name is a contract with AlienCheckStart, which finds its tap target by it. The
        // cut-out therefore has to survive the finishes in between and is cleared only in
        // AlienCheckFinish.
        KeepMask("MaskAlienItemObj", cut, 3.5f, 8.f);
    }
    co_await WaitSeconds(0.1f);
    ShowPart(CharacterObj.get());
    co_await WaitSeconds(0.2f);
    ShowPart(curBubbleObj.get());
    co_await WaitSeconds(0.2f);
    TypeText(node);
    ReadyForTap();
}

// Same for all chains, so it takes no index. Cut-out, character and bubble are left in place for
// the following stage.
engine::Routine TutorialDialog::AlienAddFinish() {
    ClickHandlerSetActive(false);
    co_await WaitSeconds(0.1f);
    TutorialManager::StartNextTutorialStageIfNeed();
}

engine::Routine TutorialDialog::AlienCheckStart(int chain, Json node) {
    // Holding this reference across the waits works because the table is a constant with static
    // lifetime.
    const TutorialAlienChain& c = kTutorialAlienChains[static_cast<std::size_t>(chain)];
    ClearText();
    if (c.checkHidesSpeech) {
        HidePart(curBubbleObj.get());
        HidePart(CharacterObj.get());
    }
    co_await WaitSeconds(c.checkWait);
    TypeText(node);
    if (Entity* tile = TutorialAlienTile(chain)) {
        const engine::Vec3 p = tile->transform().position();
        // With the red offset (50, -95), a tile at (300, 200) gets the hand at (350, 105).
        CreateHandPointerAnim()->transform().SetPosition({p.x + c.handOffset.x, p.y + c.handOffset.y, 0.f});
    }
    CustomClickHandlerSetActive(true, GetExternalObjByName("MaskAlienItemObj"));
    TutorialManager::isTutorialShowing = false;
}

engine::Routine TutorialDialog::AlienCheckFinish(int chain) {
    const TutorialAlienChain& c = kTutorialAlienChains[static_cast<std::size_t>(chain)];
    // The tap landed on the tutorial's handler, not on the tile, so the item's own click handler
    // is called here. An item that is already active is left alone, as the call changes its state.
    if (Entity* tile = TutorialAlienTile(chain))
        if (auto* item = tile->GetComponent<AlienItemLogic>(); item && !item->isActivate)
            item->AlienItemChangeActiveStateClickHandler();
    CustomClickHandlerSetActive(false);
    ClearAllExternalMaskObj();
    RemoveHandPointer();
    co_await WaitSeconds(0.2f);
    ActivateMaskMode(false);
    if (!c.checkHidesSpeech) {
        HidePart(curBubbleObj.get());
        HidePart(CharacterObj.get());
    }
    co_await WaitSeconds(0.2f);
    if (CommonDialog* fade = _fadeObjCommonDialog.get()) {
        fade->SetState(CommonDialog::DialogState::Open);
        HidePart(&fade->entity());
    }
    co_await WaitSeconds(0.1f);
    TutorialManager::StartNextTutorialStageIfNeed();
}

engine::Routine TutorialDialog::AlienGoToLevelStart() {
    // Shows no text, only a hand at Play and a tap target over it, so it needs no node.
    ClickHandlerSetActive(false);
    co_await WaitSeconds(0.2f);
    LevelStartDialog* dlg = TutorialMapLevelStartDialog();
    Entity* play = dlg ? dlg->PlayLevelBtnObj.get() : nullptr;
    if (play) {
        const engine::Vec3 p = play->transform().position();
        CreateHandPointerAnim()->transform().SetPosition({p.x + 100.f, p.y - 90.f, 0.f});
    }
    co_await WaitSeconds(0.2f);
    // Looked up again after the wait; if Play is gone, the handler gets a null target and the
    // sizing below is skipped.
    dlg = TutorialMapLevelStartDialog();
    play = dlg ? dlg->PlayLevelBtnObj.get() : nullptr;
    CustomClickHandlerSetActive(true, play);
    if (Entity* custom = CustomClickHandlerObj.get(); custom && play) {
        // The button takes Play's own size, not the enlargement given to a plain target.
        const engine::Vec2 ws = play->transform().worldScale();
        const engine::Vec2 ps =
            custom->transform().parent() ? custom->transform().parent()->worldScale() : engine::Vec2{1, 1};
        // Dividing by the parent's scale makes the world scales match: Play at 0.8 under a parent
        // at 0.5 gives 1.6, and 1.6 × 0.5 is 0.8. A zero parent scale would divide by zero, so the
        // scale is then left as set. This must follow CustomClickHandlerSetActive, which applies
        // the enlargement.
        if (ps.x != 0 && ps.y != 0) custom->transform().scale = {ws.x / ps.x, ws.y / ps.y, 1};
    }
    TutorialManager::isTutorialShowing = false;
}

engine::Routine TutorialDialog::AlienGoToLevelFinish(int chain) {
    const TutorialAlienChain& c = kTutorialAlienChains[static_cast<std::size_t>(chain)];
    CustomClickHandlerSetActive(false);
    RemoveHandPointer();
    TutorialManager::FinishTutorial(false);
    // Three-stage chains pad the array with a null, which is skipped; the white chain fills all
    // four places.
    for (const std::string* stage : c.stages)
        if (stage) TutorialManager::UserDataSaveStageAsComplete(TutorialStageTable::Number(*stage));
    // Set before Play's handler runs, so the flag is already up when the level is started.
    if (c.setsTutorialLevel) TutorialManager::isTutorialLvl = true;
    co_await WaitSeconds(0.1f);
    if (LevelStartDialog* dlg = TutorialMapLevelStartDialog()) dlg->PlayLevelBtnClickHandler();
}

// The stage routines by their names; each chain's values come from the table above.
#define TUTORIAL_ALIEN_STAGES(Color, index, CheckName)                                                                 \
    engine::Routine TutorialDialog::CoroutineStageTutorialAdd##Color##AlienStart(Json node) {                          \
        return AlienAddStart(index, std::move(node));                                                                  \
    }                                                                                                                  \
    engine::Routine TutorialDialog::CoroutineStageTutorialAdd##Color##AlienFinish(Json) { return AlienAddFinish(); }   \
    engine::Routine TutorialDialog::CoroutineStageTutorial##CheckName##Start(Json node) {                              \
        return AlienCheckStart(index, std::move(node));                                                                \
    }                                                                                                                  \
    engine::Routine TutorialDialog::CoroutineStageTutorial##CheckName##Finish(Json) {                                  \
        return AlienCheckFinish(index);                                                                                \
    }                                                                                                                  \
    engine::Routine TutorialDialog::CoroutineStageTutorialGoToLevelWith##Color##AlienStart(Json) {                     \
        return AlienGoToLevelStart();                                                                                  \
    }                                                                                                                  \
    engine::Routine TutorialDialog::CoroutineStageTutorialGoToLevelWith##Color##AlienFinish(Json) {                    \
        return AlienGoToLevelFinish(index);                                                                            \
    }

// The index picks both the table row and the dialog tile, so these four numbers must keep the
// order of kTutorialAlienChains. Each wrapper is a plain function that returns the helper's
// routine.
TUTORIAL_ALIEN_STAGES(Red, 0, CheckRedAlienItem)
TUTORIAL_ALIEN_STAGES(Turquoise, 1, CheckTurquoiseAlienItem)
TUTORIAL_ALIEN_STAGES(Green, 2, CheckGreenAlienItem)
TUTORIAL_ALIEN_STAGES(White, 3, CheckWhiteAlienItem)
#undef TUTORIAL_ALIEN_STAGES

engine::Routine TutorialDialog::CoroutineStageTutorialCoolWhiteAlienItemStart(Json node) {
    // The extra stage of the white chain, between Add and Check. It only swaps the text; the
    // cut-out made by AlienAddStart stays up.
    ClearText();
    co_await WaitSeconds(0.4f);
    TypeText(node);
    ReadyForTap();
}

// Leaves the cut-out alone because AlienCheckStart still has to find it by name.
engine::Routine TutorialDialog::CoroutineStageTutorialCoolWhiteAlienItemFinish(Json) {
    co_await WaitSeconds(0.1f);
    TutorialManager::StartNextTutorialStageIfNeed();
}
