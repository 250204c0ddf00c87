/*
 * Loads the chosen level, turns its rows into live objects and brings the player in. StartUp picks
 * the level number and puts the document into LevelData; BuildLevel takes ObjectDataArray from it,
 * computes the row heights and then builds the rows of the first window. The field-state switch,
 * the nearest-object search and the target switch all walk activeGO. Timed steps run as routines
 * that hold entities through Ref and test them again after a wait, since an entity may be
 * destroyed meanwhile. A static list of live builders, kept by the constructor and destructor,
 * answers Get().
 */
#include "level/field/CreateGameField.hpp"
#include "level/obstacles/Obstacle.hpp"

#include "core/audio/AudioManager.hpp"
#include "core/audio/SoundIds.hpp"
#include "core/ui/FieldTags.hpp"
#include "core/data/ResourceManager.hpp"
#include "core/save/TutorialStageTable.hpp"
#include "core/save/TutorialStages.hpp"
#include "core/save/UserDataManager.hpp"
#include "core/hud/UserSkinManager.hpp"
#include "core/data/Utils.hpp"
#include "core/data/TutorialFlags.hpp"
#include "engine/Log.hpp"
#include "engine/Templates.hpp"
#include "engine/GameClock.hpp"
#include "engine/physics/CircleShape.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "level/screen/LevelHooks.hpp"
#include "level/field/FieldBuildShared.hpp"
#include "level/field/FieldTemplates.hpp"
#include "level/obstacles/ObstacleTemplates.hpp"
#include "level/planets/HazardPlanetNames.hpp"
#include "level/field/FieldTuning.hpp"
#include "level/screen/GameScreen.hpp"
#include "level/format/LevelFileReader.hpp"
#include "level/format/LevelFileValidator.hpp"
#include "level/format/LevelTags.hpp"
#include "level/planets/ObjectGameLogic.hpp"
#include "level/field/PlanetCntLogic.hpp"
#include "level/player/PlayerGameLogic.hpp"
#include "level/player/PlayerTemplate.hpp"
#include "level/play/TargetPointerLogic.hpp"

#include <algorithm>
#include <cmath>

using engine::Entity;
using engine::Json;
using engine::Ref;
using namespace FieldBuild;

namespace {

const std::string kTutorialPostfix = "_tutorial";

} // namespace

namespace FieldBuild {

float Num(const Json& node, const char* key, float fallback) { return LevelFileReader::Number(node, key, fallback); }
std::string Txt(const Json& node, const char* key) { return LevelFileReader::Text(node, key); }

// Returns a reference, either into `node` or to the shared static empty array, so callers can loop
// without a null check. A reference into `node` lasts only as long as `node` stays alive and
// unchanged.
const Json& Arr(const Json& node, const char* key) {
    static const Json empty = Json::array();
    if (!node.is_object()) return empty;
    auto it = node.find(key);
    return it != node.end() && it->is_array() ? *it : empty;
}

int CountHashes(const std::string& s) { return static_cast<int>(std::count(s.begin(), s.end(), '#')); }

// The save keeps generated levels as text; one that no longer reads as a sound level is made
// afresh rather than built. Leaves `stored` as a one-level document on success.
bool StoredCheckpointLevelIsSound(Json& stored, int levelIndex) {
    if (!stored.is_object()) {
        engine::Log::Error("game: checkpoint level " + std::to_string(levelIndex) +
                           " kept in the save is no level object; made afresh");
        return false;
    }
    // The validator is given a whole document, so the bare level object is wrapped as its single
    // element; BuildLevel takes it out again as stored[0].
    stored = Json::array({std::move(stored)});
    if (auto problem = LevelFileValidator::Check(stored)) {
        engine::Log::Error("game: checkpoint level " + std::to_string(levelIndex) +
                           " kept in the save breaks the level format: " + *problem + "; made afresh");
        return false;
    }
    return true;
}

bool IsGreenAlienSkin() {
    return UserDataManager::GetCurrentSkinIndex() == static_cast<int>(Utils::AlienType::greenAlien);
}

// Every field builder alive: the player, the obstacles and the driver ask for the builder many
// times a frame, and these few are far quicker to check than the whole tree is to walk.
std::vector<CreateGameField*>& LiveFieldBuilders() {
    // Never destroyed: objects still alive at exit leave it from their destructors.
    static auto* builders = new std::vector<CreateGameField*>();
    return *builders;
}

} // namespace FieldBuild

CreateGameField* CreateGameField::Get() {
    // The one the search by name would find: on a reachable "MoveContainer", its first builder.
    CreateGameField* found = nullptr;
    // Counted because the list is in construction order, which says nothing about which of two
    // matching fields the tree search would reach first.
    int candidates = 0;
    for (CreateGameField* b : FieldBuild::LiveFieldBuilders()) {
        // A builder joins the list in its constructor, so it may be listed without an entity; that
        // test has to come before entity() is used.
        if (!b->hasEntity() || b->state().destroyed) continue;
        Entity& o = b->entity();
        if (o.name() != LevelTags::kMoveContainerName || !o.isFindable() || o.GetComponent<CreateGameField>() != b)
            continue;
        found = b;
        ++candidates;
    }
    // Two fields while a scene loads: the search's tree order decides.
    if (candidates > 1) {
        Entity* mc = Entity::Find(LevelTags::kMoveContainerName);
        return mc ? mc->GetComponent<CreateGameField>() : nullptr;
    }
    return found;
}

// Without this, Get() would read a dead pointer on its next pass over the list.
CreateGameField::~CreateGameField() { std::erase(FieldBuild::LiveFieldBuilders(), this); }

CreateGameField::CreateGameField() {
    FieldBuild::LiveFieldBuilders().push_back(this);
    objCacheCount = Json::object();
    // One entry per pool tag, for example a tag with count 20 becomes {"defaultInitObjCount": 20,
    // "curCount": 1}.
    for (auto& [tag, count] : PoolTable()) objCacheCount[tag] = {{"defaultInitObjCount", count}, {"curCount", 1}};
    planetCntPref = FieldTemplates::kPlanetCnt;
    BorderCntPref = FieldTemplates::kBorderCnt;
    BorderObjPref = FieldTemplates::kBorderObj;
    CoinsCntPref = FieldTemplates::kCoinsCnt;
    CoinObjPref = FieldTemplates::kCoinObj;
    containerPref = FieldTemplates::kKeyContainer;
    keyPref = FieldTemplates::kKey;
    playerAppearancePref = FieldTemplates::kPlayerAppearance;
    particleRaysPref = FieldTemplates::kParticleRays;
    playerPref = PlayerTemplate::kTemplateName;
    AsteroidFieldCntPref = FieldTemplates::kAsteroidCnt;
    AsteroidObjPref = FieldTemplates::kAsteroidObj;
    MrGreenObstPref = ObstacleTemplates::kMrGreen;
    TulipObsPref = ObstacleTemplates::kTulip;
    NetObstPref = ObstacleTemplates::kNet;
    CrystalObsPref = ObstacleTemplates::kCrystal;
    LightObstCntPref = ObstacleTemplates::kLightningCnt;
    LightObstObjPref = ObstacleTemplates::kLightningObj;
    TimerObjPref = HazardPlanetNames::kTimerPref;
    bubblePlanetPiecePref = HazardPlanetNames::kBubblePiecesPref;
    icePlanetPiecePref = HazardPlanetNames::kIcePiecesPref;
    geyserPlanetPiecePref = HazardPlanetNames::kGeyserPiecesPref;
    trexPlanetPiecePref = HazardPlanetNames::kTrexPiecesPref;
}

void CreateGameField::OnCreate() {
    _transform = &transform();
    const Json& user = UserDataManager::UserData["user"];
    // The tests run from left to right, so a missing "user", a missing key or a value that is not
    // a boolean ends as false, and objects are then made new instead of pooled.
    isGOReuseActivate = user.is_object() && user.contains("isGOReuseActivate") &&
                        user["isGOReuseActivate"].is_boolean() && user["isGOReuseActivate"].get<bool>();
}

void CreateGameField::Start() { StartUp(); }

// ---- start-up --------------------------------------------------------------------------

void CreateGameField::StartUp() {
    objectIndex = 0;
    CurrentPosY = StartPos;

    const Json& selectors = UserDataManager::GetSelectorsUserData();
    const Json& current =
        selectors.is_object() && selectors.contains("currentLevel") ? selectors["currentLevel"] : Json();
    passthroughIndex = current.is_object() ? LevelFileReader::Int(current, "passthroughIndex") : 0;
    isRestart = current.is_object() && LevelFileReader::Flag(current, "isRestart");
    // A missing selection reads as 0, so this one test covers both absent and non-positive level
    // numbers.
    if (passthroughIndex <= 0) {
        engine::Log::Warning("game: no level chosen; level 1 is played");
        passthroughIndex = 1;
    }

    std::string postfix;
    // The flag is used up here: level 3 loads with the tutorial postfix once, and the next load of
    // level 3 gets the plain name unless the flag is set again.
    if (passthroughIndex == 3 && TutorialFlags::isTutorialLvl) {
        TutorialFlags::isTutorialLvl = false;
        postfix = kTutorialPostfix;
    }

    const Json doc = ResourceManager::LoadLevel(Utils::GetLevelNameByIndex(passthroughIndex), postfix);
    // Accepts a one-level array or a bare object. The pointer refers into `doc`, which therefore
    // has to outlive the copy into LevelData below.
    const Json* level = doc.is_array() && !doc.empty() ? &doc[0] : (doc.is_object() ? &doc : nullptr);
    if (!level || !level->is_object()) {
        // A missing or refused level builds an empty field; the screen still offers the way out.
        engine::Log::Error("game: level " + std::to_string(passthroughIndex) + postfix + " could not be loaded");
        LevelData = Json::object();
        // The chest type falls into BuildLevel's default case, which returns false, so no rows are
        // built and no player is brought in.
        LevelData["level_type"] = Utils::ToString(Utils::LevelType::ChestReward);
    } else {
        LevelData = *level;
    }

    // Has to come before the build, because BuildLevel reads the field's saved height from this
    // try.
    InitGameDataOnUserData(passthroughIndex);

    const bool built = BuildLevel(LevelData);
    // Read after the build, since a checkpoint level may have replaced LevelData with the level
    // kept in the save.
    const Utils::LevelType type = Utils::GetLevelType(LevelData);
    if (built && !isRestart) {
        if (type == Utils::LevelType::OpenSpaceLevel) ShowNewPlayerEffect();
        else {
            const Json& td = UserDataManager::UserData["tutorialData"];
            const bool firstStart = td.is_object() && LevelFileReader::Flag(td, "isFirstStart");
            const bool helloDone =
                UserDataManager::IsTutorialStageComplete(TutorialStageTable::Number(TutorialStages::kHelloWorld));
            // Otherwise the tutorial's first stage may bring the player in itself.
            if (!firstStart || helloDone || !LevelHooks::Get().tutorialBringsPlayerIn(*this)) ShowNewPlayerEffect();
        }
    }

    if (TargetPointerLogic* tp = targetPointerObj.get())
        tp->entity().SetActive(type == Utils::LevelType::OpenSpaceLevel);

    if (GameScreen* screen = GameScreen::Get())
        screen->SetCorrectStateGameStarPanel(LevelFileReader::Int(LevelData, "coins_in_level"));

    // A restart skips the player's appearance above; the field is halted at once and the dialog
    // follows 0.2 seconds later.
    if (isRestart) {
        GameFieldSetActiveState(FieldStates::kStop, false);
        StartRoutine("CoroutineOpenLevelRestartDialogWithDeley", CoroutineOpenLevelRestartDialogWithDelay());
    }
}

void CreateGameField::InitGameDataOnUserData(int levelIndex) {
    // A reference into the save, so clearing "isInitLoad" changes the stored try directly and
    // leaves its other values alone.
    Json& game = UserDataManager::GetGameUserData();
    // A try already in the save goes on where it stands.
    if (!game.is_null()) game["isInitLoad"] = false;
    else UserDataManager::InitializeGameUserData(levelIndex);
}

bool CreateGameField::BuildLevel(const Json& levelData) {
    // StartUp passes LevelData itself, in which case the copy onto itself is skipped.
    if (&levelData != &LevelData) LevelData = levelData;
    ObjectDataArray = Arr(LevelData, "objects");
    const Utils::LevelType type = Utils::GetLevelType(LevelData);
    switch (type) {
        case Utils::LevelType::CheckPointLevel: {
            Json stored;
            // The soundness check runs only when the save had a level; if either step fails, a new
            // level is generated from the loaded frame.
            const bool kept = UserDataManager::TryGetCheckpointLevelUserData(passthroughIndex, stored) &&
                              StoredCheckpointLevelIsSound(stored, passthroughIndex);
            if (kept) {
                LevelData = std::move(stored[0]);
            } else if (!GenerateCheckpointLevel(LevelData, passthroughIndex)) {
                engine::Log::Error("game: checkpoint level " + std::to_string(passthroughIndex) +
                                   " cannot be generated");
                // Drops the frame's rows, so later code finds no rows for a level that was not
                // built.
                ObjectDataArray = Json::array();
                return false;
            }
            // Both branches above changed LevelData, so the copy of the rows taken at the top is
            // out of date and is read again before the heights are computed.
            ObjectDataArray = Arr(LevelData, "objects");
            UpdateTemplateHeights();
            InitPreCachedGamePlayObjSystem();
            break;
        }
        case Utils::LevelType::OpenSpaceLevel:
            // Widens the window from the default 2 and 3 to 30 each way. It must be set before the
            // loop below asks for the window's bounds, and this type skips the advance creation of
            // pooled objects.
            objectAfterActive = objectBeforeActive = 30;
            UpdateTemplateHeights();
            break;
        case Utils::LevelType::Level:
            UpdateTemplateHeights();
            InitPreCachedGamePlayObjSystem();
            break;
        default: return false;
    }

    // The upper bound is exclusive. Rows already in activeGoTemplate are skipped, so a repeated
    // build does not make them twice.
    for (int i = WindowLo(0); i < WindowHi(0); ++i)
        if (!activeGoTemplate.count(i)) BuildRow(i);
    UpdateActiveGoLists(0);

    const Json& game = UserDataManager::GetGameUserData();
    // The field moves down as the player climbs, hence the minus sign: a saved height of 1200 puts
    // the container at y = -1200, and a try without one starts at -576 (DeltaPos).
    const float fieldY = game.is_object() ? Num(game, "currentFieldPositionY", DeltaPos) : DeltaPos;
    // Covers a call made before OnCreate has cached the transform.
    if (!_transform) _transform = &transform();
    _transform->localPosition.y = -fieldY;
    return true;
}

// Fills goTemplateData with one {x, y} per row, so both arrays share the same index. Each height
// is worked out from the one before it, so the rows must be walked in order from 0, and again
// whenever ObjectDataArray changes.
void CreateGameField::UpdateTemplateHeights() {
    goTemplateData = Json::array();
    float y = 0.f;
    for (const auto& row : ObjectDataArray) {
        y = LevelFileReader::NextTemplateHeight(y, Txt(row, "tag"), Num(row, "height_field"));
        const Json* pos = row.is_object() && row.contains("position") ? &row["position"] : nullptr;
        goTemplateData.push_back({{"x", pos ? Num(*pos, "x") : 0.f}, {"y", y}});
    }
}

// ---- field states ------------------------------------------------------------------------

void CreateGameField::GameFieldSetActiveState(const std::string& state, bool isRespawn) {
    // Stop and Pause share one flag, so the first of them wins: a Pause after a Stop returns here,
    // and nothing reaches the objects until a Start clears the flag.
    if (state == FieldStates::kStop || state == FieldStates::kPause) {
        if (isFieldPaused) return;
        isFieldPaused = true;
    } else if (state == FieldStates::kStart) {
        if (!isFieldPaused) return;
        isFieldPaused = false;
    }
    const bool known = state == FieldStates::kStop || state == FieldStates::kPause || state == FieldStates::kStart;
    for (auto& ref : activeGO) {
        Entity* go = ref.get();
        if (!go || !known) continue;
        // Obstacles take the state by name and handle it themselves; the `continue` keeps them
        // from also getting the rotation calls meant for planets.
        if (auto* obstacle = go->GetComponent<Obstacle>()) {
            obstacle->SetFieldState(state);
            continue;
        }
        auto* logic = go->GetComponent<ObjectGameLogic>();
        if (!logic) continue;
        if (state == FieldStates::kStop) logic->StoppedRotateObject();
        else if (state == FieldStates::kPause) logic->PausedRotateObject(10.f, isRespawn);
        else if (state == FieldStates::kStart) logic->StartedRotateObject();
    }
    auto* player = playerObject.get();
    auto* pgl = player ? player->GetComponent<PlayerGameLogic>() : nullptr;
    GameScreen* screen = GameScreen::Get();
    // The player and the screen follow the flag rather than the state's name, so Stop and Pause
    // look the same to them.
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
    // The screen is told before the routine starts, so its callback has run by the time the planet
    // is turned and the field is stopped.
    if (GameScreen* screen = GameScreen::Get()) screen->GameScreenStartLevelCallback();
    StartRoutine("CoroutineStartApperPlayerEffect", CoroutineStartAppearPlayerEffect());
    if (Utils::GetLevelType(LevelData) == Utils::LevelType::OpenSpaceLevel)
        StartRoutine("CoroutineStartEffectChangeResolution", CoroutineStartEffectChangeResolution());
}

// Runs for about 2.4 seconds: effect at 0.2, player at 0.8, planet turning back at 1.4, field
// started at 1.9, input unlocked for the player at 2.4.
engine::Routine CreateGameField::CoroutineStartAppearPlayerEffect() {
    Entity* start = StartPlanetObj.get();
    if (!start) co_return;
    Ref<Entity> startRef(start);
    // The planet is set upright for the entrance, since the effect and the player are placed
    // straight above it; its own angle is kept here and restored by StartRotateToAngle.
    prevPlanetAngle_ = start->transform().rotationZ();
    start->transform().SetRotationZ(0.f);
    GameFieldSetActiveState(FieldStates::kStop, false);

    co_await engine::WaitSeconds(0.2f);
    if (!startRef) co_return;
    if (Entity* cnt = startRef->parent()) {
        // Spawned beside the planet in its container, not under it, so the planet's rotation does
        // not carry it along. It is destroyed after 3 seconds.
        if (Entity* fx = engine::Templates::Spawn(playerAppearancePref, cnt)) {
            fx->transform().localPosition = startRef->transform().localPosition + engine::Vec3{0, 300, 0};
            Entity::Destroy(fx, 3.f);
        }
    }
    AudioManager::PlaySound(SoundIds::kPlayerAppearSound);

    co_await engine::WaitSeconds(0.6f);
    if (!startRef) co_return;
    if (Entity* cnt = startRef->parent()) {
        Entity* player = CreatePlayerObject(*cnt);
        playerObject = player;
        if (player) {
            if (auto* circle = player->GetComponent<engine::CircleShape>()) circle->SetEnabled(true);
            player->SetTag(FieldTags::kPlayerCaught);
            player->transform().localPosition = startRef->transform().localPosition + engine::Vec3{0, 220, 0};
            // Starts fully transparent.
            if (auto* img = player->GetComponent<engine::Image>()) img->color.a = 0.f;
            if (auto* pgl = player->GetComponent<PlayerGameLogic>()) {
                pgl->isPlayerAppear = true;
                pgl->appearObjName = startRef->name();
                pgl->isStartAppear = true;
                // The player did not exist when the field was stopped, so that call could not
                // pause it; the flag is copied from the field instead.
                pgl->isPaused = isFieldPaused;
            }
        }
    }

    co_await engine::WaitSeconds(0.6f);
    if (startRef)
        if (auto* logic = startRef->GetComponent<ObjectGameLogic>()) logic->StartRotateToAngle(prevPlanetAngle_, 4.5f);

    co_await engine::WaitSeconds(0.5f);
    GameFieldSetActiveState(FieldStates::kStart, false);

    co_await engine::WaitSeconds(0.5f);
    // Fetched again through the Ref, as the player may have gone during the waits.
    Entity* player = playerObject.get();
    if (GameScreen* screen = GameScreen::Get()) screen->UnlockGameFieldBtn(player);
    if (player)
        if (auto* pgl = player->GetComponent<PlayerGameLogic>()) pgl->isStartAppear = false;
}

engine::Routine CreateGameField::CoroutineStartEffectChangeResolution() {
    co_await engine::WaitSeconds(0.6f);
    GameScreen* screen = GameScreen::Get();
    Entity* field = screen ? screen->GameField.get() : nullptr;
    engine::Canvas* canvas = field ? field->GetComponentAbove<engine::Canvas>() : nullptr;
    if (!canvas) co_return;
    Ref<engine::Canvas> cref(canvas);
    // The height stays at 1024 while the width moves; only the width decides the end. The
    // width moves towards the final one from either side, never past it, so it always ends.
    while (cref) {
        engine::Vec2& res = cref->referenceResolution;
        const float dt = engine::GameClock::dt;
        // Signed: positive when the canvas must widen, negative when it must narrow.
        const float gap = finResolution.x - res.x;
        if (std::fabs(gap) <= 0.02f) {
            res = finResolution;
            co_return;
        }
        // Far from the goal the width moves at a steady 150 units a second; within 50 it eases in.
        // From 1200 to 1000 the first 150 units take about one second, then each step covers a
        // share of what is left.
        if (std::fabs(gap) > 50.f) {
            const float step = 150.f * dt;
            res.x = gap > 0 ? std::min(res.x + step, finResolution.x) : std::max(res.x - step, finResolution.x);
            res.y = finResolution.y;
        } else {
            // With a step of 0.02 s this closes 4% of the gap. The cap at 1 keeps a long step from
            // overshooting the final width.
            res.x += gap * std::min(1.f, 2.f * dt);
            res.y += (finResolution.y - res.y) * std::min(1.f, 2.f * dt);
        }
        co_await engine::WaitPhysicsStep{};
    }
}

// Takes the level number when the wait ends, not when the routine is started.
engine::Routine CreateGameField::CoroutineOpenLevelRestartDialogWithDelay() {
    co_await engine::WaitSeconds(0.2f);
    if (GameScreen* screen = GameScreen::Get()) screen->OpenLevelRestartDialog(passthroughIndex, true);
}

// Spawned without a parent and zeroed first, then moved under the container. The scale is written
// last so that it replaces whatever the change of parent left; the caller sets the final position.
Entity* CreateGameField::CreatePlayerObject(Entity& container) {
    Entity* player = engine::Templates::Spawn(playerPref, nullptr);
    if (!player) return nullptr;
    player->transform().localPosition = {0, 0, 0};
    player->transform().localRotationZ = 0.f;
    player->transform().SetParent(&container.transform(), true);
    player->SetName(LevelTags::kPlayerName);
    player->transform().scale = {FieldTuning::kPlayerScale, FieldTuning::kPlayerScale, FieldTuning::kPlayerScale};
    return player;
}

// ---- queries -------------------------------------------------------------------------------

Entity* CreateGameField::GetNearestActiveGameObj(Entity& obj) const {
    const engine::Vec2 p = obj.transform().position().xy();
    Entity* best = nullptr;
    // Also the search range: an object 10000 units away or farther is not returned, and null means
    // nothing was found.
    float bestDist = 10000.f;
    for (auto& ref : activeGO) {
        Entity* go = ref.get();
        if (!go) continue;
        const engine::Vec2 q = go->transform().position().xy();
        // Skips everything level with or below `obj`, which also rules out `obj` itself.
        if (q.y <= p.y) continue;
        const float d = (q - p).Length();
        if (d < bestDist) {
            bestDist = d;
            best = go;
        }
    }
    return best;
}

void CreateGameField::ActivateAllActiveTargetColliderObj(bool isActive) {
    for (auto& ref : activeGO)
        if (Entity* go = ref.get())
            if (auto* logic = go->GetComponent<ObjectGameLogic>()) logic->ActivateTargetObj(isActive, true);
}

// Null when the row is outside the built window, its container is gone, or the container has no
// PlanetCntLogic.
Entity* CreateGameField::GetPlanetObjByTemplateIndex(int index) const {
    auto it = activeGoTemplate.find(index);
    if (it == activeGoTemplate.end() || !it->second) return nullptr;
    auto* logic = it->second->GetComponent<PlanetCntLogic>();
    return logic ? logic->GetPlanetObj() : nullptr;
}

int CreateGameField::GetBorderSpriteIndex(const std::string& tag) {
    int* counter = tag == FieldTags::kLeftBorder    ? &leftBorderSprInd
                   : tag == FieldTags::kRightBorder ? &rightBorderSprInd
                                                    : nullptr;
    // Any other tag gets variant 0 and moves neither side's counter.
    if (!counter) return 0;
    *counter = *counter + 1 >= 5 ? 1 : *counter + 1;
    // The counter runs through 1 to 4 and starts at 1: the first call moves it to 2 and returns 1,
    // the next give 2 and 3, then it wraps to 1 and returns 0.
    return *counter - 1;
}
