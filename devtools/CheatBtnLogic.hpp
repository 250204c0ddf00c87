#pragma once

#include "engine/Component.hpp"

/// Marks a button of the cheats panel.
class CheatBtnLogic : public engine::Component {};
