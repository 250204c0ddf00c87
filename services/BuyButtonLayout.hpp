#pragma once

#include "services/AdNetworkManager.hpp"

#include "engine/Math.hpp"

#include <functional>
#include <string>

namespace engine {
class Entity;
}
class AdsBtnLogic;
class PriceBtnLogic;

/// The coin-price and rewarded-ad buttons of the bank and the buy dialogs, built alike so a
/// player reads every price and every ad offer the same way.
namespace BuyButtonLayout {

/// A yellow price button: a caption (localization key, may be empty), the coin icon, the price
/// text and the spot paid coins fly out from.
PriceBtnLogic& PriceButton(engine::Entity& parent, const std::string& name, const std::string& captionKey,
                           engine::Vec2 pos, std::function<void()> onClick, engine::Vec2 size = {400, 150});
/// The ad look on a button: the ad label (`adsLabelSize`) and the play icon `iconX` either side
/// of the middle, the "free" label of the no-ads mode between them, all at height `y`, with the
/// price and ad logic that switch them.
AdsBtnLogic& AdsLook(engine::Entity& btn, AdNetworkManager::PlacementType type, float iconX, float y,
                     engine::Vec2 adsLabelSize = {70, 70});
/// A violet ad button of a placement type: a caption, the ad label, the play icon, the "free"
/// label of the no-ads mode and the cooldown countdown.
AdsBtnLogic& AdsButton(engine::Entity& parent, const std::string& name, const std::string& captionKey,
                       AdNetworkManager::PlacementType type, engine::Vec2 pos, std::function<void()> onClick);

} // namespace BuyButtonLayout
