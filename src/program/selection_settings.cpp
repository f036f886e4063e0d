/*
 * Reads and writes the three trackbar positions under [Prefs] with the same key names both ways,
 * so a written file reads back to the same positions. Missing keys give 70, 990 and 990.
 */
#include "program/selection_settings.h"

namespace orniva {
namespace {

constexpr const char* kPrefs = "Prefs";

}  // namespace

void ReadSelectionSettings(const IniFile& file, TFRM_Pref& pref) {
  pref.Selection.TRKB_Finesse_Selection.SetPosition(
      file.ReadInteger(kPrefs, "Finesse_Selection", 70));
  pref.MiseAuPoint.TRKB_Sensibilite_MAP.SetPosition(
      file.ReadInteger(kPrefs, "Sensibilite_MAP", 990));
  pref.MiseAuPoint.TRKB_Precision_MAP.SetPosition(file.ReadInteger(kPrefs, "Precision_MAP", 990));
}

void WriteSelectionSettings(IniFile& file, const TFRM_Pref& pref) {
  // The current positions are written, so changes made during the session are kept.
  file.WriteInteger(kPrefs, "Finesse_Selection", pref.Selection.TRKB_Finesse_Selection.Position());
  file.WriteInteger(kPrefs, "Sensibilite_MAP", pref.MiseAuPoint.TRKB_Sensibilite_MAP.Position());
  file.WriteInteger(kPrefs, "Precision_MAP", pref.MiseAuPoint.TRKB_Precision_MAP.Position());
}

}  // namespace orniva
