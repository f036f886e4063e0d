#pragma once

#include "telescope/tfrm_err_period.h"
#include "telescope/tfrm_mise_en_station.h"
#include "ui/window_shell.h"

namespace orniva {

// The hand pad.
ORNIVA_WINDOW_SHELL(TFRM_Raquette, "Telescope");

}  // namespace orniva
