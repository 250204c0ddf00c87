/*
 * Passes each line at or above the minimum level to the sink, then to plain listeners, then to
 * record listeners. Errors take WriteError, which walks the stack only when a record listener is
 * there to receive it; CaptureStack gathers the frames, and Describe turns an address into text
 * and caches it. The sink, level and listener maps are function-local statics made on first use,
 * so a line logged while other globals are being built still finds them ready.
 */
#include "engine/Log.hpp"

#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>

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

std::map<int, Log::RecordListener>& RecordListeners() {
    static std::map<int, Log::RecordListener> listeners;
    return listeners;
}

// One counter serves both maps, so an id names a single listener and RemoveListener can erase it
// from both without checking which kind it is.
int NextListenerId() {
    static int next = 1;
    return next++;
}

std::string Demangle(const char* name) {
    int status = 0;
    // __cxa_demangle allocates with malloc, hence free. A name that is not mangled, such as main,
    // fails and is returned as it is.
    std::unique_ptr<char, void (*)(void*)> out(abi::__cxa_demangle(name, nullptr, nullptr, &status), std::free);
    return status == 0 && out ? std::string(out.get()) : std::string(name);
}

std::string BaseName(const char* path) {
    std::string p = path ? path : "?";
    std::size_t slash = p.rfind('/');
    return slash == std::string::npos ? p : p.substr(slash + 1);
}

struct Frame {
    std::string symbol; ///< demangled; empty when the module exports no name for it
    std::string text;
};

// An error logged every frame walks the same addresses each time; their text is kept.
const Frame& Describe(void* address) {
    // References into an unordered_map survive rehashing and no entry is erased or changed, so the
    // returned one stays usable after the lock is released.
    static std::unordered_map<void*, Frame> cache;
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    auto it = cache.find(address);
    if (it != cache.end()) return it->second;
    Frame f;
    Dl_info info{};
    char offset[32];
    if (dladdr(address, &info) != 0) {
        const std::string module = BaseName(info.dli_fname);
        // Offsets from the symbol or the module's load address: the absolute address moves
        // with every run, these do not.
        if (info.dli_sname && info.dli_saddr) {
            f.symbol = Demangle(info.dli_sname);
            std::snprintf(offset, sizeof offset, "+0x%zx",
                          static_cast<std::size_t>(static_cast<char*>(address) - static_cast<char*>(info.dli_saddr)));
            f.text = "  at " + module + "(" + f.symbol + offset + ")";
        } else {
            std::snprintf(offset, sizeof offset, "+0x%zx",
                          static_cast<std::size_t>(static_cast<char*>(address) - static_cast<char*>(info.dli_fbase)));
            f.text = "  at " + module + "(" + offset + ")";
        }
    } else {
        f.text = "  at ?";
    }
    return cache.emplace(address, std::move(f)).first->second;
}

} // namespace

// The first line comes from the arguments, the rest from the walk, which holds 32 frames and loses
// the outermost beyond that. Skipping stops at the first frame whose symbol is outside
// engine::Log, so a frame without a name is kept, and so is everything after it.
std::string Log::CaptureStack(const char* file, int line, const char* function, int skipFrames) {
    std::string out =
        std::string("at ") + (function ? function : "?") + " (" + SourcePath(file) + ":" + std::to_string(line) + ")";
    constexpr int kMaxFrames = 32;
    void* frames[kMaxFrames];
    const int n = backtrace(frames, kMaxFrames);
    int i = 1 + skipFrames; // this function
    // The logging calls themselves are no part of the caller's stack.
    while (i < n && Describe(frames[i]).symbol.rfind("engine::Log::", 0) == 0) ++i;
    for (; i < n; ++i) out += "\n" + Describe(frames[i]).text;
    return out;
}

std::string Log::SourcePath(const char* file) {
    std::string_view path = file ? file : "?";
    constexpr std::string_view root = ORBITRUN_SOURCE_ROOT;
    if (!root.empty() && path.substr(0, root.size()) == root) path.remove_prefix(root.size());
    return std::string(path);
}

void Log::WriteError(Origin origin, std::string_view msg, const char* file, int line, const char* function) {
    if (Level::Error < MinLevel()) return;
    CurrentSink()(Level::Error, msg);
    auto listeners = Listeners();
    for (auto& [id, l] : listeners) l(Level::Error, msg);
    if (RecordListeners().empty()) return;
    // The record only views this string and msg, so a listener that keeps either must copy it
    // before returning.
    const std::string stack = CaptureStack(file, line, function);
    auto records = RecordListeners();
    for (auto& [id, l] : records) l(Record{Level::Error, origin, msg, stack});
}

void Log::Write(Level level, std::string_view msg) {
    if (level < MinLevel()) return;
    // No call site is known here, so the stack opens with "at ? (?:0)", followed by the walked
    // callers.
    if (level == Level::Error) return WriteError(Origin::Plain, msg, "?", 0, "?");
    CurrentSink()(level, msg);
    // A listener may log in turn; copy so that it cannot invalidate the loop.
    auto listeners = Listeners();
    for (auto& [id, l] : listeners) l(level, msg);
    if (RecordListeners().empty()) return;
    auto records = RecordListeners();
    for (auto& [id, l] : records) l(Record{level, Origin::Plain, msg, {}});
}

Log::Sink Log::SetSink(Sink sink) {
    Sink prev = CurrentSink();
    // An empty function is never stored, as calling one in Write or WriteError would throw
    // std::bad_function_call.
    CurrentSink() = sink ? std::move(sink) : Sink(DefaultSink);
    return prev;
}

void Log::SetMinLevel(Level level) { MinLevel() = level; }

int Log::AddListener(Sink listener) {
    const int id = NextListenerId();
    Listeners()[id] = std::move(listener);
    return id;
}

int Log::AddRecordListener(RecordListener listener) {
    const int id = NextListenerId();
    RecordListeners()[id] = std::move(listener);
    return id;
}

void Log::RemoveListener(int id) {
    Listeners().erase(id);
    RecordListeners().erase(id);
}

const char* Log::LevelName(Level level) {
    switch (level) {
        case Level::Debug: return "debug";
        case Level::Info: return "info";
        case Level::Warning: return "warning";
        case Level::Error: return "error";
    }
    // Reached only by a value cast from outside the enum.
    return "?";
}

} // namespace engine
