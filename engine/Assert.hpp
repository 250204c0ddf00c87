#pragma once

/// A programmer's mistake: checked in every build type, NDEBUG or not. On failure the
/// handler runs (the default logs the condition and where, then aborts the process).
#define ORBITRUN_ASSERT(condition, message)                                                                            \
    ((condition) ? static_cast<void>(0) : ::engine::Assert::Fail(#condition, message, __FILE__, __LINE__))

namespace engine {

class Assert {
public:
    /// Gets what failed and where. A handler that returns still ends the process; a test's
    /// handler throws to carry on.
    using Handler = void (*)(const char* condition, const char* message, const char* file, int line);

    /// Replaces the handler; null restores the default. Returns the previous one.
    static Handler SetHandler(Handler handler);
    /// Runs the handler, then aborts.
    [[noreturn]] static void Fail(const char* condition, const char* message, const char* file, int line);
};

} // namespace engine
