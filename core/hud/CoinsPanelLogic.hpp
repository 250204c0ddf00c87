#pragma once

#include "core/hud/FlyRequestQueue.hpp"
#include "engine/Component.hpp"
#include "engine/Object.hpp"

#include <functional>
#include <string>

namespace engine {
class Entity;
class Text;
} // namespace engine

/// The coin counter of the map and the level: the saved coin count, counted up or down while
/// coin icons fly between the counter and another object, and the bank's sale sticker while a
/// timed offer runs.
class CoinsPanelLogic : public engine::Component {
public:
    engine::Ref<engine::Text> CoinsCounterObj;
    engine::Ref<engine::Entity> CoinsIconObj;
    engine::Ref<engine::Entity> EffectOverSceneObj;
    /// The sale sticker; carries an Animator with the sticker clips.
    engine::Ref<engine::Entity> SaleStickerObj;
    /// Offset added to the saved count while coins fly.
    int flyCoinsAmount = 0;
    bool isAnimateChangeActivate = false;
    /// Offset of the requests waiting behind the running one (their change is already saved).
    int queuedFlyAmount = 0;

    using Callback = std::function<void()>;
    using CycleCallback = std::function<void(int flyCoinsAmount)>;

    /// Builds a counter under `parent`; flying coins go under `effectLayer` (the parent when null).
    static CoinsPanelLogic& Create(engine::Entity& parent, engine::Entity* effectLayer = nullptr);

    /// Counter = saved count; then the sale sticker.
    void InstantUpdateCoinsPanel();
    /// Counter = saved count + in-flight offsets; the sticker is left alone.
    void SilentUpdateCoinsPanel();
    void AddFlyCoinsCount(int flyCoinsCount) { flyCoinsAmount += flyCoinsCount; }
    /// Saved count >= needCount.
    static bool CheckAvailableNeedCoinsAmount(int needCount);
    /// Changes the saved count (reported) and shows it at once.
    void InstanceChangeCoinsCount(int count, const std::string& type, const std::string& itemId);
    /// Flying coins; the counter steps as each icon launches and ends on the saved count. The
    /// caller saves the change first. A request made while one runs waits its turn; every
    /// callback is called.
    void AnimateChangeCoins(int changeCoinsCount, float delayFlyCoins, engine::Entity* secondObj,
                            Callback callback = {}, CycleCallback cycleCallback = {});
    /// Sticker shown (and playing) while a timed offer is active, hidden otherwise.
    void InstantUpdateSaleSticker();
    void ShowSaleSticker();
    void HideSaleSticker();

    void OnDeactivate() override;

    /// The saved "score"."coinsCount" as a whole number.
    static long long SavedCoins();
    /// The counter text: the whole number, never an exponent.
    static std::string FormatCoins(long long coins);
    /// Coins per icon for a change of that size (1 up to 8 … 512 above 2048).
    static int CoinsBatch(int absChange);
    std::size_t pendingAnimations() const { return flights_.Pending(); }

private:
    void SetCounter(long long coins);
    void LaunchIcon(const FlyRequest& r);
    engine::Routine CoroutineAnimateChangeCoins();

    FlyRequestQueue flights_{isAnimateChangeActivate, queuedFlyAmount};
};
