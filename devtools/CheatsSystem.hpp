#pragma once

#include "engine/Component.hpp"
#include "engine/Object.hpp"

namespace engine {
class Entity;
}

/// The opener of the cheats panel: a small button on a screen's canvas that makes the panel on
/// its first tap and shows it again on later ones.
class CheatsSystem : public engine::Component {
public:
    static inline const char* kOpenerName = "CheatsSystem";
    /// The created panel; none until the first opening.
    engine::Ref<engine::Entity> cheatPanelObj;

    /// Puts an opener on a screen root (its button "CheatPanelOpenBtn" in the top-left corner).
    static CheatsSystem& AddOpener(engine::Entity& screenRoot);
    void CheatPanelClickHandler();
    engine::Entity& CreateCheatPanel();
};
