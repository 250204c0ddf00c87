#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine {

/// The one logging facility. Every line goes to the installed sink (stderr by default).
class Log {
public:
    enum class Level { Debug, Info, Warning, Error };
    using Sink = std::function<void(Level, std::string_view)>;

    static void Debug(std::string_view msg) { Write(Level::Debug, msg); }
    static void Info(std::string_view msg) { Write(Level::Info, msg); }
    static void Warning(std::string_view msg) { Write(Level::Warning, msg); }
    static void Error(std::string_view msg) { Write(Level::Error, msg); }
    static void Write(Level level, std::string_view msg);

    /// Replaces the sink; an empty sink restores the default. Returns the previous one.
    static Sink SetSink(Sink sink);
    /// Lines below this level are dropped.
    static void SetMinLevel(Level level);

    /// Extra listeners (the crash reporter hooks in here); each gets every line with its level.
    static int AddListener(Sink listener);
    static void RemoveListener(int id);

    static const char* LevelName(Level level);
};

} // namespace engine
