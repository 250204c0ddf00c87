/*
 * Listens to the engine log, keeps recent lines and turns errors into chat reports, at most one
 * per stack hash. A line goes from the listener through HandleLog to SendErrorLogMessage, which
 * stores the report in the save's pending node and hands it to Send; OnSendAnswered then marks it
 * sent or leaves it pending. Update drives the part that depends on the save: one retry pass over
 * old reports, then the errors that waited for loading. The pending node belongs to the main
 * thread, so lines from other threads are posted there first.
 */
#include "services/CrashLogReporter.hpp"

#include "services/TelegramHelper.hpp"

#include "core/data/ResourceManager.hpp"
#include "core/save/UserDataManager.hpp"

#include "engine/Json.hpp"
#include "engine/platform/MainThread.hpp"
#include "engine/platform/SystemInfo.hpp"

#include <cstdint>

namespace {

// The origin matters only for errors: a warning raised by an assertion is still a Warning.
CrashLogReporter::LogType TypeOf(const engine::Log::Record& r) {
    switch (r.level) {
        case engine::Log::Level::Error:
            return r.origin == engine::Log::Origin::Assert      ? CrashLogReporter::LogType::Assert
                   : r.origin == engine::Log::Origin::Exception ? CrashLogReporter::LogType::Exception
                                                                : CrashLogReporter::LogType::Error;
        case engine::Log::Level::Warning: return CrashLogReporter::LogType::Warning;
        case engine::Log::Level::Info:
        case engine::Log::Level::Debug: break;
    }
    return CrashLogReporter::LogType::Log;
}

// The save's node of unconfirmed reports, made when missing or not an object.
engine::Json& PendingNode() {
    // The result refers into the live save document, so changes through it change the save;
    // callers check isLoaded first.
    engine::Json& doc = UserDataManager::UserData;
    engine::Json& node = doc[CrashLogReporter::kPendingNode];
    if (!node.is_object()) node = engine::Json::object();
    return node;
}

} // namespace

std::string CrashLogReporter::Log::ToString() const {
    return std::string(TypeName(Type)) + " : " + Message + "\n" + StackTrace;
}

const char* CrashLogReporter::TypeName(LogType type) {
    switch (type) {
        case LogType::Error: return "Error";
        case LogType::Assert: return "Assert";
        case LogType::Warning: return "Warning";
        case LogType::Log: return "Log";
        case LogType::Exception: return "Exception";
    }
    return "Log";
}

CrashLogReporter* CrashLogReporter::Instance() {
    if (!m_Instance && ResourceManager::instance)
        m_Instance = dynamic_cast<CrashLogReporter*>(ResourceManager::instance->CrashLogReporter.get());
    // The cast gives null when the object is not a reporter, and the search is then repeated on
    // the next call.
    return m_Instance;
}

void CrashLogReporter::OnCreate() {
    if (!m_Instance) m_Instance = this;
    // A second OnCreate must not register twice, or each line would be handled twice.
    if (listener_) return;
    listener_ = engine::Log::AddRecordListener([this](const engine::Log::Record& r) {
        // Copies of the texts travel with the task, and the reporter is looked up again when it
        // runs, because it may be gone by then.
        if (!engine::MainThread::IsMainThread()) {
            // The save is the main thread's: a line from elsewhere is handled there.
            engine::MainThread::Post([m = std::string(r.message), st = std::string(r.stackTrace), t = TypeOf(r)] {
                if (CrashLogReporter* reporter = Instance()) reporter->HandleLog(m, st, t);
            });
            return;
        }
        HandleLog(std::string(r.message), std::string(r.stackTrace), TypeOf(r));
    });
}

void CrashLogReporter::Update() {
    if (!UserDataManager::isLoaded) return;
    // Old reports go first: their hashes enter triedThisRun_, so a waiting error with the same
    // stack is not sent again below.
    if (!retried_) RetryPending();
    if (beforeLoad_.empty()) return;
    const std::vector<Log> waiting = std::move(beforeLoad_);
    beforeLoad_.clear();
    for (const Log& l : waiting) SendErrorLogMessage(l.Message, l.StackTrace, l.Type);
}

void CrashLogReporter::OnDestroy() {
    // The listener captures this, so it must not outlive the component.
    if (listener_) engine::Log::RemoveListener(listener_);
    listener_ = 0;
    if (m_Instance == this) m_Instance = nullptr;
}

std::vector<CrashLogReporter::Log> CrashLogReporter::GetLogByType(const std::vector<LogType>& types) const {
    std::vector<Log> out;
    for (const Log& l : m_LogList)
        for (LogType t : types)
            if (t == l.Type) {
                out.push_back(l);
                // Stops at the first match, so a type listed twice in types does not return the
                // line twice.
                break;
            }
    return out;
}

void CrashLogReporter::HandleLog(const std::string& logString, const std::string& stackTrace, LogType type) {
    m_LogList.push_back(Log{type, logString, stackTrace});
    while (m_LogList.size() > kMaxLogs) m_LogList.pop_front();
    SendErrorLogMessage(logString, stackTrace, type);
}

std::string CrashLogReporter::HashOf(const std::string& stackTrace) {
    // FNV-1a: fixed by its definition, so a stack keeps its hash from run to run.
    std::uint32_t h = 2166136261u;
    // Bytes are taken as unsigned; a signed char of 0x80 or more would flip the upper bits of h
    // and change the hash.
    for (unsigned char c : stackTrace) {
        h ^= c;
        h *= 16777619u;
    }
    // Shown as signed: an empty stack skips the loop, and the start value 2166136261 becomes
    // -2128831035.
    return std::to_string(static_cast<std::int32_t>(h));
}

std::string CrashLogReporter::BuildReport(const std::string& logString, const std::string& stackTrace, LogType type) {
    const UserDataManager::DeviceInfo d = UserDataManager::deviceInfo();
    const std::string head = "\xF0\x9F\x93\xA2\n"
                             "*Date:* " +
                             UserDataManager::ReportDateTimeText() + "\n*Region:* " + d.systemLanguage +
                             "\n*LogType:* " + TypeName(type) + "\n*Project:* " +
                             UserDataManager::gameData.productName + " v." + UserDataManager::gameData.gameVersion +
                             "\n*Platform:* " + d.operatingSystem + "\n*Device:* " + d.deviceName +
                             " model:" + d.deviceModel + "\n\n*Log:* _";
    // The underscore ending head and the one opening this text enclose the message as a Markdown
    // pair, so only the message between them is cut.
    const std::string tail = "_\n*StackTrace:*\n`" + TelegramHelper::ValidUtf8(stackTrace) + "`";
    // The stack tells reports apart: a long message is cut so that the stack still fits.
    std::string message = TelegramHelper::ValidUtf8(logString);
    const std::size_t fixed = TelegramHelper::Utf16Length(head) + TelegramHelper::Utf16Length(tail);
    // The comparison prevents an unsigned wrap when head and tail alone exceed the limit; room is
    // then 0. If the limit were 4000 and the fixed part 3900, the message would get 100 units.
    const std::size_t room = fixed < TelegramHelper::kMaxTextLength ? TelegramHelper::kMaxTextLength - fixed : 0;
    if (TelegramHelper::Utf16Length(message) > room) {
        const std::size_t marker = TelegramHelper::Utf16Length(TelegramHelper::kCutMarker);
        // A cut text has to hold the marker as well; with no room beyond it, the message is left
        // out.
        message = room > marker ? TelegramHelper::CutToLimit(message, room) : std::string();
    }
    return head + message + tail;
}

void CrashLogReporter::SendErrorLogMessage(const std::string& logString, const std::string& stackTrace, LogType type) {
    if (type != LogType::Error && type != LogType::Assert && type != LogType::Exception) return;
    // A line logged while a report is made is kept but never reported in turn.
    if (reporting_) return;
    if (!UserDataManager::isLoaded) {
        // Which reports went out already is in the save: the error waits for it.
        if (beforeLoad_.size() < kMaxReportsBeforeLoad) beforeLoad_.push_back(Log{type, logString, stackTrace});
        return;
    }
    reporting_ = true;
    const std::string hash = HashOf(stackTrace);
    TelegramHelper* helper = TelegramHelper::Current();
    // A stack is known if it was confirmed earlier, waits for an answer, was tried in this run or
    // is still pending from an earlier one.
    const bool known = UserDataManager::CheckCrashlogHashIsSend(hash) || inFlight_.count(hash) ||
                       triedThisRun_.count(hash) || PendingNode().contains(hash);
    // Nothing leaves the machine without a configured bot, and nothing is kept for it either.
    if (!known && helper && helper->IsConfigured()) {
        const std::string text = BuildReport(logString, stackTrace, type);
        // Stored before sending, so a confirmation finds the entry to erase. The count of 1 covers
        // the send below; later starts raise it to 2 and 3, and the one after that drops the
        // report, three sends in all.
        PendingNode()[hash] = engine::Json{{"text", text}, {"tries", 1}};
        // A failed assertion ends the process next: only what is stored now reaches the next start.
        if (type == LogType::Assert) UserDataManager::StoreNodeNow(kPendingNode);
        Send(hash, text);
    }
    reporting_ = false;
}

void CrashLogReporter::RetryPending() {
    // Set before the helper is checked, so a run without a configured bot does not try again
    // either.
    retried_ = true;
    TelegramHelper* helper = TelegramHelper::Current();
    if (!helper || !helper->IsConfigured()) return;
    // Errors logged during the pass are kept but not reported, so no entry is added to the node
    // while it is being walked.
    reporting_ = true;
    engine::Json& pending = PendingNode();
    // Sends wait until the walk is over, because OnSendAnswered erases from the same node and
    // could invalidate the iterator.
    std::vector<std::pair<std::string, std::string>> due;
    for (auto it = pending.begin(); it != pending.end();) {
        const engine::Json& e = it.value();
        const bool sound = e.is_object() && e.contains("text") && e["text"].is_string() && e.contains("tries") &&
                           e["tries"].is_number_integer();
        // A broken entry gets the maximum count, so no number is read from a field that may be
        // missing or of another type.
        const std::int64_t tries = sound ? e["tries"].get<std::int64_t>() : kMaxSendTries;
        if (!sound || tries >= kMaxSendTries || tries < 0 || UserDataManager::CheckCrashlogHashIsSend(it.key())) {
            if (!sound) engine::Log::Info("crash log: a broken pending report was dropped");
            else if (tries >= kMaxSendTries || tries < 0)
                engine::Log::Info("crash log: report " + it.key() + " given up after " + std::to_string(tries) +
                                  " tries");
            it = pending.erase(it);
            continue;
        }
        // Counted before the send, so a try that never gets an answer still uses up one of the
        // three.
        it.value()["tries"] = tries + 1;
        due.emplace_back(it.key(), e["text"].get<std::string>());
        ++it;
    }
    for (const auto& [hash, text] : due) Send(hash, text);
    reporting_ = false;
}

void CrashLogReporter::Send(const std::string& hash, const std::string& text) {
    TelegramHelper* helper = TelegramHelper::Current();
    if (!helper) return;
    // Both marks precede the call, so an answer that arrives during it finds its hash. The answer
    // clears only inFlight_; triedThisRun_ keeps a failed report from being sent again in this
    // run.
    inFlight_.insert(hash);
    triedThisRun_.insert(hash);
    helper->SendMessage(text, [hash](bool confirmed) { OnSendAnswered(hash, confirmed); });
}

void CrashLogReporter::OnSendAnswered(const std::string& hash, bool confirmed) {
    if (CrashLogReporter* r = Instance()) r->inFlight_.erase(hash);
    if (!confirmed || !UserDataManager::isLoaded) return; // kept pending for the next start
    // Recorded as sent before the pending entry goes, so the hash is known at every moment.
    UserDataManager::SaveCrashlog(hash);
    PendingNode().erase(hash);
}
