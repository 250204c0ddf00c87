#pragma once

namespace engine {
class GameObject;
}

/// The player's object template "Player": picture, trigger circle, body, force, glide
/// particles, the aim line, and PlayerGameLogic with the tuned values.
namespace PlayerTemplate {
inline constexpr const char* kTemplateName = "Player";
/// Registers the template (idempotent).
void Register();
/// Builds one player under parent (what the template does).
engine::GameObject& Build(engine::GameObject* parent);
} // namespace PlayerTemplate
