#pragma once

#include "engine/Component.hpp"
#include "engine/GameObject.hpp"
#include "engine/Object.hpp"

#include <functional>
#include <map>
#include <string>

/// The yes/no/ok dialog of seven kinds that the title, the map and the level each hold.
class InfoDialog : public engine::Component {
public:
    engine::Ref<engine::GameObject> ExitBtnObj;
    engine::Ref<engine::GameObject> NoBtnObj;
    engine::Ref<engine::GameObject> OkBtnObj;
    engine::Ref<engine::GameObject> CheckUpdateBtnObj;
    engine::Ref<engine::GameObject> CloseBtnObj;
    engine::Ref<engine::GameObject> BodyLblObj;
    engine::Ref<engine::GameObject> PlayerImgObj;
    int сurDialogType = -1;
    int needLevelToUnlockAlien = -1;
    std::map<std::string, int> infoDialogType = {
        {"ExitLevelDialog", 0},         {"ExitGameDialog", 1},   {"AlienUnlockToLevelInfoDialog", 2},
        {"AlienUnlockToUpdateInfoDialog", 3}, {"NeedUpdateDialog", 4}, {"ForcedUpdateDialog", 5},
        {"NoInternetConnection", 6},
    };

    /// Hooks the level and the map fill in (leave the level, close the bank, stop the field).
    static inline std::function<void()> onExitLevel;
    static inline std::function<void()> onCloseBank;

    /// Builds the dialog object (hidden) under `parent`; the template every screen uses.
    static InfoDialog& Create(engine::GameObject& parent);

    bool IsShown() const { return gameObject().activeSelf(); }
    void OpenInfoDialog(int type, int needLevel);
    void OpenInfoDialog(const std::string& kind, int needLevel) { OpenInfoDialog(infoDialogType.at(kind), needLevel); }
    void SetInfoDialogState(int dialogViewType);
    void CloseInfoDialog();
    void ExitBtnClickHandler();
    void NoBtnClickHandler();
    void OkBtnClickHandler();
    void CheckUpdateBtnClickHandler();
};
