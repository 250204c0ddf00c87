#pragma once

#include "engine/Entity.hpp"

/// The manager rule: the first instance registers itself and survives scene changes; a later
/// one removes its object and does nothing else. Returns true when `self` is the instance.
template <class T>
bool RegisterManagerInstance(T* self, T*& slot) {
    if (slot && slot != self) {
        engine::Entity::Destroy(&self->entity());
        return false;
    }
    slot = self;
    if (!self->entity().parent()) self->entity().KeepAcrossScenes();
    return true;
}

/// Clears the instance slot when the registered manager goes away.
template <class T>
void UnregisterManagerInstance(T* self, T*& slot) {
    if (slot == self) slot = nullptr;
}
