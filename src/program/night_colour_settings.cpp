/*
 * Fills the night-colour preference page. The list of schemes comes from the companion files in a
 * directory, the chosen scheme from the main settings file, and the colours from that scheme's own
 * file. Writing stores the chosen name and its place in the main file, then saves the swatches
 * into the scheme file.
 */
#include "program/night_colour_settings.h"

#include <algorithm>

#include "settings/companion_files.h"
#include "settings/night_colours.h"

namespace orniva {
namespace {

constexpr const char* kPrefs = "Prefs";
constexpr const char* kPrefix = "Nite_";

}  // namespace

void ReadNightColourFile(const std::string& path, PrefNightColoursPage& page) {
  IniFile file(path);
  file.Load();  // a missing or unreadable file gives the default colours
  page.ShowScheme(ReadNightColours(file));
}

// A load error is returned before anything is written, so an unreadable scheme file is left
// untouched; otherwise Save's result is returned.
std::string WriteNightColourFile(const std::string& path, const PrefNightColoursPage& page) {
  IniFile file(path);
  std::string error = file.Load();
  if (!error.empty()) return error;
  WriteNightColours(file, page.Scheme());
  return file.Save();
}

void ReadNightColourSettings(const IniFile& file, const std::string& directory,
                             PrefNightColoursPage& page) {
  ComboBox& list = page.CBX_Couleur_Nuit;
  list.SetItems(CompanionNames(directory, kPrefix));
  // The saved place gives a first name, or "Default" when it is out of range: with three items, 2
  // picks the third and 5 or -1 give "Default". A "Couleurs Nuit" key then overrides it.
  const int index = file.ReadInteger(kPrefs, "Couleur_Nuit", 0);
  std::string name = index >= 0 && index < static_cast<int>(list.Items().size())
                         ? list.Items()[index]
                         : std::string("Default");
  name = file.ReadString(kPrefs, "Couleurs Nuit", name);
  const int at = list.IndexOf(name);
  if (at >= 0) {
    list.SetItemIndex(at);
    ReadNightColourFile(CompanionPath(directory, kPrefix, name), page);
  } else {
    // A name that is not in the list is only shown, and the swatches keep their colours.
    list.SetText(name);
  }
}

std::string WriteNightColourSettings(IniFile& file, const std::string& directory,
                                     const PrefNightColoursPage& page) {
  const ComboBox& list = page.CBX_Couleur_Nuit;
  file.WriteString(kPrefs, "Couleurs Nuit", list.Text());
  // The place too, for readers that only know that key.
  file.WriteInteger(kPrefs, "Couleur_Nuit", std::max(0, list.ItemIndex()));
  // A typed name that matches no file writes no scheme file and reports no error.
  if (list.IndexOf(list.Text()) < 0) return {};
  return WriteNightColourFile(CompanionPath(directory, kPrefix, list.Text()), page);
}

}  // namespace orniva
