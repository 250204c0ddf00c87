#include "level/play/KeyObjectLogic.hpp"

#include "engine/Entity.hpp"
#include "engine/ui/Viewport.hpp"

// Checked after every frame's moves (the scroll runs in Update), so the key pointer's next
// physics step already sees a key that has just scrolled into view.
void KeyObjectLogic::AfterUpdate() { keyObjectOnVisible = engine::Viewport::IsVisible(transform()); }
