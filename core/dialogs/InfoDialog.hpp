#pragma once

#include "engine/Component.hpp"
#include "engine/Entity.hpp"
#include "engine/Object.hpp"

#include <array>
#include <functional>
#include <map>
#include <string>

class CommonDialog;

/// The yes/no/ok dialog of seven kinds that the title, the map and the level each hold. It
/// fades through the CommonDialog on its own object and is only hidden, never destroyed.
class InfoDialog : public engine::Component {
public:
    enum Kind : int {
        ExitLevelDialog = 0,
        ExitGameDialog = 1,
        AlienUnlockToLevelInfoDialog = 2,
        AlienUnlockToUpdateInfoDialog = 3,
        NeedUpdateDialog = 4,
        ForcedUpdateDialog = 5,
        NoInternetConnection = 6,
    };

    /// What one kind shows: the five buttons, the body text's key and the character's pose.
    struct KindView {
        bool exit, no, ok, checkUpdate, close;
        const char* bodyKey;
        int pose;
    };
    /// Indexed by kind number.
    static const std::array<KindView, 7> kKindViews;

    engine::Ref<engine::Entity> ExitBtnObj;
    engine::Ref<engine::Entity> NoBtnObj;
    engine::Ref<engine::Entity> OkBtnObj;
    engine::Ref<engine::Entity> CheckUpdateBtnObj;
    engine::Ref<engine::Entity> CloseBtnObj;
    /// Carries a SetLocalizationText.
    engine::Ref<engine::Entity> BodyLblObj;
    engine::Ref<engine::Entity> PlayerImgObj;
    /// The kind now shown (the name's first letter is the Cyrillic "с").
    int curDialogType = -1;
    /// The level kind 2 names; -1 from callers that have none.
    int needLevelToUnlockAlien = -1;
    std::map<std::string, int> infoDialogType = {
        {"ExitLevelDialog", ExitLevelDialog},
        {"ExitGameDialog", ExitGameDialog},
        {"AlienUnlockToLevelInfoDialog", AlienUnlockToLevelInfoDialog},
        {"AlienUnlockToUpdateInfoDialog", AlienUnlockToUpdateInfoDialog},
        {"NeedUpdateDialog", NeedUpdateDialog},
        {"ForcedUpdateDialog", ForcedUpdateDialog},
        {"NoInternetConnection", NoInternetConnection},
    };

    /// Builds the dialog object (hidden) under `parent`; the template every screen uses.
    static InfoDialog& Create(engine::Entity& parent);

    bool IsShown() const { return entity().isActive(); }
    /// Opens the dialog for a kind unless it is shown already (then the call is ignored).
    void OpenInfoDialog(int type, int needLevel);
    void OpenInfoDialog(const std::string& kind, int needLevel);
    /// Sets buttons, text and pose for a kind; on the level screen the exit-game question
    /// stops the field while the pause panel is closed.
    void SetInfoDialogState(int dialogViewType);
    /// Fades out (not destroyed) unless already fading out; on the level screen with the pause
    /// panel closed, restarts the field that the question stopped.
    void CloseInfoDialog();
    void ExitBtnClickHandler();
    void NoBtnClickHandler();
    void OkBtnClickHandler();
    void CheckUpdateBtnClickHandler();

    CommonDialog* commonDialog() const;

private:
    static bool OnGameScreen();
    static bool PausePanelOpen();
    static void SetFieldState(const std::string& state);
    void SetPose(int pose);
    /// The exit-game question stopped the level field when it opened.
    bool _stoppedField = false;
};
