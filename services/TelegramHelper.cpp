/*
 * Sends messages, documents and photos to a chat through a bot's HTTP interface. The public send
 * methods clean and cut their texts, then hand a method name, form fields and file parts to
 * SendRequest, which checks the settings, posts the request and reports the outcome through the
 * `done` callback. The settings are copied once in OnCreate, so a request made before that finds
 * none and is turned down. Texts must pass ValidUtf8 before CutToLimit, because the cutting steps
 * from one lead byte to the next.
 */
#include "services/TelegramHelper.hpp"

#include "core/data/GameSettings.hpp"
#include "core/data/ResourceManager.hpp"

#include "engine/Json.hpp"
#include "engine/Log.hpp"
#include "engine/platform/MainThread.hpp"

namespace {

// Replies of the service can be long (a sent message comes back whole); the log keeps a part.
constexpr std::size_t kMaxLoggedReply = 600;

// Tells from the first byte alone how many bytes a character takes: its high bits are 110 for two,
// 1110 for three and 11110 for four. It does not look at the bytes that follow, so a caller near
// the end of a text must check that they exist.
std::size_t Utf8Length(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    if ((lead & 0xF8) == 0xF0) return 4;
    // Returning 1 rather than 0 also keeps the loops that step by this length moving.
    return 1; // a stray byte counts as one character of its own
}

// The quick test compares bytes, which valid text has at least as many of as UTF-16 units, so a
// text that passes it needs no cutting. CutToLimit counts units, so a longer reply made of
// multi-byte characters can still come back whole.
std::string Shorten(const std::string& s) {
    return s.size() <= kMaxLoggedReply ? s : TelegramHelper::CutToLimit(s, kMaxLoggedReply);
}

} // namespace

void TelegramHelper::OnCreate() {
    const auto& settings = GameSettings::Get();
    baseUrl = settings.chatBotBaseUrl;
    TOKEN = settings.chatBotToken;
    chat_id = settings.chatBotChatId;
    // The override replaces the three values together; a field left empty in it does not fall back
    // to the build settings.
    if (settingsOverride) {
        baseUrl = settingsOverride->baseUrl;
        TOKEN = settingsOverride->token;
        chat_id = settingsOverride->chatId;
    }
}

// Trailing slashes are dropped first so that exactly one stands before "bot", whether or not the
// setting ends in one. The result contains the token, so it must stay out of log lines.
std::string TelegramHelper::API_URL() const {
    std::string base = baseUrl;
    while (!base.empty() && base.back() == '/') base.pop_back();
    return base + "/bot" + TOKEN + "/";
}

TelegramHelper* TelegramHelper::Current() {
    if (!ResourceManager::instance) return nullptr;
    // The cast also gives null when the component held there is of another type, so callers need
    // just one null check.
    return dynamic_cast<TelegramHelper*>(ResourceManager::instance->TelegramHelper.get());
}

// Works in two passes: the first measures the whole text and returns it unchanged when it fits,
// the second copies whole characters while they fit beside the marker. With limit 10 and a 7-unit
// marker there is room for 3 units: "ab" followed by an emoji keeps "ab", as the emoji would bring
// the count to 4.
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
    // The sizes are unsigned, so subtracting a longer marker would wrap to a huge number; the test
    // gives 0 instead.
    const std::size_t room = limit > markerUnits ? limit - markerUnits : 0;
    std::size_t used = 0, end = 0;
    while (end < text.size()) {
        const unsigned char lead = static_cast<unsigned char>(text[end]);
        const std::size_t len = Utf8Length(lead);
        // The second condition stops before a last character whose bytes are not all there, so
        // substr ends on a character boundary.
        if (used + units(lead) > room || end + len > text.size()) break;
        used += units(lead);
        end += len;
    }
    return text.substr(0, end) + kCutMarker;
}

// Uses the same counting as CutToLimit, so the two agree: "a" and one emoji give 1 + 2 = 3.
std::size_t TelegramHelper::Utf16Length(const std::string& text) {
    std::size_t total = 0;
    for (std::size_t i = 0; i < text.size(); i += Utf8Length(static_cast<unsigned char>(text[i])))
        total += Utf8Length(static_cast<unsigned char>(text[i])) == 4 ? 2 : 1;
    return total;
}

// Checks each character by its lead byte, the allowed range of its second byte and the form of the
// rest. `len` is the length the lead promises and `good` the number of bytes that hold up; the
// character is copied when the two are equal.
std::string TelegramHelper::ValidUtf8(const std::string& text) {
    static const std::string kReplacement = "\xEF\xBF\xBD"; // U+FFFD
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
        const unsigned char lead = byte(i);
        // Stays 0 for a byte that cannot start a character: a continuation byte, 0xC0 and 0xC1
        // (overlong forms only) or anything above 0xF4.
        std::size_t len = 0;
        unsigned char low = 0x80, high = 0xBF; // the range of the second byte
        if (lead < 0x80) len = 1;
        else if (lead >= 0xC2 && lead <= 0xDF) len = 2;
        else if (lead >= 0xE0 && lead <= 0xEF) {
            len = 3;
            if (lead == 0xE0) low = 0xA0;       // no overlong forms
            else if (lead == 0xED) high = 0x9F; // no surrogates
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            len = 4;
            if (lead == 0xF0) low = 0x90;
            else if (lead == 0xF4) high = 0x8F; // nothing past U+10FFFF
        }
        std::size_t good = len == 0 ? 0 : 1;
        if (len > 1 && i + 1 < text.size() && byte(i + 1) >= low && byte(i + 1) <= high) {
            good = 2;
            while (good < len && i + good < text.size() && (byte(i + good) & 0xC0) == 0x80) ++good;
        }
        if (len != 0 && good == len) {
            out.append(text, i, len);
            i += len;
        } else {
            // One replacement for the longest broken start of a character, as decoders do.
            out += kReplacement;
            // Skips just the bytes that were good, so the byte that broke the sequence is read
            // again as a possible start. E2 82 41 gives one U+FFFD for the first two bytes and
            // then keeps the "A". A byte that can start nothing has good 0 and must still advance
            // by 1, or the loop would not end.
            i += good == 0 ? 1 : good;
        }
    }
    return out;
}

// Splits at the first colon and needs text on both sides of it. A second colon fails the check of
// the key part, since a colon is not a key character.
bool TelegramHelper::IsTokenWellFormed(const std::string& token) {
    const std::size_t colon = token.find(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 == token.size()) return false;
    for (std::size_t i = 0; i < colon; ++i)
        if (token[i] < '0' || token[i] > '9') return false;
    for (std::size_t i = colon + 1; i < token.size(); ++i) {
        const char c = token[i];
        const bool key =
            (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (!key) return false;
    }
    return true;
}

bool TelegramHelper::IsChatIdWellFormed(const std::string& chatId) {
    if (chatId.size() > 1 && chatId[0] == '@') {
        for (std::size_t i = 1; i < chatId.size(); ++i) {
            const char c = chatId[i];
            if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
        }
        return true;
    }
    // A lone "@" also lands here and fails as a non-digit. A leading minus is stepped over and
    // does not count as a digit, so "-" alone is refused.
    const std::size_t from = !chatId.empty() && chatId[0] == '-' ? 1 : 0;
    // 19 digits is the length of the largest signed 64-bit number; the count is tested, not the
    // value.
    if (chatId.size() == from || chatId.size() - from > 19) return false;
    for (std::size_t i = from; i < chatId.size(); ++i)
        if (chatId[i] < '0' || chatId[i] > '9') return false;
    return true;
}

bool TelegramHelper::IsBaseUrlWellFormed(const std::string& url) {
    // rfind with position 0 tests for a prefix. The value is the length of the scheme, so the next
    // line can refuse an address with nothing after it; 0 means neither scheme, and the match is
    // case-sensitive.
    const std::size_t scheme = url.rfind("https://", 0) == 0 ? 8 : url.rfind("http://", 0) == 0 ? 7 : 0;
    if (scheme == 0 || url.size() == scheme) return false;
    // The unsigned type matters: as a signed char, a byte above 0x7F would be negative and be
    // taken for a control character.
    for (unsigned char c : url)
        if (c <= ' ' || c >= 0x7F || c == '?' || c == '#') return false;
    return true;
}

bool TelegramHelper::IsConfirmed(const engine::HttpResult& result) {
    if (!result.error.empty() || result.status != 200) return false;
    auto reply = engine::ParseJson(result.body);
    if (!reply || !reply->is_object()) return false;
    auto ok = reply->find("ok");
    // The type is tested before get<bool>(), which throws on a value that is not a boolean, such
    // as "ok": "true".
    return ok != reply->end() && ok->is_boolean() && ok->get<bool>();
}

void TelegramHelper::GetMe(Done done) { SendRequest("getMe", {}, {}, std::move(done)); }

// The text is made valid first and cut second, so the limit is measured on what is really sent,
// with each replacement character counted as one unit.
void TelegramHelper::SendMessage(const std::string& text, Done done) {
    // No parse mode: underscores, asterisks and backticks in a log line or a stack can never
    // make the service refuse the text. In the body, so no text travels in an address.
    SendRequest("sendMessage", {{"chat_id", chat_id}, {"text", CutToLimit(ValidUtf8(text), kMaxTextLength)}}, {},
                std::move(done));
}

// The file's bytes go out unchanged; the file name and the caption are cleaned, and the caption
// has the smaller limit of 1024 units.
void TelegramHelper::SendFile(const std::string& bytes, const std::string& filename, const std::string& caption,
                              Done done) {
    SendRequest("sendDocument", {{"chat_id", chat_id}, {"caption", CutToLimit(ValidUtf8(caption), kMaxCaptionLength)}},
                {{"document", ValidUtf8(filename), bytes, "filename"}}, std::move(done));
}

void TelegramHelper::SendPhoto(const std::string& bytes, const std::string& filename, const std::string& text,
                               Done done) {
    SendRequest("sendPhoto", {{"chat_id", chat_id}, {"caption", CutToLimit(ValidUtf8(text), kMaxCaptionLength)}},
                {{"photo", ValidUtf8(filename), bytes, "filename"}}, std::move(done));
}

// The one way out for every request. A request turned down here still answers `done` with false,
// through the main-thread queue and not from inside this call, so callers handle a refusal like
// any other late answer. `done` may be empty and is tested before each use.
void TelegramHelper::SendRequest(const std::string& method, const engine::Http::Params& fields,
                                 const std::vector<engine::HttpFilePart>& files, Done done) {
    if (!IsConfigured()) {
        engine::Log::Info("chat bot: no token or chat id set; " + method + " not sent");
        if (done) engine::MainThread::Post([done] { done(false); });
        return;
    }
    // The token is part of the address: a "#", "?" or "../" in it would send the request
    // somewhere else. Neither the token nor the address is named here.
    if (!IsTokenWellFormed(TOKEN) || !IsBaseUrlWellFormed(baseUrl)) {
        // One of the two checks has failed, so a well-formed token means that the base address is
        // at fault. When both are malformed, the line names the token.
        engine::Log::Info(std::string("chat bot: the ") +
                          (IsTokenWellFormed(TOKEN) ? "base address is not an http(s) address without query"
                                                    : "token is not digits, a colon and key characters") +
                          "; " + method + " not sent");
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
            // Also reached on HTTP 200 when the body does not say "ok" true, so the status in this
            // line can be 200.
            engine::Log::Info("chat bot: " + method + " refused (HTTP " + std::to_string(r.status) +
                              "): " + Shorten(r.body));
        }
        if (done) done(confirmed);
    });
}
