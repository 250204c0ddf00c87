/*
 * Keeps shared clips and controllers in two tables keyed by name, each a function-local static
 * built on first use, so code that runs during static initialisation can already register and look
 * up entries.
 */
#include "engine/anim/AnimationLibrary.hpp"

#include <map>

namespace engine {

namespace {
std::map<std::string, std::shared_ptr<const AnimationClip>>& Clips() {
    static std::map<std::string, std::shared_ptr<const AnimationClip>> m;
    return m;
}
std::map<std::string, AnimatorController>& Controllers() {
    static std::map<std::string, AnimatorController> m;
    return m;
}
} // namespace

void AnimationLibrary::Register(AnimationClip clip) {
    Register(std::make_shared<const AnimationClip>(std::move(clip)));
}

void AnimationLibrary::Register(std::shared_ptr<const AnimationClip> clip) {
    if (!clip) return;
    Clips()[clip->name] = std::move(clip);
}

std::shared_ptr<const AnimationClip> AnimationLibrary::Find(const std::string& name) {
    auto it = Clips().find(name);
    return it == Clips().end() ? nullptr : it->second;
}

void AnimationLibrary::RegisterController(const std::string& name, AnimatorController controller) {
    Controllers()[name] = std::move(controller);
}

// Points into the table: the entry stays put as others are added, but registering the name again
// overwrites it in place and Clear ends it.
const AnimatorController* AnimationLibrary::FindController(const std::string& name) {
    auto it = Controllers().find(name);
    return it == Controllers().end() ? nullptr : &it->second;
}

void AnimationLibrary::Clear() {
    Clips().clear();
    Controllers().clear();
}

} // namespace engine
