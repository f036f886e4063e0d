/*
 * Registers the script command families in this order, one call each.
 */
#include "program/script_command_wiring.h"

namespace orniva {

void RegisterScriptCommands(const ScriptCommandWindows& w) {
  RegisterCameraCommands(w);
  RegisterTrackingCommands(w);
  RegisterImageCommands(w);
  RegisterMountCommands(w);
  RegisterWindowCommands(w);
}

}  // namespace orniva
