#pragma once

#include "settings/ini_file.h"
#include "telescope/tfrm_pref.h"

namespace orniva {

// The settings of automatic selection and the focus aid in [Prefs]: the
// fineness of the selection measure and the focus lamps' sensitivity and
// precision.
void ReadSelectionSettings(const IniFile& file, TFRM_Pref& pref);
void WriteSelectionSettings(IniFile& file, const TFRM_Pref& pref);

}  // namespace orniva
