/*
 * Gives the data tests a common start: noon on 1 March 2024, an empty save, no remote integers and
 * a log sink that records into logLines. Time moves through SetNow and AdvanceSeconds, both of
 * which act on now_. TearDown clears the process-wide hooks, since they would outlive the fixture
 * object they may point into.
 */
#pragma once

#include "core/data/BalanceManager.hpp"
#include "core/data/ResourceManager.hpp"
#include "core/save/UserDataManager.hpp"
#include "core/data/Utils.hpp"
#include "engine/Log.hpp"
#include "tests/support/EngineFixture.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace datatest {

/// Engine fixture with a movable clock, captured log lines, an empty save and the shipped
/// balance table.
class DataFixture : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        SetNow(Utils::CivilTicks({2024, 3, 1, 12, 0, 0}));
        UserDataManager::UserData = engine::Json::object();
        UserDataManager::UserData["realTimer"] = engine::Json::array();
        // The sink captures this, so TearDown must put the former one back. It is set before
        // LoadBalance, so lines written by the load are recorded too.
        previousSink_ = engine::Log::SetSink([this](engine::Log::Level level, std::string_view msg) {
            logLines.push_back({level, std::string(msg)});
        });
        BalanceManager::LoadBalance();
        BalanceManager::SetRemoteIntSource({});
    }
    void TearDown() override {
        engine::Log::SetSink(previousSink_);
        Utils::SetTimeSource({});
        ResourceManager::SetLevelValidator({});
        ResourceManager::SetReviewClientFactory({});
        ResourceManager::SetOpenUrlHook({});
        UserDataManager::UserData = engine::Json::object();
        EngineFixture::TearDown();
    }

    /// Sets the device clock: local ticks since 1970-01-01 00:00:00.
    void SetNow(std::int64_t localTicks) {
        now_ = localTicks;
        // The lambda reads now_ at each call, so AdvanceSeconds needs no new source.
        Utils::SetTimeSource([this] { return now_; });
    }
    void AdvanceSeconds(double seconds) { now_ += Utils::SecondsToTicks(seconds); }

    // The default empty text is found in every line, so the count then goes by level alone.
    int CountLines(engine::Log::Level atLeast, const std::string& containing = {}) const {
        int n = 0;
        for (auto& l : logLines)
            if (l.level >= atLeast && l.text.find(containing) != std::string::npos) ++n;
        return n;
    }

    struct Line {
        engine::Log::Level level;
        std::string text;
    };
    std::vector<Line> logLines;

private:
    engine::Log::Sink previousSink_;
    std::int64_t now_ = 0;
};

} // namespace datatest
