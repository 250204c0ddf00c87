#pragma once

#include "engine/Component.hpp"
#include "engine/Entity.hpp"
#include "engine/Object.hpp"

/// The short plus-one alien animation shown on a tile when a charge completes.
class AddFreeAlienAnimLogic : public engine::Component {
public:
    static inline const std::string kTemplateName = "AddFreeAlienAnim";
    static inline const std::string kAnimName = "AddFreeAlienAnim";

    engine::Ref<engine::Entity> PlayerImage;

    /// Puts pose 0 of that alien on PlayerImage.
    void SetActualPlayerType(int playerType);
    /// Registers the template and its clip.
    static void Register();
};
