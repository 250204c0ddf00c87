/*
 * Lays out a row of page buttons under this entity and registers them with the
 * NavigationPanelLogic on the same entity, which is added if absent. The buttons are spawned from
 * named templates, wired to the panel and the parent object, and stored in the panel.
 * DestroyNavPanel later finds them through those stored references.
 */
#include "worldmap/map/CreateNavigationPanel.hpp"

#include "worldmap/map/ArrowNavBtnLogic.hpp"
#include "worldmap/map/DotNavigationBtnLogic.hpp"
#include "worldmap/map/NavigationPanelLogic.hpp"

#include "engine/Log.hpp"
#include "engine/Templates.hpp"

#include <cstdio>

// The references are emptied after the destruction so that the panel keeps no link to removed
// buttons. CreateNavPanel overwrites the same references, so a rebuild needs this call first to
// get rid of the old row.
void CreateNavigationPanel::DestroyNavPanel() {
    auto* panel = entity().GetComponent<NavigationPanelLogic>();
    if (panel) {
        if (auto* o = panel->leftNavBtn.get()) engine::Entity::Destroy(o);
        if (auto* o = panel->rightNavBtn.get()) engine::Entity::Destroy(o);
        for (const auto& dot : panel->dotNavBtn)
            if (auto* o = dot.get()) engine::Entity::Destroy(o);
        panel->leftNavBtn = {};
        panel->rightNavBtn = {};
        panel->dotNavBtn.clear();
    }
}

void CreateNavigationPanel::CreateNavPanel(const engine::Json& pagesData, const std::string& parentObjectName,
                                           engine::Entity& parentObj) {
    auto* panel = entity().GetComponent<NavigationPanelLogic>();
    if (!panel) panel = &entity().AddComponent<NavigationPanelLogic>();
    const int c = pagesData.is_array() ? static_cast<int>(pagesData.size()) : 0;
    // Half the row's width, with the arrows at places 0 and c + 1. Three pages at 80 apart give
    // 160: left arrow at -160, dots at -80, 0 and 80, right arrow at 160.
    const float offset = deltaPosX * static_cast<float>(c + 1) * 0.5f;
    panel->navigationObjectName = parentObjectName;
    panel->DiaryDialogObj = &parentObj;
    // One slot per page is made up front, so a dot that fails to spawn leaves its slot empty and
    // the others keep index page - 1.
    panel->dotNavBtn.assign(static_cast<std::size_t>(c), {});

    auto place = [&](const std::string& pref, const std::string& name, float x, bool keepRotation) -> engine::Entity* {
        engine::Entity* o = engine::Templates::Spawn(pref, &entity());
        if (!o) {
            engine::Log::Error("diary: no navigation template \"" + pref + "\"");
            return nullptr;
        }
        o->SetName(name);
        o->transform().localPosition = {x, 0.f, 0.f};
        // Only the right arrow keeps its template's rotation.
        if (!keepRotation) o->transform().localRotationZ = 0.f;
        o->transform().scale = {1.f, 1.f, 1.f};
        if (auto* arrow = o->GetComponent<ArrowNavBtnLogic>()) {
            arrow->NavigationPanelObj = &entity();
            arrow->ParentObj = &parentObj;
        }
        if (auto* dot = o->GetComponent<DotNavigationBtnLogic>()) {
            dot->NavigationPanelObj = &entity();
            dot->ParentObj = &parentObj;
        }
        return o;
    };
    if (auto* left = place(leftArrowPref, NavigationPanelLogic::kLeftArrowName, -offset, false)) {
        leftArrowObj = left;
        panel->leftNavBtn = left;
    }
    for (int i = 1; i <= c; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "DotNavBtn%02d", i);
        if (auto* dot = place(dotPref, name, deltaPosX * static_cast<float>(i) - offset, false)) {
            if (auto* d = dot->GetComponent<DotNavigationBtnLogic>()) d->curPageIndex = i;
            dotObj = dot;
            panel->dotNavBtn[static_cast<std::size_t>(i - 1)] = dot;
        }
    }
    if (auto* right = place(rightArrowPref, NavigationPanelLogic::kRightArrowName,
                            deltaPosX * static_cast<float>(c + 1) - offset, true)) {
        rightArrowObj = right;
        panel->rightNavBtn = right;
    }
    panel->UpdateNavigationUISprite();
}
