#pragma once

#include "engine/Component.hpp"
#include "engine/Entity.hpp"
#include "engine/Json.hpp"
#include "engine/Object.hpp"

#include <string>

/// Builds a navigation panel's buttons: a left arrow, one dot per page and a right arrow, in a
/// row `deltaPosX` apart and centred on the panel.
class CreateNavigationPanel : public engine::Component {
public:
    static inline const std::string kLeftArrowTemplate = "LeftArrowNavBtnPref";
    static inline const std::string kRightArrowTemplate = "RigthArrowNavBtnPref";
    static inline const std::string kDotTemplate = "DotNavBtnPref";

    std::string leftArrowPref = kLeftArrowTemplate;
    std::string rightArrowPref = kRightArrowTemplate;
    std::string dotPref = kDotTemplate;
    engine::Ref<engine::Entity> leftArrowObj;
    engine::Ref<engine::Entity> rightArrowObj;
    engine::Ref<engine::Entity> dotObj;
    float deltaPosX = 80.f;

    void CreateNavPanel(const engine::Json& pagesData, const std::string& parentObjectName, engine::Entity& parentObj);
    /// Destroys every arrow and dot the panel holds.
    void DestroyNavPanel();
};
