#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace engine {

/// The outcome of one request. `error` is set for a transport failure (no connection, timeout,
/// TLS); an HTTP error status is not a transport failure.
struct HttpResult {
    long status = 0;   ///< HTTP status; 0 when no reply arrived
    std::string body;  ///< reply body (empty for a download)
    std::string error; ///< transport error text; never holds the address
    bool ok() const { return error.empty() && status >= 200 && status < 300; }
};

/// One file in a multipart form.
struct HttpFilePart {
    std::string field;
    std::string fileName;
    std::string bytes;
    std::string mime;
};

/// Requests through libcurl's multi interface, advanced once per frame by MainThread's pump:
/// nothing blocks the frame and every callback runs on the main thread, a frame or more after
/// the call. Logs name the host and a redacted path only (paths may carry tokens).
class Http {
public:
    using Params = std::vector<std::pair<std::string, std::string>>;
    using Callback = std::function<void(const HttpResult&)>;

    /// POST to url + the URL-encoded query. With file parts the body is multipart (form fields
    /// first); with form fields only it is application/x-www-form-urlencoded; else empty.
    static void Post(const std::string& url, const Params& query, const Params& formFields,
                     const std::vector<HttpFilePart>& fileParts, Callback callback);
    static void Get(const std::string& url, const Params& query, Callback callback);
    /// Streams the reply into destPath (through destPath + ".part", renamed on a 2xx reply).
    static void Download(const std::string& url, const std::string& destPath, Callback callback);

    static void SetTimeouts(long connectSeconds, long totalSeconds); ///< 10 s and 30 s by default
    /// Requests still running.
    static int ActiveCount();
    /// Stops every request; their callbacks get the error "cancelled".
    static void CancelAll();

    /// url + "?" / "&" + k=v pairs, keys and values percent-encoded (UTF-8).
    static std::string BuildUrl(const std::string& url, const Params& query);
    /// "https://host/***/method": scheme, host and the last path segment; query and other segments
    /// replaced, so a token in the path or query never reaches the log.
    static std::string RedactUrl(const std::string& url);
};

} // namespace engine
