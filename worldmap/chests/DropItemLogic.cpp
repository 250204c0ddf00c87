/*
 * Throws a reward item out of a chest, lets it bounce to rest and sends it flying to the HUD.
 * InitDropItemObject sets picture, size and starting speed, and PhysicsStep moves the item until
 * its third landing. From there a delayed routine or a tap leads to CollectDropItem, which picks a
 * HUD target by type and hands the item to MoveItemObject through FlyTo. The _collected flag keeps
 * the two ways of collecting from both acting.
 */
#include "worldmap/chests/DropItemLogic.hpp"

#include "worldmap/map/SelectorsScreen.hpp"

#include "core/audio/AudioManager.hpp"
#include "core/audio/SoundIds.hpp"
#include "core/data/Utils.hpp"
#include "core/hud/CoinsPanelLogic.hpp"
#include "core/hud/EnergyPanelLogic.hpp"
#include "core/hud/MoveItemObject.hpp"
#include "core/save/UserDataManager.hpp"

#include "engine/Entity.hpp"
#include "engine/Log.hpp"
#include "engine/Templates.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"

#include <random>

namespace {

constexpr engine::Vec2 kItemSize{120, 120};

// Draws from the generator kept in UserDataManager, so each call also advances the sequence for
// its other users.
float Uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(UserDataManager::random); }

engine::Entity& BuildDropItem(engine::Entity* parent) {
    auto& o = engine::Entity::Create(DropItemLogic::kTemplate, parent);
    o.transform().sizeOffset = kItemSize;
    auto& icon = o.AddComponent<engine::Image>();
    auto& btn = o.AddComponent<engine::Button>();
    auto& move = o.AddComponent<MoveItemObject>();
    auto& logic = o.AddComponent<DropItemLogic>();
    logic._itemIcon = &icon;
    logic._collectBtn = &btn;
    logic._moveItemObject = &move;
    // The listener holds a Ref and checks it, so a click that arrives after the logic is gone does
    // nothing.
    btn.AddListener([ref = engine::Ref<DropItemLogic>(&logic)] {
        if (auto* l = ref.get()) l->CollectDropItemClickHandler();
    });
    return o;
}

} // namespace

void DropItemLogic::RegisterTemplates() {
    if (!engine::Templates::Has(kTemplate)) engine::Templates::Register(kTemplate, BuildDropItem);
}

void DropItemLogic::OnCreate() { selectorScreenLogic = Utils::GetSelectorScreenObj<SelectorsScreen>().second; }

// Place the item before calling this: the bounce starts from the transform's current position, not
// from StartPosition. With isMove false the item stays put and no collection is scheduled, but a
// tap can still collect it.
void DropItemLogic::InitDropItemObject(MoveItemManager::DropItemType type, MoveItemManager::DropDirection direction,
                                       int newOrder, std::function<void(engine::Entity&)> callback, bool isMove) {
    finishCallbackHandler = std::move(callback);
    itemType = type;
    entity().SetActive(true);
    if (auto* icon = _itemIcon.get()) {
        auto* screen = selectorScreenLogic.get();
        MoveItemManager* mgr = screen ? screen->_moveItemManager.get() : nullptr;
        icon->sprite = mgr ? mgr->GetMoveItemSpr(type) : MoveItemManager::DefaultMoveItemSpr()[static_cast<int>(type)];
    }
    if (auto* btn = _collectBtn.get()) btn->interactable = true;
    // An order of 0 keeps the parent's sorting; any other value needs a canvas of its own, which
    // is added if absent.
    if (newOrder != 0) {
        auto* canvas = entity().GetComponent<engine::Canvas>();
        if (!canvas) canvas = &entity().AddComponent<engine::Canvas>();
        canvas->overrideSorting = true;
        canvas->sortingOrder = newOrder;
    }
    curPos = StartPosition;
    IsItemMove = isMove;
    // Relies on the enum listing the aliens from redAlien onward; they are shown at 0.6 scale and
    // the other rewards at 0.4.
    const bool alien = static_cast<int>(type) >= static_cast<int>(MoveItemManager::DropItemType::redAlien);
    const float s = alien ? 0.6f : 0.4f;
    transform().scale = {s, s, s};
    starPos = transform().position();
    posY = Uniform(50.f, 70.f);
    switch (direction) {
        case MoveItemManager::DropDirection::Left: posX = Uniform(-10.f, -5.f); break;
        case MoveItemManager::DropDirection::Right: posX = Uniform(5.f, 10.f); break;
        case MoveItemManager::DropDirection::Random:
            // The first draw picks the side and the second the strength, so the sideways speed is
            // at least 5 either way and an item does not fall straight back onto the chest.
            posX = Uniform(0.f, 10.f) < 5.f ? Uniform(-10.f, -5.f) : Uniform(5.f, 10.f);
            break;
        default: return;
    }
    speed = {posX, posY, 0.f};
}

void DropItemLogic::PhysicsStep() {
    if (!IsItemMove) return;
    time += kTimePerStep;
    // Usual throw formula with delta as the divisor of the gravity term. At delta 2 and an upward
    // speed of 60 the item peaks about 183 units up and lands after 36 steps, at time 12.6. The
    // next bounces use 1.3 and 0.6, so gravity acts harder and the peaks shrink to about 119 and
    // 55.
    curPos = starPos + speed * time + gravity * (time * time / delta);
    transform().SetPosition(curPos);
    if (curPos.y > starPos.y - 10.f && time < kMaxBounceTime) return;
    if (time >= kMaxBounceTime && curPos.y > starPos.y - 10.f)
        engine::Log::Warning("map: a dropped item did not come down; it rests where it is");
    // The next bounce starts from the landing point, so the item steps down a little each time
    // while its speed stays the same.
    starPos = transform().position();
    time = 0.f;
    ++jump;
    delta -= 0.7f;
    // Must stop at the third landing: delta is then about -0.1, and a further bounce would turn
    // gravity upward.
    if (jump > 2) {
        IsItemMove = false;
        StartRoutine(kCollectRoutine, CoroutineStartCollectDropObj());
    }
}

engine::Routine DropItemLogic::CoroutineStartCollectDropObj() {
    co_await engine::WaitSeconds(collectDelay);
    CollectDropItem();
}

void DropItemLogic::CollectDropItemClickHandler() {
    // Taps during the bounce are ignored. Once at rest, a tap cancels the waiting routine and
    // collects at once.
    if (IsItemMove || _collected) return;
    StopRoutine(kCollectRoutine);
    CollectDropItem();
}

void DropItemLogic::CollectDropItem() {
    if (_collected) return;
    // Set before the flight begins, so a second call returns early and cannot start another
    // flight.
    _collected = true;
    if (auto* btn = _collectBtn.get()) btn->interactable = false;
    AudioManager::PlaySound(SoundIds::kCollectDropItemSound);
    switch (itemType) {
        case MoveItemManager::DropItemType::Coin: CollectDropCoinItem(); break;
        case MoveItemManager::DropItemType::Life: CollectDropLifeItem(); break;
        case MoveItemManager::DropItemType::Energy: CollectDropEnergyItem(); break;
        default: CollectDropAlienItem(); break;
    }
}

void DropItemLogic::CollectDropCoinItem() {
    auto* screen = selectorScreenLogic.get();
    auto* coins = screen ? screen->_coinsPanelLogic.get() : nullptr;
    FlyTo(coins ? coins->CoinsIconObj.get() : nullptr, 19);
}

void DropItemLogic::CollectDropLifeItem() {
    auto* screen = selectorScreenLogic.get();
    FlyTo(screen ? screen->_inventoryTemplObj.get() : nullptr, 17);
}

void DropItemLogic::CollectDropEnergyItem() {
    auto* screen = selectorScreenLogic.get();
    auto* energy = screen ? screen->_energyPanelLogic.get() : nullptr;
    FlyTo(energy ? energy->EnergyIconObj.get() : nullptr, 17);
}

// Aliens fly to the same inventory object as lives, one sorting order lower, 16 against 17.
void DropItemLogic::CollectDropAlienItem() {
    auto* screen = selectorScreenLogic.get();
    FlyTo(screen ? screen->_inventoryTemplObj.get() : nullptr, 16);
}

void DropItemLogic::FlyTo(engine::Entity* target, int flyOrder) {
    auto* screen = selectorScreenLogic.get();
    // Without an effect layer the item flies inside its current parent.
    engine::Entity* layer = screen && screen->_effectLayerTrm ? screen->_effectLayerTrm.get() : entity().parent();
    MoveItemObject* move = _moveItemObject.get();
    if (!target || !layer || !move) {
        // Nowhere to fly: the reward is already in the save, so the item just goes.
        engine::Entity::Destroy(&entity());
        return;
    }
    MoveItemManager::InitMoveItemObj(*move, entity(), *target, transform().scale.x, 0.5f, *layer, flyOrder);
    // The flight may end after this component is gone, so the callback checks a Ref and, if it is
    // empty, destroys the flying object itself.
    engine::Ref<DropItemLogic> self(this);
    move->InitMoveItemObject(
        [self](engine::Entity& moveObj) {
            if (auto* d = self.get()) d->DropItemOnFinishMove(moveObj);
            else engine::Entity::Destroy(&moveObj);
        },
        true, 1.f);
}

// The panels are refreshed on arrival, though the save was changed when the chest opened, so the
// count follows the item the player sees. Lives and aliens have no panel to refresh here.
void DropItemLogic::DropItemOnFinishMove(engine::Entity& moveObj) {
    auto* screen = selectorScreenLogic.get();
    if (screen && itemType == MoveItemManager::DropItemType::Energy)
        if (auto* energy = screen->_energyPanelLogic.get()) energy->InstantUpdateEnergyCount();
    if (screen && itemType == MoveItemManager::DropItemType::Coin)
        if (auto* coins = screen->_coinsPanelLogic.get()) coins->InstantUpdateCoinsPanel();
    engine::Entity::Destroy(&moveObj);
}
