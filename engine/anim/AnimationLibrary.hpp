#pragma once

#include "engine/anim/AnimationClip.hpp"
#include "engine/anim/AnimatorController.hpp"

#include <memory>
#include <string>

namespace engine {

/// Clips and controllers by name, so game content can define them in code once and every
/// animator can find them. Registering a name again replaces the entry; animators that
/// already play the old clip keep it until they change state.
class AnimationLibrary {
public:
    static void Register(AnimationClip clip);
    static void Register(std::shared_ptr<const AnimationClip> clip);
    static std::shared_ptr<const AnimationClip> Find(const std::string& name);
    static bool Has(const std::string& name) { return Find(name) != nullptr; }

    static void RegisterController(const std::string& name, AnimatorController controller);
    /// A copy of the controller, or null.
    static const AnimatorController* FindController(const std::string& name);

    static void Clear();
};

} // namespace engine
