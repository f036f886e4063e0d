#pragma once

#include <functional>
#include <string>

#include "acquisition/tfrm_alv.h"

namespace orniva {

// Opens a file with the desktop (file, parameters, folder); the problem, or
// empty when it started.
using DesktopOpener =
    std::function<std::string(const std::string&, const std::string&, const std::string&)>;

// The help page shipped beside the program, from its folder.
inline constexpr const char* kHelpPage = "Aide/index.html";

// "?" › "Aide" (F1) opens the help page with the desktop's handler, or says
// that it is not installed; "A propos..." shows the program's caption and
// the credits of the catalogues it ships.
void ConnectHelp(TFRM_Alv& alv, DesktopOpener open);

// The text of the About box.
std::string AboutText();

}  // namespace orniva
