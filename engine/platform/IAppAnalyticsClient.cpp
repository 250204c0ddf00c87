/*
 * Maps each dependency-check outcome to fixed text spelled like its enumerator.
 */
#include "engine/platform/IAppAnalyticsClient.hpp"

namespace engine {

// The result points to a string literal: it stays valid for the whole run and must not be freed.
const char* IAppAnalyticsClient::Name(DependencyStatus s) {
    switch (s) {
        case DependencyStatus::Available: return "Available";
        case DependencyStatus::UnavailableDisabled: return "UnavailableDisabled";
        case DependencyStatus::UnavailableInvalid: return "UnavailableInvalid";
        case DependencyStatus::UnavailableMissing: return "UnavailableMissing";
        case DependencyStatus::UnavailablePermission: return "UnavailablePermission";
        case DependencyStatus::UnavailableUpdating: return "UnavailableUpdating";
        case DependencyStatus::UnavailableUpdaterequired: return "UnavailableUpdaterequired";
        case DependencyStatus::UnavailableOther: return "UnavailableOther";
    }
    // Reached only by a value outside the enumerators, such as 8 cast to the type (they run 0 to
    // 7).
    return "?";
}

} // namespace engine
