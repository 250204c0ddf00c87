/*
 * Shows extra coins being added to a coin counter, one coin at a time, from a small "+N" label.
 * The template holds the label and this component; whoever spawns it calls
 * StartChangeCoinsCounter, which sets the pace and starts the routine that drives both texts. Both
 * texts are reached through refs, so the count carries on without error if either object goes.
 */
#include "level/dialogs/AddedCoinsSummaryLogic.hpp"

#include "core/ui/UiFactory.hpp"

#include "engine/Templates.hpp"
#include "engine/ui/Text.hpp"

void AddedCoinsSummaryLogic::RegisterTemplate() {
    if (engine::Templates::Has(kTemplateName)) return;
    engine::Templates::Register(kTemplateName, [](engine::Entity* parent) -> engine::Entity& {
        auto& root = engine::Entity::Create(kTemplateName, parent);
        root.transform().sizeOffset = {200, 70};
        auto& lbl = UiFactory::Label(root, "AddedCoinsLbl", "", 48, {200, 70}, {}, engine::Color::FromHex(0x7dff6a));
        lbl.bold = true;
        auto& logic = root.AddComponent<AddedCoinsSummaryLogic>();
        // SetOwnText writes through this ref; without it the label would stay empty while the
        // other counter still moved.
        logic._addedCoinsCounter = &lbl.entity();
        return root;
    });
}

void AddedCoinsSummaryLogic::StartChangeCoinsCounter(engine::Entity* coinsInLevelCounter, float addedCoin,
                                                     float collectCoin) {
    _coinsInLevelCounter = coinsInLevelCounter;
    // The caller only starts the effect for extra coins above 0; a zero would divide by zero.
    delay = addedCoin > 0 ? animLength / addedCoin : animLength;
    StartRoutine(kRoutineName, CoroutineStartChangeCoins(addedCoin, collectCoin));
}

// With 3 extra coins on top of 10, delay is 1.5 / 3 = 0.5 s: "+3" and 10 stand for a second, then
// come +3/10, +2/11 and +1/12, half a second each.
engine::Routine AddedCoinsSummaryLogic::CoroutineStartChangeCoins(float _addedCoin, float _collectCoin) {
    const long long a = static_cast<long long>(_addedCoin);
    const long long c = static_cast<long long>(_collectCoin);
    SetOwnText("+" + std::to_string(a));
    SetCounter(c);
    co_await engine::WaitSeconds(1.f);
    for (long long k = 0; static_cast<float>(k) < _addedCoin; ++k) {
        SetOwnText("+" + std::to_string(a - k));
        SetCounter(c + k);
        co_await engine::WaitSeconds(delay);
    }
    SetOwnText("0");
    // The loop stops one coin short, so the full sum, 13 in that case, is written here.
    SetCounter(static_cast<long long>(_addedCoin + _collectCoin));
}

void AddedCoinsSummaryLogic::SetOwnText(const std::string& text) {
    if (auto* o = _addedCoinsCounter.get())
        if (auto* t = o->GetComponent<engine::Text>()) t->text = text;
}

void AddedCoinsSummaryLogic::SetCounter(long long value) {
    // The dialog's counter keeps its leading space.
    if (auto* o = _coinsInLevelCounter.get())
        if (auto* t = o->GetComponent<engine::Text>()) t->text = " " + std::to_string(value);
}
