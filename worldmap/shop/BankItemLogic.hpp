#pragma once

#include "services/AdNetworkManager.hpp"

#include "engine/Component.hpp"
#include "engine/Entity.hpp"
#include "engine/Json.hpp"
#include "engine/Object.hpp"

#include <map>
#include <string>

class AdsBtnLogic;
class BankDialogModule;

/// One item of the bank: a coin pack of the balance "bank" table, granted on a tap (the desktop
/// has no store), or the free coins for a watched rewarded ad.
class BankItemLogic final : public engine::Component {
public:
    enum class BankItemState { Pack = 0, Ads = 1 };
    /// The tag of the free-coins item.
    static inline const std::string kAdsButtonTag = "AdsButton";
    static inline const std::string kPictureFolder = "UI/Dialogs/BankDialog/";

    engine::Ref<BankDialogModule> bankDialogModule;
    engine::Ref<engine::Entity> coinCountLbl;
    engine::Ref<engine::Entity> bankItemImgObj;
    engine::Ref<engine::Entity> addsBtnObj;
    engine::Ref<engine::Entity> stickerBestPriceObj;
    engine::Ref<engine::Entity> stickerMostPopularObj;
    engine::Ref<engine::Entity> stickerNoAdsObj;
    /// The "id" of the item's balance entry.
    std::string packId;
    /// The entry itself, read when the item is filled (null while the pack has none).
    engine::Json entry;
    std::string packSprite;
    engine::Ref<AdsBtnLogic> _adsBtnLogic;
    BankItemState _state = BankItemState::Pack;

    /// Pack id to the picture of its pack.
    static const std::map<std::string, std::string>& goldPackSprites();

    void OnCreate() override;

    void BankItemSetState(BankItemState newState);
    void InitBankItemState() { BankItemSetState(BankItemState::Pack); }
    void InitAdsCoinsBankItemState() { BankItemSetState(BankItemState::Ads); }
    /// Reads the balance entry; false (and the item hidden) when the pack has none.
    bool UpdatePrice();
    void SetCorrectIcon();
    void SetStickerState();
    void UpdateAdsBankItemBtnState();
    /// The entry's "coinsAmount" as whole coins (0 when missing or out of range).
    int GetAmountFreeCoins() const;

    /// A tap on a coin pack: grants it.
    void BuyPackClickHandler();
    void AdsBtnClickHandler();
    void AdsFreeCoinsInBankCallback(AdNetworkManager::ShowResult showResult);
    void AdsFreeCoinsInBankFreeSpinCallback();
    void StartVisualEffectAddBankItem();
    void AddBankItemCallbackHandler(engine::Entity& addItemObj);

private:
    void GrantFreeCoins(const std::string& type);
    void ShowSticker(const engine::Ref<engine::Entity>& sticker, bool show);
};
