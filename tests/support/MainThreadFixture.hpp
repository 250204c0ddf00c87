#pragma once

#include "engine/platform/MainThread.hpp"
#include "tests/support/EngineFixture.hpp"

namespace testsupport {

/// An EngineFixture whose frames deliver what other threads post to the main thread; the
/// queue starts empty and what is left in it is dropped after the test.
class MainThreadFixture : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        engine::MainThread::Reset();
        engine::MainThread::Install();
    }
    void TearDown() override {
        engine::MainThread::Reset();
        EngineFixture::TearDown();
    }
};

} // namespace testsupport
