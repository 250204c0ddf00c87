// Built as a release build is, whatever this tree's build type: the check must not depend on NDEBUG.
#ifndef NDEBUG
#define NDEBUG
#endif

#include "engine/Assert.hpp"

#include <gtest/gtest.h>

#include <cassert>
#include <stdexcept>
#include <string>

namespace {

// Holds what the handler was last told, copied into strings so the tests can compare it after the
// throw.
struct Failure {
    std::string condition, message, file;
    int line = 0;
};

Failure g_last;

// Records the failure before throwing, as the throw carries control out of the failed check and
// back to the test's EXPECT_THROW.
void ThrowingHandler(const char* condition, const char* message, const char* file, int line) {
    g_last = {condition, message, file, line};
    throw std::runtime_error(message);
}

class AssertTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_last = {};
        previous_ = engine::Assert::SetHandler(ThrowingHandler);
    }
    // Puts back the handler SetUp replaced, so the throwing one does not stay installed for tests
    // outside this fixture.
    void TearDown() override { engine::Assert::SetHandler(previous_); }
    engine::Assert::Handler previous_ = nullptr;
};

int Checked(int i) {
    ORBITRUN_ASSERT(i >= 0, "index must not be negative");
    return i;
}

} // namespace

TEST_F(AssertTest, FiresWhereTheStandardAssertIsCompiledOut) {
    int sideEffects = 0;
    assert(++sideEffects > 100); // compiled out under NDEBUG
    EXPECT_EQ(sideEffects, 0);

    EXPECT_THROW(Checked(-1), std::runtime_error);
    EXPECT_EQ(g_last.condition, "i >= 0");
    EXPECT_EQ(g_last.message, "index must not be negative");
    EXPECT_NE(g_last.file.find("AssertTest.cpp"), std::string::npos);
    EXPECT_GT(g_last.line, 0);
}

TEST_F(AssertTest, PassingCheckCallsNothingAndEvaluatesOnce) {
    int evaluated = 0;
    // The condition changes its own operand: a macro that evaluated it twice would leave 2 here.
    ORBITRUN_ASSERT(++evaluated == 1, "evaluated once");
    EXPECT_EQ(evaluated, 1);
    EXPECT_EQ(Checked(3), 3);
    EXPECT_TRUE(g_last.message.empty());
}

// Uses plain TEST, so the fixture's ThrowingHandler is not installed. The parentheses are escaped
// because the expected text is a regular expression.
TEST(AssertDeathTest, DefaultHandlerLogsAndAborts) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(Checked(-1), "Assertion failed: index must not be negative \\(i >= 0\\)");
}
