#pragma once

#include "core/save/SaveEnums.hpp"

#include "engine/Component.hpp"
#include "engine/Entity.hpp"
#include "engine/Object.hpp"

#include <functional>
#include <string>
#include <vector>

class BankItemLogic;
class CoinsPanelLogic;
class CommonDialog;
class NoAdsOfferLogic;
class StarterPackLogic;

namespace engine {
class Button;
}

/// The coin shop of the map and the level: the coin packs of the balance "bank" table, the free
/// coins for an ad and, while a timed offer runs, that offer's panel above the packs. A caller
/// short of coins passes a callback; it hears true after a granted pack and false at closing.
class BankDialogModule final : public engine::Component {
public:
    static inline const std::string kObjectName = "BankDialog";
    /// The screens' top panel and bottom bar make way for the bank with these clips.
    static inline const std::string kSelectorOpenAnim = "SelectorOpenBankDialogAnim";
    static inline const std::string kSelectorCloseAnim = "SelectorCloseBankDialogAnim";
    static inline const std::string kSelectorDownHideAnim = "SelectorDownUIHideAnim";
    static inline const std::string kSelectorDownShowAnim = "SelectorDownUIShowAnim";
    static inline const std::string kGameOpenAnim = "GameScreneOpenBankAnim";
    static inline const std::string kGameCloseAnim = "GameScreneCloseBankAnim";
    static inline const std::string kCntOpenAnim = "BankAllCntOpenAnim";
    static inline const std::string kCntCloseAnim = "BankAllCntCloseAnim";
    static inline const std::string kStickerBestPriceKey = "bankStickerBestPriceLbl";
    static inline const std::string kStickerMostPopularKey = "bankStickerMostPopularLbl";
    static inline const std::string kStickerNoAdsKey = "bankStickerNoAdsLbl";
    /// The pack ids the bank offers, in their order on screen.
    static const std::vector<std::string>& PackIds();
    static inline const std::string kFreePackId = "freepack";
    /// Whether a pack is bought through a store (which needs the network). This build has no
    /// store: a tap grants the pack.
    static constexpr bool kPurchasesNeedStore = false;

    engine::Ref<CoinsPanelLogic> _coinsPanelLogic;
    std::vector<engine::Ref<BankItemLogic>> bankItems;
    engine::Ref<BankItemLogic> adsBankItemLogic;
    engine::Ref<StarterPackLogic> starterPackLogic;
    engine::Ref<NoAdsOfferLogic> noAdsOfferLogic;
    engine::Ref<engine::Button> closeBankBtn;
    engine::Ref<engine::Entity> _bankItemCntTransform;
    std::function<void(bool)> onFinishBuyCallbackHandler;
    OfferType _state = OfferType::None;
    engine::Ref<CommonDialog> commonDialog;

    /// Builds the bank (hidden) under `parent`, showing its coins on `coins`.
    static BankDialogModule& Create(engine::Entity& parent, CoinsPanelLogic* coins);

    void OnDestroy() override;

    void OpenBankDialog(std::function<void(bool)> callback, bool isAutoOpen);
    void CloseBankDialogClickHandler();
    void CloseBankDialog();
    void SetBankState(OfferType newState);
    void InitBankState();
    void AdsBankItemButtonUpdateState();
    void UpdateOfferState();
    /// The end of a grant display: the caller hears true, then the bank closes.
    void FinishGrant();

    void ShowNoOffer();
    void ShowStarterPackOffer();
    void ShowNoAdsOffer();
    void StarterPackOfferLastCallInit();
    void NoAdsOfferLastCallInit();

    bool isOpen() const { return entity().isActive(); }

    /// A grant display starts; another tap grants nothing until the bank closes or opens again.
    void StartGrant() { isGranting = true; }
    bool isGrantShowing() const { return isGranting; }

private:
    bool isGranting = false;
    engine::Routine CoroutineShowCloseDialogEffectDelay(float delay);
    void StartOpenBankAnim();
    void StartCloseBankAnim();
    void PlaceItems(bool belowOffer);
    int adsStateHandlerId_ = 0;
    bool isClosing_ = false;
};
