/*
 * Converts a Qt key and its modifiers into the numeric key code that the windows' handlers expect.
 * Digit and letter keys pass through unchanged, since Qt's codes for them equal their ASCII
 * values. The keypad modifier moves digits and operators into their keypad codes, and any key not
 * listed gives 0.
 */
#include "qt/key_codes.h"

namespace orniva {

int VirtualKeyFromQt(int qtKey, Qt::KeyboardModifiers modifiers) {
  const bool keypad = modifiers.testFlag(Qt::KeypadModifier);
  if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) {
    // Keypad 5 gives 96 + 5 = 101; the main-row 5 keeps Qt's code for '5'.
    return keypad ? 96 + (qtKey - Qt::Key_0) : qtKey;
  }
  if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return qtKey;
  // F1 gives 112, and F3 gives 112 + 2 = 114.
  if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return 112 + (qtKey - Qt::Key_F1);
  switch (qtKey) {
    case Qt::Key_Backspace:
      return 8;
    case Qt::Key_Clear:  // the keypad's centre key without Num Lock
      return 12;
    case Qt::Key_Tab:
      return 9;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return 13;
    case Qt::Key_Escape:
      return 27;
    case Qt::Key_Space:
      return 32;
    case Qt::Key_PageUp:
      return 33;
    case Qt::Key_PageDown:
      return 34;
    case Qt::Key_End:
      return 35;
    case Qt::Key_Home:
      return 36;
    case Qt::Key_Left:
      return 37;
    case Qt::Key_Up:
      return 38;
    case Qt::Key_Right:
      return 39;
    case Qt::Key_Down:
      return 40;
    case Qt::Key_Insert:
      return 45;
    case Qt::Key_Delete:
      return 46;
    case Qt::Key_Asterisk:
      // Outside the keypad, '*' has no code, so it gives 0.
      return keypad ? 106 : 0;
    case Qt::Key_Plus:
      return keypad ? 107 : 187;
    case Qt::Key_Minus:
      return keypad ? 109 : 189;
    case Qt::Key_Period:
      return keypad ? 110 : 190;
    case Qt::Key_Slash:
      return keypad ? 111 : 191;
    case Qt::Key_Equal:
      return 187;
    case Qt::Key_Comma:
      return 188;
    default:
      return 0;
  }
}

}  // namespace orniva
