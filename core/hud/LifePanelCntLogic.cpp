/*
 * Builds two lives panels side by side in the tree and keeps one of them visible.
 * InitLifePanelCntLogic makes the choice and stores it in fullLifePanelActive, which
 * CorrectPanelPos relies on, so a position change before that call does nothing. GetLifePanelLogic
 * repeats the choice each time it is called.
 */
#include "core/hud/LifePanelCntLogic.hpp"

#include "core/hud/LifePanelLogic.hpp"
#include "core/data/Utils.hpp"
#include "engine/Entity.hpp"

namespace {
constexpr int kShortSlots = 3;
constexpr int kFullSlots = 5;
} // namespace

LifePanelCntLogic& LifePanelCntLogic::Create(engine::Entity& parent, engine::Entity* effectLayer) {
    engine::BuildScope scope;
    auto& root = engine::Entity::Create("LifePanelCnt", &parent);
    auto& cnt = root.AddComponent<LifePanelCntLogic>();
    // The fallback is the outer parent; passing null on would make LifePanelLogic use this
    // container as the layer for its hearts.
    auto& shortPanel = LifePanelLogic::Create(root, kShortSlots, effectLayer ? effectLayer : &parent);
    shortPanel.entity().SetName("ShortLifePanel");
    auto& fullPanel = LifePanelLogic::Create(root, kFullSlots, effectLayer ? effectLayer : &parent);
    fullPanel.entity().SetName("FullLifePanel");
    cnt.ShortLifePanelLogic = &shortPanel;
    cnt.FullLifePanelLogic = &fullPanel;
    auto& basePos = engine::Entity::Create("BasePos", &root);
    auto& templatePos = engine::Entity::Create("TemplatePos", &root);
    // The template place lies 60 units above the base place, which stays at its default position.
    templatePos.transform().localPosition = {0, 60, 0};
    cnt.basePosTemplateTransform = &basePos;
    cnt.posTemplateTransform = &templatePos;
    return cnt;
}

void LifePanelCntLogic::InitLifePanelCntLogic() {
    fullLifePanelActive = Utils::IsFullLifePanelActivate();
    LifePanelLogic* shown = fullLifePanelActive ? FullLifePanelLogic.get() : ShortLifePanelLogic.get();
    LifePanelLogic* hidden = fullLifePanelActive ? ShortLifePanelLogic.get() : FullLifePanelLogic.get();
    if (hidden) hidden->entity().SetActive(false);
    if (shown) shown->entity().SetActive(true);
    ActiveLifePanelLogic = shown;
}

LifePanelLogic* LifePanelCntLogic::GetLifePanelLogic() {
    InitLifePanelCntLogic();
    return ActiveLifePanelLogic.get();
}

void LifePanelCntLogic::CorrectPanelPos(bool isActive) {
    if (!fullLifePanelActive) return;
    auto* panel = FullLifePanelLogic.get();
    auto* place = isActive ? posTemplateTransform.get() : basePosTemplateTransform.get();
    // Copies the marker's local position, which fits because the panel and both markers are
    // children of the same root.
    if (panel && place) panel->entity().transform().localPosition = place->transform().localPosition;
}
