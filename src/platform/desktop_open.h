#pragma once

#include <string>
#include <vector>

namespace orniva {

// How a file is handed to the desktop: a program file (executable) runs
// with the parameters as its arguments (cut at blanks, double quotes
// keeping blanks together), any other file goes to the desktop's handler
// (xdg-open). Nothing passes through a shell.
struct DesktopCommand {
  std::string program;
  std::vector<std::string> arguments;
};
DesktopCommand DesktopCommandFor(const std::string& file, const std::string& parameters);

// Starts the command in folder (the current one when empty), detached; the
// problem, naming the file, or empty when it started.
std::string OpenWithDesktop(const std::string& file, const std::string& parameters,
                            const std::string& folder);

}  // namespace orniva
