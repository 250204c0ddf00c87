/*
 * Places a small button on a screen that opens the cheats panel. AddOpener wires the button to
 * CheatPanelClickHandler, which builds the panel on the first tap, then positions and shows that
 * same panel on each tap.
 */
#include "devtools/CheatsSystem.hpp"

#include "devtools/CheatsPanelLogic.hpp"

#include "core/data/Utils.hpp"
#include "core/dialogs/CommonDialog.hpp"
#include "core/ui/UiFactory.hpp"
#include "engine/Entity.hpp"
#include "engine/Input.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"

namespace {
constexpr float kCheatsOpenerShowSpeed = 8.f;
// Above the HUD and the dialogs, below the screen locks.
constexpr int kCheatsOpenerOrder = CommonDialog::kLockSortingOrder - 2;
} // namespace

CheatsSystem& CheatsSystem::AddOpener(engine::Entity& screenRoot) {
    auto& obj = engine::Entity::Create(kOpenerName, &screenRoot);
    CommonDialog::MakeDialogLayer(obj, kCheatsOpenerOrder);
    auto& opener = obj.AddComponent<CheatsSystem>();
    // The button's callback holds a Ref and tests it, so a tap after the opener is gone does
    // nothing.
    engine::Ref<CheatsSystem> self(opener);
    UiFactory::MakeButton(obj, "CheatPanelOpenBtn", "btn_red", "C", {80, 80}, {-490, 900}, [self] {
        if (auto* s = self.get()) s->CheatPanelClickHandler();
    });
    return opener;
}

// Does not store the panel; the click handler keeps it, so a direct call makes another one.
engine::Entity& CheatsSystem::CreateCheatPanel() {
    Utils::Print("CreateCheatPanel");
    auto& panel = CheatsPanelLogic::Create(entity()).entity();
    panel.transform().scale = {1, 1, 1};
    return panel;
}

void CheatsSystem::CheatPanelClickHandler() {
    Utils::Print("OpenCheatPanel");
    if (!cheatPanelObj) cheatPanelObj = &CreateCheatPanel();
    engine::Entity* panel = cheatPanelObj.get();
    // The panel's centre 200 canvas units above the bottom edge.
    const float s = Utils::GetYScaleIndexForCanvasScaler(entity());
    const float h = static_cast<float>(engine::Screen::height);
    // Recomputed at each tap: height 1920 at scale 1 gives y = -(960 - 200) = -760. A scale of 0
    // would divide by zero, so the position then stays.
    if (s > 0) panel->transform().localPosition = {0, -(h * 0.5f / s - 200.f), 0};
    Utils::Print("ShowCheatPanel");
    if (auto* dialog = panel->GetComponent<CommonDialog>()) dialog->ShowDialog(kCheatsOpenerShowSpeed);
}
