/*
 * Turns a failed check into a log entry and an abort, unless the handler in force throws before
 * the abort is reached.
 */
#include "engine/Assert.hpp"

#include "engine/Log.hpp"

#include <cstdlib>
#include <string>

namespace engine {
namespace {

void DefaultHandler(const char* condition, const char* message, const char* file, int line) {
    Log::WriteError(Log::Origin::Assert,
                    std::string("Assertion failed: ") + message + " (" + condition + ") at " + Log::SourcePath(file) +
                        ":" + std::to_string(line),
                    file, line, "?");
}

// The local static is set on first use, so a check that fails during static initialization still
// finds a handler.
Assert::Handler& CurrentHandler() {
    static Assert::Handler handler = DefaultHandler;
    return handler;
}

} // namespace

// The stored handler is never null, so Fail calls it untested and the returned one can be passed
// back later.
Assert::Handler Assert::SetHandler(Handler handler) {
    Handler prev = CurrentHandler();
    CurrentHandler() = handler ? handler : DefaultHandler;
    return prev;
}

void Assert::Fail(const char* condition, const char* message, const char* file, int line) {
    CurrentHandler()(condition, message, file, line);
    // Going on past a broken precondition would only move the crash somewhere harder to read.
    std::abort();
}

} // namespace engine
