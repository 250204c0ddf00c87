/*
 * Creates the icons that fly between HUD objects and gives them their path. LaunchPanelIcon picks
 * the direction and starts the flight; the Create methods only prepare an item, which its caller
 * must start. Both ends are turned into the coordinates of one layer, so objects from different
 * parts of the tree can be joined. Items come from a replaceable template, with BuildMoveItem as
 * both the default template and the fallback.
 */
#include "core/hud/MoveItemManager.hpp"

#include "core/hud/HudNames.hpp"
#include "core/hud/MoveItemObject.hpp"
#include "core/hud/UserSkinManager.hpp"
#include "core/data/ResourceManager.hpp"
#include "core/data/Utils.hpp"
#include "engine/Entity.hpp"
#include "engine/Log.hpp"
#include "engine/Templates.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/ParticleBurst.hpp"
#include "engine/ui/Text.hpp"

namespace {

engine::Entity& BuildMoveItem(engine::Entity* parent) {
    auto& o = engine::Entity::Create(HudNames::kMoveItemTemplate, parent);
    o.transform().sizeOffset = {90, 90};
    auto& img = o.AddComponent<engine::Image>();
    // The icon passes over the HUD and must not catch pointer input.
    img.raycastTarget = false;
    img.preserveAspect = true;
    auto& item = o.AddComponent<MoveItemObject>();

    auto& trail = engine::Entity::Create("FlyEffect", &o);
    engine::ParticleBurst::AddTo(
        trail, {.count = 6, .speed = 120.f, .lifetime = 0.4f, .size = 10.f, .loop = true, .playOnActivate = true});
    // The burst plays on activation, so the trail stays off until something switches it on.
    trail.SetActive(false);
    item.particleEffectObj = &trail;

    auto makeLabel = [&o](const std::string& name, int size, engine::Vec2 pos) -> engine::Text& {
        auto& lo = engine::Entity::Create(name, &o);
        lo.transform().sizeOffset = {200, 70};
        lo.transform().localPosition = {pos.x, pos.y, 0};
        auto& t = lo.AddComponent<engine::Text>();
        t.fontSize = size;
        t.bold = true;
        // Labels start hidden, so a plain icon shows no amount.
        lo.SetActive(false);
        return t;
    };
    item._countLbl = &makeLabel("CountLbl", 34, {45, -40});
    item._coinsCountLbl = &makeLabel("CoinsCountLbl", 44, {0, -65});
    return o;
}

} // namespace

std::array<std::string, 7> MoveItemManager::DefaultMoveItemSpr() {
    // The order must match DropItemType: Coin 0, Life 1, Energy 2. The loop fills 3 to 6 by enum
    // value.
    std::array<std::string, 7> spr{HudNames::kCoinIcon, HudNames::kHeartIcon, HudNames::kEnergyIcon};
    for (DropItemType alien :
         {DropItemType::redAlien, DropItemType::turquoiseAlien, DropItemType::greenAlien, DropItemType::whiteAlien}) {
        const int number = UserSkinManager::GetAlienTypeByName(ToString(alien));
        const auto table = UserSkinManager::DefaultPictureTable(number);
        // The first picture of the alien's table is used; an empty table gives an empty name
        // instead of reading past its end.
        spr[static_cast<std::size_t>(alien)] = table.empty() ? std::string() : table.front();
    }
    return spr;
}

void MoveItemManager::RegisterTemplates() {
    // A template registered earlier under this name is kept.
    if (!engine::Templates::Has(HudNames::kMoveItemTemplate))
        engine::Templates::Register(HudNames::kMoveItemTemplate, BuildMoveItem);
}

MoveItemManager& MoveItemManager::Current() {
    RegisterTemplates();
    engine::Entity* root = Utils::GetCurrentScreenObj();
    // Without a screen, an object made by an earlier call is found by name, so repeated calls do
    // not pile up managers.
    if (!root) root = engine::Entity::Find("MoveItemManager");
    if (!root) root = &engine::Entity::Create("MoveItemManager");
    if (auto* m = root->GetComponent<MoveItemManager>()) return *m;
    return root->AddComponent<MoveItemManager>();
}

// Only x and y go through the full inverse transform; z is a plain difference, so an object at z 5
// and a layer at z 2 give 3.
engine::Vec3 MoveItemManager::PositionIn(engine::Entity& obj, engine::Entity& inversePosObj) {
    const engine::Vec3 world = obj.transform().position();
    const engine::Vec2 local = inversePosObj.transform().InverseTransformPoint(world.xy());
    return {local.x, local.y, world.z - inversePosObj.transform().position().z};
}

void MoveItemManager::InitMoveItemObj(MoveItemObject& moveItemObject, engine::Entity& startObj, engine::Entity& finObj,
                                      float scaleStart, float scalefinish, engine::Entity& inversePosObj, int order) {
    // Positions are read once here, so the path does not follow either object if it moves later.
    moveItemObject.StartPosition = PositionIn(startObj, inversePosObj);
    moveItemObject.FinishPosition = PositionIn(finObj, inversePosObj);
    moveItemObject.StartScale = {scaleStart, scaleStart, scaleStart};
    moveItemObject.FinishScale = {scalefinish, scalefinish, scalefinish};
    moveItemObject.order = order;
}

engine::Entity& MoveItemManager::CreateMoveItemObj(const std::string& spriteName, engine::Entity& startObj,
                                                   engine::Entity& finObj, float scaleStart, float scalefinish,
                                                   engine::Entity& inversePosObj, int order, engine::Entity* parent) {
    return CreateMoveItemObjWithSprite(ResourceManager::LoadTexture(HudNames::kHudSpritePath + spriteName), startObj,
                                       finObj, scaleStart, scalefinish, inversePosObj, order, parent);
}

void MoveItemManager::LaunchPanelIcon(const std::string& spriteName, engine::Entity* panelIcon, engine::Entity* other,
                                      engine::Entity* layer, int change, int order,
                                      std::function<void(engine::Entity&)> onArrive) {
    if (!layer || !panelIcon || !other) return;
    // Only the sign counts: -1 flies from the panel to the other object, while +2 or 0 flies
    // towards the panel.
    engine::Entity& from = change < 0 ? *panelIcon : *other;
    engine::Entity& to = change < 0 ? *other : *panelIcon;
    auto& item =
        CreateMoveItemObj(spriteName, from, to, from.transform().scale.x, to.transform().scale.x, *layer, order, layer);
    // The component can be used without a check, because CreateMoveItemObjWithSprite returns an
    // item that has one.
    item.GetComponent<MoveItemObject>()->InitMoveItemObject(std::move(onArrive), true, 1.f);
}

engine::Entity& MoveItemManager::CreateMoveItemObjWithSprite(const std::string& itemSpr, engine::Entity& startObj,
                                                             engine::Entity& finObj, float scaleStart,
                                                             float scalefinish, engine::Entity& inversePosObj,
                                                             int order, engine::Entity* parent) {
    RegisterTemplates();
    engine::Entity* obj = engine::Templates::Spawn(MoveItemObj, parent);
    // A template without a MoveItemObject cannot fly, so its object is destroyed and the built-in
    // item takes its place under the same parent.
    if (!obj || !obj->GetComponent<MoveItemObject>()) {
        engine::Log::Warning("MoveItemManager: template '" + MoveItemObj +
                             "' gave no flying item; using the built-in one");
        if (obj) engine::Entity::Destroy(obj);
        obj = &BuildMoveItem(parent);
    }
    // Clears any offset or rotation the template brought along.
    obj->transform().localPosition = {0, 0, 0};
    obj->transform().localRotationZ = 0;
    // The image is optional: a custom template without one on its root still flies, with its own
    // look.
    if (auto* img = obj->GetComponent<engine::Image>()) img->sprite = itemSpr;
    InitMoveItemObj(*obj->GetComponent<MoveItemObject>(), startObj, finObj, scaleStart, scalefinish, inversePosObj,
                    order);
    return *obj;
}
