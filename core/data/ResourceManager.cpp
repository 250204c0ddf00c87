#include "core/data/ResourceManager.hpp"

#include "core/data/GameSettings.hpp"
#include "core/startup/ManagerRule.hpp"
#include "engine/Files.hpp"
#include "engine/Log.hpp"
#include "engine/Resources.hpp"
#include "engine/platform/Clients.hpp"
#include "engine/platform/IReviewClient.hpp"
#include "engine/platform/Shell.hpp"

#include <cstdint>
#include <map>
#include <regex>

namespace {

ResourceManager::LevelValidator& ValidatorSlot() {
    static ResourceManager::LevelValidator validator;
    return validator;
}

// A shipped level as parsed and checked, with the text it was made from: every level start
// parsed its file again. Reading the file is cheap beside parsing it, and comparing the text
// notices any change to the file; another checker makes it afresh too.
struct KeptShippedLevel {
    std::string text;
    std::uint64_t validatorVersion = 0;
    engine::Json level;
};

std::uint64_t& ValidatorVersion() {
    static std::uint64_t version = 0;
    return version;
}

std::map<std::string, KeptShippedLevel>& KeptShippedLevels() {
    static std::map<std::string, KeptShippedLevel> kept;
    return kept;
}

ResourceManager::ReviewClientFactory& ReviewFactorySlot() {
    static ResourceManager::ReviewClientFactory factory;
    return factory;
}

ResourceManager::OpenUrlHook& OpenUrlSlot() {
    static ResourceManager::OpenUrlHook hook;
    return hook;
}

std::string BaseName(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A level name only ever names a file beside the others: no folders, no way out of the folder.
bool IsPlainName(const std::string& name) {
    return !name.empty() && name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
           name.find("..") == std::string::npos;
}

// Parses a level text and checks what every reader relies on: an array whose element 0 is the
// level object. The level layer's validator (when installed) then checks the rows.
bool ParseLevel(const std::string& text, engine::Json& out, std::string& why) {
    std::string error;
    auto parsed = engine::ParseJson(text, &error);
    if (!parsed) {
        why = "is not JSON (" + error + ")";
        return false;
    }
    if (!parsed->is_array() || parsed->empty() || !(*parsed)[0].is_object()) {
        why = "is not an array with the level object first";
        return false;
    }
    if (const auto& validate = ValidatorSlot()) {
        if (auto problem = validate(*parsed)) {
            why = "breaks the level format: " + *problem;
            return false;
        }
    }
    out = std::move(*parsed);
    return true;
}

// The store's review client behind the two calls the flow needs; the information travels as
// its token.
class StoreReviewClient : public ReviewFlowClient {
public:
    explicit StoreReviewClient(engine::IReviewClient& client) : client_(client) {}
    void RequestReviewFlow(std::function<void(bool, std::string)> done) override {
        client_.RequestReviewFlow([done = std::move(done)](engine::IReviewClient::ReviewErrorCode code,
                                                           std::optional<engine::IReviewClient::ReviewInfo> info) {
            const bool ok = code == engine::IReviewClient::ReviewErrorCode::NoError && info.has_value();
            done(ok, ok ? info->token : std::string());
        });
    }
    void LaunchReviewFlow(const std::string& info, std::function<void(bool)> done) override {
        client_.LaunchReviewFlow(engine::IReviewClient::ReviewInfo{info},
                                 [done = std::move(done)](engine::IReviewClient::ReviewErrorCode code) {
                                     done(code == engine::IReviewClient::ReviewErrorCode::NoError);
                                 });
    }

private:
    engine::IReviewClient& client_;
};

} // namespace

void ResourceManager::OnCreate() { RegisterManagerInstance(this, instance); }

void ResourceManager::OnDestroy() { UnregisterManagerInstance(this, instance); }

// ---- sprites ---------------------------------------------------------------------------------

std::string ResourceManager::LoadTexture(const std::string& resourcePath) { return BaseName(resourcePath); }

std::vector<std::string> ResourceManager::LoadMultiTexture(const std::string& resourcePath, int sheetSize) {
    std::vector<std::string> sprites;
    if (resourcePath.empty()) return sprites;
    if (auto list = engine::Resources::LoadText(resourcePath + ".sheet")) {
        std::size_t start = 0;
        while (start <= list->size()) {
            auto end = list->find('\n', start);
            if (end == std::string::npos) end = list->size();
            std::string line = list->substr(start, end - start);
            while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
            if (!line.empty()) sprites.push_back(line);
            start = end + 1;
        }
        return sprites;
    }
    const std::string base = BaseName(resourcePath);
    for (int i = 0; i < sheetSize; ++i) sprites.push_back(base + "_" + std::to_string(i));
    return sprites;
}

// ---- text resources --------------------------------------------------------------------------

std::string ResourceManager::ClearCommentSymbol(const std::string& txt) {
    // Removes each run of blanks (line breaks included) followed by "//", up to the end of that
    // line, so a comment-only line goes whole. Two slashes with no blank before them (a web
    // address, the very start of the text) stay. One pass: a pattern matcher recursed once per
    // character and a long comment line overflowed the stack.
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; };
    std::string out;
    out.reserve(txt.size());
    const std::size_t n = txt.size();
    std::size_t i = 0;
    while (i < n) {
        if (!blank(txt[i])) {
            out += txt[i++];
            continue;
        }
        std::size_t j = i;
        while (j < n && blank(txt[j])) ++j;
        if (j + 1 < n && txt[j] == '/' && txt[j + 1] == '/') {
            j += 2;
            while (j < n && txt[j] != '\n' && txt[j] != '\r') ++j;
        } else {
            out.append(txt, i, j - i);
        }
        i = j;
    }
    return out;
}

std::optional<std::string> ResourceManager::TryLoadTextAssetAsText(const std::string& resourcePath) {
    auto text = engine::Resources::LoadText(resourcePath);
    if (!text) {
        engine::Log::Error("ResourceManager: text resource " + resourcePath + " is missing");
        return std::nullopt;
    }
    return ClearCommentSymbol(*text);
}

std::string ResourceManager::LoadTextAssetAsText(const std::string& resourcePath) {
    return TryLoadTextAssetAsText(resourcePath).value_or(std::string());
}

// ---- level files -----------------------------------------------------------------------------

void ResourceManager::SetLevelValidator(LevelValidator validator) {
    ValidatorSlot() = std::move(validator);
    ++ValidatorVersion();
}

void ResourceManager::ForgetKeptLevels() { KeptShippedLevels().clear(); }

engine::Json ResourceManager::LoadLevel(const std::string& levelName, const std::string& lvlPostfix) {
    const std::string name = levelName + lvlPostfix;
    if (!IsPlainName(name)) {
        engine::Log::Error("ResourceManager: refused level name \"" + name + "\"");
        return engine::Json::array();
    }
    engine::Json level;
    std::string why;

    // A level the editor wrote on this device wins over the shipped one; it is read as written.
    const std::string overridePath = engine::Paths::AppDataFile(name + ".json");
    if (engine::Files::Exists(overridePath)) {
        std::string text, error;
        const auto read = engine::Files::Read(overridePath, text, &error, engine::kMaxJsonBytes);
        if (read == engine::Files::ReadStatus::Ok && ParseLevel(text, level, why)) return level;
        engine::Log::Error("ResourceManager: level override " + overridePath + " " +
                           (read == engine::Files::ReadStatus::Ok ? why : "cannot be read (" + error + ")") +
                           "; using the shipped level");
    }

    const std::string resource = kLevelsFolder + name;
    auto shipped = engine::Resources::LoadText(resource);
    if (!shipped) {
        engine::Log::Error("ResourceManager: level " + resource + " is missing");
        return engine::Json::array();
    }
    KeptShippedLevel& kept = KeptShippedLevels()[resource];
    if (kept.validatorVersion == ValidatorVersion() && !kept.text.empty() && kept.text == *shipped) return kept.level;
    if (ParseLevel(ClearCommentSymbol(*shipped), level, why)) {
        kept = {std::move(*shipped), ValidatorVersion(), level};
        return level;
    }
    KeptShippedLevels().erase(resource);
    engine::Log::Error("ResourceManager: level " + resource + " " + why);
    return engine::Json::array();
}

std::vector<std::string> ResourceManager::GetLevelFileName(const std::vector<std::string>& excludePattern) {
    static const std::regex levelPattern("lvl_.._?");
    std::vector<std::regex> excludes;
    for (const auto& p : excludePattern) {
        try {
            excludes.emplace_back(p);
        } catch (const std::regex_error&) {
            engine::Log::Warning("ResourceManager: exclude pattern \"" + p + "\" is not a regular expression; ignored");
        }
    }
    std::vector<std::string> names;
    for (const auto& path : engine::Resources::List("Levels")) {
        const std::string name = BaseName(path);
        if (!std::regex_search(name, levelPattern) || name.find(".json") != std::string::npos) continue;
        bool excluded = false;
        for (const auto& ex : excludes) excluded = excluded || std::regex_search(name, ex);
        if (!excluded) names.push_back(name);
    }
    return names;
}

// ---- review flow -----------------------------------------------------------------------------

void ResourceManager::SetReviewClientFactory(ReviewClientFactory factory) { ReviewFactorySlot() = std::move(factory); }
void ResourceManager::SetOpenUrlHook(OpenUrlHook hook) { OpenUrlSlot() = std::move(hook); }

void ResourceManager::InitReviewClient() {
    reviewInfo.reset();
    StopRoutine("CoroutineRequestReview");
    requestPending_ = false;
    const auto& factory = ReviewFactorySlot();
    reviewClient = factory ? factory() : std::make_unique<StoreReviewClient>(engine::Clients::Review());
    if (!reviewClient) {
        engine::Log::Info("ResourceManager: no store review client; a rating opens the store page");
        return;
    }
    StartRoutine("CoroutineRequestReview", CoroutineRequestReview());
}

engine::Routine ResourceManager::CoroutineRequestReview() {
    if (!reviewClient) co_return;
    struct Answer {
        bool done = false;
        bool ok = false;
        std::string info;
    };
    // The client may answer after a new preparation replaced it; the answer is then dropped.
    auto answer = std::make_shared<Answer>();
    ReviewFlowClient* asked = reviewClient.get();
    requestPending_ = true;
    asked->RequestReviewFlow([answer](bool ok, std::string info) {
        answer->done = true;
        answer->ok = ok;
        answer->info = std::move(info);
    });
    // The condition captures a plain pointer: the frame's `answer` outlives the wait, and a
    // capture without a destructor stays safe however the compiler handles the temporary.
    const Answer* pending = answer.get();
    co_await engine::WaitUntil([pending] { return pending->done; });
    requestPending_ = false;
    if (reviewClient.get() != asked) co_return;
    if (!answer->ok) {
        engine::Log::Info("ResourceManager: review information request failed");
        co_return;
    }
    reviewInfo = answer->info;
}

void ResourceManager::ShowAppRateLogic() { StartRoutine("ShowReviewFlow", ShowReviewFlow()); }

engine::Routine ResourceManager::ShowReviewFlow() {
    // A like while a flow runs goes to the store page rather than launching a second one.
    if (reviewClient && reviewInfo && !launchRunning_) {
        // Cleared however the routine ends, a stopped one included.
        struct RunningFlag {
            bool& flag;
            explicit RunningFlag(bool& f) : flag(f) { flag = true; }
            ~RunningFlag() { flag = false; }
        } running(launchRunning_);
        auto done = std::make_shared<std::optional<bool>>();
        reviewClient->LaunchReviewFlow(*reviewInfo, [done](bool ok) { *done = ok; });
        const std::optional<bool>* result = done.get();
        co_await engine::WaitUntil([result] { return result->has_value(); });
        if (**done) {
            co_await engine::WaitSeconds(2.f);
            reviewInfo.reset();
            reviewClient.reset();
            co_return;
        }
        // The information stays for the next like: only a launch that worked uses it up.
        engine::Log::Info("ResourceManager: review flow failed; opening the store page");
    }
    OpenStorePage();
}

void ResourceManager::OpenStorePage() {
    const std::string url = storeLink.empty() ? GameSettings::Get().storeLink : storeLink;
    if (const auto& open = OpenUrlSlot()) open(url);
    else engine::Shell::OpenUrl(url);
}
