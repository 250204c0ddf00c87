/*
 * Passes the end of a try on to the rewind skill and the respawn dialog: each virtual hands its
 * arguments unchanged to one static function, so a subclass can stand in. Real() returns one
 * shared instance, built on its first call.
 */
#include "level/screen/TryFollowers.hpp"

#include "level/aliens/SlowMobiusSkillLogic.hpp"
#include "level/dialogs/RespawnDialogLogic.hpp"

void TryFollowers::StartRewind(float delay, const std::string& completeType, engine::Entity* curObj,
                               engine::Entity* completeAnimObj) {
    SlowMobiusSkillLogic::OnStartPlayerFailCallback(delay, completeType, curObj, completeAnimObj);
}

void TryFollowers::HideSkillBadge() { SlowMobiusSkillLogic::HideAlienSkillAnimObj(); }

void TryFollowers::OpenRespawnDialog(engine::Entity* dialogObj, const std::string& mode,
                                     const std::string& completeType, engine::Entity* activeObject) {
    RespawnDialogLogic::OpenOn(dialogObj, mode, completeType, activeObject);
}

TryFollowers& TryFollowers::Real() {
    static TryFollowers real;
    return real;
}
