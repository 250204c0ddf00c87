#pragma once

#include "engine/Json.hpp"

#include <functional>
#include <optional>
#include <string>

namespace engine {

/// The social network's app-events client.
class IAppEventsClient {
public:
    virtual ~IAppEventsClient() = default;

    virtual bool IsInitialized() const = 0;
    /// Starts the client; `onComplete` runs on the main thread a frame or more later.
    virtual void Init(std::function<void()> onComplete = {}) = 0;
    virtual void ActivateApp() = 0;
    /// An app event with an optional number to sum and a parameter object.
    virtual void LogAppEvent(const std::string& name, std::optional<float> valueToSum = std::nullopt,
                             const Json& params = Json::object()) = 0;
};

} // namespace engine
