#pragma once

#include "engine/GameObject.hpp"
#include "engine/physics/Collider2D.hpp"
#include "engine/physics/Physics2D.hpp"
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
    void OnTriggerEnter2D(engine::Collider2D& o) override { log.push_back("enter:" + o.gameObject().name()); }
    void OnTriggerStay2D(engine::Collider2D& o) override { log.push_back("stay:" + o.gameObject().name()); }
    void OnTriggerExit2D(engine::Collider2D& o) override { log.push_back("exit:" + o.gameObject().name()); }
};

/// A fresh physics world with default settings on top of the engine fixture.
class PhysicsFixture : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        engine::PhysicsWorld::Get().Reset();
        engine::PhysicsWorld::Get().Install();
        engine::Physics2D::gravity = {0.f, -9.81f};
        engine::Physics2D::simulationEnabled = true;
        engine::Physics2D::queriesStartInColliders = true;
        engine::Physics2D::autoSyncTransforms = true;
    }
    void TearDown() override {
        EngineFixture::TearDown();
        engine::PhysicsWorld::Get().Reset();
        engine::Physics2D::gravity = {0.f, -9.81f};
        engine::Physics2D::simulationEnabled = true;
    }
    /// Runs whole fixed steps: frames of exactly one step each.
    void Steps(int n) { Frames(n, engine::Time::fixedDeltaTime); }
};

} // namespace physicstest
