#pragma once

#include "engine/Component.hpp"
#include "engine/platform/Http.hpp"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

/// The chat bot's client: posts messages and files to the developers' chat. Every request goes
/// out through the engine's HTTP client from the main loop and answers a frame or more later;
/// no address of these requests is ever logged, since the token is part of it.
class TelegramHelper : public engine::Component {
public:
    /// The service's limits on a message text and on a caption, in UTF-16 code units.
    static constexpr std::size_t kMaxTextLength = 4096;
    static constexpr std::size_t kMaxCaptionLength = 1024;
    /// Ends a text cut to a limit.
    static inline const std::string kCutMarker = "\n[…cut]";

    /// Settings; filled from the build settings at creation.
    std::string chat_id;
    std::string TOKEN;
    std::string baseUrl;
    struct Settings {
        std::string baseUrl;
        std::string token;
        std::string chatId;
    };
    /// Replaces the build settings of clients made from now on (the headless driver's).
    static inline std::optional<Settings> settingsOverride;

    /// Whether the service took the request: HTTP 200 with "ok" true.
    using Done = std::function<void(bool confirmed)>;

    void OnCreate() override;

    /// Base address + "/bot" + TOKEN + "/".
    std::string API_URL() const;
    /// True when both the token and the chat id are set.
    bool IsConfigured() const { return !TOKEN.empty() && !chat_id.empty(); }
    /// A bot token's form: digits, a colon, then key characters (letters, digits, "_", "-").
    /// Anything else could change the address a request goes to, so it is never sent with.
    static bool IsTokenWellFormed(const std::string& token);
    /// A chat id's form: a whole number (a group's is negative) or "@" and a public name.
    static bool IsChatIdWellFormed(const std::string& chatId);
    /// An "http://" or "https://" address without a query, a fragment or blanks.
    static bool IsBaseUrlWellFormed(const std::string& url);

    void GetMe(Done done = {});
    /// The text goes in the body, without a parse mode, as valid UTF-8 cut to the service's limit.
    void SendMessage(const std::string& text, Done done = {});
    /// The bytes as the document "filename" with the caption.
    void SendFile(const std::string& bytes, const std::string& filename, const std::string& caption, Done done = {});
    void SendPhoto(const std::string& bytes, const std::string& filename, const std::string& text, Done done = {});

    /// The text whole when it fits `limit` UTF-16 units, else cut at a character boundary
    /// so that it fits with the cut marker.
    static std::string CutToLimit(const std::string& text, std::size_t limit);
    /// The text with every byte that is not part of a valid UTF-8 character replaced by U+FFFD,
    /// as the service takes only valid UTF-8.
    static std::string ValidUtf8(const std::string& text);
    /// The text's length as the service counts it, in UTF-16 units.
    static std::size_t Utf16Length(const std::string& text);
    /// True for an HTTP 200 reply whose JSON body has "ok" true.
    static bool IsConfirmed(const engine::HttpResult& result);

    /// The client on the resource manager's object, or null.
    static TelegramHelper* Current();

private:
    void SendRequest(const std::string& method, const engine::Http::Params& fields,
                     const std::vector<engine::HttpFilePart>& files, Done done);
};
