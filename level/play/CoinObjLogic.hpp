#pragma once

#include "engine/Component.hpp"
#include "engine/Math.hpp"

#include <string>

namespace engine {
class Image;
}

/// One coin ("Coin") or its hidden twin ("AddedCoin") in a coin group; runs the split move.
class CoinObjLogic : public engine::Component {
public:
    engine::Color coinColor{1, 1, 1, 1};
    engine::Color additionCoinColor{1, 0.65f, 0.65f, 1};
    std::string _tag;
    int _coinIndex = 0;
    engine::Vec3 _finPos{};
    bool _isMoveActive = false;
    float speedMove = 8.f;

    void Update() override;

    /// Placement and look by tag: a "Coin" is shown, an "AddedCoin" tinted and hidden.
    /// coinAngle is the local rotation (degrees) that keeps the coin upright in its group.
    void InitCoinObjParam(engine::Vec3 coinPos, const std::string& tag, const std::string& objIndexStr, int coinIndex,
                          float coinAngle);
    /// Starts the move to finPos (local); a twin becomes visible and collectable.
    void StartAlchemistEffect(engine::Vec3 finPos);
};
