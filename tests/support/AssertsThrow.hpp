#pragma once

#include "engine/Assert.hpp"

#include <stdexcept>
#include <string>

namespace testsupport {

/// A failed project assertion, thrown instead of ending the test process.
struct AssertFailed : std::logic_error {
    using std::logic_error::logic_error;
};

/// While alive, a failed ORBITRUN_ASSERT throws AssertFailed carrying its message.
class AssertsThrow {
public:
    AssertsThrow() : previous_(engine::Assert::SetHandler(&Throw)) {}
    ~AssertsThrow() { engine::Assert::SetHandler(previous_); }
    AssertsThrow(const AssertsThrow&) = delete;
    AssertsThrow& operator=(const AssertsThrow&) = delete;

private:
    static void Throw(const char*, const char* message, const char*, int) { throw AssertFailed(message); }
    engine::Assert::Handler previous_;
};

} // namespace testsupport
