#pragma once

#include "engine/Component.hpp"
#include "engine/Entity.hpp"
#include "engine/Object.hpp"

#include <string>

/// The small "+N" effect of the result dialog that counts the green alien's extra coins into
/// the dialog's coin counter one by one.
class AddedCoinsSummaryLogic : public engine::Component {
public:
    static inline const std::string kTemplateName = "AddetCoinsSummuryAnim";
    static inline const std::string kRoutineName = "CoroutineStartChangeCoins";

    engine::Ref<engine::Entity> _addedCoinsCounter;   ///< its own "+N" text
    engine::Ref<engine::Entity> _coinsInLevelCounter; ///< the dialog's coin counter (given at start)
    float animLength = 1.5f;                          ///< seconds the whole count takes
    float delay = 1.f;                                ///< seconds per coin once started

    /// Registers the effect's template (a "+N" label) unless one is registered.
    static void RegisterTemplate();

    /// Starts the count: after 1 s the counter goes from collectCoin to collectCoin + addedCoin
    /// over animLength seconds while the own text counts down to "0".
    void StartChangeCoinsCounter(engine::Entity* coinsInLevelCounter, float addedCoin, float collectCoin);
    engine::Routine CoroutineStartChangeCoins(float _addedCoin, float _collectCoin);

private:
    void SetOwnText(const std::string& text);
    void SetCounter(long long value);
};
