#pragma once

#include <string>
#include <vector>

namespace orniva {

// What the command assistant offers, sorted as shown: the system variables
// and one template word(argument,…) per command.
const std::vector<std::string>& AssistantTemplates();

// A template taken apart: the word before "(" and its arguments (none for
// "goto.stop", "image.sequence.once()" or "%date").
struct AssistantTemplate {
  std::string word;
  std::vector<std::string> arguments;
};
AssistantTemplate ParseTemplate(const std::string& text);

// The line "Inserer" writes: word + "(" + the arguments joined by "," + ")",
// or the word alone when it takes none.
std::string BuildCommand(const std::string& word, const std::vector<std::string>& arguments);

// Where a new line goes in lines for a caret at offset (each line counting
// its length + 2): before the caret's line when the caret is at its start,
// after it otherwise; at the end past the last line.
int InsertionLine(const std::vector<std::string>& lines, int caretOffset);

}  // namespace orniva
