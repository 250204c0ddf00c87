#pragma once

#include "core/save/SaveEnums.hpp"

#include "engine/Json.hpp"
#include "engine/Math.hpp"
#include "engine/Object.hpp"

#include <functional>
#include <string>
#include <utility>

namespace engine {
class Entity;
}
class BankDialogModule;
class CoinsPanelLogic;
class RealTimeTimer;
class SpecialOfferDialogLogic;

/// What the two timed-offer panels (starter pack, no ads) do alike, wherever they sit: their
/// countdown, their two looks and their owner (the offer dialog or the bank).
namespace OfferPanelParts {

/// A handler that calls a panel's operation while the panel lives.
template <class P>
std::function<void()> Call(P& panel, void (P::*fn)()) {
    return [self = engine::Ref<P>(&panel), fn] {
        if (P* p = self.get()) (p->*fn)();
    };
}
template <class P>
std::function<void(int)> CallWithCount(P& panel, void (P::*fn)(int)) {
    return [self = engine::Ref<P>(&panel), fn](int count) {
        if (P* p = self.get()) (p->*fn)(count);
    };
}

/// What both panels hold: their owner (the bank or the offer dialog), their two buttons, their
/// countdown, their pack's balance entry, the coins panel a grant updates, and whether a grant
/// is showing.
struct Common {
    explicit Common(std::string pack) : packId(std::move(pack)) {}

    engine::Ref<BankDialogModule> bankDialogModule;
    engine::Ref<SpecialOfferDialogLogic> specialOfferDialogLogic;
    engine::Ref<engine::Entity> BankBtnObj;
    engine::Ref<engine::Entity> TakeOfferBtnObj;
    engine::Ref<RealTimeTimer> realTimeTimer;
    std::string packId;
    engine::Json entry;
    engine::Ref<CoinsPanelLogic> _coinsPanelLogic;
    bool isGranting = false;
};

/// Reads the pack's balance entry (logged and left empty without one) and finds the owner's
/// coins panel when the panel has none yet.
void LoadEntry(Common& common);

/// The panel's objects that its Create fills.
struct Frame {
    engine::Entity* root = nullptr;
    engine::Entity* bankBtn = nullptr;
    engine::Entity* takeOfferBtn = nullptr;
    RealTimeTimer* timer = nullptr;
};
/// A panel under `parent`: title, countdown label, a go-to-bank and a take-offer button.
Frame BuildFrame(engine::Entity& parent, const std::string& name, const std::string& titleKey);
/// The frame's two buttons call these.
void Wire(const Frame& frame, std::function<void()> onBank, std::function<void()> onTakeOffer);
/// The start of a take-offer tap: false (nothing to grant) while a grant shows or once the
/// offer's countdown has gone; otherwise marks the panel and its bank busy.
bool BeginGrant(bool& isGranting, BankDialogModule* bank, const std::string& timerName);
/// Shows a granted offer's picture on the screen's item-added popup, flying to the coins icon
/// when `fly`; `next` gets the item at the end. Without a popup `next` gets null at once.
void ShowGrant(const std::string& sprite, bool fly, CoinsPanelLogic* coins, std::function<void(engine::Entity*)> next);

/// Dialog look: the go-to-bank button, no take-offer elements; bank look: the reverse.
void SetDialogLook(engine::Entity* bankBtn, engine::Entity* takeOfferBtn, bool isDialog);
/// Picks up a saved countdown (catching up) and arms its last call.
void CheckUpdateCountdown(RealTimeTimer* timer, const std::string& name, OfferType offer,
                          std::function<void(int)> onFinish, std::function<void()> onLastCall);
/// Starts the offer's full countdown unless it runs.
void StartCountdown(RealTimeTimer* timer, OfferType offer);
/// Re-arms the countdown for the last call, keeping a saved last-call entry.
void InitLastCallCountdown(RealTimeTimer* timer, const std::string& name, std::function<void(int)> onFinish);
/// The owner's state becomes the last-call type.
void LastCallReached(BankDialogModule* bank, SpecialOfferDialogLogic* dialog, OfferType lastCallType);
/// Ends the offer: its countdown stops (the saved entry goes) and the sale sticker hides.
void EndOffer(RealTimeTimer* timer, CoinsPanelLogic* coins);
/// Closes whichever owner the panel sits in.
void CloseOwner(BankDialogModule* bank, SpecialOfferDialogLogic* dialog);
/// After the starter pack's grant on the map: an open buy-energy dialog hears that energy came
/// (its waiting caller goes on, now with unlimited energy) and closes.
void HandEnergyToBuyDialog();
/// The owner's coins panel.
CoinsPanelLogic* OwnerCoinsPanel(BankDialogModule* bank, SpecialOfferDialogLogic* dialog);

} // namespace OfferPanelParts
