#pragma once

#include <functional>
#include <memory>
#include <string>

namespace engine {

/// Progress of an asynchronous scene load: 0…0.9 while loading, then done.
class AsyncOperation {
public:
    float progress() const { return progress_; }
    bool isDone() const { return done_; }

private:
    friend class SceneManager;
    float progress_ = 0.f;
    bool done_ = false;
    int framesLeft_ = 0;
    int index_ = -1;
};

/// Scenes are builder functions registered by build index and name. A load runs over a few
/// frames; when it completes, every non-persistent object is destroyed and the builder runs.
class SceneManager {
public:
    using Builder = std::function<void()>;

    static void Register(int index, std::string name, Builder builder);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(int index);
    /// Loads at once (tests, first scene).
    static void LoadScene(int index);
    static int IndexOf(const std::string& name);
    static const std::string& activeSceneName();
    static int activeSceneIndex();
    /// Called when a scene has finished loading (the driver prints it).
    static void SetLoadedListener(std::function<void(const std::string&)> fn);
    /// Advances a running asynchronous load; the frame loop calls it once per frame.
    static void Tick();
    static bool loading();
    static void ClearRegistry();
};

} // namespace engine
