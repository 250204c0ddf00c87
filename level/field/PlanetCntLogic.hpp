#pragma once

#include "engine/Component.hpp"
#include "engine/Entity.hpp"
#include "engine/Object.hpp"

#include <string>
#include <vector>

/// A row's planet container: its planet (entry 0 of the planet list), its two border columns,
/// the objects made for its additional items and the objects the field states act on.
class PlanetCntLogic : public engine::Component {
public:
    std::vector<engine::Ref<engine::Entity>> _planetObjList; ///< template; [0] is the planet
    std::vector<engine::Ref<engine::Entity>> borderCntList;  ///< left, right (either may be null)
    std::vector<engine::Ref<engine::Entity>> additionalObjList;
    std::vector<engine::Ref<engine::Entity>> pausedObjList;

    void OnCreate() override;

    /// Fresh lists; local scale 1; local position (0, y, 0); name tag + indexText + "Cnt".
    void InitCntParam(const std::string& tag, float y, const std::string& indexText);

    engine::Entity* GetPlanetObj() const;
    std::vector<engine::Entity*> GetBorderCntList() const;
    std::vector<engine::Entity*> GetAdditionalObjList() const;
    std::vector<engine::Entity*> GetPausedObjList() const;

private:
    engine::Transform* _transform = nullptr;
};
