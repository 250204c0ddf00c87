#pragma once

#include "engine/Component.hpp"

#include <string>

namespace engine {
class Entity;
class Text;
} // namespace engine

/// The editor's settings panel and mode buttons: the coin counter, the three task values
/// (changed with their - and + buttons), the last problem, and the tints of the delete and
/// transform buttons, all kept in step with the controller every frame.
class LevelEditorLvlSettingPanelLogic : public engine::Component {
public:
    /// The plate of a context panel, a child of the panel object.
    static inline const std::string kPlateName = "Plate";

    engine::Text* CoinsCountObj = nullptr;
    engine::Text* taskObj[3] = {nullptr, nullptr, nullptr};
    engine::Text* errorObj = nullptr;
    engine::Entity* DeleteBtnObj = nullptr;
    /// Shown while the level has a draft to offer.
    engine::Entity* OpenDraftBtnObj = nullptr;
    engine::Entity* ChangeParamBtnObj = nullptr;
    engine::Entity* AddBtnObj = nullptr;

    /// "x " and the count.
    void UpdateCoinsCountLbl(int coinsCount);
    /// Task `index` (1 to 3) as its input shows it.
    std::string GetTaskValue(int index) const;
    /// Task `index` (1 to 3) moved by `delta`; a text that is not a whole number starts from 0.
    void StepTask(int index, int delta);

    void AfterUpdate() override;
};
