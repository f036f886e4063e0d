#pragma once

#include "ui/window_shell.h"

namespace orniva {

// The focus window.
ORNIVA_WINDOW_SHELL(TFRM_FWHM, "Mise au point");

}  // namespace orniva
