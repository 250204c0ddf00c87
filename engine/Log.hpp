#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine {

/// The one logging facility. Every line goes to the installed sink (stderr by default).
class Log {
public:
    enum class Level { Debug, Info, Warning, Error };
    /// What raised an error line: a plain error, a failed assertion or an exception caught.
    enum class Origin { Plain, Assert, Exception };
    using Sink = std::function<void(Level, std::string_view)>;

    /// One line with what the crash reporter needs: an error line carries the stack of the
    /// call that logged it (the call site first, then the callers); other lines carry none.
    struct Record {
        Level level = Level::Info;
        Origin origin = Origin::Plain;
        std::string_view message;
        std::string_view stackTrace;
    };
    using RecordListener = std::function<void(const Record&)>;

    static void Debug(std::string_view msg) { Write(Level::Debug, msg); }
    static void Info(std::string_view msg) { Write(Level::Info, msg); }
    static void Warning(std::string_view msg) { Write(Level::Warning, msg); }
    // The defaults name the caller's place (the builtins are read where the call stands).
    static void Error(std::string_view msg, const char* file = __builtin_FILE(), int line = __builtin_LINE(),
                      const char* function = __builtin_FUNCTION()) {
        WriteError(Origin::Plain, msg, file, line, function);
    }
    /// An exception caught and logged where it would otherwise end the game.
    static void Exception(std::string_view msg, const char* file = __builtin_FILE(), int line = __builtin_LINE(),
                          const char* function = __builtin_FUNCTION()) {
        WriteError(Origin::Exception, msg, file, line, function);
    }
    /// An error line of the given origin raised at file:line in function.
    static void WriteError(Origin origin, std::string_view msg, const char* file, int line, const char* function);
    static void Write(Level level, std::string_view msg);

    /// Replaces the sink; an empty sink restores the default. Returns the previous one.
    static Sink SetSink(Sink sink);
    /// Lines below this level are dropped.
    static void SetMinLevel(Level level);

    /// Extra listeners; each gets every line with its level.
    static int AddListener(Sink listener);
    static void RemoveListener(int id);
    /// Listeners of whole records (the crash reporter hooks in here); removed by RemoveListener.
    static int AddRecordListener(RecordListener listener);

    /// The stack of the caller as text: "at FUNCTION (FILE:LINE)" for the call site, then one
    /// line per caller frame, "  at MODULE(SYMBOL+OFFSET)" with load addresses left out, so the
    /// same call path gives the same text in every run of one build.
    static std::string CaptureStack(const char* file, int line, const char* function, int skipFrames = 0);
    /// A source file's path relative to the source root (as given when outside it), so a
    /// report neither shows the build machine's folders nor changes with them.
    static std::string SourcePath(const char* file);

    static const char* LevelName(Level level);
};

} // namespace engine
