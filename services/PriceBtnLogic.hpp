#pragma once

#include "engine/Component.hpp"
#include "engine/Entity.hpp"
#include "engine/Math.hpp"
#include "engine/Object.hpp"

/// The enabled or dimmed look of a price or ad button: its button's interactable flag, the
/// colours of the price text, coin icon and labels, their outlines and the shine.
class PriceBtnLogic : public engine::Component {
public:
    static inline const engine::Color kActiveColor{1, 1, 1, 1};
    static inline const engine::Color kInactiveTextColor{0.7f, 0.7f, 0.7f, 0.9f};
    static inline const engine::Color kInactiveImageColor{0.7f, 0.7f, 0.7f, 0.5f};

    engine::Ref<engine::Entity> PriceLblObj;         ///< the price text
    engine::Ref<engine::Entity> PriceIconObj;        ///< the coin icon image
    engine::Ref<engine::Entity> CoinMoveTemplateObj; ///< where a paid price's coins fly out from
    engine::Ref<engine::Entity> AdsLblObj;           ///< ad label image, may be absent
    engine::Ref<engine::Entity> FreeLblObj;          ///< free label, a text or an image, may be absent

    /// The button becomes interactable or not and every part takes the matching colours; the
    /// shine on the same object plays only while active.
    void PriceBtnSetActive(bool isActive);
    /// Writes the integer price in decimal into the price text.
    void SetCorrectPrice(int price);

    /// The last look applied: whether the button was set active.
    bool isActiveLook() const { return isActive_; }
    /// Whether the texts' outlines are on (the price text's and a text free label's).
    bool outlinesOn() const { return isActive_; }

private:
    bool isActive_ = true;
};
