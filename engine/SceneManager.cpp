/*
 * Keeps a table of scene builders by index and switches the world from one scene to another, at
 * once or after a few ticks. LoadSceneAsync only queues an operation; Tick counts its frames down,
 * then hands its index to LoadScene, which does the switch. Both paths share one State, which has
 * room for a single pending load.
 */
#include "engine/SceneManager.hpp"

#include "engine/Log.hpp"
#include "engine/World.hpp"

#include <cassert>
#include <map>

namespace engine {
namespace {

struct SceneEntry {
    std::string name;
    SceneManager::Builder builder;
};

struct State {
    std::map<int, SceneEntry> scenes;
    std::shared_ptr<AsyncOperation> pending;
    std::string activeName;
    int activeIndex = -1;
    std::function<void(const std::string&)> listener;
};

State& S() {
    static State s;
    return s;
}

// Frames a load takes before the new scene replaces the old one; the progress value steps
// through them so a loading bar has something to show.
constexpr int kLoadFrames = 3;

} // namespace

void SceneManager::Register(int index, std::string name, Builder builder) {
    S().scenes[index] = {std::move(name), std::move(builder)};
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int index) {
    auto op = std::make_shared<AsyncOperation>();
    op->index_ = index;
    op->framesLeft_ = kLoadFrames;
    // An unknown index returns an operation already done, so a caller polling it does not wait
    // forever; the current scene and a pending load stay as they are.
    if (!S().scenes.count(index)) {
        Log::Error("no scene with build index " + std::to_string(index));
        op->done_ = true;
        op->progress_ = 1.f;
        return op;
    }
    S().pending = op;
    return op;
}

void SceneManager::LoadScene(int index) {
    auto it = S().scenes.find(index);
    if (it == S().scenes.end()) {
        Log::Error("no scene with build index " + std::to_string(index));
        return;
    }
    World::Get().UnloadScene();
    S().activeName = it->second.name;
    S().activeIndex = index;
    try {
        BuildScope scope;
        it->second.builder();
    } catch (const std::exception& e) {
        // What was built so far stays; the caller's switch still completes and the game goes on.
        Log::Exception("scene " + S().activeName + " failed to build: " + e.what());
    }
    if (S().listener) S().listener(S().activeName);
}

void SceneManager::Tick() {
    auto op = S().pending;
    if (!op) return;
    if (op->framesLeft_ > 0) {
        --op->framesLeft_;
        // With three frames the ticks show 0.3, 0.6 and 0.9; the fourth tick loads the scene and
        // sets 1.
        op->progress_ = 0.9f * static_cast<float>(kLoadFrames - op->framesLeft_) / kLoadFrames;
        return;
    }
    // Cleared before the load, so a new load requested by the builder or the listener stays
    // queued.
    S().pending.reset();
    LoadScene(op->index_);
    op->progress_ = 1.f;
    op->done_ = true;
}

// For a repeated name the lowest index wins, as the map is ordered.
int SceneManager::IndexOf(const std::string& name) {
    for (auto& [i, e] : S().scenes)
        if (e.name == name) return i;
    return -1;
}

const std::string& SceneManager::activeSceneName() { return S().activeName; }
int SceneManager::activeSceneIndex() { return S().activeIndex; }
void SceneManager::SetLoadedListener(std::function<void(const std::string&)> fn) { S().listener = std::move(fn); }
bool SceneManager::loading() { return static_cast<bool>(S().pending); }

// The loaded listener survives this.
void SceneManager::ClearRegistry() {
    S().scenes.clear();
    S().pending.reset();
    S().activeName.clear();
    S().activeIndex = -1;
}

} // namespace engine
