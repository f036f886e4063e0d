#pragma once

#include <string>
#include <vector>

#include "settings/ini_file.h"
#include "ui/night_mode.h"

namespace orniva {

// A night-colour scheme file "Nite_" + name + ".ini": the section
// [NiteColor] holds one key per colour element of the preferences' swatches
// (NightColourElements), each colour an integer 0x00BBGGRR.
inline constexpr const char* kNightColourSection = "NiteColor";

// The scheme of a file: each key missing gives its default (shades of red).
ColourScheme ReadNightColours(const IniFile& file);
void WriteNightColours(IniFile& file, const ColourScheme& scheme);

// A colour as the file keeps it (0x00BBGGRR) and back.
int ColourValue(Bgr colour);
Bgr ColourOfValue(int value);

}  // namespace orniva
