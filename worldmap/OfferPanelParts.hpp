#pragma once

#include "core/save/SaveEnums.hpp"

#include "engine/Math.hpp"

#include <functional>
#include <string>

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

/// The panel's objects that its Create fills.
struct Frame {
    engine::Entity* root = nullptr;
    engine::Entity* bankBtn = nullptr;
    engine::Entity* takeOfferBtn = nullptr;
    RealTimeTimer* timer = nullptr;
};
/// A panel under `parent`: title, countdown label, a go-to-bank and a take-offer button.
Frame BuildFrame(engine::Entity& parent, const std::string& name, const std::string& titleKey,
                 std::function<void()> onBank, std::function<void()> onTakeOffer);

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
