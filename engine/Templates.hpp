#pragma once

#include <functional>
#include <string>

namespace engine {

class GameObject;

/// Object templates are builder functions registered by name. Instantiate runs the builder
/// inside a build scope, so the template's components wake up with their fields set.
class Templates {
public:
    using Builder = std::function<GameObject&(GameObject* parent)>;

    static void Register(const std::string& name, Builder builder);
    static bool Has(const std::string& name);
    /// Builds the template under `parent` (a root when null); null with a log line when unknown.
    static GameObject* Instantiate(const std::string& name, GameObject* parent = nullptr);
};

} // namespace engine
