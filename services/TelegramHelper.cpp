#include "services/TelegramHelper.hpp"

#include "core/data/GameSettings.hpp"
#include "core/data/ResourceManager.hpp"

#include "engine/Json.hpp"
#include "engine/Log.hpp"
#include "engine/platform/MainThread.hpp"

namespace {

// Replies of the service can be long (a sent message comes back whole); the log keeps a part.
constexpr std::size_t kMaxLoggedReply = 600;

std::size_t Utf8Length(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    if ((lead & 0xF8) == 0xF0) return 4;
    return 1; // a stray byte counts as one character of its own
}

std::string Shorten(const std::string& s) {
    return s.size() <= kMaxLoggedReply ? s : TelegramHelper::CutToLimit(s, kMaxLoggedReply);
}

} // namespace

void TelegramHelper::OnCreate() {
    const auto& settings = GameSettings::Get();
    baseUrl = settings.chatBotBaseUrl;
    TOKEN = settings.chatBotToken;
    chat_id = settings.chatBotChatId;
    if (settingsOverride) {
        baseUrl = settingsOverride->baseUrl;
        TOKEN = settingsOverride->token;
        chat_id = settingsOverride->chatId;
    }
}

std::string TelegramHelper::API_URL() const {
    std::string base = baseUrl;
    while (!base.empty() && base.back() == '/') base.pop_back();
    return base + "/bot" + TOKEN + "/";
}

TelegramHelper* TelegramHelper::Current() {
    if (!ResourceManager::instance) return nullptr;
    return dynamic_cast<TelegramHelper*>(ResourceManager::instance->TelegramHelper.get());
}

std::string TelegramHelper::CutToLimit(const std::string& text, std::size_t limit) {
    // The service counts UTF-16 units: a character past U+FFFF (an emoji) takes two.
    auto units = [](unsigned char lead) -> std::size_t { return Utf8Length(lead) == 4 ? 2 : 1; };
    std::size_t total = 0;
    for (std::size_t i = 0; i < text.size(); i += Utf8Length(static_cast<unsigned char>(text[i])))
        total += units(static_cast<unsigned char>(text[i]));
    if (total <= limit) return text;
    std::size_t markerUnits = 0;
    for (std::size_t i = 0; i < kCutMarker.size(); i += Utf8Length(static_cast<unsigned char>(kCutMarker[i])))
        markerUnits += units(static_cast<unsigned char>(kCutMarker[i]));
    const std::size_t room = limit > markerUnits ? limit - markerUnits : 0;
    std::size_t used = 0, end = 0;
    while (end < text.size()) {
        const unsigned char lead = static_cast<unsigned char>(text[end]);
        const std::size_t len = Utf8Length(lead);
        if (used + units(lead) > room || end + len > text.size()) break;
        used += units(lead);
        end += len;
    }
    return text.substr(0, end) + kCutMarker;
}

bool TelegramHelper::IsConfirmed(const engine::HttpResult& result) {
    if (!result.error.empty() || result.status != 200) return false;
    auto reply = engine::ParseJson(result.body);
    if (!reply || !reply->is_object()) return false;
    auto ok = reply->find("ok");
    return ok != reply->end() && ok->is_boolean() && ok->get<bool>();
}

void TelegramHelper::GetMe(Done done) { SendRequest("getMe", {}, {}, std::move(done)); }

void TelegramHelper::SendMessage(const std::string& text, Done done) {
    // No parse mode: underscores, asterisks and backticks in a log line or a stack can never
    // make the service refuse the text. In the body, so no text travels in an address.
    SendRequest("sendMessage", {{"chat_id", chat_id}, {"text", CutToLimit(text, kMaxTextLength)}}, {}, std::move(done));
}

void TelegramHelper::SendFile(const std::string& bytes, const std::string& filename, const std::string& caption,
                              Done done) {
    SendRequest("sendDocument", {{"chat_id", chat_id}, {"caption", CutToLimit(caption, kMaxCaptionLength)}},
                {{"document", filename, bytes, "filename"}}, std::move(done));
}

void TelegramHelper::SendPhoto(const std::string& bytes, const std::string& filename, const std::string& text,
                               Done done) {
    SendRequest("sendPhoto", {{"chat_id", chat_id}, {"caption", CutToLimit(text, kMaxCaptionLength)}},
                {{"photo", filename, bytes, "filename"}}, std::move(done));
}

void TelegramHelper::SendRequest(const std::string& method, const engine::Http::Params& fields,
                                 const std::vector<engine::HttpFilePart>& files, Done done) {
    if (!IsConfigured()) {
        engine::Log::Info("chat bot: no token or chat id set; " + method + " not sent");
        if (done) engine::MainThread::Post([done] { done(false); });
        return;
    }
    // Every line here is a plain log line, so no answer of the service can raise a report.
    engine::Http::Post(API_URL() + method, {}, fields, files, [method, done](const engine::HttpResult& r) {
        const bool confirmed = IsConfirmed(r);
        if (confirmed) {
            // The reply names the bot by its id: the status is all the log needs.
            engine::Log::Info("Success!\nHTTP " + std::to_string(r.status));
        } else if (!r.error.empty()) {
            engine::Log::Info("chat bot: " + method + " failed: " + r.error);
        } else {
            engine::Log::Info("chat bot: " + method + " refused (HTTP " + std::to_string(r.status) +
                              "): " + Shorten(r.body));
        }
        if (done) done(confirmed);
    });
}
