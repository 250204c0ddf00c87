#pragma once

#include "core/ui/FieldTags.hpp"

#include <string>

namespace engine {
class Entity;
}

/// The player's object template "Player": picture, trigger circle, body, force, glide
/// particles, the aim line, and PlayerGameLogic with the tuned values.
namespace PlayerTemplate {
/// Named after the player's tag.
inline const std::string& kTemplateName = FieldTags::kPlayer;
/// Registers the template (idempotent).
void Register();
/// Builds one player under parent (what the template does).
engine::Entity& Build(engine::Entity* parent);
} // namespace PlayerTemplate
