#pragma once

#include "engine/Component.hpp"

#include <string>

/// A key on the field. Tracks whether it is on screen (checked after every frame's moves).
class KeyObjectLogic : public engine::Component {
public:
    std::string keyId;
    bool keyObjectOnVisible = false;

    void AfterUpdate() override;
};
