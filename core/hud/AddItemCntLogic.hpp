#pragma once

#include "core/dialogs/CommonDialog.hpp"
#include "engine/Component.hpp"
#include "engine/Object.hpp"

#include <functional>
#include <string>

namespace engine {
class Entity;
}

/// The item-added popup: announces an item just received, shows its icon large in the middle
/// of the screen for a moment, then flies the icon to its HUD place or lets it vanish. It fades
/// through the CommonDialog on its object.
class AddItemCntLogic : public engine::Component {
public:
    engine::Ref<engine::Entity> DialogFadeObj;
    engine::Ref<engine::Entity> ClickHandlerObj;
    /// The icon in use.
    engine::Ref<engine::Entity> addItemAnimObj;
    /// Seconds the popup stays.
    float showAddItem = 1.5f;
    /// The icon's scale while shown.
    float defaultScale = 1.5f;
    /// Called with the icon when the popup is done (or, in fly mode, when the icon lands).
    std::function<void(engine::Entity&)> callback;
    /// Which sound opens the popup.
    bool itemSound = true;

    /// Builds the popup (hidden) under `parent`.
    static AddItemCntLogic& Create(engine::Entity& parent);
    /// Registers the built-in "AddItemAnimObj" icon template and its glow picture.
    static void RegisterTemplates();
    /// What a screen's CreateAddItemAnimObj does: the icon under `effectLayer` with `curSpr`,
    /// from (0, 0, 10) at scale 2 to `finishObj`'s position (in the layer's coordinates) and
    /// local scale, draw order `order`, speed factor `speedCorrect`; not started.
    static engine::Entity& MakeAddItemAnimObj(engine::Entity& effectLayer, engine::Entity& finishObj,
                                              const std::string& curSpr, int order, float speedCorrect);

    /// Shows the popup and plays its sound.
    void OpenAddItemDialog();
    /// Keeps the callback, creates the icon through the current screen and starts the popup's
    /// timed end: a flight to `finishObj` when `flyObjDisable`, else the icon vanishes.
    void InitializeAddItemDialog(engine::Entity& finishObj, const std::string& curSpr,
                                 std::function<void(engine::Entity&)> newCallback, float speedCorrect, int order,
                                 bool flyObjDisable);
    /// Shows the amount on the icon's labels.
    void InitItemCountLbl(int amount);
    /// Hides the popup (not destroyed).
    void CloseAddItemDialog();
    void SetDefaultScale(float scale) { defaultScale = scale; }
    void EnabledItemSound(bool needItemSound) { itemSound = needItemSound; }

    /// The popup's fade (added when the object has none).
    CommonDialog& Dialog();
    CommonDialog::DialogState dialogState() { return Dialog().state(); }

private:
    /// Shows the popup, also when it is still fading out from the item before.
    void ShowPopup();
    engine::Routine CoroutineStartMoveAddItemEffect();
    engine::Routine CoroutineStartCloseAddItemEffect(bool reusedIcon);
};
