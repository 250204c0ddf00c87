/*
 * Puts a new player back on the planet that the save names under "lastObject".
 * StartRespawnAnimEffect reads the names and starts a routine that scrolls to the planet, resets
 * the hazard planets in the window, kills obstacles close by, plays an effect, creates the player
 * and at last starts the field. The planet and its container are held in lastObject and
 * lastObjectCnt, which the lookups and the distance test share. A rewind borrows the reset and the
 * clearing through two static methods; ResetWindowForRewind has to run first, as it sets the
 * container the clearing searches.
 */
#include "level/screen/RespawnGameLogic.hpp"
#include "level/obstacles/Obstacle.hpp"
#include "level/planets/HazardPlanet.hpp"

#include "core/audio/AudioManager.hpp"
#include "core/audio/SoundIds.hpp"
#include "core/data/Utils.hpp"
#include "core/save/SaveJson.hpp"
#include "core/save/UserDataManager.hpp"
#include "core/ui/FieldTags.hpp"
#include "level/field/AsteroidCntLogic.hpp"
#include "level/field/CreateGameField.hpp"
#include "level/field/FieldBuildShared.hpp"
#include "level/screen/GameScreen.hpp"
#include "level/play/MoveGameField.hpp"
#include "level/planets/ObjectGameLogic.hpp"
#include "level/field/PlanetCntLogic.hpp"
#include "level/player/PlayerGameLogic.hpp"

#include "engine/Log.hpp"
#include "engine/Templates.hpp"
#include "engine/physics/CircleShape.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/ParticleBurst.hpp"

#include <cmath>

using engine::Entity;

namespace {

Entity& RespawnAnimBuilder(Entity* parent) {
    // A ring of light that rises where the new player will float in.
    auto& fx = Entity::Create(RespawnGameLogic::kTemplateName, parent);
    fx.transform().sizeOffset = {260, 260};
    fx.AddComponent<engine::Image>().sprite = "respawn_glow";
    engine::ParticleBurst::AddTo(fx, {.count = 30,
                                      .speed = 320.f,
                                      .lifetime = 0.9f,
                                      .size = 14.f,
                                      .color = engine::Color::FromHex(0x7cf0ff),
                                      .endColor = engine::Color::FromHex(0xffffff, 0.f),
                                      .playOnActivate = true});
    return fx;
}

} // namespace

// The Has test lets this run again before each spawn without registering the template twice.
void RespawnGameLogic::RegisterTemplate() {
    if (!engine::Templates::Has(kTemplateName)) engine::Templates::Register(kTemplateName, RespawnAnimBuilder);
}

namespace {

// The component is looked up on the screen's MoveFieldCntObj; a missing screen, object or
// component gives null, and the rewind calls then do nothing.
RespawnGameLogic* ScreenRespawn() {
    GameScreen* screen = GameScreen::Get();
    Entity* move = screen ? screen->MoveFieldCntObj.get() : nullptr;
    return move ? move->GetComponent<RespawnGameLogic>() : nullptr;
}

} // namespace

// Returns the additional objects of the containers in the window, which is the list
// ClearDangerousObstacleForRewind expects.
std::vector<Entity*> RespawnGameLogic::ResetWindowForRewind(Entity& lastPlanetCnt) {
    RespawnGameLogic* respawn = ScreenRespawn();
    if (!respawn) return {};
    // The rewind works round the try's last planet now, not the one of an earlier respawn.
    respawn->lastObjectName.clear();
    // With the name empty and this cache dropped, the next FindLastObject reads the planet's name
    // from the save again.
    respawn->lastObject = nullptr;
    respawn->lastObjectCnt = &lastPlanetCnt;
    return respawn->RespawnAllActivatePlanet(&lastPlanetCnt);
}

void RespawnGameLogic::ClearDangerousObstacleForRewind(const std::vector<Entity*>& obstacles) {
    if (RespawnGameLogic* respawn = ScreenRespawn()) respawn->ClearDangerousObstacle(obstacles);
}

CreateGameField* RespawnGameLogic::Field() {
    if (!createGameField) createGameField = entity().GetComponent<CreateGameField>();
    return createGameField.get();
}

// ---- the respawn ------------------------------------------------------------------------------

void RespawnGameLogic::StartRespawnAnimEffect() {
    engine::Json& game = UserDataManager::GetGameUserData();
    const engine::Json& last = SaveJson::Get(game, "lastObject");
    lastObjectName = SaveJson::Str(SaveJson::Get(last, "name"));
    lastObjectTag = SaveJson::Str(SaveJson::Get(last, "tag"));
    lastObjectCntName = SaveJson::Str(SaveJson::Get(last, "cntName"));
    createGameField = entity().GetComponent<CreateGameField>();
    // FindLastObject searches this container first, so it is set before the routine starts.
    lastObjectCnt = FindContainer(lastObjectCntName);
    lastObject = nullptr;
    if (game.is_object()) {
        game["currentObjectName"] = "";
        game["respawnCount"] = SaveJson::Int32(SaveJson::Get(game, "respawnCount")) + 1;
    }
    StartRoutine("StartRespawnEffectCoroutine", StartRespawnEffectCoroutine());
}

// Runs in three waits: the scroll, the effect and the player's appearing. Entities may go away
// during a wait, so planet and container are fetched again after the first two instead of being
// carried over.
engine::Routine RespawnGameLogic::StartRespawnEffectCoroutine() {
    Entity* planet = FindLastObject();
    if (!planet || !lastObjectCnt) {
        // Nowhere to come back to: the try ends as a declined respawn does.
        engine::Log::Error("respawn: the last planet \"" + lastObjectName +
                           "\" is not in the field; the player cannot come back");
        if (GameScreen* screen = GameScreen::Get()) screen->ShowFailDialog(kFailDialogDelay);
        co_return;
    }
    if (auto* logic = planet->GetComponent<ObjectGameLogic>())
        if (auto* move = entity().GetComponent<MoveGameField>())
            move->StartMoveField(logic->globalPosition, planet->tag(), nullptr, true, false);
    // The last planet's own container is left out of this reset; its hazard is reset after the
    // scroll wait, with isLast true.
    const std::vector<Entity*> added = RespawnAllActivatePlanet(lastObjectCnt.get());
    // An open field has room to fly round its obstacles.
    if (!Utils::isOpenSpaceLevel()) ClearDangerousObstacle(added);
    co_await engine::WaitSeconds(kScrollWait);

    planet = FindLastObject();
    Entity* cnt = lastObjectCnt.get();
    if (planet && cnt) {
        auto* logic = planet->GetComponent<ObjectGameLogic>();
        // A hazard planet has its own reset. Otherwise only a last object saved with the planet or
        // asteroid tag loses its additional objects.
        if (HazardPlanet::Of(*planet)) {
            RespawnHazardPlanet(*cnt, *planet, true);
        } else if ((lastObjectTag == FieldTags::kPlanet || lastObjectTag == FieldTags::kAsteroid) && logic) {
            logic->ObjectGameLogicClearAdditionalObj();
        }
    }
    // The delayed destroy lets the effect play on while the routine continues after kEffectWait.
    if (Entity* fx = ShowRespawnAnim()) Entity::Destroy(fx, kEffectLifetime);
    co_await engine::WaitSeconds(kEffectWait);

    AudioManager::PlaySound(SoundIds::kRespawnPlayerSound);
    planet = FindLastObject();
    cnt = lastObjectCnt.get();
    CreateGameField* field = Field();
    if (planet && cnt && field) {
        Entity* player = field->CreatePlayerObject(*cnt);
        playerObj = player;
        if (player) {
            if (auto* circle = player->GetComponent<engine::CircleShape>()) circle->SetEnabled(true);
            player->SetTag(FieldTags::kPlayerCaught);
            field->playerObject = player;
            // Local coordinates serve here because the player is created in the planet's
            // container. With the planet at y 200 and a helper result of 160, the player stands at
            // 200 + 80 + kPlayerHeight.
            const engine::Vec3 p = planet->transform().localPosition;
            player->transform().localPosition = {
                p.x, p.y + Utils::GetPlanetRadiusWithScale(*planet) * 0.5f + kPlayerHeight, p.z};
            // The player starts fully transparent, and this routine does not raise the alpha
            // again; isPlayerAppear and appearObjName tell PlayerGameLogic that it is appearing
            // and at which planet.
            if (auto* img = player->GetComponent<engine::Image>()) img->color.a = 0.f;
            if (auto* pgl = player->GetComponent<PlayerGameLogic>()) {
                pgl->isPlayerAppear = true;
                pgl->appearObjName = planet->name();
                // Takes over the field's pause state, so a player made while the field is paused
                // starts paused too.
                pgl->isPaused = field->isFieldPaused;
            }
        }
    }
    co_await engine::WaitSeconds(kAppearWait);

    // Comes last, so the field does not start before the new player has had kAppearWait to appear.
    if (CreateGameField* f = Field()) f->GameFieldSetActiveState(FieldStates::kStart, false);
}

void RespawnGameLogic::RespawnHazardPlanet(Entity& /*planetCnt*/, Entity& planet, bool isLast) {
    auto* logic = planet.GetComponent<ObjectGameLogic>();
    HazardPlanet* kind = HazardPlanet::Of(planet);
    if (logic && kind) kind->ResetAtRespawn(*logic, isLast);
}

// ---- the window's planets and obstacles ----------------------------------------------------------

std::vector<Entity*> RespawnGameLogic::RespawnAllActivatePlanet(Entity* excludeObj) {
    // Collects from the excluded container as well: excludeObj only spares its planet the reset.
    // With a null excludeObj no planet is reset, but the list is still filled.
    std::vector<Entity*> list;
    GameScreen* screen = GameScreen::Get();
    CreateGameField* field = screen && screen->_createGameField ? screen->_createGameField.get() : Field();
    if (!field) return list;
    for (auto& [index, ref] : field->activeGoTemplate) {
        Entity* cnt = ref.get();
        if (!cnt) continue;
        if (cnt->CompareTag(FieldBuild::kPlanetCnt)) {
            auto* cntLogic = cnt->GetComponent<PlanetCntLogic>();
            if (!cntLogic) continue;
            for (Entity* o : cntLogic->GetAdditionalObjList()) list.push_back(o);
            if (excludeObj && cnt != excludeObj)
                if (Entity* planet = cntLogic->GetPlanetObj()) RespawnHazardPlanet(*cnt, *planet, false);
        } else if (cnt->CompareTag(FieldBuild::kAsteroidCnt)) {
            // An asteroid field's nets, crystals and lightning stand in the way just the same;
            // its asteroids have nothing to reset.
            if (auto* fieldLogic = cnt->GetComponent<AsteroidCntLogic>())
                for (Entity* o : fieldLogic->GetAdditionalObjList()) list.push_back(o);
        }
    }
    return list;
}

void RespawnGameLogic::ClearDangerousObstacle(const std::vector<Entity*>& addedObjList) {
    // Copied first: a kill may take objects out of the lists the caller built this from.
    std::vector<engine::Ref<Entity>> dangerous;
    // All distances are tested before the first kill, so a kill cannot change which obstacles are
    // picked.
    for (Entity* o : addedObjList)
        if (o && ThisObstacleIsDangerous(*o)) dangerous.emplace_back(o);
    for (auto& ref : dangerous) {
        Entity* o = ref.get();
        // Killing one obstacle may take another in the list with it, so each Ref is checked again
        // just before use.
        if (!o || o->isDestroyed()) continue;
        Obstacle::KillObstacle(*o, nullptr, o);
    }
}

bool RespawnGameLogic::ThisObstacleIsDangerous(Entity& obstacleObj) {
    if (!Utils::IsObstacleTag(obstacleObj.tag()) || !obstacleObj.isActiveInTree()) return false;
    Entity* planet = FindLastObject();
    if (!planet) return false;
    // World positions are compared, since obstacle and planet may sit in different containers, and
    // z is ignored. An offset of (30, 40) gives 50; an obstacle at exactly kDangerDistance stays.
    const engine::Vec3 d = obstacleObj.transform().position() - planet->transform().position();
    return std::sqrt(d.x * d.x + d.y * d.y) < kDangerDistance;
}

Entity* RespawnGameLogic::FindContainer(const std::string& name) {
    if (name.empty()) return nullptr;
    // The window's containers first: only they can hold the planet the player stood on.
    if (CreateGameField* field = Field())
        for (auto& [index, ref] : field->activeGoTemplate)
            if (Entity* cnt = ref.get(); cnt && cnt->name() == name) return cnt;
    return Entity::Find(name);
}

Entity* RespawnGameLogic::FindLastObject() {
    // The cached planet counts only while it is alive and still bears lastObjectName, so a changed
    // name leads to a new search.
    if (Entity* o = lastObject.get(); o && !o->isDestroyed() && o->name() == lastObjectName) return o;
    if (lastObjectName.empty())
        lastObjectName =
            SaveJson::Str(SaveJson::Get(SaveJson::Get(UserDataManager::GetGameUserData(), "lastObject"), "name"));
    Entity* found = nullptr;
    if (!lastObjectName.empty()) {
        // The container comes before the whole tree, so a planet of the same name elsewhere is not
        // taken while the container holds one.
        if (Entity* cnt = lastObjectCnt.get()) found = cnt->FindInChildren(lastObjectName);
        if (!found) found = Entity::Find(lastObjectName);
    }
    // A miss is stored as null, so the next call searches again.
    lastObject = found;
    return found;
}

// ---- the effect -----------------------------------------------------------------------------------

Entity* RespawnGameLogic::ShowRespawnAnim() {
    // Dropping the cache makes the planet be found anew by name after the scroll.
    lastObject = nullptr;
    Entity* planet = FindLastObject();
    Entity* cnt = lastObjectCnt.get();
    if (!planet || !cnt) return nullptr;
    Entity* fx = CreateRespawnAnim(*cnt);
    if (!fx) return nullptr;
    const engine::Vec3 p = planet->transform().localPosition;
    // Same sum as for the player, but with kEffectHeight: a planet at y 200 and a helper result of
    // 160 give 280 + kEffectHeight.
    fx->transform().localPosition = {p.x, p.y + Utils::GetPlanetRadiusWithScale(*planet) * 0.5f + kEffectHeight, p.z};
    respawnAnimObj = fx;
    return fx;
}

Entity* RespawnGameLogic::CreateRespawnAnim(Entity& cntObj) {
    RegisterTemplate();
    // RespawnAnimPref may name another template than the one just registered; if none has that
    // name, the respawn goes on without the effect.
    if (!engine::Templates::Has(RespawnAnimPref)) return nullptr;
    Entity* fx = engine::Templates::Spawn(RespawnAnimPref, nullptr);
    if (!fx) return nullptr;
    fx->transform().localPosition = {};
    fx->transform().SetParent(&cntObj.transform(), true);
    // Set after the change of parent, so the effect ends with a local scale of 1 whatever that
    // change did to it.
    fx->transform().scale = {1, 1, 1};
    return fx;
}
