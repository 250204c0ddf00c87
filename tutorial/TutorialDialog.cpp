/*
 * Runs the tutorial overlay through its stages, each described by a JSON node. StartTutorialStage
 * looks up the node, lays out the character and bubbles from it and starts the stage's start
 * routine; ReadyForTap then lets taps in, and TutorialButtonClickHandler answers one by running
 * the finish routine. The count of running finish routines is shared by RunFinish, Update,
 * CloseOverlay and OnDestroy, and keeps the overlay alive until they return. The rest serves the
 * stage routines: cut-outs in the dimmed layer, the pointing hand, and a speech bubble that moves
 * off the objects to be tapped.
 */
#include "tutorial/TutorialDialog.hpp"

#include "tutorial/TutorialCharacterLogic.hpp"
#include "tutorial/TutorialFadeMask.hpp"
#include "tutorial/TutorialHandPointer.hpp"
#include "tutorial/TutorialManager.hpp"
#include "tutorial/TutorialMaskCut.hpp"

#include "core/audio/AudioManager.hpp"
#include "core/audio/SoundIds.hpp"
#include "core/data/Utils.hpp"
#include "core/dialogs/CommonDialog.hpp"
#include "core/save/TutorialStages.hpp"
#include "core/save/UserDataManager.hpp"
#include "core/texts/SetLocalizationText.hpp"
#include "core/ui/UiFactory.hpp"

#include "services/StatisticsManager.hpp"

#include "engine/Entity.hpp"
#include "engine/GameClock.hpp"
#include "engine/JsonRead.hpp"
#include "engine/Log.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/FadeGroup.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

using engine::Entity;
using engine::Json;

namespace {

// Fade speeds. Update uses the close speed as alpha per second, so a full fade at 2 takes half a
// second.
constexpr float kTutorialDialogShowSpeed = 8.f;
constexpr float kTutorialDialogHideSpeed = 5.f;
constexpr float kTutorialDialogCloseSpeed = 2.f;

// Gives a shared empty object for a missing or non-object key, so lookups can be chained without
// checks. Otherwise the reference points into the node, which must outlive it.
const Json& TutorialDialogObj(const Json& node, const std::string& key) {
    static const Json empty = Json::object();
    auto it = node.is_object() ? node.find(key) : node.end();
    return it != node.end() && it->is_object() ? *it : empty;
}

// The stage table the nodes come from, named in the line of a value read as its default.
constexpr std::string_view kTutorialDialogTable = "JsonData/tutorial";

std::string TutorialDialogText(const Json& node, const std::string& key) {
    return engine::json::GetString(node, key, {}, kTutorialDialogTable);
}

// A missing point reads as (0, 0), which leaves the part at its anchor.
engine::Vec2 TutorialDialogPoint(const Json& node, const std::string& key) {
    const Json& p = TutorialDialogObj(node, key);
    return {engine::json::GetFloatIn(p, "x", -5000.f, 5000.f, 0.f, kTutorialDialogTable),
            engine::json::GetFloatIn(p, "y", -5000.f, 5000.f, 0.f, kTutorialDialogTable)};
}

// World coordinates with y growing upwards, so top is the larger value.
TutorialDialog::Box TutorialDialogBoxOf(const Entity& o) {
    const auto [lo, hi] = o.transform().GetWorldBounds();
    return {lo.x, lo.y, hi.x, hi.y};
}

// A part with a CommonDialog gets state and alpha together; one with just a FadeGroup gets the
// alpha alone, and other objects are left as they are.
void TutorialDialogSetAlpha(Entity* obj, float alpha) {
    if (!obj) return;
    if (auto* cd = obj->GetComponent<CommonDialog>()) {
        // Shown parts count as open, so that a later hide fades them.
        cd->SetState(alpha > 0.f ? CommonDialog::DialogState::Open : CommonDialog::DialogState::Close);
        if (alpha > 0.f) obj->SetActive(true);
        cd->Group().SetAlpha(alpha);
    } else if (auto* g = obj->GetComponent<engine::FadeGroup>()) {
        g->SetAlpha(alpha);
    }
}

void TutorialDialogMirror(Entity* obj, bool on) {
    if (!obj) return;
    if (auto* img = obj->GetComponent<engine::Image>()) img->flipX = on;
}

} // namespace

// ---- framework --------------------------------------------------------------------------------

void TutorialDialog::Start() { ActivateMaskMode(false); }

// Three cases: a fade run here while finish routines work, a close that waits for the fade-in to
// end, and the normal frame, which keeps the bubble off its targets.
void TutorialDialog::Update() {
    if (closing_ && fadeWhileFinishing_) {
        // Faded here rather than by the fading base, which would switch the overlay off at the
        // end of the fade and cut the finish routines short before they record or press Play.
        if (CommonDialog* cd = _commonDialog.get()) {
            // Marked open on each frame, so the dialog's own fade doesn't run beside this one.
            cd->MarkOpen();
            engine::FadeGroup& g = cd->Group();
            // At 60 frames a second each frame takes off about 0.033, so a full fade lasts some 30
            // frames.
            g.SetAlpha(std::max(0.f, g.alpha - engine::GameClock::dt * kTutorialDialogCloseSpeed));
            if (g.alpha > 0.f) return;
            // Faded out but kept for its routines: it must not eat the taps meant for the game.
            g.blocksTaps = false;
        }
        // Reached once the fade is done; if finish routines still run, later frames come back here
        // until the last one has returned.
        if (finishesRunning_ == 0) Entity::Destroy(&entity());
        return;
    }
    // A fade-out asked for while the overlay still faded in happens once it is in.
    if (closing_)
        if (CommonDialog* cd = _commonDialog.get(); cd && cd->state() == CommonDialog::DialogState::Open)
            cd->HideDialog(finishesRunning_ == 0, kTutorialDialogCloseSpeed);
    KeepSpeechClearOfTargets();
}

// Collects the boxes the bubble must not cover: live cut-outs, the custom tap button while it
// accepts taps, and the objects registered through KeepSpeechClearOf.
std::vector<TutorialDialog::Box> TutorialDialog::StageTargets() const {
    std::vector<Box> out;
    auto add = [&out](const Entity& o) {
        const Box b = TutorialDialogBoxOf(o);
        // Boxes without area are dropped, such as a cut-out that still has scale 0 before it
        // grows.
        if (b.right > b.left && b.top > b.bottom) out.push_back(b);
    };
    for (TutorialMaskCut* cut : TutorialMaskCut::Live())
        if (cut->isEnabledInTree()) add(cut->entity());
    if (Entity* custom = CustomClickHandlerObj.get(); custom && custom->isActiveInTree())
        if (auto* b = custom->GetComponent<engine::Button>(); b && b->interactable) add(*custom);
    for (const engine::Ref<Entity>& kept : speechKeepsClearOf_)
        if (Entity* o = kept.get(); o && o->isActiveInTree()) add(*o);
    return out;
}

// Registering the same object twice has no effect. The list holds Refs, so an object destroyed
// later is simply skipped in StageTargets.
void TutorialDialog::KeepSpeechClearOf(Entity& obj) {
    for (const engine::Ref<Entity>& kept : speechKeepsClearOf_)
        if (kept.get() == &obj) return;
    speechKeepsClearOf_.emplace_back(&obj);
}

// Runs each normal frame because targets can move or grow. The bubble shifts vertically and stays
// put when no tried position is both on the screen and free of targets.
void TutorialDialog::KeepSpeechClearOfTargets() {
    Entity* bubble = curBubbleObj.get();
    if (!bubble || !bubble->isActiveInTree()) return;
    const std::vector<Box> targets = StageTargets();
    if (targets.empty()) return;
    const Box b = TutorialDialogBoxOf(*bubble);
    // Each target is widened by the margin on all sides. The comparisons are strict, so a bubble
    // exactly one margin away doesn't clash.
    auto clashes = [&targets](const Box& x) {
        for (const Box& t : targets)
            if (std::min(x.right, t.right + kSpeechMargin) > std::max(x.left, t.left - kSpeechMargin) &&
                std::min(x.top, t.top + kSpeechMargin) > std::max(x.bottom, t.bottom - kSpeechMargin))
                return true;
        return false;
    };
    if (!clashes(b)) return;
    // Up or down past every target it touches, the shorter way that stays on the screen.
    const Box screen = TutorialDialogBoxOf(entity());
    std::vector<float> moves;
    for (const Box& t : targets) {
        // Two candidates per target: above it and below it. With a margin of 20, a bubble from 100
        // to 300 and a target from 250 to 400 give +320 and -70; -70 is tried first and puts the
        // bubble at 30 to 230.
        moves.push_back(t.top + kSpeechMargin - b.bottom);
        moves.push_back(t.bottom - kSpeechMargin - b.top);
    }
    std::sort(moves.begin(), moves.end(), [](float x, float y) { return std::fabs(x) < std::fabs(y); });
    for (float dy : moves) {
        const Box moved{b.left, b.bottom + dy, b.right, b.top + dy};
        // Tested against the whole list again, since stepping off one target can land on another.
        if (moved.bottom < screen.bottom || moved.top > screen.top || clashes(moved)) continue;
        engine::Vec3 p = bubble->transform().position();
        p.y += dy;
        bubble->transform().SetPosition(p);
        return;
    }
}

void TutorialDialog::OnDestroy() {
    // The scene went away under a running chain (a fail between the border stages, a restart):
    // no stage is left to end it, and a set flag would keep the next field locked for good.
    if (TutorialManager::tutorialDialog.get() == &entity()) {
        // Cleared just when the manager still points at this overlay, so an old one being
        // destroyed doesn't reset the flags of its successor.
        TutorialManager::tutorialDialog = nullptr;
        TutorialManager::isTutorialActive = false;
        TutorialManager::isTutorialShowing = false;
    }
    // A scene change may cut finish routines short; waiting stages must not wait for them.
    const int left = finishesRunning_;
    // Each FinishRoutineBegan needs one FinishRoutineReturned. Routines cut short here never reach
    // that call in RunFinish, so it is made for them.
    finishesRunning_ = 0;
    for (int i = 0; i < left; ++i) TutorialManager::FinishRoutineReturned();
}

// The layout comes before the start routine, so the routine's fades begin from the state the node
// asks for. The node is also kept in the manager, where the tap handler reads it to finish the
// stage.
void TutorialDialog::StartTutorialStage(int stage) {
    Json node = GetCurrentTutorialData(stage);
    TutorialManager::curTutorialData = node;
    InitTutorialDialogState(node);
    TutorialStageStartAction(stage, node);
}

// Returns a copy of the first node with this index, or an empty object, from which the layout code
// reads its defaults.
Json TutorialDialog::GetCurrentTutorialData(int stage) {
    if (TutorialManager::tutorialData.is_array())
        for (const Json& n : TutorialManager::tutorialData)
            if (n.is_object() && engine::json::GetInt(n, "stageIndex", -1) == stage) return n;
    return Json::object();
}

bool TutorialDialog::TutorialStageStartAction(int stage, const Json& node) {
    const auto& table = StartRoutines();
    // The table maps stage names to member functions, so a new stage needs an entry under the name
    // that GetStageNameByIndex gives.
    auto it = table.find(TutorialManager::GetStageNameByIndex(stage));
    if (it == table.end()) {
        engine::Log::Warning("tutorial stage " + std::to_string(stage) + " has no start routine");
        return false;
    }
    StartRoutine((this->*(it->second))(node));
    return true;
}

// Wraps a finish routine so that its end is counted. The node is taken by value because the
// coroutine goes on after the caller's reference may be gone.
engine::Routine TutorialDialog::RunFinish(StageRoutine routine, Json node) {
    co_await (this->*routine)(std::move(node));
    --finishesRunning_;
    TutorialManager::FinishRoutineReturned();
    // While Update is doing the fade, it also destroys the overlay, so this branch leaves that
    // case alone. Otherwise a closed or inactive overlay goes at once, and one still visible goes
    // when its fade ends.
    if (closing_ && !fadeWhileFinishing_) {
        CommonDialog* cd = _commonDialog.get();
        if (!cd || cd->state() == CommonDialog::DialogState::Close || !entity().isActive()) Entity::Destroy(&entity());
        else cd->DestroyWhenClosed();
    }
}

// Returns whether the stage has a finish routine; the statistics events are sent in either case.
bool TutorialDialog::TutorialStageFinishAction(int stage, const Json& node) {
    const std::string name = TutorialManager::GetStageNameByIndex(stage);
    const auto& table = FinishRoutines();
    auto it = table.find(name);
    if (it != table.end()) {
        // Counted before the start, because RunFinish lowers the count when the routine returns,
        // which may be soon after.
        ++finishesRunning_;
        TutorialManager::FinishRoutineBegan();
        StartRoutine(RunFinish(it->second, node));
    }
    if (StatisticsManager* stats = StatisticsManager::instance) {
        // Time is held in ticks of 100 ns, so dividing by 1e7 gives seconds: 123,000,000 ticks are
        // 12.3 s before the rounding with 0.5.
        const float seconds = static_cast<float>(Utils::RoundToFraction(
            static_cast<double>(Utils::GetCorrectTime() - TutorialManager::startTime) / 1e7, 0.5));
        if (engine::json::GetBool(node, "analitycsStep", false))
            stats->TutorialStageCompleteEvent(engine::json::GetInt(node, "stageIndex", stage), name, seconds);
        if (name == TutorialStages::kDownJump || name == TutorialStages::kLoseTriggerBorder) {
            char level[16];
            // The clamp keeps the number to three digits, so level 7 gives "lvl_007" and the text
            // fits the buffer.
            std::snprintf(level, sizeof level, "lvl_%03d", std::clamp(UserDataManager::GetCurrentLevelIndex(), 0, 999));
            stats->ProgressAnalytics_SendDynamicTutorialStageCompleteEvent(name, level);
        }
    }
    return it != table.end();
}

void TutorialDialog::FinishTutorialStage(int stage) { TutorialStageFinishAction(stage, GetCurrentTutorialData(stage)); }

void TutorialDialog::TutorialButtonClickHandler() {
    // Set after an accepted tap and cleared by ReadyForTap, so a quick second tap can't finish the
    // stage twice.
    if (TutorialManager::isTutorialShowing) return;
    AudioManager::PlaySound(SoundIds::kBtnClickSound);
    // A tap during typing completes the text and ends there; the stage finishes on the next one.
    if (TutorialCharacterLogic* c = Character(); c && c->IsSpeechBubbleTextTyping()) {
        c->FinishTypingText();
        return;
    }
    TutorialStageFinishAction(TutorialManager::curTutorialStage, TutorialManager::curTutorialData);
    TutorialManager::isTutorialShowing = true;
}

void TutorialDialog::ClickHandlerSetActive(bool state) {
    if (Entity* obj = ClickHandlerObj.get())
        if (auto* b = obj->GetComponent<engine::Button>()) b->interactable = state;
}

// Lays an interactive button over a target, taking its picture, size, rotation and place. Without
// a template, or when switching off, just the tap state changes.
void TutorialDialog::CustomClickHandlerSetActive(bool state, Entity* templateObj) {
    Entity* obj = CustomClickHandlerObj.get();
    if (!obj) return;
    auto* button = obj->GetComponent<engine::Button>();
    if (button) button->interactable = state;
    obj->SetActive(true);
    auto* img = obj->GetComponent<engine::Image>();
    // Switched off it lets taps through to the full-screen button, or the spot it last covered
    // would swallow the taps of the next stages.
    if (img) img->raycastTarget = state;
    if (!state || !templateObj) return;
    const bool maskTemplate = templateObj->CompareTag("SpriteMaskImg");
    if (img) {
        if (maskTemplate) {
            if (auto* cut = templateObj->GetComponent<TutorialMaskCut>()) img->sprite = cut->maskSprite;
        } else if (auto* timg = templateObj->GetComponent<engine::Image>()) {
            img->sprite = timg->sprite;
        }
    }
    engine::Transform& t = obj->transform();
    const engine::Transform& src = templateObj->transform();
    // An ordinary target gets a tap area one and a half times its size; a cut-out keeps its own.
    const float k = maskTemplate ? 1.f : 1.5f;
    t.scale = {src.scale.x * k, src.scale.y * k, 1};
    t.localRotationZ = src.localRotationZ;
    t.anchorMin = t.anchorMax = {0.5f, 0.5f};
    t.sizeOffset = src.RectSize();
    // The target's world size: the button is laid in the overlay's units.
    const engine::Vec2 ws = src.worldScale();
    const engine::Vec2 ps = t.parent() ? t.parent()->worldScale() : engine::Vec2{1, 1};
    // Dividing by the parent's world scale makes the button match the target on screen: target
    // scale 1 under a parent at 2 gives 1 / 2 * 1.5 = 0.75. A zero parent scale keeps the local
    // values set above, avoiding a division by zero.
    if (ps.x != 0 && ps.y != 0) t.scale = {ws.x / ps.x * k, ws.y / ps.y * k, 1};
    // Set in world space after the anchors, since the target usually has another parent and its
    // local position would mean something else here.
    t.SetPosition(src.position());
}

void TutorialDialog::ActivateMaskMode(bool isActivate) {
    if (Entity* fade = DialogFadeCnt.get())
        if (auto* mask = fade->GetComponent<TutorialFadeMask>()) mask->maskMode = isActivate;
}

bool TutorialDialog::maskMode() const {
    Entity* fade = DialogFadeCnt.get();
    auto* mask = fade ? fade->GetComponent<TutorialFadeMask>() : nullptr;
    return mask && mask->maskMode;
}

// Puts the overlay into the state a stage starts from. For the character and bubbles, a state
// other than "Hide" or "Show" keeps what the previous stage left; the dialog itself is fully
// visible unless it says "Hide".
void TutorialDialog::InitTutorialDialogState(const Json& node) {
    const Json& dialog = TutorialDialogObj(node, "dialog");
    const Json& character = TutorialDialogObj(node, "character");
    const Json& bubble = TutorialDialogObj(node, "speechBubble");
    if (CommonDialog* cd = _commonDialog.get())
        cd->Group().SetAlpha(TutorialDialogText(dialog, "state") == "Hide" ? 0.f : 1.f);
    Entity* ch = CharacterObj.get();
    const std::string chState = TutorialDialogText(character, "state");
    if (chState == "Hide") TutorialDialogSetAlpha(ch, 0.f);
    else if (chState == "Show") TutorialDialogSetAlpha(ch, 1.f);
    const std::string chType = TutorialDialogText(character, "type");
    if (chType == "Left" || chType == "Right") TutorialDialogMirror(ch, chType == "Right");
    const std::string bType = TutorialDialogText(bubble, "type");
    if (bType == "Left" || bType == "Right") {
        TutorialDialogMirror(BigSpeechBubbleObj.get(), bType == "Right");
        TutorialDialogMirror(MiddleSpeechBubbleObj.get(), bType == "Right");
    }
    const engine::Vec2 off = TutorialDialogPoint(bubble, "offset");
    for (Entity* b : {BigSpeechBubbleObj.get(), MiddleSpeechBubbleObj.get()})
        if (b) b->transform().localPosition = {off.x, off.y, 0};
    if (ch) {
        ch->transform().localPosition = {0, 0, 0};
        const std::string anchor = TutorialDialogText(character, "anchorPos");
        // Other anchor texts keep the present anchor. The position below is an offset from it.
        if (anchor == "center|center") ch->transform().anchorMin = ch->transform().anchorMax = {0.5f, 0.5f};
        else if (anchor == "center|bottom") ch->transform().anchorMin = ch->transform().anchorMax = {0.5f, 0.f};
        const engine::Vec2 p = TutorialDialogPoint(character, "position");
        ch->transform().localPosition = {p.x, p.y, 0};
    }
    for (Entity* a : {BigSpeechBubbleNextArrowObj.get(), MiddleSpeechBubbleNextArrowObj.get()})
        if (a) a->SetActive(false);
    const std::string bState = TutorialDialogText(bubble, "state");
    for (Entity* b : {BigSpeechBubbleObj.get(), MiddleSpeechBubbleObj.get()}) {
        if (bState == "Hide") TutorialDialogSetAlpha(b, 0.f);
        else if (bState == "Show") TutorialDialogSetAlpha(b, 1.f);
    }
    if (TutorialCharacterLogic* c = Character()) c->ShowSpeechBubble();
    const std::string size = TutorialDialogText(bubble, "size");
    Entity* big = BigSpeechBubbleObj.get();
    Entity* mid = MiddleSpeechBubbleObj.get();
    // Comes after the bubble states because showing a bubble can activate it; here one is switched
    // on and the other off. A node without a size keeps the current bubble, or takes the middle
    // one if none was chosen yet.
    if (size == "Middle" || size == "Big") {
        Entity* on = size == "Big" ? big : mid;
        Entity* off2 = size == "Big" ? mid : big;
        if (off2) off2->SetActive(false);
        if (on) on->SetActive(true);
        curBubbleObj = on;
    }
    if (!curBubbleObj.get()) curBubbleObj = mid;
}

// Stops taps, then fades the overlay and destroys it. With evenWhileShowing a half-finished
// fade-in is taken as complete, so the fade-out starts at full alpha.
void TutorialDialog::CloseOverlay(bool evenWhileShowing) {
    closing_ = true;
    ClickHandlerSetActive(false);
    CustomClickHandlerSetActive(false);
    CommonDialog* cd = _commonDialog.get();
    if (!cd) {
        if (finishesRunning_ == 0) Entity::Destroy(&entity());
        return;
    }
    if (finishesRunning_ > 0) {
        // Hands the fade to Update while finish routines run. A closed overlay gets alpha 0, so
        // nothing flashes up when Update marks it open.
        fadeWhileFinishing_ = true;
        if (cd->state() == CommonDialog::DialogState::Close) cd->Group().SetAlpha(0.f);
        if (evenWhileShowing && cd->state() != CommonDialog::DialogState::Close) cd->Group().SetAlpha(1.f);
        return;
    }
    if (evenWhileShowing && cd->state() != CommonDialog::DialogState::Close) {
        cd->MarkOpen();
        cd->Group().SetAlpha(1.f);
    }
    // A closed dialog has no fade left whose end could destroy it, so that happens here.
    if (cd->state() == CommonDialog::DialogState::Close && finishesRunning_ == 0) {
        Entity::Destroy(&entity());
        return;
    }
    cd->HideDialog(finishesRunning_ == 0, kTutorialDialogCloseSpeed);
}

// ---- cut-outs and shown objects ----------------------------------------------------------------

Entity* TutorialDialog::CreateDefaultMaskObj(Entity& cntObj) {
    Entity& cut = Entity::Create("CircleMask", &cntObj);
    cut.SetTag("SpriteMaskImg");
    cut.AddComponent<TutorialMaskCut>();
    engine::Transform& t = cut.transform();
    t.sizeOffset = {256, 256};
    t.localPosition = {0, 0, 0};
    t.localRotationZ = 0;
    // Starts at scale 0, so the cut-out opens nothing until CoroutineShowScaledObject grows it.
    t.scale = {0, 0, 1};
    return &cut;
}

// The cut-out becomes a child of the template and so moves with it. It takes the template's
// picture and size where there are any, and otherwise keeps the default 256 by 256.
Entity* TutorialDialog::CreateMaskByObject(Entity& templateObj) {
    Entity* cut = CreateDefaultMaskObj(templateObj);
    if (auto* img = templateObj.GetComponent<engine::Image>()) {
        auto* mask = cut->GetComponent<TutorialMaskCut>();
        if (!img->sprite.empty()) mask->maskSprite = img->sprite;
        // Planets and the player draw round pictures; a button keeps its rect.
        mask->round = img->sprite.find("btn") == std::string::npos && img->sprite.find("button") == std::string::npos;
    }
    const engine::Vec2 size = templateObj.transform().RectSize();
    if (size.x > 0 && size.y > 0) cut->transform().sizeOffset = size;
    return cut;
}

// Null both for an unknown name and for a cut-out destroyed since.
Entity* TutorialDialog::GetExternalObjByName(const std::string& name) const {
    auto it = externalMaskGO.find(name);
    return it == externalMaskGO.end() ? nullptr : it->second.get();
}

Entity* TutorialDialog::KeepMask(const std::string& name, Entity* cut, float finScale, float speed) {
    if (!cut) return nullptr;
    cut->SetName(name);
    // The first cut-out keeps the name; a second is still shown, but is not found under it.
    if (!externalMaskGO.count(name)) externalMaskGO[name] = cut;
    else engine::Log::Warning("tutorial: a second cut-out named " + name);
    StartRoutine(CoroutineShowScaledObject(cut, finScale, speed));
    return cut;
}

// Speed 16 makes this quick: with a physics step of 0.02 s each step takes 0.32 of the starting
// scale, so 1 goes to 0.68, 0.36, 0.04 and 0.
void TutorialDialog::ClearAllExternalMaskObj() {
    for (auto& [name, ref] : externalMaskGO)
        if (Entity* obj = ref.get(); obj && !obj->isDestroyed())
            StartRoutine(CoroutineHideScaledObject(obj, 0.f, 16.f));
}

// Grows from 0 by a share of the final scale, so the time doesn't depend on the size: at a step of
// 0.02 s and speed 5 each step adds a tenth, about ten steps in all. A final scale of nearly 0
// returns at once.
engine::Routine TutorialDialog::CoroutineShowScaledObject(engine::Ref<Entity> curObj, float finScale,
                                                          float speedMultiply) {
    if (finScale <= 0.001f) co_return;
    if (Entity* obj = curObj.get()) obj->transform().scale = {0, 0, 1};
    // The Ref is read again after each wait, because the object may be destroyed in between.
    while (Entity* obj = curObj.get()) {
        float s = obj->transform().scale.x;
        if (std::fabs(finScale - s) <= 0.001f || s >= finScale) break;
        s += finScale * std::min(1.f, engine::GameClock::fixedStep * speedMultiply);
        // Never past the final scale: the growth stops there.
        s = std::min(s, finScale);
        obj->transform().scale = {s, s, 1};
        co_await engine::WaitPhysicsStep{};
    }
    if (Entity* obj = curObj.get()) obj->transform().scale = {finScale, finScale, 1};
}

engine::Routine TutorialDialog::CoroutineHideScaledObject(engine::Ref<Entity> curObj, float finScale,
                                                          float speedMultiply) {
    Entity* first = curObj.get();
    if (!first) co_return;
    // The step is a share of the starting scale, which makes the shrinking even instead of slower
    // towards the end.
    const float s0 = first->transform().scale.x;
    while (Entity* obj = curObj.get()) {
        float s = obj->transform().scale.x;
        if (s <= finScale + 0.001f) break;
        s = std::max(finScale, s - s0 * std::min(1.f, engine::GameClock::fixedStep * speedMultiply));
        obj->transform().scale = {s, s, 1};
        co_await engine::WaitPhysicsStep{};
    }
    if (Entity* obj = curObj.get()) {
        obj->transform().scale = {finScale, finScale, 1};
        // The object is destroyed at the end whatever the final scale, so nothing may rely on it
        // after a hide.
        Entity::Destroy(obj);
    }
}

Entity* TutorialDialog::CreateHandPointerAnim() {
    Entity& hand = Entity::Create("HandPointerAnim", &entity());
    hand.AddComponent<TutorialHandPointer>();
    auto& pic = UiFactory::Picture(hand, "Hand", "hand", {150, 150});
    pic.raycastTarget = false;
    // The fingertip is the point.
    pic.transform().pivot = {0.2f, 0.85f};
    hand.transform().scale = {1, 1, 1};
    handPointerAnimObj = &hand;
    return &hand;
}

void TutorialDialog::RemoveHandPointer() {
    Entity* hand = handPointerAnimObj.get();
    if (!hand) return;
    if (auto* h = hand->GetComponent<TutorialHandPointer>()) h->Play(TutorialHandPointer::kHideAnim);
    // The half second leaves time for the hide animation. The Ref is dropped right away, so a new
    // hand can be created meanwhile and a second call does nothing.
    Entity::Destroy(hand, 0.5f);
    handPointerAnimObj = nullptr;
}

// Made a sibling of the given object, with the same local position, so it starts exactly over it.
// Without a parent it becomes a root object.
Entity* TutorialDialog::CreateSilhouettePlayerObj(Entity& parentObj) {
    engine::Transform* parent = parentObj.transform().parent();
    Entity& sil = Entity::Create("PlayerShiloet", parent ? &parent->entity() : nullptr);
    auto& img = UiFactory::Picture(sil, "Shiloet", "player_silhouette", {120, 120});
    img.color = {1, 1, 1, 0.55f};
    img.raycastTarget = false;
    sil.transform().localPosition = parentObj.transform().localPosition;
    sil.transform().scale = {1.1f, 1.1f, 1};
    return &sil;
}

TutorialCharacterLogic* TutorialDialog::Character() const {
    Entity* ch = CharacterObj.get();
    return ch ? ch->GetComponent<TutorialCharacterLogic>() : nullptr;
}

void TutorialDialog::ShowPart(Entity* obj) {
    if (!obj) return;
    if (auto* cd = obj->GetComponent<CommonDialog>()) {
        // A hide still pending from HidePart is taken back first, or it would fade the part out
        // again.
        cd->CancelHide();
        if (cd->state() == CommonDialog::DialogState::Close) {
            cd->ShowDialog(kTutorialDialogShowSpeed);
        } else if (cd->state() == CommonDialog::DialogState::Open && cd->Group().alpha < 1.f) {
            // An open part that isn't fully opaque goes back to the showing state, so the fade
            // continues from its present alpha.
            cd->SetState(CommonDialog::DialogState::Show);
        }
    } else {
        obj->SetActive(true);
    }
}

void TutorialDialog::HidePart(Entity* obj) {
    if (!obj) return;
    if (auto* cd = obj->GetComponent<CommonDialog>()) cd->HideDialog(false, kTutorialDialogHideSpeed);
}

// A node without a text id clears the bubble, as ClearText does.
void TutorialDialog::TypeText(const Json& node) {
    if (TutorialCharacterLogic* c = Character())
        c->ShowSpeechBubble(TutorialDialogText(TutorialDialogObj(node, "speechBubble"), "textId"));
}

void TutorialDialog::ClearText() {
    if (TutorialCharacterLogic* c = Character()) c->ShowSpeechBubble();
}

// Both gates must open: the button has to accept taps and the flag must be down, or
// TutorialButtonClickHandler ignores the tap. A start routine that waits for a tap needs this
// call.
void TutorialDialog::ReadyForTap() {
    ClickHandlerSetActive(true);
    TutorialManager::isTutorialShowing = false;
}
