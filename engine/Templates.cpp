/*
 * Keeps one process-wide map from name to builder function and runs a builder inside a build scope
 * when an object is spawned.
 */
#include "engine/Templates.hpp"

#include "engine/Entity.hpp"
#include "engine/Log.hpp"
#include "engine/World.hpp"

#include <map>

namespace engine {
namespace {
std::map<std::string, Templates::Builder>& Registry() {
    static std::map<std::string, Templates::Builder> r;
    return r;
}
} // namespace

// Registering a name again replaces its earlier builder; objects already spawned stay as they are.
void Templates::Register(const std::string& name, Builder builder) { Registry()[name] = std::move(builder); }

bool Templates::Has(const std::string& name) { return Registry().count(name) > 0; }

Entity* Templates::Spawn(const std::string& name, Entity* parent) {
    auto it = Registry().find(name);
    if (it == Registry().end()) {
        Log::Error("unknown object template: " + name);
        return nullptr;
    }
    BuildScope scope;
    return &it->second(parent);
}

} // namespace engine
