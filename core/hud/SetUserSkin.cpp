#include "core/hud/SetUserSkin.hpp"

#include "core/save/UserDataManager.hpp"
#include "core/hud/UserSkinManager.hpp"
#include "engine/Entity.hpp"

void SetUserSkin::Start() {
    if (isAutoUpdate) UpdateUserSkin();
}

void SetUserSkin::UpdateUserSkin() {
    if (playerTypeIndex != 0) {
        // A tile or dialog showing a chosen alien must not switch the player's own pictures.
        UserSkinManager::SetAlienPoseOnObject(playerTypeIndex, skinTypeIndex, entity());
        return;
    }
    UserSkinManager::LoadCurrentPlayerTexture(UserDataManager::GetCurrentSkinIndex());
    UserSkinManager::SetNewSkinTypeIndexForUser(skinTypeIndex, entity());
}
