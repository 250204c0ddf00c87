#pragma once

#include "engine/Component.hpp"
#include "engine/Entity.hpp"
#include "engine/Json.hpp"
#include "engine/Math.hpp"
#include "engine/Object.hpp"

#include <string>
#include <vector>

class CreateGameField;

/// A coin group ("CoinsLine", "CoinsCircle", "CoinsField") with its coins and their twins.
class CoinsCntLogic : public engine::Component {
public:
    static constexpr float kLineSplitOffset = 18.f;
    static constexpr float kCircleSplitOut = 40.f;
    static constexpr float kCircleSplitAngle = 7.5f;

    std::vector<engine::Ref<engine::Entity>> coinsObjList;
    std::vector<engine::Ref<engine::Entity>> addedCoinsObjList;
    std::string _tag;
    float cntAngle = 0.f;   ///< the group's rotation (degrees)
    float _coinAngle = 0.f; ///< each coin's rotation, -cntAngle
    CreateGameField* _createGameField = nullptr;
    std::string _objIndexStr;
    /// Hooks of the green alien's skill (filled with the skills): its delay between pairs
    /// and whether it has fired on this group.
    float addedDelay = 0.07f;
    bool isAlchemistSkillActive = false;
    int _coinsCircleOrder = 0;
    float _radiusCircle = 0.f;
    float _deltaAngle = 0.f;

    /// Set-up from the row (personObject) and the group entry (obstacleData).
    void InitCntParam(const engine::Json& personObject, const engine::Json& obstacleData, const std::string& tagObject,
                      const std::string& objIndexStr, CreateGameField* createGameField);
    void SetCoinsObjList(const std::vector<engine::Entity*>& _coinsObjList);
    void SetAdditionCoinsObjList(const std::vector<engine::Entity*>& _addedCoinsObjList);
    std::vector<engine::Entity*> GetCoinsObjList() const;
    std::vector<engine::Entity*> GetAdditionCoinsObjList() const;

    /// The split: each coin and its twin move apart, one pair every addedDelay seconds.
    void ActivateAdditionCoinsObj();
    engine::Routine ActivateAdditionalObjForCoinsLineAndFieldCnt();
    engine::Routine ActivateAdditionalObjForCoinsCircleCnt();
};
