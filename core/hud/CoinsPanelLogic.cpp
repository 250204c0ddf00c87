/*
 * Shows the saved coin count as a counter and steps it while coin icons fly. The save is the
 * source of truth: the text is the saved count plus offsets for coins that have not launched yet,
 * so callers change the save first and animate afterwards. AnimateChangeCoins hands its requests
 * to flights_; one that can start at once launches a routine that works through the queue, and
 * later ones wait in it. A full counter update also refreshes the sale sticker, a silent one does
 * not.
 */
#include "core/hud/CoinsPanelLogic.hpp"

#include "core/audio/AudioManager.hpp"
#include "core/audio/SoundIds.hpp"
#include "core/hud/HudNames.hpp"
#include "core/hud/MoveItemManager.hpp"
#include "core/hud/MoveItemObject.hpp"
#include "core/save/SaveJson.hpp"
#include "core/ui/UiFactory.hpp"
#include "core/save/UserDataManager.hpp"
#include "core/data/Utils.hpp"
#include "engine/Entity.hpp"
#include "engine/anim/Animator.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"

#include <cmath>
#include <cstdlib>

namespace {

constexpr int kCoinIconOrder = 20;

// The curve ends on the angle it starts from, -8, so a repeat joins without a jump.
engine::AnimationClip StickerLoopClip() {
    engine::AnimationClip clip(HudNames::kSaleStickerAnim, 1.2f, true);
    clip.Curve("", engine::AnimationClip::kRotation, {{0.f, -8.f}, {0.6f, 8.f}, {1.2f, -8.f}});
    return clip;
}

engine::AnimationClip StickerShowClip() {
    engine::AnimationClip clip(HudNames::kSaleStickerShowAnim, 0.35f);
    clip.Curve("", engine::AnimationClip::kScale, {{0.f, 0.f}, {0.25f, 1.2f}, {0.35f, 1.f}});
    return clip;
}

} // namespace

CoinsPanelLogic& CoinsPanelLogic::Create(engine::Entity& parent, engine::Entity* effectLayer) {
    engine::BuildScope scope;
    auto& root = engine::Entity::Create(HudNames::kCoinsPanelTemplate, &parent);
    root.transform().sizeOffset = {300, 100};
    auto& panel = root.AddComponent<CoinsPanelLogic>();
    panel.EffectOverSceneObj = effectLayer ? effectLayer : &parent;
    UiFactory::Picture(root, "CoinsPanelBack", "panel_hud", {300, 90}, {}, engine::Color::FromHex(0x22307a));
    auto& icon = UiFactory::Picture(root, "CoinsIcon", HudNames::kCoinIcon, {80, 80}, {-110, 0});
    panel.CoinsIconObj = &icon.entity();
    auto& counter = UiFactory::Label(root, "CoinsCounter", "0", 44, {200, 70}, {40, 0});
    counter.bold = true;
    panel.CoinsCounterObj = &counter;
    // A tag on the panel's top edge above the counter, clear of the "+" at the right edge.
    auto& sticker =
        UiFactory::Picture(root, "SaleStiker", "sale_sticker", {90, 50}, {40, 60}, engine::Color::FromHex(0xff3a6a));
    UiFactory::Label(sticker.entity(), "SaleLbl", "SALE", 26, {90, 50});
    auto& anim = sticker.entity().AddComponent<engine::Animator>();
    anim.AddClip(StickerLoopClip());
    anim.AddClip(StickerShowClip());
    panel.SaleStickerObj = &sticker.entity();
    sticker.entity().SetActive(false);
    return panel;
}

long long CoinsPanelLogic::SavedCoins() {
    // The count is stored as a JSON number, so it is rounded rather than truncated: 99.9999 reads
    // as 100 coins.
    return static_cast<long long>(std::llround(SaveJson::Num(Utils::GetCurrentScoreUserData()["coinsCount"])));
}

std::string CoinsPanelLogic::FormatCoins(long long coins) { return std::to_string(coins); }

void CoinsPanelLogic::SetCounter(long long coins) {
    if (auto* t = CoinsCounterObj.get()) t->text = FormatCoins(coins);
}

void CoinsPanelLogic::InstantUpdateCoinsPanel() {
    // flyCoinsAmount is left out, so the running request's coins show at once while queued ones
    // stay held back.
    SetCounter(SavedCoins() + queuedFlyAmount);
    InstantUpdateSaleSticker();
}

void CoinsPanelLogic::SilentUpdateCoinsPanel() { SetCounter(SavedCoins() + flyCoinsAmount + queuedFlyAmount); }

// Tests the save, not the counter, so coins still due to fly already count.
bool CoinsPanelLogic::CheckAvailableNeedCoinsAmount(int needCount) { return SavedCoins() >= needCount; }

void CoinsPanelLogic::InstanceChangeCoinsCount(int count, const std::string& type, const std::string& itemId) {
    UserDataManager::ChangeCoinsCountInUserData(count, type, itemId);
    InstantUpdateCoinsPanel();
}

void CoinsPanelLogic::InstantUpdateSaleSticker() {
    auto* sticker = SaleStickerObj.get();
    if (!sticker) return;
    if (UserDataManager::GetSpecialOfferActiveId() != OfferType::None) {
        sticker->SetActive(true);
        if (sticker->isActiveInTree())
            if (auto* anim = sticker->GetComponent<engine::Animator>()) anim->Play(HudNames::kSaleStickerAnim);
    } else {
        sticker->SetActive(false);
    }
}

// Does not look at the offer, so the next InstantUpdateSaleSticker hides the sticker again if none
// is active.
void CoinsPanelLogic::ShowSaleSticker() {
    auto* sticker = SaleStickerObj.get();
    if (!sticker) return;
    sticker->SetActive(true);
    if (auto* anim = sticker->GetComponent<engine::Animator>()) anim->Play(HudNames::kSaleStickerShowAnim);
}

void CoinsPanelLogic::HideSaleSticker() {
    if (auto* sticker = SaleStickerObj.get()) sticker->SetActive(false);
}

// The batch doubles along with the limit, so 9 to 4096 coins fly as 5 to 8 icons. For 20 coins the
// limits 8 and 16 are passed, which gives a batch of 4 and 5 icons. Above 4096 the batch stays at
// 512 and the number of icons grows instead.
int CoinsPanelLogic::CoinsBatch(int absChange) {
    int batch = 1;
    for (int limit = 8; limit < absChange && batch < 512; limit *= 2) batch *= 2;
    return batch;
}

void CoinsPanelLogic::AnimateChangeCoins(int changeCoinsCount, float delayFlyCoins, engine::Entity* secondObj,
                                         Callback callback, CycleCallback cycleCallback) {
    if (!flights_.Add({changeCoinsCount, delayFlyCoins, secondObj, std::move(callback), std::move(cycleCallback),
                       kCoinIconOrder})) {
        // Queued: the coins are saved already; the counter holds them back until they fly. The
        // spend sound belongs to a request that starts the coins at once, so a queued one is quiet.
        SilentUpdateCoinsPanel();
        return;
    }
    if (changeCoinsCount < 0) AudioManager::PlaySound(SoundIds::kBuyForCoinsBtnClickSound);
    StartRoutine("CoroutineAnimateChangeCoins", CoroutineAnimateChangeCoins());
}

void CoinsPanelLogic::LaunchIcon(const FlyRequest& r) {
    MoveItemManager::Current().LaunchPanelIcon(HudNames::kCoinIcon, CoinsIconObj.get(), r.secondObj.get(),
                                               EffectOverSceneObj.get(), r.change, r.order);
}

engine::Routine CoinsPanelLogic::CoroutineAnimateChangeCoins() {
    while (!flights_.Empty()) {
        // A copy held by the routine itself, so it stays valid across the waits below.
        const FlyRequest r = flights_.Next();

        AudioManager::PlaySound(SoundIds::kGameCompleteCollectRewardSound);
        const int sign = r.change < 0 ? -1 : 1;
        const int amount = std::abs(r.change);
        // The offset cancels the change that is already saved. With +20 and a save of 120 it
        // starts at -20, which stands for 100; batches of 4 then show 104, 108, 112, 116 and 120.
        flyCoinsAmount = -r.change;
        const int batch = CoinsBatch(amount);
        // Rounds up so that a remainder gets its own icon: 9 coins in batches of 2 make 5 icons,
        // the last standing for 1 coin.
        const int icons = (amount + batch - 1) / batch;
        for (int i = 0; i < icons; ++i) {
            LaunchIcon(r);
            if (i < icons - 1) {
                flyCoinsAmount += batch * sign;
                SilentUpdateCoinsPanel();
            } else {
                // The last icon sets the offset to 0 instead of stepping it, because its batch may
                // be a partial one.
                flyCoinsAmount = 0;
                InstantUpdateCoinsPanel();
            }
            if (r.cycleCallback) r.cycleCallback(flyCoinsAmount);
            co_await engine::WaitSeconds(r.delay);
        }
        // A change of 0 launches no icon, so the loop above never settles the counter.
        if (icons == 0) {
            flyCoinsAmount = 0;
            InstantUpdateCoinsPanel();
        }
        // On false the routine ends at once and touches no member of the panel afterwards.
        if (!flights_.Finish()) co_return;
    }
    isAnimateChangeActivate = false;
}

void CoinsPanelLogic::OnDeactivate() {
    if (flights_.Empty()) return;
    // The routine ends with the object; settle the counter and still answer every caller.
    flyCoinsAmount = 0;
    // Runs after the offset is cleared, so a callback that refreshes the counter no longer sees
    // the stopped flight's share.
    flights_.Abort(!entity().isDestroyed());
}
