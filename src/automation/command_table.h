#pragma once

#include <span>
#include <string_view>

namespace orniva {

// One word of the script language's command table and the window whose
// controls and handlers the command acts through.
struct CommandWord {
  std::string_view word;
  std::string_view owner;
};

// Every command word of the language, in the order of the command
// reference: control and dialogs, message window, cameras, long exposure,
// mount and GOTO, tracking and zones, images and the sequencer,
// integration, reticle, AVI player, windows. The interpreter's own words
// (var, jump, call, return, jumpif, callfar, labels, @menu, @button) are not
// in it.
std::span<const CommandWord> CommandTable();

}  // namespace orniva
