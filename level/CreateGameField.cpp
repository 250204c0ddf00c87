/*
 * Turns a level document into a vertical field of rows and keeps a window of them alive around the
 * active row. StartUp chooses and loads the level, BuildLevel prepares heights and pool and builds
 * the first window, and UpdateObjectFieldState later slides that window, releasing old rows and
 * building new ones through BuildRow. activeGoTemplate maps a row index to its container;
 * UpdateActiveGoLists derives from it the lists used for pausing and border colliders, so it has
 * to run after a window change. With isGOReuseActivate set, planets, borders and coins come from a
 * pool keyed by tag instead of being spawned and destroyed.
 */
#include "level/CreateGameField.hpp"

#include "core/audio/AudioManager.hpp"
#include "core/ui/FieldTags.hpp"
#include "core/data/ResourceManager.hpp"
#include "core/startup/ScreenNames.hpp"
#include "core/save/TutorialStageTable.hpp"
#include "core/save/UserDataManager.hpp"
#include "core/hud/UserSkinManager.hpp"
#include "core/data/Utils.hpp"
#include "core/data/TutorialFlags.hpp"
#include "engine/Log.hpp"
#include "engine/Templates.hpp"
#include "engine/GameClock.hpp"
#include "engine/physics/BoxShape.hpp"
#include "engine/physics/CircleShape.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "level/BorderCntLogic.hpp"
#include "level/BorderObjectLogic.hpp"
#include "level/CoinObjLogic.hpp"
#include "level/CoinsCntLogic.hpp"
#include "level/LevelHooks.hpp"
#include "level/FieldTemplates.hpp"
#include "level/FieldTuning.hpp"
#include "level/GameScreen.hpp"
#include "level/KeyObjectLogic.hpp"
#include "level/LevelFileReader.hpp"
#include "level/LevelTags.hpp"
#include "level/ObjectGameLogic.hpp"
#include "level/PlanetCntLogic.hpp"
#include "level/PlayerGameLogic.hpp"
#include "level/SlowMobiusSkillLogic.hpp"
#include "level/TargetPointerLogic.hpp"

#include <algorithm>
#include <cmath>

using engine::Entity;
using engine::Json;
using engine::Ref;

namespace {

const std::string kCahedObj = "CahedObj";
const std::string kPlanetCnt = "PlanetCnt";
const std::string kAsteroidCnt = "AsteroidCnt";
const std::string kBorderCnt = "BorderCnt";
const std::string kBorderObj = "BorderObj";
const std::string kAsteroidObj = "AsteroidObj";
const std::string kTimerObj = "TimerObj";
const std::string kIcePiecesCnt = "IcePiecesCnt";
const std::string kBubblePiecesCnt = "BubblePiecesCnt";
const std::string kGeyserPiecesCnt = "GeyserPiecesCnt";
const std::string kTrexPiecesCnt = "TrexPiecesCnt";
const std::string kLightningObj = "LightningObj";
const std::string kCoinsCnt = "CoinsCnt";
const std::string kCoinObj = "CoinObj";
const std::string kAddedCoin = "AddedCoin";
const std::string kTutorialHelloWorld = "TutorialHelloWorld";
const std::string kPlayerApperSound = "PlayerApperSound";
const std::string kTutorialPostfix = "_tutorial";

/// Pool tags with their first batch size, in the table's order.
const std::vector<std::pair<std::string, int>>& PoolTable() {
    // Built on the first call. The constructor copies these counts into objCacheCount, where
    // CreateCachedObjBatch looks up the size of a batch requested with count 0.
    static const std::vector<std::pair<std::string, int>> t = {
        {kPlanetCnt, 6},         {kBorderCnt, 12},        {kBorderObj, 100},         {kAsteroidCnt, 1},
        {kAsteroidObj, 16},      {kTimerObj, 3},          {kIcePiecesCnt, 2},        {kBubblePiecesCnt, 2},
        {kGeyserPiecesCnt, 2},   {kTrexPiecesCnt, 2},     {FieldTags::ObstacleMrGreen, 4},
        {FieldTags::ObstacleNet, 4}, {FieldTags::ObstacleLightning, 4}, {kLightningObj, 8},
        {FieldTags::ObstacleCrystal, 4}, {FieldTags::ObstacleTulip, 2}, {kCoinsCnt, 2}, {kCoinObj, 2},
    };
    return t;
}

float Num(const Json& node, const char* key, float fallback = 0.f) { return LevelFileReader::Number(node, key, fallback); }
std::string Txt(const Json& node, const char* key) { return LevelFileReader::Text(node, key); }

// A missing key, a node that is not an object and a value that is not an array give the same
// shared empty array, so callers can loop without checks. Otherwise the result refers into the
// node, which must outlive it.
const Json& Arr(const Json& node, const char* key) {
    static const Json empty = Json::array();
    if (!node.is_object()) return empty;
    auto it = node.find(key);
    return it != node.end() && it->is_array() ? *it : empty;
}

// The planets for which CreatePlanet calls the buildPlanetExtras hook after the planet itself has
// been initialised.
bool IsSpecialPlanetTag(const std::string& tag) {
    return tag == FieldTags::BombPlanet || tag == FieldTags::IcePlanet || tag == FieldTags::BubblePlanet ||
           tag == FieldTags::GeyserPlanet || tag == FieldTags::TrexPlanet;
}

// A '#' marks a filled slot in a coin pattern and other characters leave the slot empty, so "#-##"
// counts as 3.
int CountHashes(const std::string& s) { return static_cast<int>(std::count(s.begin(), s.end(), '#')); }

// The hook's index takes precedence over the skin table. If neither supplies one, green stays -1
// and the answer is false. A true answer doubles the coins: CreateCoinsGroup adds twins and the
// pool estimate uses a factor of 2.
bool IsGreenAlienSkin() {
    int green = -1;
    if (LevelHooks::Get().greenAlienSkinIndex) green = LevelHooks::Get().greenAlienSkinIndex();
    else
        for (auto& [name, index] : UserSkinManager::alienType())
            if (name == "greenAlien") green = index;
    return green >= 0 && UserDataManager::GetCurrentSkinIndex() == green;
}

} // namespace

// Looks the container up by name on each call. The answer is null when the scene has no such
// entity or the entity lacks this component, so callers have to check it.
CreateGameField* CreateGameField::Get() {
    Entity* mc = Entity::Find(LevelTags::MoveContainerName);
    return mc ? mc->GetComponent<CreateGameField>() : nullptr;
}

CreateGameField::CreateGameField() {
    objCacheCount = Json::object();
    // curCount is the number given to the next pooled object, so the names in a tag's first batch
    // begin at 1.
    for (auto& [tag, count] : PoolTable()) objCacheCount[tag] = {{"defaultInitObjCount", count}, {"curCount", 1}};
    planetCntPref = FieldTemplates::PlanetCnt;
    BorderCntPref = FieldTemplates::BorderCnt;
    BorderObjPref = FieldTemplates::BorderObj;
    CoinsCntPref = FieldTemplates::CoinsCnt;
    CoinObjPref = FieldTemplates::CoinObj;
    containerPref = FieldTemplates::KeyContainer;
    keyPref = FieldTemplates::Key;
    playerAppearancePref = FieldTemplates::PlayerAppearance;
    particleRaysPref = FieldTemplates::ParticleRays;
    playerPref = "Player";
    for (std::string* s : {&AsteroidFieldCntPref, &AsteroidObjPref, &bubblePlanetPiecePref, &CrystalObsPref,
                           &geyserPlanetPiecePref, &icePlanetPiecePref, &LightObstCntPref, &LightObstObjPref,
                           &MrGreenObstPref, &NetObstPref, &TimerObjPref, &trexPlanetPiecePref, &TulipObsPref})
        *s = FieldTemplates::Placeholder;
}

void CreateGameField::OnCreate() {
    _transform = &transform();
    const Json& user = UserDataManager::UserData["user"];
    // The type is checked before get is called, because get<bool> throws on another type. A
    // missing or non-boolean value leaves pooling off.
    isGOReuseActivate = user.is_object() && user.contains("isGOReuseActivate") && user["isGOReuseActivate"].is_boolean() &&
                        user["isGOReuseActivate"].get<bool>();
}

void CreateGameField::Start() { StartUp(); }

// ---- start-up --------------------------------------------------------------------------

void CreateGameField::StartUp() {
    objectIndex = 0;
    // The base for rows without a position of their own: BuildRow places such a row DeltaPos above
    // the last height stored here.
    CurrentPosY = StartPos;

    const Json& selectors = UserDataManager::GetSelectorsUserData();
    // The Json() alternative makes this expression a temporary copy, whose life the reference
    // extends. Later changes to the save are therefore not seen through it.
    const Json& current = selectors.is_object() && selectors.contains("currentLevel") ? selectors["currentLevel"] : Json();
    passthroughIndex = current.is_object() ? LevelFileReader::Int(current, "passthroughIndex") : 0;
    isRestart = current.is_object() && LevelFileReader::Flag(current, "isRestart");
    if (passthroughIndex <= 0) {
        engine::Log::Warning("game: no level chosen; level 1 is played");
        passthroughIndex = 1;
    }

    std::string postfix;
    // The flag is used up here: it selects the tutorial variant of level 3 for this load, and the
    // next load gets the plain file unless the flag is set again.
    if (passthroughIndex == 3 && TutorialFlags::isTutorialLvl) {
        TutorialFlags::isTutorialLvl = false;
        postfix = kTutorialPostfix;
    }

    const Json doc = ResourceManager::LoadLevel(Utils::GetLevelNameByIndex(passthroughIndex), postfix);
    // A level document may be an array whose first element is the level, or the level object
    // itself. An empty array or another type leaves the pointer null and takes the error path
    // below.
    const Json* level = doc.is_array() && !doc.empty() ? &doc[0] : (doc.is_object() ? &doc : nullptr);
    if (!level || !level->is_object()) {
        // A missing or refused level builds an empty field; the screen still offers the way out.
        engine::Log::Error("game: level " + std::to_string(passthroughIndex) + postfix + " could not be loaded");
        LevelData = Json::object();
        // BuildLevel has no case for ChestReward, so it returns false: no rows are built and the
        // player is not brought in.
        LevelData["level_type"] = Utils::ToString(Utils::LevelType::ChestReward);
    } else {
        LevelData = *level;
    }

    // This has to come before BuildLevel, which reads currentFieldPositionY from the same data.
    // Existing data is kept apart from the one flag, so a stored field position survives; null
    // data is initialised for the level.
    Json& game = UserDataManager::GetGameUserData();
    if (!game.is_null()) game["isInitLoad"] = false;
    else UserDataManager::InitializeGameUserData(passthroughIndex);

    const bool built = BuildLevel(LevelData);
    // Read after BuildLevel, since a checkpoint level may have replaced LevelData by then.
    const Utils::LevelType type = Utils::GetLevelType(LevelData);
    // On a restart the player's appearance is skipped; the field is stopped further down and the
    // restart dialog opens instead.
    if (built && !isRestart) {
        if (type == Utils::LevelType::OpenSpaceLevel) ShowNewPlayerEffect();
        else {
            const Json& td = UserDataManager::UserData["tutorialData"];
            const bool firstStart = td.is_object() && LevelFileReader::Flag(td, "isFirstStart");
            // The hook is asked only on a first start with this stage still open. If the hook is
            // missing or answers false, the player is brought in at once.
            const bool helloDone =
                UserDataManager::IsTutorialStageComplete(TutorialStageTable::Number(kTutorialHelloWorld));
            // Otherwise the tutorial's first stage brings the player in itself, once it exists.
            if (!firstStart || helloDone || !LevelHooks::Get().tutorialBringsPlayerIn ||
                !LevelHooks::Get().tutorialBringsPlayerIn(*this))
                ShowNewPlayerEffect();
        }
    }

    if (TargetPointerLogic* tp = targetPointerObj.get())
        tp->entity().SetActive(type == Utils::LevelType::OpenSpaceLevel);

    if (GameScreen* screen = GameScreen::Get())
        screen->SetCorrectStateGameStarPanel(LevelFileReader::Int(LevelData, "coins_in_level"));

    // The stop must follow BuildLevel, because it acts on the activeGO list filled there. The
    // dialog itself opens 0.2 seconds later from the coroutine.
    if (isRestart) {
        GameFieldSetActiveState(kStop, false);
        StartRoutine("CoroutineOpenLevelRestartDialogWithDeley", CoroutineOpenLevelRestartDialogWithDeley());
    }
}

bool CreateGameField::BuildLevel(const Json& levelData) {
    // StartUp passes LevelData itself, and the address check spares copying the document onto
    // itself.
    if (&levelData != &LevelData) LevelData = levelData;
    ObjectDataArray = Arr(LevelData, "objects");
    const Utils::LevelType type = Utils::GetLevelType(LevelData);
    switch (type) {
    case Utils::LevelType::CheckPointLevel: {
        Json stored;
        // A stored level replaces the loaded one. Without it the generator hook fills LevelData in
        // place, and if that is missing or fails, the rows are cleared so that nothing of the
        // template is built.
        if (UserDataManager::TryGetCheckpointLevelUserData(passthroughIndex, stored) && stored.is_object()) {
            LevelData = stored;
        } else if (!LevelHooks::Get().generateCheckpointLevel ||
                   !LevelHooks::Get().generateCheckpointLevel(*this, LevelData, passthroughIndex)) {
            engine::Log::Error("game: checkpoint level " + std::to_string(passthroughIndex) + " cannot be generated");
            ObjectDataArray = Json::array();
            return false;
        }
        // The rows were copied before LevelData changed, so they are read again. Heights and the
        // pool estimate both work from this array and have to come after it.
        ObjectDataArray = Arr(LevelData, "objects");
        UpdateTemplateHeights();
        InitPreCachedGamePlayObjSystem();
        break;
    }
    case Utils::LevelType::OpenSpaceLevel:
        // Open space keeps a wider window of 30 rows each way. The pool is not filled in advance
        // here, and InitPreCachedGamePlayObjSystem would return at once for this type anyway.
        objectAfterActive = objectBeforActive = 30;
        UpdateTemplateHeights();
        break;
    case Utils::LevelType::Level:
        UpdateTemplateHeights();
        InitPreCachedGamePlayObjSystem();
        break;
    default:
        return false;
    }

    // The window around row 0 starts at row 0, because WindowLo does not go below it. Rows that
    // already have a container are skipped, so a row is not built twice.
    for (int i = WindowLo(0); i < WindowHi(0); ++i)
        if (!activeGoTemplate.count(i)) BuildRow(i);
    UpdateActiveGoLists(0);

    // The field moves down by the stored height, so a stored 1200 gives a local y of -1200.
    // Without a stored value DeltaPos is used.
    const Json& game = UserDataManager::GetGameUserData();
    const float fieldY = game.is_object() ? Num(game, "currentFieldPositionY", DeltaPos) : DeltaPos;
    // Normally set in OnCreate; the check lets BuildLevel work when it runs earlier than that.
    if (!_transform) _transform = &transform();
    _transform->localPosition.y = -fieldY;
    return true;
}

// Computes one entry per row without building it, so an index here matches the index in
// ObjectDataArray. The height runs on from row to row: a start planet, a planet and an asteroid
// field with height_field 600 give StartPos, StartPos + DeltaPos and StartPos + 2 * DeltaPos +
// 600. Rows with other tags repeat the height reached so far.
void CreateGameField::UpdateTemplateHeights() {
    goTemplateData = Json::array();
    float y = 0.f;
    for (const auto& row : ObjectDataArray) {
        const std::string tag = Txt(row, "tag");
        if (tag == FieldTags::StartPlanet) y = StartPos;
        else if (Utils::IsPlanetTag(tag)) y += DeltaPos;
        else if (tag == FieldTags::Asteroid) y += Num(row, "height_field") + DeltaPos;
        // Only x is taken from the row's position; y is the running sum, unlike in BuildRow, which
        // prefers the position's own y.
        const Json* pos = row.is_object() && row.contains("position") ? &row["position"] : nullptr;
        goTemplateData.push_back({{"x", pos ? Num(*pos, "x") : 0.f}, {"y", y}});
    }
}

// ---- field states ------------------------------------------------------------------------

void CreateGameField::GameFieldSetActiveState(const std::string& state, bool isRespawn) {
    // Stop and pause share one flag. A pause on a stopped field returns here, so whichever came
    // first decides how the objects halt, and a start ends both.
    if (state == kStop || state == kPause) {
        if (isFieldPaused) return;
        isFieldPaused = true;
    } else if (state == kStart) {
        if (!isFieldPaused) return;
        isFieldPaused = false;
    }
    // An unknown state text leaves the objects alone, but the code below still applies the current
    // flag to the player and the buttons.
    const bool known = state == kStop || state == kPause || state == kStart;
    for (auto& ref : activeGO) {
        Entity* go = ref.get();
        if (!go || !known) continue;
        // These two obstacles are driven through the hook and skip the ObjectGameLogic path, even
        // when the hook is not set.
        if (go->CompareTag(FieldTags::ObstacleMrGreen) || go->CompareTag(FieldTags::ObstacleTulip)) {
            if (LevelHooks::Get().setObstacleState) LevelHooks::Get().setObstacleState(*go, state, isRespawn);
            continue;
        }
        auto* logic = go->GetComponent<ObjectGameLogic>();
        if (!logic) continue;
        if (state == kStop) logic->StoppedRotateObject();
        else if (state == kPause) logic->PausedRotateObject(10.f, isRespawn);
        else if (state == kStart) logic->StartedRotateObject();
    }
    auto* player = playerObject.get();
    auto* pgl = player ? player->GetComponent<PlayerGameLogic>() : nullptr;
    GameScreen* screen = GameScreen::Get();
    if (isFieldPaused) {
        if (pgl) pgl->isPaused = true;
        if (screen) screen->LockGameFieldBtn(nullptr);
    } else {
        if (pgl) pgl->isPaused = false;
        if (screen) screen->UnlockGameFieldBtn(nullptr);
    }
}

// ---- the player's appearance -------------------------------------------------------------

void CreateGameField::ShowNewPlayerEffect() {
    if (GameScreen* screen = GameScreen::Get()) screen->GameScreenStartLevelCallback();
    StartRoutine("CoroutineStartApperPlayerEffect", CoroutineStartApperPlayerEffect());
    if (Utils::GetLevelType(LevelData) == Utils::LevelType::OpenSpaceLevel)
        StartRoutine("CoroutineStartEffectChangeResolution", CoroutineStartEffectChangeResolution());
}

engine::Routine CreateGameField::CoroutineStartApperPlayerEffect() {
    Entity* start = StartPlanetObj.get();
    if (!start) co_return;
    // The planet can be destroyed while the coroutine waits, so it is held by a Ref and tested
    // again after the waits instead of using the raw pointer.
    Ref<Entity> startRef(start);
    // Saved before the rotation is zeroed, since StartRotateToAngle needs it later to bring the
    // planet back to its angle.
    prevPlanetAngle_ = start->transform().rotationZ();
    start->transform().SetRotationZ(0.f);
    GameFieldSetActiveState(kStop, false);

    co_await engine::WaitSeconds(0.2f);
    if (!startRef) co_return;
    if (Entity* cnt = startRef->parent()) {
        if (Entity* fx = engine::Templates::Spawn(playerAppearancePref, cnt)) {
            fx->transform().localPosition = startRef->transform().localPosition + engine::Vec3{0, 300, 0};
            Entity::Destroy(fx, 3.f);
        }
    }
    AudioManager::PlaySound(kPlayerApperSound);

    co_await engine::WaitSeconds(0.6f);
    if (!startRef) co_return;
    if (Entity* cnt = startRef->parent()) {
        Entity* player = CreatePlayerObject(*cnt);
        // Stored in the member so that the field's start and stop reach the player from now on,
        // and so that the last step can tell whether it still exists.
        playerObject = player;
        if (player) {
            if (auto* circle = player->GetComponent<engine::CircleShape>()) circle->SetEnabled(true);
            player->SetTag(FieldTags::PlayerCaught);
            player->transform().localPosition = startRef->transform().localPosition + engine::Vec3{0, 220, 0};
            // The player starts fully transparent; this coroutine does not raise the alpha again.
            if (auto* img = player->GetComponent<engine::Image>()) img->color.a = 0.f;
            if (auto* pgl = player->GetComponent<PlayerGameLogic>()) {
                pgl->isPlayerAppear = true;
                pgl->appearObjName = startRef->name();
                pgl->isStartAppear = true;
                // The field was stopped before this player existed, so GameFieldSetActiveState
                // could not set its flag. Without this copy the player would not match the stopped
                // field.
                pgl->isPaused = isFieldPaused;
            }
        }
    }

    co_await engine::WaitSeconds(0.6f);
    if (startRef)
        if (auto* logic = startRef->GetComponent<ObjectGameLogic>()) logic->StartRotateToAngle(prevPlanetAngle_, 4.5f);

    co_await engine::WaitSeconds(0.5f);
    GameFieldSetActiveState(kStart, false);

    co_await engine::WaitSeconds(0.5f);
    Entity* player = playerObject.get();
    // Starting the field has already called the unlock with null; this call passes the player that
    // has now appeared. The player is read again from the Ref because of the waits in between.
    if (GameScreen* screen = GameScreen::Get()) screen->UnlockGameFieldBtn(player);
    if (player)
        if (auto* pgl = player->GetComponent<PlayerGameLogic>()) pgl->isStartAppear = false;
}

// Widens the canvas to finResolution in two phases: a constant 150 units per second while more
// than 50 units remain, then an approach that slows down. From 350 units away the first phase
// covers 300 units in about 2 seconds. The width has to start below the target, because the fast
// phase only adds to it.
engine::Routine CreateGameField::CoroutineStartEffectChangeResolution() {
    co_await engine::WaitSeconds(0.6f);
    GameScreen* screen = GameScreen::Get();
    Entity* field = screen ? screen->GameField.get() : nullptr;
    engine::Canvas* canvas = field ? field->GetComponentAbove<engine::Canvas>() : nullptr;
    if (!canvas) co_return;
    Ref<engine::Canvas> cref(canvas);
    // The height stays at 1024 while the width grows; only the width decides the end.
    while (cref) {
        engine::Vec2& res = cref->referenceResolution;
        const float dt = engine::GameClock::dt;
        // The slowing approach by itself would keep closing a fraction of the gap, so within 0.02
        // units the exact target is written and the routine ends.
        if (std::fabs(res.x - finResolution.x) <= 0.02f) {
            res = finResolution;
            co_return;
        }
        if (std::fabs(res.x - finResolution.x) > 50.f) {
            res.x += 150.f * dt;
            res.y = finResolution.y;
        } else {
            // Each step closes 2 * dt of the remaining gap: with dt 0.02 and 50 units left, the
            // step is 2 units. The cap at 1 keeps a long frame from overshooting.
            res.x += (finResolution.x - res.x) * std::min(1.f, 2.f * dt);
            res.y += (finResolution.y - res.y) * std::min(1.f, 2.f * dt);
        }
        co_await engine::WaitPhysicsStep{};
    }
}

engine::Routine CreateGameField::CoroutineOpenLevelRestartDialogWithDeley() {
    co_await engine::WaitSeconds(0.2f);
    if (GameScreen* screen = GameScreen::Get()) screen->OpenLevelRestartDialog(passthroughIndex, true);
}

Entity* CreateGameField::CreatePlayerObject(Entity& container) {
    Entity* player = engine::Templates::Spawn(playerPref, nullptr);
    if (!player) return nullptr;
    player->transform().localPosition = {0, 0, 0};
    player->transform().localRotationZ = 0.f;
    player->transform().SetParent(&container.transform(), true);
    player->SetName(LevelTags::PlayerName);
    // Set after the parent, so that this is the final local scale whatever the change of parent
    // did to it. The caller sets the final position.
    player->transform().scale = {FieldTuning::kPlayerScale, FieldTuning::kPlayerScale, FieldTuning::kPlayerScale};
    return player;
}

// ---- queries -------------------------------------------------------------------------------

Entity* CreateGameField::GetNearestActiveGameObj(Entity& obj) const {
    const engine::Vec2 p = obj.transform().position().xy();
    Entity* best = nullptr;
    // Also the search limit: an object 10000 units away or more is not returned.
    float bestDist = 10000.f;
    for (auto& ref : activeGO) {
        Entity* go = ref.get();
        if (!go) continue;
        const engine::Vec2 q = go->transform().position().xy();
        // Only objects strictly higher than the given one count. This also rules out the object
        // itself, whose height equals its own.
        if (q.y <= p.y) continue;
        const float d = (q - p).Length();
        if (d < bestDist) {
            bestDist = d;
            best = go;
        }
    }
    return best;
}

void CreateGameField::ActivateAllActiveTargetCollaiderObj(bool isActive) {
    for (auto& ref : activeGO)
        if (Entity* go = ref.get())
            if (auto* logic = go->GetComponent<ObjectGameLogic>()) logic->ActivateTargetObj(isActive, true);
}

// Null covers an index outside the built rows, a container that has since been destroyed and one
// without PlanetCntLogic.
Entity* CreateGameField::GetPlanetObjByTemplateIndex(int index) const {
    auto it = activeGoTemplate.find(index);
    if (it == activeGoTemplate.end() || !it->second) return nullptr;
    auto* logic = it->second->GetComponent<PlanetCntLogic>();
    return logic ? logic->GetPlanetObj() : nullptr;
}

// Steps a separate counter for each side and answers 0 to 3 in turn. A counter at 3 becomes 4 and
// answers 3; the next call wraps it to 1 and answers 0. Another tag answers 0 and moves neither
// counter.
int CreateGameField::GetBorderSpriteIndex(const std::string& tag) {
    int* counter = tag == FieldTags::LeftBorder ? &leftBorderSprInd : tag == FieldTags::RightBorder ? &rightBorderSprInd : nullptr;
    if (!counter) return 0;
    *counter = *counter + 1 >= 5 ? 1 : *counter + 1;
    return *counter - 1;
}

// ---- building one row ---------------------------------------------------------------------

int CreateGameField::RowCount() const { return static_cast<int>(ObjectDataArray.size()); }
// The window is half open, from WindowLo up to but not including WindowHi. With 3 rows before and
// 5 after, active row 10 covers rows 7 to 14, cut off at the ends of the level.
int CreateGameField::WindowLo(int a) const { return std::max(0, a - objectBeforActive); }
int CreateGameField::WindowHi(int a) const { return std::min(RowCount(), a + objectAfterActive); }

void CreateGameField::BuildRow(int i) {
    if (i < 0 || i >= RowCount()) return;
    const Json& row = ObjectDataArray[static_cast<std::size_t>(i)];
    // Names carry the row number counted from 1, while maps and arrays use the index counted from
    // 0.
    const std::string indexText = std::to_string(i + 1);
    const std::string tag = Txt(row, "tag");
    const bool hasPos = row.is_object() && row.contains("position") && row["position"].is_object();
    // A row without a position builds on the height of the row built just before it, so such rows
    // depend on being built in ascending order.
    const float y = hasPos ? Num(row["position"], "y") : CurrentPosY + DeltaPos;
    CurrentPosY = y;

    Entity* container = nullptr;
    Entity* host = nullptr;
    bool withAdditional = false;
    if (Utils::IsPlanetTag(tag)) {
        container = CreatePlanet(row, tag, y, i, indexText);
        // CreatePlanet returns the container and leaves the planet itself in instPlanetObj, which
        // is read here as the host for obstacles.
        host = instPlanetObj.get();
        withAdditional = tag != FieldTags::StartPlanet && tag != FieldTags::HomePlanet && tag != FieldTags::CheckPointPlanet;
        // Bubble and geyser planets carry no obstacles of their own.
        if (tag == FieldTags::BubblePlanet || tag == FieldTags::GeyserPlanet) host = nullptr;
    } else if (tag == FieldTags::Asteroid && LevelHooks::Get().buildAsteroidField) {
        // The asteroid field fills its own paused list (its asteroids); it carries PlanetCntLogic for the lists.
        container = LevelHooks::Get().buildAsteroidField(*this, row, y, indexText);
        withAdditional = true;
    }
    if (container) {
        auto* cnt = container->GetComponent<PlanetCntLogic>();
        auto [left, right] = CreateBorderCnt(row, *container);
        if (cnt) {
            // The order is fixed: UpdateActiveGoLists takes entry 0 as the left border and entry 1
            // as the right. A side that the row does not define is stored as null to keep the
            // positions.
            cnt->borderCntList = {Ref<Entity>(left), Ref<Entity>(right)};
            if (Utils::IsPlanetTag(tag)) cnt->pausedObjList.emplace_back(cnt->GetPlanetObj());
            if (withAdditional) {
                // The paused list is passed by reference, so obstacles that need pausing join the
                // planet in it. The returned objects are recorded separately, for their release
                // with the row.
                auto made = CreateAdditionalObject(row, *container, host, indexText, y, i, cnt->pausedObjList);
                for (Entity* m : made) cnt->additionalObjList.emplace_back(m);
            }
        }
        // A row that made no container gets no entry, so the next window pass that covers it calls
        // BuildRow for it again.
        if (!activeGoTemplate.count(i)) activeGoTemplate[i] = container;
    }
    objectIndex = i;
}

Entity* CreateGameField::CreatePlanet(const Json& row, const std::string& tag, float y, int i,
                                          const std::string& indexText) {
    Entity* container = isGOReuseActivate ? GetCachedObjByTag(kPlanetCnt, planetCntPref, &entity())
                                              : engine::Templates::Spawn(planetCntPref, &entity());
    if (!container) return nullptr;
    auto* cnt = container->GetComponent<PlanetCntLogic>();
    if (!cnt) return container;
    cnt->InitCntParam(tag, y, indexText);
    Entity* planet = cnt->GetPlanetObj();
    if (planet) {
        // The planet may come from the pool, so its rewinding state is renewed before the new
        // row's parameters are applied.
        SlowMobiusSkillLogic::ReInitRiwindingObj(planet);
        if (auto* logic = planet->GetComponent<ObjectGameLogic>()) {
            logic->InitObjParam(row, y, StartPos, indexText);
            // A reused planet still holds the values of the row it served last, so index, rotation
            // and respawn flags are set again on each build.
            logic->objectIndex = i;
            logic->isObjectRotate = true;
            logic->isRespawn = false;
        }
        // A planet returned to the pool may have had its tree switched off during its last use, so
        // the whole tree is switched on again.
        ObjectGameLogic::EnableTree(*planet, true);
        if (tag == FieldTags::StartPlanet) StartPlanetObj = planet;
        if (IsSpecialPlanetTag(tag) && LevelHooks::Get().buildPlanetExtras)
            LevelHooks::Get().buildPlanetExtras(*this, row, *container, *planet, indexText);
    }
    instPlanetCntObj = container;
    instPlanetObj = planet;
    return container;
}

std::pair<Entity*, Entity*> CreateGameField::CreateBorderCnt(const Json& row, Entity& container) {
    const float shift = Txt(row, "tag") == FieldTags::StartPlanet ? borderStartOffset : 0.f;
    // Borders hang under their own parent or the field, not under the row's container. That is why
    // their position is computed from the container's, and why ReleaseContainer has to handle them
    // separately.
    Entity* parent = bordersCntObj ? bordersCntObj.get() : &entity();
    Entity* left = nullptr;
    Entity* right = nullptr;
    for (const auto& entry : Arr(row, "borders")) {
        Entity* bc = isGOReuseActivate ? GetCachedObjByTag(kBorderCnt, BorderCntPref, parent)
                                           : engine::Templates::Spawn(BorderCntPref, parent);
        if (!bc) continue;
        auto* logic = bc->GetComponent<BorderCntLogic>();
        if (!logic) continue;
        const engine::Vec3 c = container.transform().localPosition;
        logic->InitCntParam(container.name(), kBorderCnt, {c.x, c.y - StartPos - shift, c.z});
        const std::size_t need = Txt(entry, "pattern").size();
        // A reused border container still holds its tiles, so only the shortfall is added: with 8
        // tiles present and a pattern of 12 characters, 4 more are taken.
        while (logic->BorderList.size() < need) {
            Entity* tile = isGOReuseActivate ? GetCachedObjByTag(kBorderObj, BorderObjPref, bc)
                                                 : engine::Templates::Spawn(BorderObjPref, bc);
            // Without this exit a template that cannot be spawned would keep the loop running,
            // since the list would not grow.
            if (!tile) break;
            logic->BorderList.emplace_back(tile);
        }
        logic->InitBordersObject(entry, *this);
        const std::string side = Txt(entry, "tag");
        if (side == FieldTags::LeftBorder) left = bc;
        else if (side == FieldTags::RightBorder) right = bc;
    }
    return {left, right};
}

// Builds the row's obstacles, coin groups and keys and returns those that were made; BuildRow
// stores them so that RecoveryAdditionalObj can give them back. An entry with an unknown tag, or
// an obstacle without its hook, is skipped.
std::vector<Entity*> CreateGameField::CreateAdditionalObject(const Json& row, Entity& container,
                                                                 Entity* host, const std::string& indexText,
                                                                 float y, int i,
                                                                 std::vector<Ref<Entity>>& pausedList) {
    std::vector<Entity*> made;
    for (const auto& item : Arr(row, "additional")) {
        const std::string tag = Txt(item, "tag");
        Entity* obj = nullptr;
        if (Utils::IsObstacleTag(tag)) {
            if (LevelHooks::Get().buildObstacle) {
                bool paused = false;
                obj = LevelHooks::Get().buildObstacle(*this, row, item, container, host, indexText, y, paused);
                // The hook reports through its last argument whether the obstacle has to stop with
                // the field; those also go into the list from which activeGO is filled.
                if (obj && paused) pausedList.emplace_back(obj);
            }
        } else if (Utils::IsCoinsCntTag(tag)) {
            obj = CreateCoinsGroup(row, item, container, indexText);
        } else if (tag == FieldTags::Key) {
            // A key already found on this level is not built again, which also holds when its row
            // returns to the window.
            if (!UserDataManager::IsKeyFound(UserDataManager::GetCurrentLevelIndex(), Txt(item, "id"))) {
                obj = CreateKeyObject(row, item, y, i);
                if (obj)
                    if (TargetPointerLogic* tp = targetPointerObj.get()) tp->InitTargetPointObj(obj);
            }
        }
        if (obj) made.push_back(obj);
    }
    return made;
}

Entity* CreateGameField::CreateCoinsGroup(const Json& row, const Json& item, Entity& container,
                                              const std::string& indexText) {
    const std::string tag = Txt(item, "tag");
    Entity* group = isGOReuseActivate ? GetCachedObjByTag(kCoinsCnt, CoinsCntPref, &container)
                                          : engine::Templates::Spawn(CoinsCntPref, &container);
    if (!group) return nullptr;
    auto* logic = group->GetComponent<CoinsCntLogic>();
    if (!logic) return group;
    logic->InitCntParam(row, item, tag, indexText, this);
    // Has to be read after InitCntParam, which receives the item the group is set up from; the
    // coins made below are given this angle.
    const float coinAngle = logic->_coinAngle;
    std::string type = Txt(item, "type");
    if (type.empty()) type = FieldTags::Coin;
    const bool green = IsGreenAlienSkin();

    std::vector<Entity*> coins, added;
    auto makeCoin = [&](engine::Vec3 pos, const std::string& coinTag, int index) -> Entity* {
        Entity* c = isGOReuseActivate ? GetCachedObjByTag(kCoinObj, CoinObjPref, group)
                                          : engine::Templates::Spawn(CoinObjPref, group);
        if (!c) return nullptr;
        if (auto* cl = c->GetComponent<CoinObjLogic>()) cl->InitCoinObjParam(pos, coinTag, indexText, index, coinAngle);
        return c;
    };
    // With the green alien skin a listed coin gets a twin at the same position and index, tagged
    // as an added coin. A coin that is not listed is created but enters neither list and gets no
    // twin.
    auto place = [&](engine::Vec3 pos, int index, bool listed) {
        Entity* c = makeCoin(pos, type, index);
        if (c && listed) coins.push_back(c);
        if (green && listed)
            if (Entity* twin = makeCoin(pos, kAddedCoin, index)) added.push_back(twin);
    };

    if (tag == FieldTags::CoinsLine) {
        const std::string pattern = Txt(item, "pattern");
        // A pattern of one character counts as 2 here, so that the division by n - 1 below is not
        // by zero; the loop still stops at the pattern's real length.
        const int n = pattern.size() == 1 ? 2 : static_cast<int>(pattern.size());
        const float d = static_cast<float>(Utils::GetDeltaForAsteroidField(row));
        const auto a = LevelFileReader::ReadPoint(item, "anchor_pos");
        const auto f = LevelFileReader::ReadPoint(item, "finish_offset");
        const engine::Vec2 S{a.x, a.y + d}, E{f.x, f.y + d};
        for (int k = 0; k < n && k < static_cast<int>(pattern.size()); ++k) {
            if (pattern[static_cast<std::size_t>(k)] != '#') continue;
            // The result is an offset from the first slot, so the shift d cancels out. For the
            // pattern "#-#" n is 3, and coins are placed at 0 and at the full distance E - S.
            const engine::Vec2 p = (E - S) * (static_cast<float>(k) / static_cast<float>(n - 1));
            place({p.x, p.y, 0}, k, true);
        }
    } else if (tag == FieldTags::CoinsCircle) {
        // Counts the circles in the row, this one included, so circles of the same row receive the
        // same number. On an asteroid row it stays 0.
        int order = 0;
        if (Txt(row, "tag") != FieldTags::Asteroid)
            for (const auto& other : Arr(row, "additional"))
                if (Txt(other, "tag") == FieldTags::CoinsCircle) ++order;
        logic->_coinsCircleOrder = order;
        logic->_radiusCircle = Num(item, "radius_circle");
        logic->_deltaAngle = Num(item, "delta_angle");
        const int delta = LevelFileReader::Int(item, "delta_angle");
        const float r = logic->_radiusCircle;
        const std::string pattern = Txt(item, "pattern");
        // A step of 45 degrees gives 8 slots, and slot 2 lies at 90 degrees, or (0, r). A zero
        // step gives no slots instead of dividing by zero, and pattern characters beyond the full
        // circle are ignored.
        const int slots = delta != 0 ? 360 / delta : 0;
        for (int k = 0; k < slots && k < static_cast<int>(pattern.size()); ++k) {
            if (pattern[static_cast<std::size_t>(k)] != '#') continue;
            const float th = static_cast<float>(k * delta) * 3.14159265358979f / 180.f;
            place({r * std::cos(th), r * std::sin(th), 0}, k, true);
        }
    } else if (tag == FieldTags::CoinsField) {
        const auto dp = LevelFileReader::ReadPoint(item, "delta_pos");
        const Json& rows = Arr(item, "pattern");
        for (std::size_t r = 0; r < rows.size(); ++r) {
            // A line that is not a string is read as empty, but it still takes up its row, so the
            // lines after it keep their height.
            const std::string line = rows[r].is_string() ? rows[r].get<std::string>() : std::string();
            for (std::size_t c = 0; c < line.size(); ++c) {
                if (line[c] != '#') continue;
                const int index = static_cast<int>(r * line.size() + c);
                // Lines run downwards from the group's origin. Only coins of the plain type are
                // listed in a field; other types are placed without entering the group's lists.
                place({dp.x * static_cast<float>(c), -dp.y * static_cast<float>(r), 0}, index, type == FieldTags::Coin);
            }
        }
    }
    logic->SetCoinsObjList(coins);
    logic->SetAdditionCoinsObjList(added);
    return group;
}

// Gives a group that already exists the twins that CreateCoinsGroup adds while building. They take
// the position and index of their coin, and the new list replaces the group's previous one. Null
// coins are skipped.
void CreateGameField::CreateAdditionalCoinObj(const std::vector<Entity*>& coins, Entity& group,
                                              CoinsCntLogic& groupLogic, const std::string& indexText,
                                              float coinAngle) {
    std::vector<Entity*> added;
    for (Entity* coin : coins) {
        if (!coin) continue;
        auto* cl = coin->GetComponent<CoinObjLogic>();
        Entity* twin = isGOReuseActivate ? GetCachedObjByTag(kCoinObj, CoinObjPref, &group)
                                             : engine::Templates::Spawn(CoinObjPref, &group);
        if (!twin) continue;
        if (auto* tl = twin->GetComponent<CoinObjLogic>())
            tl->InitCoinObjParam(coin->transform().localPosition, kAddedCoin, indexText, cl ? cl->_coinIndex : 0, coinAngle);
        added.push_back(twin);
    }
    groupLogic.addedCoinsObjList.clear();
    groupLogic.SetAdditionCoinsObjList(added);
}

// Builds a holder at the key's place in the field, with the key at its centre, and returns the key
// alone. The key is therefore what the row records and later destroys.
Entity* CreateGameField::CreateKeyObject(const Json& row, const Json& item, float y, int i) {
    const std::string indexText = std::to_string(i + 1);
    const std::string tag = Txt(item, "tag");
    Entity* holder = engine::Templates::Spawn(containerPref, nullptr);
    if (!holder) return nullptr;
    holder->transform().SetParent(&transform(), true);
    holder->SetName(tag + indexText + "Cnt");
    const auto pos = LevelFileReader::ReadPoint(item, "position");
    const float d = static_cast<float>(Utils::GetDeltaForAsteroidField(row));
    // The holder's parent is the field and not the row's container, so the row height is added by
    // hand: a key at y 40 in a row at 900 with no asteroid shift ends up at 940.
    holder->transform().localPosition = {pos.x, d + pos.y + y, 0};
    holder->transform().scale = {1, 1, 1};

    Entity* key = engine::Templates::Spawn(keyPref, nullptr);
    if (!key) return nullptr;
    key->transform().SetParent(&holder->transform(), true);
    key->transform().localPosition = {0, 0, 0};
    key->SetName(tag + indexText + "Obj");
    key->transform().scale = {1, 1, 1};
    if (auto* kl = key->GetComponent<KeyObjectLogic>()) kl->keyId = Txt(item, "id");
    return key;
}

// ---- window ----------------------------------------------------------------------------------

void CreateGameField::UpdateObjectFieldState(int a) {
    if (a == prevAtiveObjIndex) return;
    const int lo = WindowLo(a), hi = WindowHi(a);
    // Until the active row reaches objectBeforActive, the window still begins at row 0 and nothing
    // is released.
    if (a >= objectBeforActive) {
        // The indexes are collected first, because erasing from the map while looping over it
        // would invalidate the iterator. Row hi itself is kept though the loop below stops before
        // it: with hi at 15, row 15 stays if built but is not built anew.
        std::vector<int> down;
        for (auto& [index, ref] : activeGoTemplate)
            if (index < lo || index > hi) down.push_back(index);
        for (int index : down) {
            // Released before the erase, which drops the entry through which the container is
            // reached.
            if (Entity* c = activeGoTemplate[index].get()) ReleaseContainer(*c);
            activeGoTemplate.erase(index);
        }
    }
    for (int i = lo; i < hi; ++i)
        if (!activeGoTemplate.count(i)) BuildRow(i);
    prevAtiveObjIndex = a;
    // The lists still refer to the previous window at this point; rebuilding them last takes in
    // the rows just built and leaves out the released ones.
    UpdateActiveGoLists(a);
}

// Destroys the row when pooling is off; otherwise returns its parts one by one under their own
// pool tags, with the container last. A container with another tag is left untouched.
void CreateGameField::ReleaseContainer(Entity& container) {
    auto* cnt = container.GetComponent<PlanetCntLogic>();
    if (!isGOReuseActivate) {
        // The borders have a different parent, so destroying the container would not remove them.
        if (cnt)
            for (auto& b : cnt->borderCntList)
                if (Entity* bc = b.get()) Entity::Destroy(bc);
        Entity::Destroy(&container);
        return;
    }
    const bool planetCnt = container.CompareTag(kPlanetCnt);
    const bool asteroidCnt = container.CompareTag(kAsteroidCnt);
    if (!planetCnt && !asteroidCnt) return;
    if (planetCnt && cnt) {
        if (Entity* planet = cnt->GetPlanetObj())
            if (auto* logic = planet->GetComponent<ObjectGameLogic>()) {
                // The planet's tag decides which extras it borrowed: a bomb planet returns a
                // timer, an ice planet a timer and its pieces, and the other special planets their
                // pieces.
                const std::string& ptag = planet->tag();
                if (ptag == FieldTags::BombPlanet || ptag == FieldTags::IcePlanet)
                    CheckCachedObjAsUnusedByTag(kTimerObj, logic->timerObject.get());
                if (ptag == FieldTags::IcePlanet) CheckCachedObjAsUnusedByTag(kIcePiecesCnt, logic->icePlanetPiecesCnt.get());
                if (ptag == FieldTags::BubblePlanet)
                    CheckCachedObjAsUnusedByTag(kBubblePiecesCnt, logic->bubblePlanetPiecesCnt.get());
                if (ptag == FieldTags::GeyserPlanet)
                    CheckCachedObjAsUnusedByTag(kGeyserPiecesCnt, logic->geyserPlanetPiecesCnt.get());
                if (ptag == FieldTags::TrexPlanet)
                    CheckCachedObjAsUnusedByTag(kTrexPiecesCnt, logic->trexPlanetPiecesCnt.get());
            }
    }
    if (asteroidCnt && LevelHooks::Get().releaseAsteroidObjs) LevelHooks::Get().releaseAsteroidObjs(*this, container);
    if (cnt)
        for (auto& b : cnt->borderCntList) CheckCachedObjAsUnusedByTag(kBorderCnt, b.get());
    // Obstacles and coins go back to their own free lists before the container does, so they can
    // be handed out for another row independently of it.
    RecoveryAdditionalObj(container);
    CheckCachedObjAsUnusedByTag(planetCnt ? kPlanetCnt : kAsteroidCnt, &container);
}

void CreateGameField::RecoveryAdditionalObj(Entity& container) {
    auto* cnt = container.GetComponent<PlanetCntLogic>();
    if (!cnt) return;
    for (auto& ref : cnt->additionalObjList) {
        Entity* obj = ref.get();
        if (!obj) continue;
        // Copied, because returning the object sets its tag again while this text is still in use.
        const std::string tag = obj->tag();
        if (Utils::IsObstacleTag(tag)) {
            if (LevelHooks::Get().releaseObstacle) LevelHooks::Get().releaseObstacle(*this, *obj);
            else CheckCachedObjAsUnusedByTag(tag, obj);
        } else if (Utils::IsCoinsCntTag(tag)) {
            if (auto* group = obj->GetComponent<CoinsCntLogic>()) {
                // Coins and their twins share one pool tag, whatever tag they had in the field,
                // and are returned before the group that lists them.
                for (Entity* c : group->GetCoinsObjList()) CheckCachedObjAsUnusedByTag(kCoinObj, c);
                for (Entity* c : group->GetAdditionCoinsObjList()) CheckCachedObjAsUnusedByTag(kCoinObj, c);
            }
            CheckCachedObjAsUnusedByTag(kCoinsCnt, obj);
        } else {
            Entity::Destroy(obj); // a key; its holder stays in the field
        }
    }
}

// Rebuilds the three lists from scratch for the window around the given row. A container kept just
// past the window's end is not included, so it takes no part in pausing.
void CreateGameField::UpdateActiveGoLists(int a) {
    leftBorderGameObjList.clear();
    rightBorderGameObjList.clear();
    activeGO.clear();
    const bool openSpace = Utils::GetLevelType(LevelData) == Utils::LevelType::OpenSpaceLevel;
    for (int k = WindowLo(a); k < WindowHi(a); ++k) {
        auto it = activeGoTemplate.find(k);
        if (it == activeGoTemplate.end() || !it->second) continue;
        auto* cnt = it->second->GetComponent<PlanetCntLogic>();
        if (!cnt) continue;
        // In open space the border tiles are not collected, and the method returns before merging
        // colliders.
        if (!openSpace) {
            auto appendTiles = [](Entity* bc, std::vector<Ref<Entity>>& out) {
                if (!bc) return;
                if (auto* bl = bc->GetComponent<BorderCntLogic>())
                    out.insert(out.end(), bl->BorderList.begin(), bl->BorderList.end());
            };
            if (cnt->borderCntList.size() > 0) appendTiles(cnt->borderCntList[0].get(), leftBorderGameObjList);
            if (cnt->borderCntList.size() > 1) appendTiles(cnt->borderCntList[1].get(), rightBorderGameObjList);
        }
        activeGO.insert(activeGO.end(), cnt->pausedObjList.begin(), cnt->pausedObjList.end());
    }
    if (openSpace) return;
    CorrectDrageOutCollaider(leftBorderGameObjList);
    CorrectDrageOutCollaider(rightBorderGameObjList);
}

namespace {
// Finds the tile's collider, or adds a trigger box and marks the tile's name once. The box is
// remembered in BorderObjectLogic, so the next rebuild resizes it instead of adding another.
engine::BoxShape& ChainCollider(Entity& tile) {
    auto* logic = tile.GetComponent<BorderObjectLogic>();
    engine::BoxShape* box = logic ? logic->boxCollider.get() : nullptr;
    if (!box) {
        box = &tile.AddComponent<engine::BoxShape>();
        box->isTrigger = true;
        tile.SetName(tile.name() + "Collaider");
    }
    box->SetEnabled(true);
    if (logic) logic->boxCollider = box;
    return *box;
}
} // namespace

// Merges neighbouring tiles with the same open or closed state into a run and gives the run one
// collider on its first tile. The tiles have to arrive in row order, because only consecutive ones
// are joined. Destroyed tiles are skipped.
void CreateGameField::CorrectDrageOutCollaider(const std::vector<Ref<Entity>>& tiles) {
    std::vector<Entity*> run;
    bool runOpen = false;
    auto close = [&]() {
        const int n = static_cast<int>(run.size());
        if (n == 0) return;
        Entity* first = run.front();
        const float side = first->transform().localPosition.x > 0.f ? 1.f : -1.f;
        if (!runOpen) {
            auto& box = ChainCollider(*first);
            // Tiles count as 96 units high: a closed run of 3 gets a box 288 high with its centre
            // offset by 144. The side sign shifts the box away from the middle of the field.
            box.size = {45.f, 96.f * n};
            box.offset = {10.f * side, 48.f * n};
        } else if (n >= 2) {
            auto& box = ChainCollider(*first);
            // An open run of 4 gets a box 240 high offset by 192, and its last tile gets a
            // separate box 48 high. An open run of a single tile gets no collider.
            box.size = {45.f, (n - 1.5f) * 96.f};
            box.offset = {30.f * side, 48.f * n};
            auto& last = ChainCollider(*run.back());
            last.size = {45.f, 48.f};
            last.offset = {0.f, 0.f};
        }
        run.clear();
    };
    for (auto& ref : tiles) {
        Entity* tile = ref.get();
        if (!tile) continue;
        const bool open = tile->CompareTag(FieldTags::DragOut);
        // The run must be closed before runOpen is overwritten, since close reads it to choose the
        // shape.
        if (!run.empty() && open != runOpen) close();
        runOpen = open;
        run.push_back(tile);
    }
    // The last run has no following tile of the other state to end it, so it is closed here; with
    // no tiles at all this does nothing.
    close();
}

// ---- pool --------------------------------------------------------------------------------------

std::string CreateGameField::TemplateForPoolTag(const std::string& t) const {
    // Must know each tag that InitPreCachedGamePlayObjSystem counts, because the batches made
    // there get their template from here. An unknown tag gives an empty name.
    if (t == kPlanetCnt) return planetCntPref;
    if (t == kBorderCnt) return BorderCntPref;
    if (t == kBorderObj) return BorderObjPref;
    if (t == kAsteroidCnt) return AsteroidFieldCntPref;
    if (t == kAsteroidObj) return AsteroidObjPref;
    if (t == kTimerObj) return TimerObjPref;
    if (t == kIcePiecesCnt) return icePlanetPiecePref;
    if (t == kBubblePiecesCnt) return bubblePlanetPiecePref;
    if (t == kGeyserPiecesCnt) return geyserPlanetPiecePref;
    if (t == kTrexPiecesCnt) return trexPlanetPiecePref;
    if (t == FieldTags::ObstacleMrGreen) return MrGreenObstPref;
    if (t == FieldTags::ObstacleNet) return NetObstPref;
    if (t == FieldTags::ObstacleLightning) return LightObstCntPref;
    if (t == kLightningObj) return LightObstObjPref;
    if (t == FieldTags::ObstacleCrystal) return CrystalObsPref;
    if (t == FieldTags::ObstacleTulip) return TulipObsPref;
    if (t == kCoinsCnt) return CoinsCntPref;
    if (t == kCoinObj) return CoinObjPref;
    return {};
}

// Adds inactive objects to the tag's free list. A count of 0 stands for the tag's default size.
// Numbering continues between batches: with curCount at 1, a batch of 6 is named 1 to 6 and the
// next begins at 7.
void CreateGameField::CreateCachedObjBatch(const std::string& tag, const std::string& templateName, int c,
                                           Entity* parent) {
    Json& entry = objCacheCount[tag];
    // A tag outside the pool table gets its own entry on first use, with a batch size of 1.
    if (!entry.is_object()) entry = {{"defaultInitObjCount", 1}, {"curCount", 1}};
    if (c == 0) c = LevelFileReader::Int(entry, "defaultInitObjCount", 1);
    const int cur = LevelFileReader::Int(entry, "curCount", 1);
    auto& freeList = gamePlayFreeObjCache[tag];
    if (!gamePlayUsedObjCache.count(tag)) gamePlayUsedObjCache[tag] = {};
    for (int k = 0; k < c; ++k) {
        Entity* obj = engine::Templates::Spawn(templateName, parent);
        if (!obj) break;
        obj->transform().scale = {1, 1, 1};
        obj->SetName(tag + kCahedObj + std::to_string(cur + k));
        obj->SetActive(false);
        freeList.emplace_back(obj);
    }
    entry["curCount"] = cur + c;
}

// Takes an object from the free list, activates it, moves it under the requested parent and notes
// it as used. The result is null when the template cannot be spawned, so callers have to check it.
Entity* CreateGameField::GetCachedObjByTag(const std::string& tag, const std::string& templateName,
                                               Entity* parentObj) {
    Entity* batchParent = CachedObjectCnt ? CachedObjectCnt.get() : &entity();
    // Tested before the next line, whose operator[] creates the entry and would make the tag look
    // known.
    const bool firstUse = !gamePlayFreeObjCache.count(tag);
    auto& freeList = gamePlayFreeObjCache[tag];
    // Objects destroyed with their parent while free drop out here.
    std::erase_if(freeList, [](const Ref<Entity>& r) { return !r || r->isDestroyed(); });
    // A tag's first request makes its whole default batch; later an empty list is topped up by one
    // object. The freeList reference stays valid through the call, because the entry for this tag
    // already exists.
    if (firstUse) CreateCachedObjBatch(tag, templateName, 0, batchParent);
    else if (freeList.empty()) CreateCachedObjBatch(tag, templateName, 1, batchParent);
    if (freeList.empty()) return nullptr;
    Entity* obj = freeList.front().get();
    freeList.erase(freeList.begin());
    if (!obj->isActive()) obj->SetActive(true);
    if (parentObj && obj->parent() != parentObj) obj->transform().SetParent(&parentObj->transform(), true);
    gamePlayUsedObjCache[tag].emplace_back(obj);
    return obj;
}

// Puts an object back under its pool tag and name and deactivates it. The parent is left
// unchanged, so a free object can still be destroyed along with it; GetCachedObjByTag weeds those
// out. Null is accepted with a log line, since optional parts may be absent.
void CreateGameField::CheckCachedObjAsUnusedByTag(const std::string& tag, Entity* curObj, Entity* /*parentTr*/) {
    if (!curObj) {
        Utils::Print("pool: nothing to return for ", tag);
        return;
    }
    curObj->SetTag(tag);
    curObj->SetName(tag + kCahedObj);
    auto& used = gamePlayUsedObjCache[tag];
    // Dead references are dropped from the used list on the same pass.
    std::erase_if(used, [curObj](const Ref<Entity>& r) { return r.get() == curObj || !r; });
    auto& freeList = gamePlayFreeObjCache[tag];
    // Removing the object first keeps it on the free list once even if it is returned twice;
    // otherwise two rows could receive the same object.
    std::erase_if(freeList, [curObj](const Ref<Entity>& r) { return r.get() == curObj; });
    // Inserted at the front, where GetCachedObjByTag takes from, so the object returned last is
    // reused first.
    freeList.insert(freeList.begin(), Ref<Entity>(curObj));
    curObj->SetActive(false);
}

void CreateGameField::InitPreCachedGamePlayObjSystem() {
    if (Utils::GetLevelType(LevelData) == Utils::LevelType::OpenSpaceLevel) return;
    const int n = RowCount();
    const int coinFactor = IsGreenAlienSkin() ? 2 : 1;
    // Counts the need of each stretch of five consecutive rows and keeps the highest, not the sum
    // over the level. Ice planets at rows 1, 3 and 9 need 2 timers: rows 0 to 4 hold two of them,
    // and no stretch holds three. A level with fewer than five rows prepares nothing, and its pool
    // fills on request.
    for (int i = 0; i + 5 <= n; ++i) {
        std::map<std::string, int> need;
        for (int r = i; r < i + 5; ++r) {
            const Json& row = ObjectDataArray[static_cast<std::size_t>(r)];
            const std::string tag = Txt(row, "tag");
            if (tag == FieldTags::BombPlanet || tag == FieldTags::IcePlanet) need[kTimerObj] += 1;
            if (tag == FieldTags::IcePlanet) need[kIcePiecesCnt] += 1;
            if (tag == FieldTags::GeyserPlanet) need[kGeyserPiecesCnt] += 1;
            if (tag == FieldTags::BubblePlanet) need[kBubblePiecesCnt] += 1;
            if (tag == FieldTags::TrexPlanet) need[kTrexPiecesCnt] += 1;
            if (Utils::IsPlanetTag(tag)) need[kPlanetCnt] += 1;
            else if (tag == FieldTags::Asteroid) need[kAsteroidCnt] += 1;
            for (const auto& item : Arr(row, "additional")) {
                const std::string it = Txt(item, "tag");
                if (Utils::IsObstacleTag(it)) {
                    // A lightning obstacle needs one lightning object per point as well as its own
                    // container, which the next line counts.
                    if (it == FieldTags::ObstacleLightning) need[kLightningObj] += static_cast<int>(Arr(item, "points").size());
                    need[it] += 1;
                } else if (Utils::IsCoinsCntTag(it)) {
                    int hashes = 0;
                    // A coin field's pattern is an array of lines, while the line and circle
                    // groups have a single string. The factor then allows for the twins.
                    if (it == FieldTags::CoinsField)
                        for (const auto& line : Arr(item, "pattern")) hashes += line.is_string() ? CountHashes(line.get<std::string>()) : 0;
                    else hashes = CountHashes(Txt(item, "pattern"));
                    need[kCoinObj] += hashes * coinFactor;
                    need[kCoinsCnt] += 1;
                }
            }
            for (const auto& entry : Arr(row, "borders")) {
                need[kBorderCnt] += 1;
                // One tile per pattern character, the same rule by which CreateBorderCnt fills its
                // list.
                need[kBorderObj] += static_cast<int>(Txt(entry, "pattern").size());
            }
            if (tag == FieldTags::Asteroid) need[kAsteroidObj] += static_cast<int>(Arr(row, "asteroids").size());
        }
        for (auto& [tag, count] : need) totalUseTagCount[tag] = std::max(totalUseTagCount[tag], count);
    }
    Entity* parent = CachedObjectCnt ? CachedObjectCnt.get() : &entity();
    for (auto& [tag, count] : totalUseTagCount) {
        Utils::Print("Precechad obj: ", tag, " - ", std::to_string(count));
        // The check matters because a count of 0 would make CreateCachedObjBatch create the
        // default batch instead of nothing.
        if (count > 0) CreateCachedObjBatch(tag, TemplateForPoolTag(tag), count, parent);
    }
}
