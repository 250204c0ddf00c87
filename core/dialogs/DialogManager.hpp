#pragma once

#include "engine/Component.hpp"
#include "engine/Entity.hpp"
#include "engine/Json.hpp"
#include "engine/Object.hpp"

#include <deque>
#include <functional>
#include <utility>

class CommonDialog;

/// The parameters a queued dialog keeps while it waits: a JSON array of plain values that the
/// dialog builds itself (`SerializeDialogQueueParam`) and reads back when its turn comes.
using DialogQueueParam = engine::Json;

/// The operation that opens a waiting dialog, with a handle on the component that owns it, so an
/// entry whose dialog has gone (a scene change) is dropped instead of being called.
struct DialogQueueCallback {
    engine::Ref<engine::Component> owner;
    std::function<void(const DialogQueueParam&)> open;

    /// True while the owner lives and there is something to call.
    bool alive() const { return owner && !owner->entity().isDestroyed() && static_cast<bool>(open); }
    explicit operator bool() const { return static_cast<bool>(open); }

    /// Binds `dialog.*openOp` with a liveness check on `dialog`.
    template <class T>
    static DialogQueueCallback Bind(T& dialog, void (T::*openOp)(const DialogQueueParam&)) {
        engine::Ref<T> self(&dialog);
        return {engine::Ref<engine::Component>(&dialog), [self, openOp](const DialogQueueParam& p) {
                    if (T* d = self.get()) (d->*openOp)(p);
                }};
    }
};

/// The queue of dialogs that must not overlap. A queued dialog shows at once when no other is
/// active and otherwise waits; the next one opens one physics step after the active one closed.
/// Created at start-up, survives scene changes.
class DialogManager : public engine::Component {
public:
    static inline DialogManager* inst = nullptr;

    /// The queued dialog on screen; null when none is, or when its object has gone.
    engine::Ref<CommonDialog> activeDialogInQueue;
    /// The waiting dialogs' parameters, oldest first, beside their open operations.
    std::deque<DialogQueueParam> dialogQueue;
    std::deque<DialogQueueCallback> callbackQueue;

    void OnCreate() override;
    void OnDestroy() override;
    void InitializeManager() {}

    /// The active queued dialog when it is still alive, else null.
    CommonDialog* ActiveDialog() const;
    void AddDialogInQueue(DialogQueueCallback callback, DialogQueueParam serializeParam);
    /// Removes the oldest entry; nothing when the queue is empty.
    void RemoveDialogInQueue();
    /// The oldest entry, or (none, empty list) when the queue is empty.
    std::pair<DialogQueueCallback, DialogQueueParam> GetPreviousDialogInQueue() const;
    /// Starts the hand-over to the next waiting dialog (one physics step later).
    void OpenPreviousDialog();
    /// Empties the queue; the argument is not used.
    void ClearDialogQueue(engine::Entity* curDialog = nullptr);
    /// True when fewer than two entries wait.
    bool IsLastDialogInQueue() const { return dialogQueue.size() < 2; }

private:
    engine::Routine HandOver();
};
