#pragma once

#include "engine/Entity.hpp"
#include "engine/physics/Shape.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "tests/support/EngineFixture.hpp"

#include <string>
#include <vector>

namespace physicstest {

/// Records trigger calls as "enter:other", "stay:other", "exit:other".
class TriggerProbe : public engine::Component {
public:
    std::vector<std::string> log;
    int Count(const std::string& kind) const {
        int n = 0;
        for (auto& l : log)
            if (l.rfind(kind + ":", 0) == 0) ++n;
        return n;
    }
    void OnOverlapBegin(engine::Shape& o) override { log.push_back("enter:" + o.entity().name()); }
    void OnOverlapStay(engine::Shape& o) override { log.push_back("stay:" + o.entity().name()); }
    void OnOverlapEnd(engine::Shape& o) override { log.push_back("exit:" + o.entity().name()); }
};

/// A fresh physics world with default settings on top of the engine fixture.
class PhysicsFixture : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        engine::PhysicsWorld::Get().Reset();
        engine::PhysicsWorld::Get().Install();
        engine::Physics::gravity = {0.f, -9.81f};
        engine::Physics::simulationEnabled = true;
        engine::Physics::queriesStartInColliders = true;
        engine::Physics::autoSyncTransforms = true;
    }
    void TearDown() override {
        EngineFixture::TearDown();
        engine::PhysicsWorld::Get().Reset();
        engine::Physics::gravity = {0.f, -9.81f};
        engine::Physics::simulationEnabled = true;
    }
    /// Runs whole fixed steps: frames of exactly one step each.
    void Steps(int n) { Frames(n, engine::GameClock::fixedStep); }
};

} // namespace physicstest
