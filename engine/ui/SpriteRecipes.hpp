#pragma once

#include "engine/ui/Sprites.hpp"

#include <string>

namespace engine {

/// The picture a sprite name asks for by the words in it: one table from words to the recipe
/// of a kind, tried in order, so the more specific kinds come first.
class SpriteRecipes {
public:
    /// The recipe for `name` (any case); a lettered tile marked as a fallback when no kind
    /// matches.
    static PictureSpec FromName(const std::string& name);
};

} // namespace engine
