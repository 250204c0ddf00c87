#pragma once

#include "engine/Component.hpp"
#include "engine/Json.hpp"

#include <map>
#include <string>

/// Values the operators can change without a build. For now it serves the built-in defaults;
/// the fetch through the remote-configuration client comes with the analytics start-up.
class RemoteConfigManager : public engine::Component {
public:
    static inline RemoteConfigManager* instance = nullptr;
    engine::Json dynamicData = engine::Json::object();

    void Awake() override;
    void OnDestroy() override;
    void InitializeManager();

    /// The current text of a remote key (its default until a fetch is activated).
    std::string GetStringValue(const std::string& key) const;
    const std::map<std::string, std::string>& defaults() const { return defaults_; }

private:
    std::map<std::string, std::string> defaults_;
};
