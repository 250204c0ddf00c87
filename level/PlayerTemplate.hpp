#pragma once

namespace engine {
class Entity;
}

/// The player's object template "Player": picture, trigger circle, body, force, glide
/// particles, the aim line, and PlayerGameLogic with the tuned values.
namespace PlayerTemplate {
inline constexpr const char* kTemplateName = "Player";
/// Registers the template (idempotent).
void Register();
/// Builds one player under parent (what the template does).
engine::Entity& Build(engine::Entity* parent);
} // namespace PlayerTemplate
