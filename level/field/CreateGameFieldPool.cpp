/*
 * Keeps field objects for reuse, in a free list and a used list for each pool tag. TakeObject and
 * GiveBackObject are the pair to use: with isGOReuseActivate on they go through the lists,
 * otherwise they spawn and destroy. An object must go back under the tag it was taken with, or it
 * would later be handed out as another kind. InitPreCachedGamePlayObjSystem fills the lists ahead
 * of time from the level's rows, so ObjectDataArray and LevelData must be set before it runs.
 */
#include "level/field/CreateGameField.hpp"

#include "core/ui/FieldTags.hpp"
#include "core/data/Utils.hpp"
#include "engine/Log.hpp"
#include "engine/Templates.hpp"
#include "level/field/FieldBuildShared.hpp"
#include "level/format/LevelFileReader.hpp"

#include <algorithm>
#include <cmath>

using engine::Entity;
using engine::Json;
using engine::Ref;
using namespace FieldBuild;

// ---- pool --------------------------------------------------------------------------------------

namespace FieldBuild {

/// Pool tags with their first batch size, in the table's order.
const std::vector<std::pair<std::string, int>>& PoolTable() {
    static const std::vector<std::pair<std::string, int>> t = {
        {kPlanetCnt, 6},
        {kBorderCnt, 12},
        {kBorderObj, 100},
        {kAsteroidCnt, 1},
        {kAsteroidObj, 16},
        {kTimerObj, 3},
        {kIcePiecesCnt, 2},
        {kBubblePiecesCnt, 2},
        {kGeyserPiecesCnt, 2},
        {kTrexPiecesCnt, 2},
        {FieldTags::kObstacleMrGreen, 4},
        {FieldTags::kObstacleNet, 4},
        {FieldTags::kObstacleLightning, 4},
        {kLightningObj, 8},
        {FieldTags::kObstacleCrystal, 4},
        {FieldTags::kObstacleTulip, 2},
        {kCoinsCnt, 2},
        {kCoinObj, 2},
    };
    return t;
}

} // namespace FieldBuild

// Covers the same tags as PoolTable, and a new pool tag belongs in both. An unknown tag gives an
// empty name.
std::string CreateGameField::TemplateForPoolTag(const std::string& t) const {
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
    if (t == FieldTags::kObstacleMrGreen) return MrGreenObstPref;
    if (t == FieldTags::kObstacleNet) return NetObstPref;
    if (t == FieldTags::kObstacleLightning) return LightObstCntPref;
    if (t == kLightningObj) return LightObstObjPref;
    if (t == FieldTags::kObstacleCrystal) return CrystalObsPref;
    if (t == FieldTags::kObstacleTulip) return TulipObsPref;
    if (t == kCoinsCnt) return CoinsCntPref;
    if (t == kCoinObj) return CoinObjPref;
    return {};
}

// Spawns c inactive objects into the tag's free list; a c of 0 stands for the tag's default batch
// size.
void CreateGameField::CreateCachedObjBatch(const std::string& tag, const std::string& templateName, int c,
                                           Entity* parent) {
    Json& entry = objCacheCount[tag];
    // A tag without a stored entry starts with a batch of one, and its names count from 1.
    if (!entry.is_object()) entry = {{"defaultInitObjCount", 1}, {"curCount", 1}};
    if (c == 0) c = LevelFileReader::Int(entry, "defaultInitObjCount", 1);
    const int cur = LevelFileReader::Int(entry, "curCount", 1);
    auto& freeList = gamePlayFreeObjCache[tag];
    if (!gamePlayUsedObjCache.count(tag)) gamePlayUsedObjCache[tag] = {};
    for (int k = 0; k < c; ++k) {
        Entity* obj = engine::Templates::Spawn(templateName, parent);
        if (!obj) break;
        obj->transform().scale = {1, 1, 1};
        // The running number continues over batches: with curCount 1 and c 3 the names end in 1, 2
        // and 3, and the next batch starts at 4.
        obj->SetName(tag + kCachedObj + std::to_string(cur + k));
        obj->SetActive(false);
        freeList.emplace_back(obj);
    }
    // Advances by the full c even if spawning stopped early, so numbers may be skipped but are not
    // repeated.
    entry["curCount"] = cur + c;
}

Entity* CreateGameField::GetCachedObjByTag(const std::string& tag, const std::string& templateName, Entity* parentObj) {
    Entity* batchParent = CachedObjectCnt ? CachedObjectCnt.get() : &entity();
    // Must be asked before the next line, where operator[] creates the entry.
    const bool firstUse = !gamePlayFreeObjCache.count(tag);
    auto& freeList = gamePlayFreeObjCache[tag];
    // Objects destroyed with their parent while free drop out here.
    std::erase_if(freeList, [](const Ref<Entity>& r) { return !r || r->isDestroyed(); });
    // The first request for a tag makes a whole default batch; after that an empty list grows by
    // one object at a time. A tag filled in advance already has its entry and so skips the default
    // batch.
    if (firstUse) CreateCachedObjBatch(tag, templateName, 0, batchParent);
    else if (freeList.empty()) CreateCachedObjBatch(tag, templateName, 1, batchParent);
    // Still empty only if spawning failed; TakeObject logs that for its callers.
    if (freeList.empty()) return nullptr;
    Entity* obj = freeList.front().get();
    freeList.erase(freeList.begin());
    if (!obj->isActive()) obj->SetActive(true);
    if (parentObj && obj->parent() != parentObj) obj->transform().SetParent(&parentObj->transform(), true);
    gamePlayUsedObjCache[tag].emplace_back(obj);
    return obj;
}

Entity* CreateGameField::TakeObject(const std::string& poolTag, const std::string& templateName, Entity& parent) {
    Entity* o = isGOReuseActivate ? GetCachedObjByTag(poolTag, templateName, &parent)
                                  : engine::Templates::Spawn(templateName, &parent);
    if (!o) engine::Log::Error("field: no \"" + templateName + "\" could be made for " + parent.name());
    return o;
}

void CreateGameField::GiveBackObject(const std::string& poolTag, Entity* obj) {
    if (!obj) return;
    if (isGOReuseActivate) CheckCachedObjAsUnusedByTag(poolTag, obj);
    else Entity::Destroy(obj);
}

// Moves an object from the used list to the free list. It is not given a new parent, so it can
// still be destroyed along with its old one, which is why GetCachedObjByTag drops destroyed
// entries.
void CreateGameField::CheckCachedObjAsUnusedByTag(const std::string& tag, Entity* curObj, Entity* /*parentTr*/) {
    if (!curObj) {
        Utils::Print("pool: nothing to return for ", tag);
        return;
    }
    curObj->SetTag(tag);
    curObj->SetName(tag + kCachedObj);
    auto& used = gamePlayUsedObjCache[tag];
    // Also clears out references whose object no longer exists.
    std::erase_if(used, [curObj](const Ref<Entity>& r) { return r.get() == curObj || !r; });
    auto& freeList = gamePlayFreeObjCache[tag];
    // Removing it first keeps a single entry for an object returned twice, which could otherwise
    // be handed to two takers.
    std::erase_if(freeList, [curObj](const Ref<Entity>& r) { return r.get() == curObj; });
    // Goes to the front, where GetCachedObjByTag takes from, so the object returned last is reused
    // first.
    freeList.insert(freeList.begin(), Ref<Entity>(curObj));
    curObj->SetActive(false);
}

// Estimates the most objects of each tag that five neighbouring rows need together and spawns that
// many. Counts are summed within a window of five rows and the largest window wins: if three
// windows need 2, 3 and 1 timers, 3 are made.
void CreateGameField::InitPreCachedGamePlayObjSystem() {
    if (Utils::GetLevelType(LevelData) == Utils::LevelType::OpenSpaceLevel) return;
    const int n = RowCount();
    const int coinFactor = IsGreenAlienSkin() ? 2 : 1;
    // The window moves one row at a time, so 7 rows give windows starting at 0, 1 and 2. With
    // fewer than 5 rows there is no window and nothing is counted.
    for (int i = 0; i + 5 <= n; ++i) {
        std::map<std::string, int> need;
        for (int r = i; r < i + 5; ++r) {
            const Json& row = ObjectDataArray[static_cast<std::size_t>(r)];
            const std::string tag = Txt(row, "tag");
            if (const HazardPlanetNeeds* special = HazardPlanetNeedsOf(tag)) {
                if (special->countdown) need[kTimerObj] += 1;
                if (!special->piecesPool.empty()) need[special->piecesPool] += 1;
            }
            if (Utils::IsPlanetTag(tag)) need[kPlanetCnt] += 1;
            else if (tag == FieldTags::kAsteroid) need[kAsteroidCnt] += 1;
            for (const auto& item : Arr(row, "additional")) {
                const std::string it = Txt(item, "tag");
                if (Utils::IsObstacleTag(it)) {
                    if (it == FieldTags::kObstacleLightning)
                        need[kLightningObj] += static_cast<int>(Arr(item, "points").size());
                    need[it] += 1;
                } else if (Utils::IsCoinsCntTag(it)) {
                    int hashes = 0;
                    // A coins field writes its pattern as an array of lines, the other coin
                    // containers as a single string.
                    if (it == FieldTags::kCoinsField)
                        for (const auto& line : Arr(item, "pattern"))
                            hashes += line.is_string() ? CountHashes(line.get<std::string>()) : 0;
                    else hashes = CountHashes(Txt(item, "pattern"));
                    // With the green alien skin each hash counts for two coins, so a pattern with
                    // 10 hashes reserves 20.
                    need[kCoinObj] += hashes * coinFactor;
                    need[kCoinsCnt] += 1;
                }
            }
            for (const auto& entry : Arr(row, "borders")) {
                need[kBorderCnt] += 1;
                // Each character of the pattern counts as one border object, so a pattern of 8
                // characters adds 8.
                need[kBorderObj] += static_cast<int>(Txt(entry, "pattern").size());
            }
            if (tag == FieldTags::kAsteroid) need[kAsteroidObj] += static_cast<int>(Arr(row, "asteroids").size());
        }
        for (auto& [tag, count] : need) totalUseTagCount[tag] = std::max(totalUseTagCount[tag], count);
    }
    Entity* parent = CachedObjectCnt ? CachedObjectCnt.get() : &entity();
    for (auto& [tag, count] : totalUseTagCount) {
        Utils::Print("Precechad obj: ", tag, " - ", std::to_string(count));
        // A count of 0 must be skipped here, because CreateCachedObjBatch would take it as a
        // request for the default batch.
        if (count > 0) CreateCachedObjBatch(tag, TemplateForPoolTag(tag), count, parent);
    }
}
