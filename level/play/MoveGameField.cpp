/*
 * Scrolls the playing field so that a planet comes into view, and slides it back after a return to
 * an earlier row. StartMoveField sets up a timed ease whose target depends on the level type;
 * StartMoveBackField sets up an approach by shares of the remaining distance, for checkpoint
 * levels only. Update advances whichever is flagged, and MoveBackStep also lowers the field's
 * active row as it goes. Both moves share endPosition, so starting one also changes the target of
 * the other.
 */
#include "level/play/MoveGameField.hpp"

#include "core/ui/FieldTags.hpp"
#include "core/data/Utils.hpp"
#include "level/field/CreateGameField.hpp"

#include "engine/GameClock.hpp"

namespace {

// The engine's smooth step: Hermite ease between from and to, t clamped to 0…1.
float SmoothStep(float from, float to, float t) {
    // Clamping holds the result at the end value once time is up. At t = 0.25 the eased share is
    // 0.15625, so a move from 0 to 100 stands at about 15.6.
    t = engine::MathUtil::Clamp01(t);
    t = -2.f * t * t * t + 3.f * t * t;
    return to * t + from * (1.f - t);
}

float EntryNumber(const engine::Json& arr, int index, const char* key) {
    // A bad index, a missing key or a non-number all read as 0, so callers need no checks of their
    // own at the ends of the level data.
    if (!arr.is_array() || index < 0 || index >= static_cast<int>(arr.size())) return 0.f;
    const engine::Json& e = arr[static_cast<std::size_t>(index)];
    return e.is_object() && e.contains(key) && e[key].is_number() ? e[key].get<float>() : 0.f;
}

} // namespace

void MoveGameField::Start() {
    _transform = &transform();
    _createGameField = entity().GetComponent<CreateGameField>();
    // Taken once at start and later subtracted from the active index to find the row behind
    // templatePos.
    if (_createGameField) _predictionInd = _createGameField->objectBeforeActive;
}

void MoveGameField::StartMoveField(engine::Vec3 finishPosition, const std::string& planetTag, engine::Entity* playerObj,
                                   bool isRespawn, bool isStartAppear) {
    // Start point and time are taken anew on every call, so a call during a scroll restarts the
    // ease from where the field is now.
    startPosition = transform().localPosition;
    fieldMoveSpeed = 1.f;
    startTime = static_cast<float>(engine::GameClock::elapsed);
    switch (Utils::GetCurrentLevelType()) {
        case Utils::LevelType::Level:
        case Utils::LevelType::CheckPointLevel:
            // Only upwards (the planet lies above what the field shows), except for a respawn.
            if (finishPosition.y + kPlanetScreenOffset > -startPosition.y || isRespawn) {
                // The field moves against the planet, hence the minus. With the field at y = -500,
                // a planet whose height plus offset is 700 passes the test and gives -700; one at
                // 400 does not move the field unless it is a respawn.
                endPosition = {startPosition.x, -(finishPosition.y + kPlanetScreenOffset), startPosition.z};
                isGameFieldMove = true;
            }
            break;
        case Utils::LevelType::OpenSpaceLevel:
            // The open field centres the planet both ways; the appearance and the respawn's own
            // call (no player) do not move it.
            if (playerObj && !isStartAppear) {
                // The home planet keeps the same screen offset as in the other levels; other
                // planets are centred exactly.
                float y =
                    planetTag == FieldTags::kHomePlanet ? -(finishPosition.y + kPlanetScreenOffset) : -finishPosition.y;
                endPosition = {-finishPosition.x, y, startPosition.z};
                isGameFieldMove = true;
            }
            break;
        case Utils::LevelType::ChestReward: break;
    }
}

void MoveGameField::StartMoveBackField(int newObjIndex) {
    // The player is hidden in every level type, before the check that lets only checkpoint levels
    // move back.
    if (auto* player = engine::Entity::FindWithTag(FieldTags::kPlayer)) player->SetActive(false);
    fieldMoveSpeed = 0.5f;
    if (Utils::GetCurrentLevelType() != Utils::LevelType::CheckPointLevel || !_createGameField) return;
    _goTemplateData = _createGameField->goTemplateData;
    int from = _createGameField->activeObjectIndex - _predictionInd;
    if (from > 0) templatePos.y = -EntryNumber(_goTemplateData, from, "y");
    // The row's height is negated and lowered by StartPos: a row at 900 with StartPos 100 puts the
    // field at -1000.
    endPosition = {EntryNumber(_goTemplateData, newObjIndex, "x"),
                   -EntryNumber(_goTemplateData, newObjIndex, "y") - _createGameField->StartPos, 0.f};
    isGameFieldMoveBack = true;
}

void MoveGameField::Update() {
    // The transform is cached in Start; until then there is nothing to move.
    if (!_transform) return;
    if (isGameFieldMove) {
        // Holds the fraction of the scroll time that has passed, not a velocity; it can exceed 1,
        // which SmoothStep clamps.
        speed = (static_cast<float>(engine::GameClock::elapsed) - startTime) / kScrollDuration;
        float x = SmoothStep(startPosition.x, endPosition.x, speed);
        float y = SmoothStep(startPosition.y, endPosition.y, speed);
        curMovePoint = {x, y, endPosition.z};
        _transform->localPosition = curMovePoint;
        // The last unit is snapped, which also ends the scroll slightly before the ease runs out.
        if (engine::Vec3::Distance(_transform->localPosition, endPosition) < 1.f) {
            _transform->localPosition = endPosition;
            isGameFieldMove = false;
            fieldMoveSpeed = 1.f;
            speed = 0.f;
            newSpeed = 0.f;
        }
    }
    if (isGameFieldMoveBack) MoveBackStep();
}

void MoveGameField::MoveBackStep() {
    float dist = engine::Vec3::Distance(_transform->localPosition, endPosition);
    fieldMoveSpeed += dist > 20.f ? 0.05f : 2.f;
    // The share per frame is the frame time itself: 600 units away at 60 frames a second, the
    // first step is 10, and the steps shrink from there.
    _transform->localPosition = engine::Vec3::Lerp(_transform->localPosition, endPosition, engine::GameClock::dt);
    if (_createGameField) {
        // Rows the field has moved back past leave the window one by one.
        int count = 0;
        // Counts the rows from the active one down to 1 that lie within DeltaPos of the field's
        // position. Row 0 is left out, so the count cannot push an active index of 1 or more below
        // 0.
        for (int index = _createGameField->activeObjectIndex; index >= 1; --index) {
            templatePos = {0, -EntryNumber(_goTemplateData, index, "y"), 0};
            if (engine::Vec3::Distance(templatePos, _transform->localPosition) < _createGameField->DeltaPos) ++count;
        }
        if (count > 0) {
            // The index drops by the number of rows found: three rows in range take 10 to 7. The
            // field is refreshed only when something changed.
            _createGameField->activeObjectIndex -= count;
            _createGameField->UpdateObjectFieldState(_createGameField->activeObjectIndex);
            int from = _createGameField->activeObjectIndex - _predictionInd;
            if (from > 0) templatePos.y = -EntryNumber(_goTemplateData, from, "y");
        }
    }
    // An approach by shares never quite arrives, so the last unit is snapped and the move ends
    // here.
    if (engine::Vec3::Distance(_transform->localPosition, endPosition) < 1.f) {
        _transform->localPosition = endPosition;
        isGameFieldMoveBack = false;
        fieldMoveSpeed = 0.5f;
    }
}
