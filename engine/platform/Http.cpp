/*
 * Runs HTTP requests without blocking, by stepping libcurl's multi handle from a main-thread
 * ticker. Post, Get and Download build a Request with NewRequest, add what is particular to them
 * and hand it to Start, which puts it in the active map. Tick moves the transfers on, takes
 * finished ones out of the map and passes them to Finish, which settles the body or file, logs the
 * outcome and queues the callback. CancelAll ends active requests early. The map and the timeouts
 * sit in one State without a lock, so calls belong on the thread that runs Tick.
 */
#include "engine/platform/Http.hpp"

#include "engine/Log.hpp"
#include "engine/platform/MainThread.hpp"
#include "engine/platform/SystemInfo.hpp"

#include <curl/curl.h>
#include <dlfcn.h>

#include <cctype>
#include <cstdio>
#include <map>
#include <memory>

namespace engine {
namespace {

// libcurl, and the thirty-odd libraries it brings with it, are loaded at the first request
// rather than by the dynamic linker at start: resolving them was the larger part of the time
// before the first frame, and most runs never go online. Only the header's types are used here.
const char* const kCurlLibraryName = "libcurl.so.4";

// The libcurl functions found by name at run time, plus the one multi handle all requests share.
// The pointers may be null until `ready` is true.
struct CurlLibrary {
    CURLcode (*globalInit)(long) = nullptr;
    CURL* (*easyInit)() = nullptr;
    CURLcode (*easySetopt)(CURL*, CURLoption, ...) = nullptr;
    CURLcode (*easyGetinfo)(CURL*, CURLINFO, ...) = nullptr;
    const char* (*easyStrerror)(CURLcode) = nullptr;
    void (*easyCleanup)(CURL*) = nullptr;
    CURLM* (*multiInit)() = nullptr;
    CURLMcode (*multiAddHandle)(CURLM*, CURL*) = nullptr;
    CURLMcode (*multiRemoveHandle)(CURLM*, CURL*) = nullptr;
    CURLMcode (*multiPerform)(CURLM*, int*) = nullptr;
    CURLMsg* (*multiInfoRead)(CURLM*, int*) = nullptr;
    curl_slist* (*slistAppend)(curl_slist*, const char*) = nullptr;
    void (*slistFreeAll)(curl_slist*) = nullptr;
    curl_mime* (*mimeInit)(CURL*) = nullptr;
    void (*mimeFree)(curl_mime*) = nullptr;
    curl_mimepart* (*mimeAddpart)(curl_mime*) = nullptr;
    CURLcode (*mimeName)(curl_mimepart*, const char*) = nullptr;
    CURLcode (*mimeData)(curl_mimepart*, const char*, size_t) = nullptr;
    CURLcode (*mimeFilename)(curl_mimepart*, const char*) = nullptr;
    CURLcode (*mimeType)(curl_mimepart*, const char*) = nullptr;
    CURLM* multi = nullptr;
    bool ready = false;
};

// F is deduced from the field, so the untyped address takes that field's signature. Name and field
// must belong together, which the compiler cannot check.
template <class F>
bool CurlSymbol(void* handle, const char* name, F& to) {
    to = reinterpret_cast<F>(dlsym(handle, name));
    return to != nullptr;
}

CurlLibrary LoadCurl() {
    CurlLibrary c;
    // RTLD_NOW resolves the library's own symbols here, so a broken install fails at this check
    // and not during a later call. The handle stays open because the stored pointers lead into the
    // library.
    void* h = dlopen(kCurlLibraryName, RTLD_NOW | RTLD_LOCAL);
    if (!h) {
        const char* why = dlerror();
        std::string message = "http: cannot load ";
        message += kCurlLibraryName;
        if (why) {
            message += ": ";
            message += why;
        }
        message += "; requests fail";
        Log::Error(message);
        return c;
    }
    // The chain stops at the first missing name and leaves the later fields null.
    const bool all =
        CurlSymbol(h, "curl_global_init", c.globalInit) && CurlSymbol(h, "curl_easy_init", c.easyInit) &&
        CurlSymbol(h, "curl_easy_setopt", c.easySetopt) && CurlSymbol(h, "curl_easy_getinfo", c.easyGetinfo) &&
        CurlSymbol(h, "curl_easy_strerror", c.easyStrerror) && CurlSymbol(h, "curl_easy_cleanup", c.easyCleanup) &&
        CurlSymbol(h, "curl_multi_init", c.multiInit) && CurlSymbol(h, "curl_multi_add_handle", c.multiAddHandle) &&
        CurlSymbol(h, "curl_multi_remove_handle", c.multiRemoveHandle) &&
        CurlSymbol(h, "curl_multi_perform", c.multiPerform) && CurlSymbol(h, "curl_multi_info_read", c.multiInfoRead) &&
        CurlSymbol(h, "curl_slist_append", c.slistAppend) && CurlSymbol(h, "curl_slist_free_all", c.slistFreeAll) &&
        CurlSymbol(h, "curl_mime_init", c.mimeInit) && CurlSymbol(h, "curl_mime_free", c.mimeFree) &&
        CurlSymbol(h, "curl_mime_addpart", c.mimeAddpart) && CurlSymbol(h, "curl_mime_name", c.mimeName) &&
        CurlSymbol(h, "curl_mime_data", c.mimeData) && CurlSymbol(h, "curl_mime_filename", c.mimeFilename) &&
        CurlSymbol(h, "curl_mime_type", c.mimeType);
    if (!all) {
        std::string message = "http: ";
        message += kCurlLibraryName;
        message += " lacks a function this game needs; requests fail";
        Log::Error(message);
        // A fresh object, so no half-filled set of pointers gets out and `ready` is false.
        return CurlLibrary{};
    }
    // The global set-up has to come before any handle is made.
    c.globalInit(CURL_GLOBAL_DEFAULT);
    c.multi = c.multiInit();
    c.ready = c.multi != nullptr;
    return c;
}

/// Loaded on first use; `ready` is false when the library or one of its functions is missing.
const CurlLibrary& Curl() {
    // Initialised once per run, so a failed load is neither retried nor logged again.
    static const CurlLibrary c = LoadCurl();
    return c;
}

// Replies held in memory are small (bot API answers); anything past this is refused rather
// than allowed to eat memory.
constexpr std::size_t kMaxBody = 32u * 1024u * 1024u;

// Holds what one transfer needs until it ends. libcurl keeps raw pointers to errbuf, headers,
// postFields and the Request itself, so it lives on the heap, where its address stays the same
// while the unique_ptr moves into the map and on to Finish.
struct Request {
    CURL* easy = nullptr;
    Http::Callback callback;
    std::string method;
    std::string logName;
    std::string body;
    std::string postFields;
    curl_mime* mime = nullptr;
    curl_slist* headers = nullptr;
    FILE* file = nullptr;
    std::string destPath, partPath;
    // Set by WriteBody so that Finish can name the size limit instead of libcurl's general write
    // error.
    bool tooLarge = false;
    char errbuf[CURL_ERROR_SIZE] = {};

    // An easy handle that was added to the multi handle must be removed before this runs, as Tick
    // and CancelAll do. Both Finish and CancelAll null `file` after closing it, so it is not
    // closed twice.
    ~Request() {
        if (mime) Curl().mimeFree(mime);
        if (headers) Curl().slistFreeAll(headers);
        if (easy) Curl().easyCleanup(easy);
        if (file) std::fclose(file);
    }
};

struct State {
    // Keyed by easy handle, because that is how libcurl names a finished transfer.
    std::map<CURL*, std::unique_ptr<Request>> active;
    int ticker = 0;
    long connectTimeout = 10;
    long totalTimeout = 30;
};

State& S() {
    static State s;
    return s;
}

bool Unreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

// Percent-encodes byte by byte, so a space (0x20) becomes "%20" and a two-byte UTF-8 letter
// becomes two escapes. Three characters per byte is the worst case, hence the reserve.
std::string Encode(const std::string& s) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(s.size() * 3);
    // Unsigned, because a negative char would give a negative index into `hex`.
    for (unsigned char c : s) {
        if (Unreserved(c)) {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 0xF]);
        }
    }
    return out;
}

// The pairs a="1 2" and b="&" give "a=1%202&b=%26"; an encoded value cannot be mistaken for a
// separator.
std::string EncodePairs(const Http::Params& params) {
    std::string out;
    for (const auto& [k, v] : params) {
        if (!out.empty()) out.push_back('&');
        out += Encode(k) + "=" + Encode(v);
    }
    return out;
}

// libcurl aborts the transfer when the returned count differs from the bytes offered. A full disk
// (short fwrite) and an oversized body both stop it this way; the size limit applies to replies
// held in memory, not to downloads.
size_t WriteBody(char* data, size_t size, size_t n, void* user) {
    auto* r = static_cast<Request*>(user);
    const size_t len = size * n;
    if (r->file) return std::fwrite(data, 1, len, r->file);
    if (r->body.size() + len > kMaxBody) {
        r->tooLarge = true;
        return 0;
    }
    r->body.append(data, len);
    return len;
}

// Queues the callback instead of calling it, so user code never runs inside Tick, Start or
// CancelAll and may itself start or cancel requests.
void Deliver(Http::Callback cb, HttpResult result) {
    if (!cb) return;
    MainThread::Post([cb = std::move(cb), result = std::move(result)] { cb(result); });
}

// Expects a request already taken out of the multi handle and the map; the Request is freed on
// return.
void Finish(std::unique_ptr<Request> r, CURLcode code) {
    HttpResult result;
    Curl().easyGetinfo(r->easy, CURLINFO_RESPONSE_CODE, &result.status);
    if (code != CURLE_OK) {
        // The error buffer names hosts and ports at most, never the path.
        result.error = r->tooLarge ? "reply too large" : (r->errbuf[0] ? r->errbuf : Curl().easyStrerror(code));
        // An empty error would read as success in ok() and in the log.
        if (result.error.empty()) result.error = "request failed";
    }
    if (r->file) {
        // Closed before the rename so that buffered bytes reach the part file first.
        std::fclose(r->file);
        r->file = nullptr;
        if (result.ok()) {
            if (std::rename(r->partPath.c_str(), r->destPath.c_str()) != 0) result.error = "cannot write the file";
        }
        // Asked again because a failed rename has just set the error. A 404 also lands here: no
        // transport error, but its page must not stay on disk.
        if (!result.ok()) std::remove(r->partPath.c_str());
    } else {
        result.body = std::move(r->body);
    }
    if (!result.error.empty()) Log::Warning("http " + r->method + " " + r->logName + " failed: " + result.error);
    else Log::Info("http " + r->method + " " + r->logName + " -> " + std::to_string(result.status));
    Deliver(std::move(r->callback), std::move(result));
}

void Tick() {
    State& s = S();
    if (s.active.empty()) return;
    int running = 0;
    Curl().multiPerform(Curl().multi, &running);
    int left = 0;
    while (CURLMsg* msg = Curl().multiInfoRead(Curl().multi, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        // Both values are copied out first, since the message is no longer valid once its handle
        // is removed.
        CURL* easy = msg->easy_handle;
        CURLcode code = msg->data.result;
        Curl().multiRemoveHandle(Curl().multi, easy);
        auto it = s.active.find(easy);
        if (it == s.active.end()) continue;
        auto req = std::move(it->second);
        s.active.erase(it);
        Finish(std::move(req), code);
    }
}

// Sets the options shared by all requests. When no easy handle can be had, the Request still
// carries its callback and log name, so Start can report the failure.
std::unique_ptr<Request> NewRequest(const std::string& method, const std::string& url, Http::Callback cb) {
    auto r = std::make_unique<Request>();
    r->method = method;
    r->logName = Http::RedactUrl(url);
    r->callback = std::move(cb);
    r->easy = Curl().ready ? Curl().easyInit() : nullptr;
    if (!r->easy) return r;
    CURL* e = r->easy;
    Curl().easySetopt(e, CURLOPT_URL, url.c_str());
    Curl().easySetopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    // Keeps libcurl from using signals for timeouts, which would affect the whole process.
    Curl().easySetopt(e, CURLOPT_NOSIGNAL, 1L);
    // The timeouts are read here, so a later SetTimeouts does not touch this request.
    Curl().easySetopt(e, CURLOPT_CONNECTTIMEOUT, S().connectTimeout);
    Curl().easySetopt(e, CURLOPT_TIMEOUT, S().totalTimeout);
    Curl().easySetopt(e, CURLOPT_ERRORBUFFER, r->errbuf);
    Curl().easySetopt(e, CURLOPT_WRITEFUNCTION, WriteBody);
    Curl().easySetopt(e, CURLOPT_WRITEDATA, r.get());
    Curl().easySetopt(e, CURLOPT_USERAGENT, SystemInfo::ProductName().c_str());
    // No "Expect: 100-continue" round trip: it only adds a wait before larger bodies.
    r->headers = Curl().slistAppend(nullptr, "Expect:");
    // libcurl does not copy the list, so the Request keeps it until the transfer is over.
    Curl().easySetopt(e, CURLOPT_HTTPHEADER, r->headers);
    return r;
}

// Takes ownership and either queues an error or makes the request active. The transfer itself
// begins with a later Tick.
void Start(std::unique_ptr<Request> r, const char* setupError = nullptr) {
    State& s = S();
    if (!r->easy || setupError) {
        std::string err = setupError ? setupError : "cannot create the request";
        Log::Warning("http " + r->method + " " + r->logName + " failed: " + err);
        Deliver(std::move(r->callback), HttpResult{0, {}, err});
        return;
    }
    // 0 means Tick is not registered yet. It stays registered afterwards and returns at once when
    // nothing is active.
    if (!s.ticker) s.ticker = MainThread::AddTicker(Tick);
    CURL* easy = r->easy;
    if (Curl().multiAddHandle(Curl().multi, easy) != CURLM_OK) {
        Deliver(std::move(r->callback), HttpResult{0, {}, "cannot start the request"});
        return;
    }
    s.active.emplace(easy, std::move(r));
}

} // namespace

std::string Http::BuildUrl(const std::string& url, const Params& query) {
    if (query.empty()) return url;
    std::string out = url;
    // With a=1 to add, "u" becomes "u?a=1", "u?" becomes "u?a=1" and "u?x=1" becomes "u?x=1&a=1".
    if (out.find('?') == std::string::npos) out.push_back('?');
    else if (out.back() != '?' && out.back() != '&') out.push_back('&');
    return out + EncodePairs(query);
}

std::string Http::RedactUrl(const std::string& url) {
    std::size_t schemeEnd = url.find("://");
    std::string scheme = schemeEnd == std::string::npos ? "" : url.substr(0, schemeEnd + 3);
    std::size_t hostStart = schemeEnd == std::string::npos ? 0 : schemeEnd + 3;
    std::size_t pathStart = url.find_first_of("/?#", hostStart);
    std::string host =
        url.substr(hostStart, pathStart == std::string::npos ? std::string::npos : pathStart - hostStart);
    if (std::size_t at = host.rfind('@'); at != std::string::npos) host = host.substr(at + 1); // user:password@
    std::string out = scheme + host;
    // Without a path, "h?k=1" becomes "h/?***".
    if (pathStart == std::string::npos || url[pathStart] != '/')
        return out + (pathStart == std::string::npos ? "" : "/?***");
    std::size_t pathEnd = url.find_first_of("?#", pathStart);
    std::string path = url.substr(pathStart, pathEnd == std::string::npos ? std::string::npos : pathEnd - pathStart);
    std::size_t lastSlash = path.rfind('/');
    std::string last = path.substr(lastSlash + 1);
    // The last segment is usually the method name; keep it only when it cannot be a key.
    // A key is long or full of digits; a method or page name is neither.
    bool plain = last.size() <= 24;
    // Up to three digits pass, so "page12" is kept while "a1b2c3d4" becomes "***".
    int digits = 0;
    for (char c : last) {
        plain = plain && (std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.');
        digits += std::isdigit(static_cast<unsigned char>(c)) ? 1 : 0;
    }
    plain = plain && digits <= 3;
    // A last slash beyond position 0 means that earlier segments exist and must be masked.
    if (lastSlash > 0) out += "/***";
    out += "/" + (plain ? last : std::string("***"));
    if (pathEnd != std::string::npos) out += "?***";
    return out;
}

void Http::Post(const std::string& url, const Params& query, const Params& formFields,
                const std::vector<HttpFilePart>& fileParts, Callback callback) {
    const std::string full = BuildUrl(url, query);
    auto r = NewRequest("POST", full, std::move(callback));
    if (!r->easy) return Start(std::move(r));
    CURL* e = r->easy;
    if (!fileParts.empty()) {
        // Built on this easy handle and freed by the Request. The names and bytes are copied into
        // it, so the caller's vectors may go away after the call.
        r->mime = Curl().mimeInit(e);
        for (const auto& [k, v] : formFields) {
            curl_mimepart* part = Curl().mimeAddpart(r->mime);
            Curl().mimeName(part, k.c_str());
            Curl().mimeData(part, v.data(), v.size());
        }
        for (const auto& f : fileParts) {
            curl_mimepart* part = Curl().mimeAddpart(r->mime);
            Curl().mimeName(part, f.field.c_str());
            Curl().mimeData(part, f.bytes.data(), f.bytes.size());
            Curl().mimeFilename(part, f.fileName.c_str());
            if (!f.mime.empty()) Curl().mimeType(part, f.mime.c_str());
        }
        Curl().easySetopt(e, CURLOPT_MIMEPOST, r->mime);
    } else {
        // Stored in the Request because CURLOPT_POSTFIELDS keeps the pointer and does not copy.
        r->postFields = EncodePairs(formFields);
        Curl().easySetopt(e, CURLOPT_POST, 1L);
        Curl().easySetopt(e, CURLOPT_POSTFIELDSIZE, static_cast<long>(r->postFields.size()));
        Curl().easySetopt(e, CURLOPT_POSTFIELDS, r->postFields.c_str());
    }
    Start(std::move(r));
}

void Http::Get(const std::string& url, const Params& query, Callback callback) {
    auto r = NewRequest("GET", BuildUrl(url, query), std::move(callback));
    Start(std::move(r));
}

void Http::Download(const std::string& url, const std::string& destPath, Callback callback) {
    auto r = NewRequest("GET", url, std::move(callback));
    if (!r->easy) return Start(std::move(r));
    r->destPath = destPath;
    r->partPath = destPath + ".part";
    // Opened before anything is sent, so an unwritable destination fails without a transfer. "wb"
    // empties a part file left by an earlier run.
    r->file = std::fopen(r->partPath.c_str(), "wb");
    if (!r->file) return Start(std::move(r), "cannot write the file");
    // Redirects are followed for downloads only, at most five and within http and https.
    Curl().easySetopt(r->easy, CURLOPT_FOLLOWLOCATION, 1L);
    Curl().easySetopt(r->easy, CURLOPT_MAXREDIRS, 5L);
    Curl().easySetopt(r->easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    Start(std::move(r));
}

void Http::SetTimeouts(long connectSeconds, long totalSeconds) {
    S().connectTimeout = connectSeconds;
    S().totalTimeout = totalSeconds;
}

// A finished request has left the map before its callback runs, so it is not counted there.
int Http::ActiveCount() { return static_cast<int>(S().active.size()); }

void Http::CancelAll() {
    State& s = S();
    // The map is emptied first; the requests are freed when this local goes out of scope, after
    // each handle has left the multi handle.
    auto active = std::move(s.active);
    s.active.clear();
    for (auto& [easy, r] : active) {
        Curl().multiRemoveHandle(Curl().multi, easy);
        if (r->file) {
            std::fclose(r->file);
            r->file = nullptr;
            std::remove(r->partPath.c_str());
        }
        Deliver(std::move(r->callback), HttpResult{0, {}, "cancelled"});
    }
}

} // namespace engine
