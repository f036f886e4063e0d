#pragma once

#include <string>

#include "settings/ini_file.h"
#include "telescope/pref_pages.h"

namespace orniva {

// The night-colour schemes of the preferences: the list holds the files
// "Nite_*.ini" of directory (any case); the scheme is chosen by its name
// ("Couleurs Nuit"), or by its place in the list in files that only give
// that ("Couleur_Nuit"), and its colours fill the swatches.
void ReadNightColourSettings(const IniFile& file, const std::string& directory,
                             PrefNightColoursPage& page);
// The chosen scheme's name, and its colours into its file when it is one
// of the list. Returns "" or the error naming the scheme file.
std::string WriteNightColourSettings(IniFile& file, const std::string& directory,
                                     const PrefNightColoursPage& page);

// A scheme file into the swatches, or the swatches into it.
void ReadNightColourFile(const std::string& path, PrefNightColoursPage& page);
std::string WriteNightColourFile(const std::string& path, const PrefNightColoursPage& page);

}  // namespace orniva
