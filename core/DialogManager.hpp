#pragma once

#include "engine/Component.hpp"

/// The queue of dialogs that must not overlap; for now only the manager itself.
class DialogManager : public engine::Component {
public:
    static inline DialogManager* inst = nullptr;
    void Awake() override;
    void OnDestroy() override;
};
