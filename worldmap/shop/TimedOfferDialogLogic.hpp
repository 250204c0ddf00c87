#pragma once

#include "core/dialogs/DialogManager.hpp"
#include "core/save/SaveEnums.hpp"

#include "engine/Component.hpp"
#include "engine/Entity.hpp"
#include "engine/Object.hpp"

class CoinsPanelLogic;
class CommonDialog;
class NoAdsOfferLogic;
class StarterPackLogic;

namespace engine {
class Button;
}

/// The queued dialog of the map that shows a timed offer: the starter pack or the no-ads offer,
/// with its countdown; in the last call it shows the panel's own take-offer elements.
class SpecialOfferDialogLogic final : public engine::Component {
public:
    struct DialogParam {
        OfferType _state = OfferType::None;
    };
    static inline const std::string kObjectName = "SpecialOfferDialog";
    static inline const std::string kSaleStickerSprite = "sale_dot_icon";

    engine::Ref<CoinsPanelLogic> _coinsPanelLogic;
    engine::Ref<engine::Button> closeBtn;
    engine::Ref<StarterPackLogic> starterPackLogic;
    engine::Ref<NoAdsOfferLogic> noAdsOfferLogic;
    engine::Ref<CommonDialog> commonDialog;
    OfferType _state = OfferType::None;
    DialogParam _param;

    static SpecialOfferDialogLogic& Create(engine::Entity& parent, CoinsPanelLogic* coins);

    void OpenSpecialOfferDialogInQueue(const DialogQueueParam& _serializeParam);
    void OpenSpecialOfferDialog(OfferType state);
    static DialogQueueParam SerializeDialogQueueParam(OfferType state);
    /// Reads the offer from the list's first text; an empty or unreadable list leaves None.
    void DeserializeDialogQueueParam(const DialogQueueParam& serializeParam);
    void InitDialogParam() { _param._state = OfferType::None; }
    void SetState(OfferType newState);
    void CloseSpecialOfferDialogClickHandler();
    void GoToBankDialogClickHandler();
    void CloseSpecialOfferDialog();
    void StartFlySaleSticker();
    void MoveSaleStickerOnFinishHandler(engine::Entity& flyObj);
    engine::Routine CoroutineShowCloseDialogEffectDelay(float delay);

    bool isOpen() const { return entity().isActive(); }

private:
    void ShowStarterPackOffer();
    void ShowNoAdsOffer();
    void StarterPackOfferLastCallInit();
    void NoAdsOfferLastCallInit();
};
