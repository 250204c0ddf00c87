#pragma once

#include "engine/Component.hpp"

#include <string>
#include <vector>

/// Every visible text by key in the current language. Until the table arrives it gives the
/// English texts the title screen needs and the key itself for anything else.
class LocalizationManager : public engine::Component {
public:
    static inline LocalizationManager* instance = nullptr;

    void Awake() override;
    void OnDestroy() override;

    std::string GetLocalizedValue(const std::string& key) const;
    /// Fills "%s" placeholders in order.
    std::string GetLocalizedValue(const std::string& key, const std::vector<std::string>& args) const;
};
