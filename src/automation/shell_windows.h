#pragma once

#include "ui/window_shell.h"

namespace orniva {

// The remote-control and planner windows.
ORNIVA_WINDOW_SHELL(TFRM_Network, "Réseau");
ORNIVA_WINDOW_SHELL(TFRM_Planificateur, "Programmateur de Mosaïques");

}  // namespace orniva
