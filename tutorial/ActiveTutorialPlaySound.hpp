#pragma once

#include "engine/Component.hpp"

#include <string>

/// Sits on an animated content of the in-level hint and plays the hint's two sounds when the
/// content's animation reaches their events.
class ActiveTutorialPlaySound : public engine::Component {
public:
    /// Animation events that call the two operations below.
    static inline const std::string kCheckEvent = "ActiveTutorialAddCheckPlaySound";
    static inline const std::string kCrossEvent = "ActiveTutorialAddCrossPlaySound";

    /// Listens to the animator on the same object, when there is one.
    void OnCreate() override;
    void OnDestroy() override;

    /// Plays "ActiveTutorialDialogCheckDone".
    void ActiveTutorialAddCheckPlaySound();
    /// Plays "BtnClickSound".
    void ActiveTutorialAddCrossPlaySound();

private:
    int listener_ = 0;
};
