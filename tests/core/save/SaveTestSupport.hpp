#pragma once

#include "core/save/UserDataManager.hpp"
#include "core/data/Utils.hpp"
#include "engine/Entity.hpp"
#include "engine/Log.hpp"
#include "engine/Prefs.hpp"
#include "services/StatisticsManager.hpp"
#include "services/ServiceHooks.hpp"
#include "tests/support/EngineFixture.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace savetest {

/// Engine fixture plus a fixed clock, captured log lines and the save's static state reset.
class SaveFixture : public testsupport::EngineFixture {
protected:
    /// The time base the tests run at (ticks since the reference date).
    static constexpr std::int64_t kNow = 1'200'000'000LL * Utils::TicksPerSecond;

    void SetUp() override {
        EngineFixture::SetUp();
        SetNow(kNow);
        UserDataManager::UserData = engine::Json::object();
        UserDataManager::UserDataString.clear();
        UserDataManager::isLoaded = false;
        UserDataManager::_safePrefs.reset();
        UserDataManager::SetSaveReportHook({});
        StatisticsManager::recorded.clear();
        ServiceHooks::Install();
        previousSink_ = engine::Log::SetSink([this](engine::Log::Level level, std::string_view msg) {
            logLines.push_back({level, std::string(msg)});
        });
    }
    void TearDown() override {
        engine::Log::SetSink(previousSink_);
        Utils::SetTimeSource({});
        EngineFixture::TearDown();
    }

    void SetNow(std::int64_t correctTimeTicks) {
        Utils::SetTimeSource([correctTimeTicks] { return correctTimeTicks + Utils::referenceTimeSpan; });
    }

    /// A gateway to record events, as start-up creates it before the save manager.
    StatisticsManager& AddStatistics() {
        return engine::Entity::Create("StatisticsManager").AddComponent<StatisticsManager>();
    }
    /// Creates the save manager, which loads at once.
    UserDataManager& StartManager() {
        return engine::Entity::Create("UserDataManager").AddComponent<UserDataManager>();
    }
    /// Stores a document as a save (one-element array) and starts the manager on it.
    UserDataManager& StartWith(const engine::Json& doc) {
        engine::Prefs::SetString(UserDataManager::kSaveKey, engine::PrettyJson(engine::Json::array({doc})));
        return StartManager();
    }
    /// The shipped default after a first start.
    static engine::Json DefaultDoc() { return UserDataManager::BuiltInDefaultDocument(); }

    bool LogContains(const std::string& part) const {
        for (const auto& l : logLines)
            if (l.text.find(part) != std::string::npos) return true;
        return false;
    }
    int LogCount(const std::string& part) const {
        int n = 0;
        for (const auto& l : logLines)
            if (l.text.find(part) != std::string::npos) ++n;
        return n;
    }
    std::vector<StatisticsManager::RecordedEvent> EventsNamed(const std::string& name) const {
        std::vector<StatisticsManager::RecordedEvent> out;
        for (const auto& e : StatisticsManager::recorded)
            if (e.name == name) out.push_back(e);
        return out;
    }

    struct LogLine {
        engine::Log::Level level;
        std::string text;
    };
    std::vector<LogLine> logLines;

private:
    engine::Log::Sink previousSink_;
};

} // namespace savetest
