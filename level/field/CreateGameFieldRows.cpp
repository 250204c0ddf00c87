/*
 * Turns one row of the level data into field objects. BuildRow picks the container by the row's
 * tag, hangs the border columns beside it and then adds obstacles, coin groups and keys. What it
 * makes is recorded in the container's PlanetCntLogic lists and in activeGoTemplate, which the
 * window code later reads to update or release the row. The steps depend on each other: the planet
 * is left in instPlanetObj as host for the obstacles, and the borders read the container's
 * position. CurrentPosY carries over from row to row, so build order matters for rows without a
 * position.
 */
#include "level/field/CreateGameField.hpp"

#include "core/ui/EnableObject.hpp"
#include "core/ui/FieldTags.hpp"
#include "core/save/SaveJson.hpp"
#include "core/save/UserDataManager.hpp"
#include "core/data/Utils.hpp"
#include "engine/Templates.hpp"
#include "level/field/BorderCntLogic.hpp"
#include "level/play/CoinObjLogic.hpp"
#include "level/play/CoinsCntLogic.hpp"
#include "level/field/FieldBuildShared.hpp"
#include "level/play/KeyObjectLogic.hpp"
#include "level/format/LevelFileReader.hpp"
#include "level/format/LevelTags.hpp"
#include "level/planets/ObjectGameLogic.hpp"
#include "level/field/PlanetCntLogic.hpp"
#include "level/aliens/SlowMobiusSkillLogic.hpp"
#include "level/play/TargetPointerLogic.hpp"

#include <algorithm>
#include <cmath>

using engine::Entity;
using engine::Json;
using engine::Ref;
using namespace FieldBuild;

namespace {

// A key taken in this try is only found in the save at the win; until then the try's list is
// what keeps a row built again (after a move back) from offering it twice.
bool IsKeyCollectedInTry(const std::string& keyId) {
    // If the save holds no such array yet, no key counts as taken. Entries that are not strings
    // are passed over before get_ref reads them.
    const Json& keys = SaveJson::Get(SaveJson::Get(UserDataManager::UserData, "game"), "collectKeysInLevel");
    if (!keys.is_array()) return false;
    return std::any_of(keys.begin(), keys.end(),
                       [&](const Json& k) { return k.is_string() && k.get_ref<const std::string&>() == keyId; });
}

} // namespace

// ---- building one row ---------------------------------------------------------------------

void CreateGameField::BuildRow(int i) {
    if (i < 0 || i >= RowCount()) return;
    const Json& row = ObjectDataArray[static_cast<std::size_t>(i)];
    // Object names count from 1 while i counts from 0: row 0 gets the text "1".
    const std::string indexText = std::to_string(i + 1);
    const std::string tag = Txt(row, "tag");
    const bool hasPos = row.is_object() && row.contains("position") && row["position"].is_object();
    // A row without a position stands DeltaPos past the row built before it: with CurrentPosY 1000
    // and DeltaPos 300 it lands at 1300. Building rows out of ascending order would therefore move
    // it.
    const float y = hasPos ? Num(row["position"], "y") : CurrentPosY + DeltaPos;
    CurrentPosY = y;

    Entity* container = nullptr;
    Entity* host = nullptr;
    bool withAdditional = false;
    if (Utils::IsPlanetTag(tag)) {
        container = CreatePlanet(row, tag, y, i, indexText);
        // CreatePlanet leaves its planet in instPlanetObj. When it returns early the member still
        // holds the previous planet, but then the container or its PlanetCntLogic is null and host
        // is not used below.
        host = instPlanetObj.get();
        // Start, home and checkpoint planets get no additional objects, even if their row lists
        // some.
        withAdditional =
            tag != FieldTags::kStartPlanet && tag != FieldTags::kHomePlanet && tag != FieldTags::kCheckPointPlanet;
        // Some special planets (bubble, geyser) carry no obstacles of their own.
        if (const auto* special = FieldBuild::HazardPlanetNeedsOf(tag); special && !special->carriesObstacles)
            host = nullptr;
    } else if (tag == FieldTags::kAsteroid) {
        // The asteroid field fills its own paused list (its asteroids); it carries PlanetCntLogic for the lists.
        container = CreateAsteroidCnt(row, y, indexText, tag).first;
        withAdditional = true;
    }
    // A row that yields no container is not entered in activeGoTemplate, so the next window change
    // tries to build it again.
    if (container) {
        auto* cnt = container->GetComponent<PlanetCntLogic>();
        auto [left, right] = CreateBorderCnt(row, *container);
        if (cnt) {
            // Slot 0 is the left column and slot 1 the right. A missing side stays in place as a
            // null Ref, because UpdateActiveGoLists tells the sides apart by slot.
            cnt->borderCntList = {Ref<Entity>(left), Ref<Entity>(right)};
            if (Utils::IsPlanetTag(tag)) cnt->pausedObjList.emplace_back(cnt->GetPlanetObj());
            if (withAdditional) {
                // pausedObjList goes in by reference and grows during the call, while the returned
                // objects go to additionalObjList, the list that RecoveryAdditionalObj walks on
                // release.
                auto made = CreateAdditionalObject(row, *container, host, indexText, y, i, cnt->pausedObjList);
                for (Entity* m : made) cnt->additionalObjList.emplace_back(m);
            }
        }
        if (!activeGoTemplate.count(i)) activeGoTemplate[i] = container;
    }
    objectIndex = i;
}

Entity* CreateGameField::CreatePlanet(const Json& row, const std::string& tag, float y, int i,
                                      const std::string& indexText) {
    Entity* container = TakeObject(kPlanetCnt, planetCntPref, entity());
    if (!container) return nullptr;
    auto* cnt = container->GetComponent<PlanetCntLogic>();
    // BuildRow still registers a container without the logic, but skips its borders' bookkeeping
    // and its additional objects.
    if (!cnt) return container;
    cnt->InitCntParam(tag, y, indexText);
    Entity* planet = cnt->GetPlanetObj();
    if (planet) {
        SlowMobiusSkillLogic::ReInitRewindingObj(planet);
        if (auto* logic = planet->GetComponent<ObjectGameLogic>()) {
            logic->InitObjParam(row, y, StartPos, indexText);
            // The 0-based row index, unlike indexText. It and the flags below are set on each
            // build, since a pooled planet may carry values from its last row.
            logic->objectIndex = i;
            logic->isObjectRotate = true;
            logic->isRespawn = false;
        }
        // A planet from the pool may come back hidden or disarmed (bubble, bomb).
        _enableObject = &EnableObject::ShowArmed(*planet);
        if (tag == FieldTags::kStartPlanet) StartPlanetObj = planet;
        CreateHazardPlanetParts(row, *container, *planet, indexText);
    }
    instPlanetCntObj = container;
    instPlanetObj = planet;
    return container;
}

std::pair<Entity*, Entity*> CreateGameField::CreateBorderCnt(const Json& row, Entity& container) {
    // The start planet's columns are moved by an extra borderStartOffset; in other rows the shift
    // is 0.
    const float shift = Txt(row, "tag") == FieldTags::kStartPlanet ? borderStartOffset : 0.f;
    Entity* parent = bordersCntObj ? bordersCntObj.get() : &entity();
    Entity* left = nullptr;
    Entity* right = nullptr;
    for (const auto& entry : Arr(row, "borders")) {
        Entity* bc = TakeObject(kBorderCnt, BorderCntPref, *parent);
        if (!bc) continue;
        auto* logic = bc->GetComponent<BorderCntLogic>();
        if (!logic) continue;
        const engine::Vec3 c = container.transform().localPosition;
        // With the container at y 1500, StartPos 200 and shift 100, the column is given y 1200.
        logic->InitCntParam(container.name(), kBorderCnt, {c.x, c.y - StartPos - shift, c.z});
        // One tile per pattern character. A pooled column keeps its tiles, so one that holds 3 and
        // needs 5 takes just 2 more; surplus tiles are not removed here.
        const std::size_t need = Txt(entry, "pattern").size();
        while (logic->BorderList.size() < need) {
            Entity* tile = TakeObject(kBorderObj, BorderObjPref, *bc);
            // Without this exit the loop would never end, as the list would stop growing.
            if (!tile) break;
            logic->BorderList.emplace_back(tile);
        }
        logic->InitBordersObject(entry, *this);
        const std::string side = Txt(entry, "tag");
        if (side == FieldTags::kLeftBorder) left = bc;
        else if (side == FieldTags::kRightBorder) right = bc;
    }
    return {left, right};
}

// Builds the row's "additional" entries by tag and returns those that were really made, in file
// order. Entries with an unknown tag, a failed build or a key already taken are left out.
std::vector<Entity*> CreateGameField::CreateAdditionalObject(const Json& row, Entity& container, Entity* host,
                                                             const std::string& indexText, float y, int i,
                                                             std::vector<Ref<Entity>>& pausedList) {
    std::vector<Entity*> made;
    for (const auto& item : Arr(row, "additional")) {
        const std::string tag = Txt(item, "tag");
        Entity* obj = nullptr;
        if (Utils::IsObstacleTag(tag)) {
            // CreateObstacle reports through this flag whether the obstacle belongs among the
            // objects of pausedList.
            bool paused = false;
            obj = CreateObstacle(row, item, container, host, indexText, paused);
            if (obj && paused) pausedList.emplace_back(obj);
            // Obstacles move and vanish: the rewind records them like the planets.
            if (obj) SlowMobiusSkillLogic::ReInitRewindingObj(obj);
        } else if (Utils::IsCoinsCntTag(tag)) {
            obj = CreateCoinsGroup(row, item, container, indexText);
        } else if (tag == FieldTags::kKey) {
            const std::string keyId = Txt(item, "id");
            // Both records are needed: the saved one covers earlier wins, the try's list covers
            // keys taken since the level began.
            if (!UserDataManager::IsKeyFound(UserDataManager::GetCurrentLevelIndex(), keyId) &&
                !IsKeyCollectedInTry(keyId)) {
                obj = CreateKeyObject(row, item, y, i);
                if (obj)
                    if (TargetPointerLogic* tp = targetPointerObj.get()) tp->InitTargetPointObj(obj);
            }
        }
        if (obj) made.push_back(obj);
    }
    return made;
}

// Lays out a coin group as a line, a circle or a grid. In each pattern '#' places a coin and other
// characters leave a gap; positions are local to the group.
Entity* CreateGameField::CreateCoinsGroup(const Json& row, const Json& item, Entity& container,
                                          const std::string& indexText) {
    const std::string tag = Txt(item, "tag");
    Entity* group = TakeObject(kCoinsCnt, CoinsCntPref, container);
    if (!group) return nullptr;
    auto* logic = group->GetComponent<CoinsCntLogic>();
    if (!logic) return group;
    logic->InitCntParam(row, item, tag, indexText, this);
    const float coinAngle = logic->_coinAngle;
    std::string type = Txt(item, "type");
    if (type.empty()) type = FieldTags::kCoin;
    const bool green = IsGreenAlienSkin();

    std::vector<Entity*> coins, added;
    auto makeCoin = [&](engine::Vec3 pos, const std::string& coinTag, int index) -> Entity* {
        Entity* c = TakeObject(kCoinObj, CoinObjPref, *group);
        if (!c) return nullptr;
        if (auto* cl = c->GetComponent<CoinObjLogic>()) cl->InitCoinObjParam(pos, coinTag, indexText, index, coinAngle);
        return c;
    };
    // Listed coins are handed to the group's logic and, with the green alien, get a twin at the
    // same position and index. Unlisted ones are just created.
    auto place = [&](engine::Vec3 pos, int index, bool listed) {
        Entity* c = makeCoin(pos, type, index);
        if (c && listed) coins.push_back(c);
        if (green && listed)
            if (Entity* twin = makeCoin(pos, LevelTags::kAddedCoin, index)) added.push_back(twin);
    };

    if (tag == FieldTags::kCoinsLine) {
        const std::string pattern = Txt(item, "pattern");
        // A one-character pattern counts as 2 points so that n - 1 below is not zero; its single
        // coin then sits at the group's origin.
        const int n = pattern.size() == 1 ? 2 : static_cast<int>(pattern.size());
        const float d = static_cast<float>(Utils::GetDeltaForAsteroidField(row));
        const auto a = LevelFileReader::ReadPoint(item, "anchor_pos");
        const auto f = LevelFileReader::ReadPoint(item, "finish_offset");
        // d shifts both ends alike and drops out of E - S. For "#.##" with an anchor of 0 and a
        // finish of 300 in x, the step is 100 and coins stand at 0, 200 and 300.
        const engine::Vec2 S{a.x, a.y + d}, E{f.x, f.y + d};
        for (int k = 0; k < n && k < static_cast<int>(pattern.size()); ++k) {
            if (pattern[static_cast<std::size_t>(k)] != '#') continue;
            const engine::Vec2 p = (E - S) * (static_cast<float>(k) / static_cast<float>(n - 1));
            place({p.x, p.y, 0}, k, true);
        }
    } else if (tag == FieldTags::kCoinsCircle) {
        // Counts the circles in the row, this one included, so two circles in one row both get 2.
        // Asteroid rows keep 0.
        int order = 0;
        if (Txt(row, "tag") != FieldTags::kAsteroid)
            for (const auto& other : Arr(row, "additional"))
                if (Txt(other, "tag") == FieldTags::kCoinsCircle) ++order;
        logic->_coinsCircleOrder = order;
        logic->_radiusCircle = Num(item, "radius_circle");
        logic->_deltaAngle = Num(item, "delta_angle");
        const int delta = LevelFileReader::Int(item, "delta_angle");
        const float r = logic->_radiusCircle;
        const std::string pattern = Txt(item, "pattern");
        // Whole steps in a turn: 30 degrees gives 12 slots, 50 gives 7 with the last at 300
        // degrees. Zero or negative steps place no coins.
        const int slots = delta != 0 ? 360 / delta : 0;
        for (int k = 0; k < slots && k < static_cast<int>(pattern.size()); ++k) {
            if (pattern[static_cast<std::size_t>(k)] != '#') continue;
            // Slots run from the positive x axis towards positive y: radius 100 and slot 1 of a 90
            // degree step give about (0, 100).
            const float th = static_cast<float>(k * delta) * 3.14159265358979f / 180.f;
            place({r * std::cos(th), r * std::sin(th), 0}, k, true);
        }
    } else if (tag == FieldTags::kCoinsField) {
        const auto dp = LevelFileReader::ReadPoint(item, "delta_pos");
        const Json& rows = Arr(item, "pattern");
        for (std::size_t r = 0; r < rows.size(); ++r) {
            // A row that is not a string places no coins but still takes up its height in the
            // grid.
            const std::string line = rows[r].is_string() ? rows[r].get<std::string>() : std::string();
            for (std::size_t c = 0; c < line.size(); ++c) {
                if (line[c] != '#') continue;
                // Row 2, column 3 of a 5-wide grid gets 13. Indices stay unique as long as the
                // lines have equal length.
                const int index = static_cast<int>(r * line.size() + c);
                // In a grid, coins of a special type stay out of the lists and get no twins.
                place({dp.x * static_cast<float>(c), -dp.y * static_cast<float>(r), 0}, index,
                      type == FieldTags::kCoin);
            }
        }
    }
    logic->SetCoinsObjList(coins);
    logic->SetAdditionCoinsObjList(added);
    return group;
}

// Gives coins that already exist their twins, copying position and index (0 if a coin has no
// CoinObjLogic). The group's list of added coins is replaced, while the original coins stay as
// they are.
void CreateGameField::CreateAdditionalCoinObj(const std::vector<Entity*>& coins, Entity& group,
                                              CoinsCntLogic& groupLogic, const std::string& indexText,
                                              float coinAngle) {
    std::vector<Entity*> added;
    for (Entity* coin : coins) {
        if (!coin) continue;
        auto* cl = coin->GetComponent<CoinObjLogic>();
        Entity* twin = TakeObject(kCoinObj, CoinObjPref, group);
        if (!twin) continue;
        if (auto* tl = twin->GetComponent<CoinObjLogic>())
            tl->InitCoinObjParam(coin->transform().localPosition, LevelTags::kAddedCoin, indexText,
                                 cl ? cl->_coinIndex : 0, coinAngle);
        added.push_back(twin);
    }
    groupLogic.addedCoinsObjList.clear();
    groupLogic.SetAdditionCoinsObjList(added);
}

// Places a key through a holder that carries the field position, with the key at the holder's
// origin. The key is returned, not the holder, so releasing the row acts on the key alone.
Entity* CreateGameField::CreateKeyObject(const Json& row, const Json& item, float y, int i) {
    const std::string indexText = std::to_string(i + 1);
    const std::string tag = Txt(item, "tag");
    Entity* holder = engine::Templates::Spawn(containerPref, nullptr);
    if (!holder) return nullptr;
    holder->transform().SetParent(&transform(), true);
    holder->SetName(tag + indexText + "Cnt");
    const auto pos = LevelFileReader::ReadPoint(item, "position");
    const float d = static_cast<float>(Utils::GetDeltaForAsteroidField(row));
    // The item's y is relative to the row: row y 2000, item y 50 and d 0 give 2050.
    holder->transform().localPosition = {pos.x, d + pos.y + y, 0};
    holder->transform().scale = {1, 1, 1};

    Entity* key = engine::Templates::Spawn(keyPref, nullptr);
    if (!key) return nullptr;
    key->transform().SetParent(&holder->transform(), true);
    key->transform().localPosition = {0, 0, 0};
    key->SetName(tag + indexText + "Obj");
    key->transform().scale = {1, 1, 1};
    // The same id that CreateAdditionalObject checks before it offers the key.
    if (auto* kl = key->GetComponent<KeyObjectLogic>()) kl->keyId = Txt(item, "id");
    return key;
}
