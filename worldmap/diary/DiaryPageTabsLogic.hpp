#pragma once

#include "engine/Component.hpp"

/// Marks the diary's tab row; it has no state of its own.
class DiaryPageTabsLogic : public engine::Component {};
