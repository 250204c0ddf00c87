#pragma once

#include "engine/Component.hpp"
#include "engine/Log.hpp"

#include <cstddef>
#include <deque>
#include <initializer_list>
#include <set>
#include <string>
#include <vector>

/// Keeps every line of the game's log and sends each new error, failed assertion or caught
/// exception to the chat bot once per distinct stack. A report counts as sent ("crashlog")
/// only once the service confirmed it; until then it waits, text and all, in
/// "crashlogPending", and is tried again at the next starts, a few times at most. Errors logged
/// before the save has loaded wait in memory and are reported once it has; a failed assertion's
/// report is stored at once, since the process ends right after it.
class CrashLogReporter : public engine::Component {
public:
    enum class LogType { Error = 0, Assert = 1, Warning = 2, Log = 3, Exception = 4 };
    struct Log {
        LogType Type = LogType::Log;
        std::string Message;
        std::string StackTrace;
        /// The type's name, " : ", the message, a line break and the stack trace.
        std::string ToString() const;
    };

    /// Lines kept in memory; older ones drop off.
    static constexpr std::size_t kMaxLogs = 300;
    /// Sends of one report across starts before it is given up.
    static constexpr int kMaxSendTries = 3;
    /// Errors kept while the save loads; more are only logged.
    static constexpr std::size_t kMaxReportsBeforeLoad = 20;
    static inline const std::string kPendingNode = "crashlogPending";

    static inline CrashLogReporter* m_Instance = nullptr;
    /// The reporter on the resource manager's object (found on first use), or null.
    static CrashLogReporter* Instance();

    /// Starts listening at once, so the start-up's own errors are seen too.
    void OnCreate() override;
    void Update() override;
    void OnDestroy() override;

    const std::deque<Log>& LogList() const { return m_LogList; }
    /// The kept lines whose type is one of `types`, in order.
    std::vector<Log> GetLogByType(const std::vector<LogType>& types) const;

    /// The engine's log notice: keeps the line, then reports it.
    void HandleLog(const std::string& logString, const std::string& stackTrace, LogType type);
    void SendErrorLogMessage(const std::string& logString, const std::string& stackTrace, LogType type);

    /// The 32-bit hash of a stack text as a signed decimal; the same text gives the same hash
    /// in every run.
    static std::string HashOf(const std::string& stackTrace);
    /// The report's eleven lines.
    static std::string BuildReport(const std::string& logString, const std::string& stackTrace, LogType type);
    static const char* TypeName(LogType type);
    /// Sends what earlier runs left unconfirmed (once per run, when the save is there).
    void RetryPending();
    /// True while a send of the report with this hash waits for its answer.
    bool IsInFlight(const std::string& hash) const { return inFlight_.count(hash) > 0; }
    /// Errors that wait for the save to load.
    std::size_t WaitingForTheSave() const { return beforeLoad_.size(); }

private:
    void Send(const std::string& hash, const std::string& text);
    static void OnSendAnswered(const std::string& hash, bool confirmed);

    std::deque<Log> m_LogList;
    std::set<std::string> inFlight_;
    /// Reports tried in this run: a failed one waits for the next start, not the next frame.
    std::set<std::string> triedThisRun_;
    std::vector<Log> beforeLoad_;
    int listener_ = 0;
    bool retried_ = false;
    bool reporting_ = false;
};
