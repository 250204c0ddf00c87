#pragma once

#include <functional>
#include <string>

namespace engine {

class Entity;

/// Object templates are builder functions registered by name. Spawn runs the builder
/// inside a build scope, so the template's components wake up with their fields set.
class Templates {
public:
    using Builder = std::function<Entity&(Entity* parent)>;

    static void Register(const std::string& name, Builder builder);
    static bool Has(const std::string& name);
    /// Builds the template under `parent` (a root when null); null with a log line when unknown.
    static Entity* Spawn(const std::string& name, Entity* parent = nullptr);
};

} // namespace engine
