#pragma once

#include "engine/Component.hpp"
#include "engine/Entity.hpp"
#include "engine/Object.hpp"
#include "engine/SceneManager.hpp"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class FadeGroup;
class Image;
} // namespace engine

/// The only way the game changes scenes: a fade with a loading bar covers the screen while
/// the old screen finishes, the save is written, sounds are swapped and the new scene loads.
class FadeManager : public engine::Component {
public:
    static inline FadeManager* instance = nullptr;
    /// Scene name → build index.
    static const std::map<std::string, int> sceneName;

    engine::Ref<engine::Entity> fadeImage;
    engine::Ref<engine::Entity> progressBarCnt;
    engine::Ref<engine::FadeGroup> progressBarCnvGroup;
    engine::Ref<engine::FadeGroup> fadeImageCnvGroup;
    engine::Ref<engine::Image> progressbarImgObj;
    engine::Ref<engine::Image> progressbarBackImgObj;
    std::vector<std::string> loadingSpr;
    bool isInTransition = false;
    float transition = 0.f;
    bool isShowing = false;
    float fadeDuration = 0.3f;
    float curProgress = 0.f;
    std::string sceneId;
    std::string prevSceneId; ///< empty before the first switch

    /// Seconds a switch waits for a sound flag before it goes on without it.
    float soundFlagTimeout = 5.f;

    /// Starts a switch to one of the four scenes; ignored while a switch runs.
    static void FadeToScene(const std::string& scene);

    void OnCreate() override;
    void OnDestroy() override;
    void PhysicsStep() override;
    void Update() override;

    void SetCurrentProgress(float progress);
    void CommonFadeOut();
    void CommonFadeIn();
    /// True from FadeToScene until the picture is uncovered again.
    bool IsSwitching() const { return switching_; }
    int saveWritesThisSwitch() const { return saveWrites_; }

    /// Screen controllers above this layer register their scene-switch hooks by screen tag.
    static void RegisterScreenHooks(const std::string& screenTag, std::function<void()> fadeOut,
                                    std::function<void()> fadeIn);
    /// Picks the loading picture index: 0 ≤ i < count − 1, or 0 for a list of one.
    static int PickLoadingIndex(int count);

private:
    void StartSwitch(const std::string& scene);
    void MoveFade(float d);
    engine::Routine CoroutineStartProcessLoadScene();
    /// Fades the cover away after a failed switch; the flag drops when it is gone.
    void ReleaseFailedSwitch(const std::string& reason);
    void InterstitialChance();
    void SetAlphas(float a);

    bool switching_ = false;
    int saveWrites_ = 0;
    std::shared_ptr<engine::AsyncOperation> loadOp_;
};
