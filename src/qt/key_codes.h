#pragma once

#include <Qt>

namespace orniva {

// The key code the windows' handlers take (the original toolkit's
// virtual-key codes: 13 Enter, 37..40 the arrows, 96..105 and 106..111 the
// keypad's digits and operators, 112.. the function keys) for a key Qt
// reports; 0 for a key no handler knows.
int VirtualKeyFromQt(int qtKey, Qt::KeyboardModifiers modifiers);

}  // namespace orniva
