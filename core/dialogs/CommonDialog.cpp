/*
 * Fades a dialog in and out by moving its canvas group's alpha a little each frame. Requests to
 * show or hide pass through SetState, which activates the object and sets the starting alpha;
 * Update then carries the alpha to its end and moves the state on to Open or Close. Entering Close
 * starts the queue's hand-over and hides or destroys the object. Operations that must avoid those
 * side effects write state_ directly.
 */
#include "core/dialogs/CommonDialog.hpp"

#include "engine/Entity.hpp"
#include "engine/Log.hpp"
#include "engine/Math.hpp"
#include "engine/GameClock.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/FadeGroup.hpp"

engine::Canvas& CommonDialog::MakeDialogLayer(engine::Entity& root, int order) {
    auto* canvas = root.GetComponent<engine::Canvas>();
    if (!canvas) canvas = &root.AddComponent<engine::Canvas>();
    canvas->overrideSorting = true;
    canvas->sortingOrder = order;
    return *canvas;
}

void CommonDialog::OnCreate() { Group(); }

engine::FadeGroup& CommonDialog::Group() {
    if (auto* g = _dlgCanvasGroup.get()) return *g;
    auto* g = entity().GetComponent<engine::FadeGroup>();
    if (!g) {
        // Every dialog template carries one; a bare object still fades instead of failing.
        engine::Log::Warning("CommonDialog: no canvas group on " + entity().name() + "; adding one");
        g = &entity().AddComponent<engine::FadeGroup>();
    }
    _dlgCanvasGroup = g;
    return *g;
}

float CommonDialog::alpha() const {
    auto* g = _dlgCanvasGroup.get();
    if (!g) g = entity().GetComponent<engine::FadeGroup>();
    return g ? g->alpha : 1.f;
}

void CommonDialog::ShowDialog(float newSpeedShow) {
    if (state_ != DialogState::Close) return;
    speedShow = newSpeedShow;
    SetState(DialogState::Show);
}

void CommonDialog::HideDialog(bool isNeedDestroyObj, float newSpeedHide) {
    if (state_ != DialogState::Open) return;
    speedHide = newSpeedHide;
    _isNeedDestroyObj = isNeedDestroyObj;
    SetState(DialogState::Hide);
}

bool CommonDialog::ShowDialogInQueue(DialogQueueCallback callback, DialogQueueParam serializeParam) {
    DialogManager* dm = DialogManager::inst;
    if (!dm) {
        // Without the queue's manager nothing can wait; showing beats losing the dialog.
        engine::Log::Warning("CommonDialog: no DialogManager; showing " + entity().name() + " at once");
        SetState(DialogState::Show);
        return true;
    }
    if (!dm->ActiveDialog()) {
        // The slot is claimed before the fade starts, so a second dialog asking in the meantime
        // finds it taken and waits.
        dm->activeDialogInQueue = this;
        SetState(DialogState::Show);
        return true;
    }
    dm->AddDialogInQueue(std::move(callback), std::move(serializeParam));
    return false;
}

void CommonDialog::SetState(DialogState newState) {
    state_ = newState;
    switch (newState) {
        case DialogState::Show:
            entity().SetActive(true);
            Group().SetAlpha(0.f);
            break;
        case DialogState::Hide:
            entity().SetActive(true);
            Group().SetAlpha(1.f);
            break;
        case DialogState::Open: break;
        case DialogState::Close:
            // The hand-over runs as a routine on the manager, not on this object, and waits a
            // physics step, so hiding or destroying the dialog right after does not cut it short.
            if (isQueueDialog && DialogManager::inst) DialogManager::inst->OpenPreviousDialog();
            if (_isNeedDestroyObj) engine::Entity::Destroy(&entity());
            else entity().SetActive(false);
            break;
    }
}

void CommonDialog::CountAsShown() {
    if (state_ == DialogState::Show) state_ = DialogState::Open;
}

void CommonDialog::MarkOpen() { state_ = DialogState::Open; }

// Writes state_ directly because SetState(Close) would also hand over the queue and hide or
// destroy the object.
void CommonDialog::CancelHide() {
    if (state_ == DialogState::Hide) state_ = DialogState::Close;
}

void CommonDialog::ShowAgainWhileHiding(float newSpeedShow) {
    if (state_ != DialogState::Hide) return;
    speedShow = newSpeedShow;
    SetState(DialogState::Show);
}

void CommonDialog::Update() {
    const float d = engine::GameClock::dt;
    switch (state_) {
        case DialogState::Show: {
            // The step is measured from startAlpha, not from the current alpha, so newAlpha is one
            // frame's share of the fade. With startAlpha 0, speedShow 8 and a frame of 1/60 s it
            // is about 0.133, and the eighth step brings alpha to 1.
            newAlpha = engine::MathUtil::StepTowards(startAlpha, 1.f, d * speedShow);
            auto& g = Group();
            g.SetAlpha(g.alpha + newAlpha);
            if (g.alpha == 1.f) state_ = DialogState::Open;
            break;
        }
        case DialogState::Hide: {
            newAlpha = engine::MathUtil::StepTowards(startAlpha, 1.f, d * speedHide);
            auto& g = Group();
            g.SetAlpha(g.alpha - newAlpha);
            // Goes through SetState, unlike the switch to Open above, because closing has work to
            // do.
            if (g.alpha == 0.f) SetState(DialogState::Close);
            break;
        }
        case DialogState::Open:
        case DialogState::Close: break;
    }
}
