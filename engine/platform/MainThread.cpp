#include "engine/platform/MainThread.hpp"

#include "engine/Assert.hpp"
#include "engine/Engine.hpp"
#include "engine/GameClock.hpp"

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace engine {
namespace {

struct Pending {
    MainThread::Task fn;
    int framesLeft = 1;
    float secondsLeft = 0.f;
    // The frame it was posted in; that frame's pump skips it so nothing runs in the frame
    // that asked for it. -1 when posted from another thread (it is due at the next pump).
    std::int64_t postedFrame = -1;
};

struct State {
    std::mutex mutex;
    std::vector<Pending> queue;
    std::map<int, std::shared_ptr<const MainThread::Task>> tickers;
    // The tickers in id order as one pump runs them, made again only after one was added or
    // removed: a steady frame copies no task.
    std::shared_ptr<const std::vector<std::shared_ptr<const MainThread::Task>>> tickerList;
    int nextTicker = 1;
    int generation = 0;
    std::optional<std::thread::id> mainId;
};

State& S() {
    static State s;
    return s;
}

void Enqueue(MainThread::Task fn, int frames, float seconds) {
    if (!fn) return;
    Pending p;
    p.fn = std::move(fn);
    p.framesLeft = std::max(frames, 1);
    p.secondsLeft = std::max(seconds, 0.f);
    const bool main = MainThread::IsMainThread();
    // GameClock::frameCount belongs to the main thread; another thread must not read it.
    p.postedFrame = main ? GameClock::frameCount : -1;
    std::lock_guard lock(S().mutex);
    S().queue.push_back(std::move(p));
}

} // namespace

void MainThread::Post(Task fn, int frames) { Enqueue(std::move(fn), frames, 0.f); }

void MainThread::PostDelayed(Task fn, float realSeconds) { Enqueue(std::move(fn), 1, realSeconds); }

void MainThread::Install() {
    int gen;
    {
        std::lock_guard lock(S().mutex);
        S().mainId = std::this_thread::get_id();
        gen = ++S().generation;
    }
    // Only the newest hook pumps, so a second Install without ClearHooks does not pump twice.
    Engine::Get().AddFrameHook([gen] {
        bool current;
        {
            std::lock_guard lock(S().mutex);
            current = S().generation == gen;
        }
        if (current) Pump();
    });
}

void MainThread::Pump() {
    // What is posted here touches the object tree and the clock, which only the main thread may.
    ORBITRUN_ASSERT(IsMainThread(), "the main-thread queue is pumped on the main thread");
    std::shared_ptr<const std::vector<std::shared_ptr<const Task>>> tickers;
    {
        std::lock_guard lock(S().mutex);
        if (!S().tickerList) {
            auto list = std::make_shared<std::vector<std::shared_ptr<const Task>>>();
            for (auto& [id, t] : S().tickers) list->push_back(t);
            S().tickerList = std::move(list);
        }
        tickers = S().tickerList;
    }
    // A ticker that adds or removes tickers changes the next pump's list, not this one.
    for (auto& t : *tickers) (*t)();

    const std::int64_t frame = GameClock::frameCount;
    const float dt = GameClock::realDt;
    std::vector<Task> due;
    {
        std::lock_guard lock(S().mutex);
        auto& q = S().queue;
        for (auto it = q.begin(); it != q.end();) {
            if (it->postedFrame == frame) {
                ++it;
                continue;
            }
            --it->framesLeft;
            it->secondsLeft -= dt;
            if (it->framesLeft <= 0 && it->secondsLeft <= 1e-5f) { // float steps must not cost a frame
                due.push_back(std::move(it->fn));
                it = q.erase(it);
            } else {
                ++it;
            }
        }
    }
    // Outside the lock: a task may post more work, which waits for a later frame.
    for (auto& fn : due) fn();
}

int MainThread::AddTicker(Task tick) {
    std::lock_guard lock(S().mutex);
    int id = S().nextTicker++;
    S().tickers[id] = std::make_shared<const Task>(std::move(tick));
    S().tickerList.reset();
    return id;
}

void MainThread::RemoveTicker(int id) {
    std::lock_guard lock(S().mutex);
    if (S().tickers.erase(id)) S().tickerList.reset();
}

void MainThread::Reset() {
    std::vector<Pending> dropped;
    {
        std::lock_guard lock(S().mutex);
        dropped.swap(S().queue);
    }
    // Destroyed outside the lock: a captured object's destructor may post.
}

std::size_t MainThread::PendingCount() {
    std::lock_guard lock(S().mutex);
    return S().queue.size();
}

bool MainThread::IsMainThread() {
    std::lock_guard lock(S().mutex);
    return !S().mainId || *S().mainId == std::this_thread::get_id();
}

} // namespace engine
