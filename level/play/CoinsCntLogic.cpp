/*
 * Sets up a coin group from level data and splits its coins from their twins. InitCntParam empties
 * the lists and resets the circle values, so coins, twins and circle geometry have to be supplied
 * after it. ActivateAdditionCoinsObj first makes sure that twins exist, then starts the routine
 * for the group's shape, which hands each coin and twin a target; the coins do the moving
 * themselves. The two lists are matched by index throughout.
 */
#include "level/play/CoinsCntLogic.hpp"

#include "core/ui/FieldTags.hpp"
#include "core/data/Utils.hpp"
#include "level/play/CoinObjLogic.hpp"
#include "level/field/CreateGameField.hpp"
#include "level/format/LevelFileReader.hpp"

#include <cmath>

namespace {

float Num(const engine::Json& node, const char* key) { return LevelFileReader::Number(node, key); }

// Keeps one slot per reference, null where the object is gone, so that indexes still match between
// coins and twins.
std::vector<engine::Entity*> Live(const std::vector<engine::Ref<engine::Entity>>& refs) {
    std::vector<engine::Entity*> out;
    out.reserve(refs.size());
    for (auto& r : refs) out.push_back(r.get());
    return out;
}

// Null both for a vanished object and for one without the coin component; the routines rely on
// this to skip it.
CoinObjLogic* CoinOf(const engine::Ref<engine::Entity>& r) {
    auto* o = r.get();
    return o ? o->GetComponent<CoinObjLogic>() : nullptr;
}

} // namespace

void CoinsCntLogic::InitCntParam(const engine::Json& personObject, const engine::Json& obstacleData,
                                 const std::string& tagObject, const std::string& objIndexStr,
                                 CreateGameField* createGameField) {
    (void)tagObject; // the group's tag comes from its own entry
    _tag = LevelFileReader::Text(obstacleData, "tag");
    entity().SetTag(_tag);
    _createGameField = createGameField;
    _objIndexStr = objIndexStr;
    // The setters below append, so a group that is set up again must start with empty lists.
    coinsObjList.clear();
    addedCoinsObjList.clear();
    isAlchemistSkillActive = false;
    _deltaAngle = 0.f;
    _coinsCircleOrder = 0;
    // The circle's order, radius and step angle are zeroed here; values filled in before this call
    // would be lost and the circle would collapse to its centre.
    _radiusCircle = 0.f;

    const float delta = static_cast<float>(Utils::GetDeltaForAsteroidField(personObject));
    // A missing anchor becomes an empty object, so the reads of x and y below still have a node to
    // look in.
    const engine::Json anchor = obstacleData.is_object() && obstacleData.contains("anchor_pos")
                                    ? obstacleData["anchor_pos"]
                                    : engine::Json::object();
    cntAngle = 0.f;
    _coinAngle = 0.f;
    if (_tag == FieldTags::kCoinsField) {
        // The grid turns; each coin turns back so it stays upright on the screen.
        cntAngle = Num(obstacleData, "angle");
        // A grid at 30 degrees holds coins at -30, which add up to 0 on the screen. Other groups
        // keep both angles at 0.
        _coinAngle = -cntAngle;
    }
    auto& t = transform();
    t.localRotationZ = cntAngle;
    t.localPosition = {Num(anchor, "x"), Num(anchor, "y") + delta, 0.f};
    t.scale = {1, 1, 1};
    entity().SetName(_tag + objIndexStr + "Cnt");
}

void CoinsCntLogic::SetCoinsObjList(const std::vector<engine::Entity*>& _coinsObjList) {
    for (auto* o : _coinsObjList) coinsObjList.emplace_back(o);
}

void CoinsCntLogic::SetAdditionCoinsObjList(const std::vector<engine::Entity*>& _addedCoinsObjList) {
    for (auto* o : _addedCoinsObjList) addedCoinsObjList.emplace_back(o);
}

std::vector<engine::Entity*> CoinsCntLogic::GetCoinsObjList() const { return Live(coinsObjList); }
std::vector<engine::Entity*> CoinsCntLogic::GetAdditionCoinsObjList() const { return Live(addedCoinsObjList); }

void CoinsCntLogic::ActivateAdditionCoinsObj() {
    // Equal sizes are taken to mean that every coin has its twin, so existing twins are reused;
    // otherwise the whole list is rebuilt, not just the missing part.
    if (coinsObjList.size() != addedCoinsObjList.size()) {
        // Twins are missing (the green alien was chosen after the group was built): one
        // fresh twin per coin, at the coin's place.
        addedCoinsObjList.clear();
        if (_createGameField)
            _createGameField->CreateAdditionalCoinObj(Live(coinsObjList), entity(), *this, _objIndexStr, _coinAngle);
    }
    // The twins must be in the list before a routine starts, as it looks them up by index. A tag
    // of no known shape starts nothing.
    if (_tag == FieldTags::kCoinsLine || _tag == FieldTags::kCoinsField)
        StartRoutine("ActivateAdditionalObjForCoinsLineAndFieldCnt", ActivateAdditionalObjForCoinsLineAndFieldCnt());
    else if (_tag == FieldTags::kCoinsCircle)
        StartRoutine("ActivateAdditionalObjForCoinsCircleCnt", ActivateAdditionalObjForCoinsCircleCnt());
}

engine::Routine CoinsCntLogic::ActivateAdditionalObjForCoinsLineAndFieldCnt() {
    // Coin and twin part by 18 each way, 36 in all. The offset is in the group's local frame, so
    // in a turned grid the pair parts along the grid's own rows.
    const engine::Vec3 offset{kLineSplitOffset, 0, 0};
    for (std::size_t k = 0; k < coinsObjList.size(); ++k) {
        // The wait comes before every pair, the first included: with 0.07 s, the tenth pair starts
        // after about 0.7 s.
        co_await engine::WaitSeconds(addedDelay);
        auto* coin = CoinOf(coinsObjList[k]);
        // The size and both objects are checked anew after the wait, because coins can vanish
        // while the routine sleeps; the one left of a pair still moves.
        auto* twin = k < addedCoinsObjList.size() ? CoinOf(addedCoinsObjList[k]) : nullptr;
        if (coin) coin->StartAlchemistEffect(coin->transform().localPosition - offset);
        if (twin) twin->StartAlchemistEffect(twin->transform().localPosition + offset);
    }
}

engine::Routine CoinsCntLogic::ActivateAdditionalObjForCoinsCircleCnt() {
    // One circle on the planet: the twin steps outwards on the coin's ray; several circles
    // would collide that way, so the pair splits along the circle instead.
    float dPos = kCircleSplitOut, dAngle = 0.f;
    // With step angle 45, coin index 2 sits at 90 degrees. One circle of radius 100 leaves the
    // coin at (0, 100) and sends the twin to (0, 140); with several circles they go to 82.5 and
    // 97.5 degrees, both at radius 100.
    if (_coinsCircleOrder > 1) {
        dPos = 0.f;
        dAngle = kCircleSplitAngle;
    }
    const float R = _radiusCircle;
    for (std::size_t k = 0; k < coinsObjList.size(); ++k) {
        co_await engine::WaitSeconds(addedDelay);
        auto* coin = CoinOf(coinsObjList[k]);
        auto* twin = k < addedCoinsObjList.size() ? CoinOf(addedCoinsObjList[k]) : nullptr;
        // The angle comes from the coin's own index, so without the coin its twin has no target
        // and stays put.
        if (!coin) continue;
        // Uses the stored index instead of k, so the angle does not depend on the order of the
        // list. The targets are absolute points on the circle, not offsets from the present
        // position.
        const float a = _deltaAngle * static_cast<float>(coin->_coinIndex);
        const float ca = (a - dAngle) * engine::MathUtil::kDeg2Rad;
        const float ta = (a + dAngle) * engine::MathUtil::kDeg2Rad;
        coin->StartAlchemistEffect({R * std::cos(ca), R * std::sin(ca), 0});
        if (twin) twin->StartAlchemistEffect({(R + dPos) * std::cos(ta), (R + dPos) * std::sin(ta), 0});
    }
}
