#pragma once

#include <optional>

// The keyboard's lock state as the window system tells it.
namespace KeyboardState {

// Whether Caps Lock is on: asked of the X server (the modifier state it reports with the
// pointer); nothing on a platform that does not say (Wayland, offscreen).
std::optional<bool> capsLockOn();

} // namespace KeyboardState
