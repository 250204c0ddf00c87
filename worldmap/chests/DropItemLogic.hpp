#pragma once

#include "core/hud/MoveItemManager.hpp"

#include "engine/Component.hpp"
#include "engine/Math.hpp"
#include "engine/Object.hpp"

#include <functional>
#include <string>

namespace engine {
class Button;
class Entity;
class Image;
class Transform;
} // namespace engine
class MoveItemObject;
class SelectorsScreen;

/// A reward dropped on the map: it jumps out, bounces three times, rests and then flies to
/// its place on the HUD (at once when tapped while resting). It only shows a reward that its
/// dropper has already credited.
class DropItemLogic : public engine::Component {
public:
    /// The template the map screen makes dropped items from.
    static inline const std::string kTemplate = "DropItemObj";
    static inline const std::string kCollectRoutine = "CoroutineStartCollectDropObj";
    /// Gravity of the map's bounce (canvas units per squared bounce-time unit).
    static constexpr engine::Vec3 kProjectGravity{0.f, -9.81f, 0.f};
    /// Bounce time advanced per physics step.
    static constexpr float kTimePerStep = 0.35f;
    /// A bounce that has not come 10 units below its start by this bounce time counts as
    /// landed, so an item whose gravity does not bring it down still comes to rest.
    static constexpr float kMaxBounceTime = 40.f;

    engine::Ref<MoveItemObject> _moveItemObject;
    engine::Ref<engine::Image> _itemIcon;
    engine::Ref<engine::Button> _collectBtn;
    MoveItemManager::DropItemType itemType = MoveItemManager::DropItemType::Coin;
    engine::Ref<SelectorsScreen> selectorScreenLogic;
    engine::Vec3 StartPosition{};
    int order = 0;
    float speedCorrect = 1.f;
    bool IsItemMove = false;
    std::function<void(engine::Entity&)> finishCallbackHandler;
    engine::Vec3 curPos{};
    engine::Vec3 starPos{};
    engine::Vec3 speed{};
    float time = 0.f;
    int jump = 0;
    float delta = 2.f;
    float collectDelay = 2.f;
    float posX = 0.f;
    float posY = 0.f;
    /// The gravity the bounce uses (the project setting unless a test sets another).
    engine::Vec3 gravity = kProjectGravity;

    /// Registers the item template unless one is registered.
    static void RegisterTemplates();

    void OnCreate() override;
    void PhysicsStep() override;

    void InitDropItemObject(MoveItemManager::DropItemType type, MoveItemManager::DropDirection direction, int order,
                            std::function<void(engine::Entity&)> callback, bool isMove);
    void CollectDropItemClickHandler();
    void CollectDropItem();
    void CollectDropCoinItem();
    void CollectDropLifeItem();
    void CollectDropEnergyItem();
    void CollectDropAlienItem();
    /// Arrival of the flying part: refreshes the panel it reached and destroys the item.
    void DropItemOnFinishMove(engine::Entity& moveObj);
    /// True once the item has been sent to the HUD.
    bool collected() const { return _collected; }

private:
    engine::Routine CoroutineStartCollectDropObj();
    void FlyTo(engine::Entity* target, int flyOrder);
    bool _collected = false;
};
