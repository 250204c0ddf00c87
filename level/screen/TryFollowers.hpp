#pragma once

#include <string>

namespace engine {
class Entity;
}

/// Where the end of a try hands the player over inside the level: the rewind, the rewind
/// skill's badge and the respawn dialog. The screen asks the real ones; a test gives the
/// screen its own to see what each is handed.
class TryFollowers {
public:
    virtual ~TryFollowers() = default;

    /// Plays the try back after a fail (SlowMobiusSkillLogic::OnStartPlayerFailCallback).
    virtual void StartRewind(float delay, const std::string& completeType, engine::Entity* curObj,
                             engine::Entity* completeAnimObj);
    /// Hides the rewind skill's badge (SlowMobiusSkillLogic::HideAlienSkillAnimObj).
    virtual void HideSkillBadge();
    /// Opens the respawn dialog on `dialogObj`; without one there the try ends with the result
    /// dialog.
    virtual void OpenRespawnDialog(engine::Entity* dialogObj, const std::string& mode, const std::string& completeType,
                                   engine::Entity* activeObject);

    /// The followers the game plays with.
    static TryFollowers& Real();
};
