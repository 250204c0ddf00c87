#pragma once

#include "engine/Component.hpp"
#include "engine/Entity.hpp"
#include "engine/Json.hpp"
#include "engine/Math.hpp"

#include <string>

class CreateGameField;

/// Scrolls the field container ("MoveContainer") after each landing so the player's planet
/// comes to a fixed height; also the developer move-back on checkpoint levels.
class MoveGameField : public engine::Component {
public:
    static constexpr float kScrollDuration = 0.7f;
    static constexpr float kPlanetScreenOffset = 250.f;

    bool isGameFieldMove = false;
    bool isGameFieldMoveBack = false;
    float fieldMoveSpeed = 1.f;
    engine::Vec3 startPosition{}, endPosition{};
    engine::Json _goTemplateData = engine::Json::array();
    engine::Vec3 templatePos{};
    int _predictionInd = 0;
    float startTime = 0.f;
    float speed = 0.f;
    float newSpeed = 0.f;
    engine::Vec3 curMovePoint{};

    void Start() override;
    void Update() override;

    /// Starts a scroll towards the planet at finishPosition (its level-file position).
    /// playerObj may be null (respawn); isRespawn scrolls even downwards.
    void StartMoveField(engine::Vec3 finishPosition, const std::string& planetTag, engine::Entity* playerObj,
                        bool isRespawn, bool isStartAppear);
    /// Developer move-back to row newObjIndex of a checkpoint level.
    void StartMoveBackField(int newObjIndex);

private:
    void MoveBackStep();
    engine::Transform* _transform = nullptr;
    CreateGameField* _createGameField = nullptr;
};
