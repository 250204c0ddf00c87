#pragma once

#include "engine/Component.hpp"

namespace engine {

/// Clips the pictures of its object and its subtree to its rect (the screen box around it
/// when rotated); taps outside the rect do not reach what it clips. Masks nest by intersection.
class RectMask : public Component {
public:
    float padding = 0.f; ///< canvas units added on every side
};

} // namespace engine
