#pragma once

#include "engine/Component.hpp"

/// A marker component of the ads objects; it holds nothing and does nothing.
class AdsManager : public engine::Component {};
