/*
 * Copies the state of the LevelEditorLogic on the same entity into the panel's widgets, and lets
 * the task values be stepped. The texts live in the controller: StepTask rewrites a string there,
 * and the next AfterUpdate puts it on screen, so nothing here needs to refresh a label by hand.
 * Without that controller the methods that read it return early or give an empty string.
 */
#include "leveleditor/LevelEditorLvlSettingPanelLogic.hpp"

#include "core/data/Utils.hpp"
#include "engine/Entity.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "leveleditor/LevelEditorLogic.hpp"
#include "leveleditor/LevelEditorUtils.hpp"

namespace {
// A mode button is bright while its mode is on.
void SettingPanelTint(engine::Entity* button, bool on) {
    if (!button) return;
    const float a = on ? 1.f : 0.4f;
    if (auto* img = button->GetComponent<engine::Image>()) img->color = {0.8773585f, 0.6760097f, 0.06207724f, a};
    if (auto* label = button->FindChild("Label"))
        if (auto* t = label->GetComponent<engine::Text>()) t->color = {1, 1, 1, a};
}
} // namespace

void LevelEditorLvlSettingPanelLogic::UpdateCoinsCountLbl(int coinsCount) {
    if (CoinsCountObj) CoinsCountObj->text = "x " + std::to_string(coinsCount);
}

std::string LevelEditorLvlSettingPanelLogic::GetTaskValue(int index) const {
    auto* logic = entity().GetComponent<LevelEditorLogic>();
    // Tasks are numbered from 1 but stored from 0, so index 3 reads taskText[2]; any other number
    // would run off the array and gives an empty string.
    if (!logic || index < 1 || index > 3) return {};
    return logic->taskText[index - 1];
}

void LevelEditorLvlSettingPanelLogic::StepTask(int index, int delta) {
    auto* logic = entity().GetComponent<LevelEditorLogic>();
    if (!logic || index < 1 || index > 3) return;
    std::string& text = logic->taskText[index - 1];
    // The result stops at 0: "2" with a delta of -1 becomes "1", while "0" with -1 stays "0".
    const int v = LevelEditorUtils::IntegerText(text).value_or(0) + delta;
    text = std::to_string(v < 0 ? 0 : v);
}

void LevelEditorLvlSettingPanelLogic::AfterUpdate() {
    auto* logic = entity().GetComponent<LevelEditorLogic>();
    if (!logic) return;
    UpdateCoinsCountLbl(logic->shownCoinsCount);
    for (int i = 0; i < 3; ++i)
        if (taskObj[i]) taskObj[i]->text = logic->taskText[i];
    // A problem takes precedence over the draft offer, which appears again once errorText is
    // empty.
    if (errorObj) errorObj->text = logic->errorText.empty() ? logic->draftOfferText : logic->errorText;
    if (OpenDraftBtnObj) OpenDraftBtnObj->SetActive(!logic->draftOfferText.empty());
    for (auto* panel : {logic->OpenSpaceLevelPanelObj, logic->BorderBtnPanelObj, logic->PlanetBtnPanelObj,
                        logic->BtnPlanetTemplatePanelObj, logic->AllBtnPanelObj, logic->AsteroidBtnPanelObj}) {
        if (!panel || !panel->isActive()) continue;
        auto* plate = panel->FindChild(kPlateName);
        if (!plate) continue;
        const auto size = plate->transform().sizeOffset;
        const auto at = panel->transform().localPosition;
        // Beside the tap, towards the middle, and never off the top or bottom of the screen.
        const float x = at.x > 0.f ? -size.x * 0.5f - 60.f : size.x * 0.5f + 60.f;
        // The plate is placed relative to its panel, so the panel's own y is taken off again. With
        // the panel at y 600 and a plate 400 high, the top would reach 800, so y becomes 700 - 200
        // - 600 = -100.
        float y = 0.f;
        if (at.y + size.y * 0.5f > 700.f) y = 700.f - size.y * 0.5f - at.y;
        if (at.y - size.y * 0.5f < -940.f) y = -940.f + size.y * 0.5f - at.y;
        plate->transform().localPosition = {x, y, 0};
        if (auto* label = plate->FindChild("LightCountLbl"))
            if (auto* t = label->GetComponent<engine::Text>()) t->text = logic->lightPointCountText;
    }
    SettingPanelTint(DeleteBtnObj, logic->isDeleteModeActivate);
    SettingPanelTint(ChangeParamBtnObj, logic->isTransformModeActivate);
    if (AddBtnObj) AddBtnObj->SetActive(Utils::isOpenSpaceLevel());
}
