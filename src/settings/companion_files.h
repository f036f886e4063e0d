#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace orniva {

// The companion files of the settings file, prefix + name + ".ini" in a
// folder ("Lang_", "Nite_", "Script_"): matched whatever the case of their
// names, so a file copied from a system whose file names ignore case
// ("lang_english.INI") is still found.

// The names of the files of a kind in directory, sorted: each name as its
// file spells it, between the prefix and ".ini".
std::vector<std::string> CompanionNames(const std::string& directory, std::string_view prefix);
// The file of that name in directory, whatever the case of its name; the
// path spelled prefix + name + ".ini" when none exists yet.
std::string CompanionPath(const std::string& directory, std::string_view prefix,
                          const std::string& name);

}  // namespace orniva
