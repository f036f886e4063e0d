#pragma once

#include "ui/window_shell.h"

namespace orniva {

// The planner window.
ORNIVA_WINDOW_SHELL(TFRM_Planificateur, "Programmateur de Mosaïques");

}  // namespace orniva
