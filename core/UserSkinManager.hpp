#pragma once

#include "engine/Component.hpp"

/// The table of aliens and their pictures; for now only the manager itself.
class UserSkinManager : public engine::Component {
public:
    static inline UserSkinManager* instance = nullptr;
    void Awake() override;
    void OnDestroy() override;
};
