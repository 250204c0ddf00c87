/*
 * Assembles buy buttons from UiFactory parts and wires the created child objects into the logic
 * components that later switch them. AdsButton builds on AdsLook, which can also dress a button
 * made elsewhere, and adds the caption and the cooldown display. The returned references let the
 * caller set up the logic further.
 */
#include "services/BuyButtonLayout.hpp"

#include "services/AdsBtnLogic.hpp"
#include "services/PriceBtnLogic.hpp"

#include "core/data/RealTimeTimer.hpp"
#include "core/hud/HudNames.hpp"
#include "core/texts/SetLocalizationText.hpp"
#include "core/ui/UiFactory.hpp"

#include "engine/Entity.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"

namespace BuyButtonLayout {

namespace {

const engine::Color kBuyButtonCaptionColor = engine::Color::FromHex(0x5a3a00);
const std::string kBuyButtonFreeKey = "respawnFreeLbl";
// Equal to the default size of PriceButton, so price and ad buttons match.
constexpr engine::Vec2 kBuyButtonSize{400, 150};

// An empty key makes no label at all. Otherwise the label starts blank and SetLocalizationText
// supplies its text from the key.
void Caption(engine::Entity& btn, const std::string& key) {
    if (key.empty()) return;
    auto& caption = UiFactory::Label(btn, "CaptionLbl", "", 40, {380, 60}, {0, 30}, kBuyButtonCaptionColor);
    caption.bestFit = true;
    SetLocalizationText::Attach(caption.entity(), key);
}

} // namespace

PriceBtnLogic& PriceButton(engine::Entity& parent, const std::string& name, const std::string& captionKey,
                           engine::Vec2 pos, std::function<void()> onClick, engine::Vec2 size) {
    auto& btn = UiFactory::MakeBuyButton(parent, name, "btn_yellow", "", size, pos, std::move(onClick));
    Caption(btn.entity(), captionKey);
    auto& logic = btn.entity().AddComponent<PriceBtnLogic>();
    logic.PriceIconObj =
        &UiFactory::Picture(btn.entity(), "PriceIcon", HudNames::kCoinIcon, {56, 56}, {-60, -28}).entity();
    auto& price = UiFactory::Label(btn.entity(), "PriceLbl", "0", 48, {200, 60}, {30, -28});
    price.bold = true;
    logic.PriceLblObj = &price.entity();
    // Sits at the icon's own position, (-60, -28), so paid coins start from the icon.
    auto& from = engine::Entity::Create("CoinMoveTemplate", &btn.entity());
    from.transform().localPosition = {-60, -28, 0};
    logic.CoinMoveTemplateObj = &from;
    return logic;
}

AdsBtnLogic& AdsLook(engine::Entity& btn, AdNetworkManager::PlacementType type, float iconX, float y,
                     engine::Vec2 adsLabelSize) {
    // Added before AdsBtnLogic, whose OnCreate looks this component up on the same object.
    auto& price = btn.AddComponent<PriceBtnLogic>();
    // The sign of iconX sets the side: with 120 the ad label sits at x -120 and the play icon at
    // 120.
    auto& ads = UiFactory::Picture(btn, "AdsLbl", "ads_label", adsLabelSize, {-iconX, y});
    auto& play = UiFactory::Picture(btn, "PlayImg", "icon_play", {60, 60}, {iconX, y});
    auto& free = UiFactory::Label(btn, "FreeLbl", "", 36, {200, 50}, {0, y});
    free.bestFit = true;
    SetLocalizationText::Attach(free.entity(), kBuyButtonFreeKey);
    // The price logic and the ad logic refer to the same two labels.
    price.AdsLblObj = &ads.entity();
    price.FreeLblObj = &free.entity();
    auto& logic = btn.AddComponent<AdsBtnLogic>();
    logic.placementType = type;
    logic.AdsLblObj = &ads.entity();
    logic.PlayImgObj = &play.entity();
    logic.FreeLblObj = &free.entity();
    return logic;
}

AdsBtnLogic& AdsButton(engine::Entity& parent, const std::string& name, const std::string& captionKey,
                       AdNetworkManager::PlacementType type, engine::Vec2 pos, std::function<void()> onClick) {
    auto& btn = UiFactory::MakeButton(parent, name, "btn_violet", "", kBuyButtonSize, pos, std::move(onClick));
    Caption(btn.entity(), captionKey);
    auto& logic = AdsLook(btn.entity(), type, 120.f, -28.f);
    // Shares the free label's spot; the charging look hides that label when it shows the
    // countdown.
    auto& timerLbl = UiFactory::Label(btn.entity(), "RealTimeTimer", "", 36, {220, 50}, {0, -28});
    auto& timer = timerLbl.entity().AddComponent<RealTimeTimer>();
    // Starts hidden; ActivateChargeMode shows it.
    timerLbl.entity().SetActive(false);
    logic.RealTimeTimer = &timerLbl.entity();
    // Presetting the component spares AdsBtnInitRealTimeTimer its lookup on the display object.
    logic._realTimeTimer = &timer;
    // Replaces the defaults, (-6.5, 2.5) and (0, 2.5), to which PlaceFreeLbl would otherwise move
    // the label, away from the row at y -28.
    logic.AdsPos = {0, -28, 0};
    logic.NoAdsPos = {0, -28, 0};
    return logic;
}

} // namespace BuyButtonLayout
