#pragma once

#include "engine/Component.hpp"
#include "engine/Entity.hpp"
#include "engine/Math.hpp"
#include "engine/Object.hpp"

#include <deque>

/// One recorded moment of an object: where it was, how it was turned, and for the player
/// whether it was shown and which object carried it.
struct PointInTime {
    engine::Vec3 position{};
    float rotation = 0.f; ///< world rotation about z, degrees
    bool enable = true;
    engine::Ref<engine::Entity> pTransform;
};

/// The rewind's recorder on every object that can move or vanish during a try: one sample per
/// physics step while recording, and the same samples played back newest first while rewinding.
class TimeBody : public engine::Component {
public:
    bool isRecording = false;
    bool isRewinding = false;
    float recordTime = 12.f;
    /// Newest first.
    std::deque<PointInTime> pointsInTime;

    /// Samples kept to the front of the newest ones by the trim.
    static constexpr std::size_t kKeepOnTrim = 50;

    void Start() override;
    void OnDestroy() override;
    void PhysicsStep() override;

    /// Registers with the rewind when it is armed, else waits on the game screen's list.
    void InitRewindingObj();
    void StartRecord() { isRecording = true; }
    void StopRecord() { isRecording = false; }
    /// Replays from the next step on; the object's colliders are off meanwhile.
    void StartRewind();
    /// Colliders on again; reports to the rewind.
    void StopRewind();
    /// true: every sample goes; false: the newest kKeepOnTrim stay.
    void ClearRewindingData(bool isAllClear);

    /// Most samples a recorder holds: recordTime over the physics step, rounded half to even, + 1.
    std::size_t MaxSamples() const;

private:
    void RecordOne();
    void RewindOne();
    void SetColliders(bool on);
};
