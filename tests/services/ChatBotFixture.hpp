#pragma once

#include "services/CrashLogReporter.hpp"
#include "services/TelegramHelper.hpp"

#include "core/data/ResourceManager.hpp"
#include "engine/Entity.hpp"
#include "engine/platform/Http.hpp"
#include "engine/platform/MainThread.hpp"
#include "tests/core/save/SaveTestSupport.hpp"
#include "tests/support/ChatServer.hpp"

#include <chrono>
#include <functional>
#include <string>
#include <thread>

namespace chatbottest {

inline constexpr const char* kToken = "1234567890:AAbbCCddEEffGGhhIIjjKKllMMnnOOppQQr";
inline constexpr const char* kTokenKey = "AAbbCCddEEffGGhhIIjjKKllMMnnOOppQQr";
inline constexpr const char* kChatId = "-1001234567890";

/// A save, the main loop's queue and the resource manager's object with the chat-bot client
/// (pointed at a local chat server) and the crash reporter, as start-up makes them.
class ChatBotFixture : public savetest::SaveFixture {
protected:
    void SetUp() override {
        SaveFixture::SetUp();
        engine::MainThread::Reset();
        engine::MainThread::Install();
        engine::Http::SetTimeouts(5, 10);
    }
    void TearDown() override {
        engine::Http::CancelAll();
        engine::MainThread::Reset();
        SaveFixture::TearDown();
    }
    /// The resource manager's object; `withReporter` adds the crash reporter too.
    TelegramHelper& MakeClient(testsupport::ChatServer& server, bool withReporter = false) {
        auto& o = engine::Entity::Create("ResourceManager");
        auto& resources = o.AddComponent<ResourceManager>();
        auto& bot = o.AddComponent<TelegramHelper>();
        bot.baseUrl = server.base();
        bot.TOKEN = kToken;
        bot.chat_id = kChatId;
        resources.TelegramHelper = &bot;
        if (withReporter) resources.CrashLogReporter = &o.AddComponent<CrashLogReporter>();
        return bot;
    }
    /// Frames until the condition holds; the bound stops a hang, it measures nothing.
    bool FramesUntil(const std::function<bool()>& done) {
        for (int i = 0; i < 5000; ++i) {
            if (done()) return true;
            Frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }
    /// Frames until every request has been answered.
    bool Settle() {
        return FramesUntil([] { return engine::Http::ActiveCount() == 0; }) && (Frames(2), true);
    }
};

} // namespace chatbottest
