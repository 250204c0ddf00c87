#pragma once

#include "services/AdNetworkManager.hpp"

#include "engine/Math.hpp"

#include <functional>
#include <string>

namespace engine {
class Button;
class Entity;
} // namespace engine
class CoinsPanelLogic;
class CommonDialog;
class PriceBtnLogic;

/// What the three buy dialogs (alien, energy, lives) share: their frame, the price read from
/// the balance and the flight of the granted resource to its HUD panel.
namespace BuyDialogParts {

struct Frame {
    engine::Entity* root = nullptr;
    engine::Entity* panel = nullptr;
    CommonDialog* common = nullptr;
    engine::Button* closeBtn = nullptr;
};
/// A hidden dialog under `parent`: backdrop, panel, title and close button.
Frame BuildFrame(engine::Entity& parent, const std::string& name, const std::string& titleKey,
                 std::function<void()> onClose);

/// A whole, non-negative coin price from a balance value; `fallback` (with a log line) when the
/// value is missing, not a number or out of range.
int Price(double value, bool present, int fallback, const std::string& what);

/// Opens the screen's item-added popup and flies `sprite` with `amount` on it to `target`;
/// `onArrival` gets the flying item. Without a popup or a target `onArrival` runs at once with null.
void FlyResource(engine::Entity* target, const std::string& sprite, int amount, float speedCorrect,
                 std::function<void(engine::Entity*)> onArrival);

/// A purchase for coins as every buy dialog makes it. `isPurchased` false (the bank closed):
/// the price button and the close button come back. Enough coins: the close button locks,
/// the coins are spent ("Buy", `item`), `grant` puts the resource in the save, the coins fly
/// out of the price button and `landed` runs at the end (`perCoin` after each coin). Too few:
/// the screen's bank opens and answers `retry`.
struct CoinPurchase {
    PriceBtnLogic* price = nullptr;
    engine::Button* closeBtn = nullptr;
    CoinsPanelLogic* coins = nullptr;
    int cost = 0;
    std::string item;
    float delayFlyCoins = 0.1f;
    std::function<void(bool)> retry;
    std::function<void()> grant;
    std::function<void()> landed;
    std::function<void(int)> perCoin;
};
void BuyForCoins(bool isPurchased, const CoinPurchase& p);

/// The result of a rewarded ad as the buy dialogs take it: `onFinished` for a finished ad, the
/// ad button's price look back on for a closed one, a print for a failed one.
void OnAdResult(AdNetworkManager::ShowResult result, PriceBtnLogic* adsPriceLook,
                const std::function<void()>& onFinished);

/// Listens to the ads-state event while a dialog is open (one listener per id slot).
void ListenToAdsState(int& handlerId, std::function<void()> onChange);
void StopListeningToAdsState(int& handlerId);

/// Fades a dialog out unless it already fades out; a dialog still fading in counts as shown.
/// False when it was fading out already.
bool FadeOut(CommonDialog* common, float speed);

} // namespace BuyDialogParts
