/*
 * Holds the one hook set, built on first use and cleared by assigning an empty one over it.
 */
#include "core/startup/CoreHooks.hpp"

CoreHooks& CoreHooks::Get() {
    static CoreHooks hooks;
    return hooks;
}

void CoreHooks::Reset() { Get() = CoreHooks{}; }
