#include "engine/Log.hpp"

#include <cstdio>
#include <map>

namespace engine {
namespace {

void DefaultSink(Log::Level level, std::string_view msg) {
    std::fprintf(stderr, "[%s] %.*s\n", Log::LevelName(level), static_cast<int>(msg.size()), msg.data());
}

Log::Sink& CurrentSink() {
    static Log::Sink sink = DefaultSink;
    return sink;
}

Log::Level& MinLevel() {
    static Log::Level level = Log::Level::Info;
    return level;
}

std::map<int, Log::Sink>& Listeners() {
    static std::map<int, Log::Sink> listeners;
    return listeners;
}

} // namespace

void Log::Write(Level level, std::string_view msg) {
    if (level < MinLevel()) return;
    CurrentSink()(level, msg);
    // A listener may log in turn; copy so that it cannot invalidate the loop.
    auto listeners = Listeners();
    for (auto& [id, l] : listeners) l(level, msg);
}

Log::Sink Log::SetSink(Sink sink) {
    Sink prev = CurrentSink();
    CurrentSink() = sink ? std::move(sink) : Sink(DefaultSink);
    return prev;
}

void Log::SetMinLevel(Level level) { MinLevel() = level; }

int Log::AddListener(Sink listener) {
    static int next = 1;
    Listeners()[next] = std::move(listener);
    return next++;
}

void Log::RemoveListener(int id) { Listeners().erase(id); }

const char* Log::LevelName(Level level) {
    switch (level) {
        case Level::Debug: return "debug";
        case Level::Info: return "info";
        case Level::Warning: return "warning";
        case Level::Error: return "error";
    }
    return "?";
}

} // namespace engine
