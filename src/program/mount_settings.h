#pragma once

#include "settings/ini_file.h"
#include "telescope/tfrm_pref.h"

namespace orniva {

// The mount's keys of the settings file: the mount link of [Autoguide]
// (interface, serial line, relay pins, pulse length, inversions), the
// focuser link of [Focus], the end-of-GOTO actions of [GOTOManagement], and
// the current motor-speed set: its name in [Prefs] and its section
// "Vitesse_Moteur." + name (speeds, backlash, inertia, sidereal correction).
// A motor-speed set: speeds, backlash, inertia and the sidereal correction
// of a section "Vitesse_Moteur." + name (the effective speeds follow).
void ReadSpeedSet(const IniFile& file, const std::string& section, TFRM_Pref& pref);
void WriteSpeedSet(IniFile& file, const std::string& section, const TFRM_Pref& pref);
void ReadMountSettings(const IniFile& file, TFRM_Pref& pref);
void WriteMountSettings(IniFile& file, const TFRM_Pref& pref);

}  // namespace orniva
