#pragma once

#include <string>
#include <vector>

namespace orniva {

class Program;

// A message text the language file replaces: its key ("MSG_" name) and the
// string the program shows it from.
struct MessageText {
  const char* key;
  std::string* text;
};

// Every message text of the windows and command layers of program.
std::vector<MessageText> MessageTexts(Program& program);

}  // namespace orniva
