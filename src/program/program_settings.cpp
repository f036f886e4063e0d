// The program's settings file: the sections of the windows that keep their
// state in it, read at the first activation and written at the close.
#include <filesystem>

#include "acquisition/tfrm_tool_affichage.h"
#include "automation/tfrm_network.h"
#include "core/log.h"
#include "core/paths.h"
#include "processing/tfrm_prg_action_ls.h"
#include "processing/tfrm_tool_images.h"
#include "program/hand_pad_wiring.h"
#include "program/long_exposure_wiring.h"
#include "program/mount_settings.h"
#include "program/network_wiring.h"
#include "program/night_colour_settings.h"
#include "program/planner_wiring.h"
#include "program/preference_settings.h"
#include "program/program.h"
#include "program/selection_settings.h"
#include "program/sky_wiring.h"
#include "settings/ini_file.h"
#include "settings/window_placements.h"
#include "sim/simulator_settings.h"
#include "sky/shell_windows.h"

namespace orniva {

void Program::UseSettingsFile() {
  main_->Lifecycle.LoadSettings = [this](const std::string& path) { LoadSettings(path); };
  main_->Lifecycle.SaveSettings = [this] { SaveSettings(); };
}

void Program::LoadSettings(const std::string& path) {
  // A first start may be given its settings as "orniva.one" in the start
  // directory: copied to the settings file when that one does not exist.
  std::error_code ec;
  const std::string seed = JoinPath(main_->ProgramDirectory(), "orniva.one");
  if (!std::filesystem::exists(path, ec) && std::filesystem::is_regular_file(seed, ec)) {
    std::filesystem::copy_file(seed, path, std::filesystem::copy_options::skip_existing, ec);
    if (ec) {
      const std::string error =
          "Impossible de copier " + seed + " vers " + path + " (" + ec.message() + ")";
      Log("settings", LogLevel::Warning, error);
      message_->ShowMessageLine(false, error);
    }
  }
  IniFile file(path);
  const std::string error = file.Load();
  file.NoteKeysAsked(&settingsKeysAsked_);
  // A settings file that cannot be read is left as it is at the close:
  // everything starts from its defaults.
  settingsWritable_ = error.empty();
  if (!error.empty()) {
    Log("settings", LogLevel::Error, error);
    message_->ShowMessageLine(false, error);
  }
  Get<TFRM_Tool_Images>().ReadSettings(file);
  ReadPreferenceSettings(file, main_->ProgramDirectory(), Get<TFRM_Pref>(),
                         Get<TFRM_Tool_Affichage>(), Get<TFRM_Tool_Images>());
  ReadTrackingSettings(file, Get<TFRM_Tool_Suivi>(), Measures());
  ReadSelectionSettings(file, Get<TFRM_Pref>());
  Get<TFRM_PRG_Action_LS>().ReadSettings(file);
  Get<TFRM_Tool_Images>().Merlans.ReadSettings(file);
  ReadMountSettings(file, Get<TFRM_Pref>());
  ReadHandPadSettings(file, Get<TFRM_Pref>(), Get<TFRM_Raquette>(), *mount_);
  ReadLongExposureSettings(file, Get<TFRM_Pref>().Poselongue, Get<TFRM_Longuepose>());
  ReadNightColourSettings(file, main_->ProgramDirectory(), Get<TFRM_Pref>().NiteColors);
  ReadObjectActionSettings(file, Get<TFRM_ObjectAction>());
  ReadNetworkWindowSettings(file, Get<TFRM_Network>());
  ReadSkySettings(file, Get<TFRM_Sky>(), Get<TFRM_Pref>());
  languageSetting_ = file.ReadString("Prefs", "Langue", "0");
  files_->SetLastDirectory(
      file.ReadString("Prefs", "Dernier_Repertoire_ouvert", main_->ProgramDirectory()));
  // The total focal length follows the optics read; the sampling keeps its
  // saved value until a camera starts or the optics change.
  Measures().ComputeEffectiveFocal();
  simulatorSettings_ = ReadSimulatorSettings(file);
}

void Program::ReadPlacements() {
  const std::string& path = main_->SettingsFile();
  if (path.empty()) return;
  IniFile file(path);
  if (!file.Load().empty()) return;  // reported at the first step
  file.NoteKeysAsked(&settingsKeysAsked_);
  ReadWindowPlacements(file, app_);
  ReadHandPadPlacement(file, Get<TFRM_Raquette>());
}

void Program::SaveSettings() {
  const std::string& path = main_->SettingsFile();
  if (path.empty() || !settingsWritable_) return;
  // The file is read again so that every line this program does not write
  // (other sections, comments, keys of later versions) stays.
  IniFile file(path);
  std::string error = file.Load();
  if (error.empty()) {
    Get<TFRM_Tool_Images>().WriteSettings(file);
    WritePreferenceSettings(file, Get<TFRM_Pref>(), Get<TFRM_Tool_Affichage>(),
                            Get<TFRM_Tool_Images>());
    WriteTrackingSettings(file, Get<TFRM_Tool_Suivi>(), Measures());
    WriteSelectionSettings(file, Get<TFRM_Pref>());
    Get<TFRM_PRG_Action_LS>().WriteSettings(file);
    Get<TFRM_Tool_Images>().Merlans.WriteSettings(file);
    WriteWindowPlacements(file, app_);
    // The language by its name: the list's order changes with the files.
    // Without language files the choice read at start stays.
    const ComboBox& language = Get<TFRM_Pref>().Langue.CBX_Langue;
    file.WriteString("Prefs", "Langue",
                     language.ItemIndex() >= 0 ? language.Text() : languageSetting_);
    file.WriteString("Prefs", "Dernier_Repertoire_ouvert", files_->LastDirectory());
    WriteMountSettings(file, Get<TFRM_Pref>());
    WriteHandPadSettings(file, Get<TFRM_Pref>(), Get<TFRM_Raquette>());
    WriteLongExposureSettings(file, Get<TFRM_Pref>().Poselongue, Get<TFRM_Longuepose>());
    WriteSkySettings(file, Get<TFRM_Sky>(), Get<TFRM_Pref>());
    const std::string nightError =
        WriteNightColourSettings(file, main_->ProgramDirectory(), Get<TFRM_Pref>().NiteColors);
    if (!nightError.empty()) {
      Log("settings", LogLevel::Error, nightError);
      message_->ShowMessageLine(false, nightError);
    }
    WriteObjectActionSettings(file, Get<TFRM_ObjectAction>());
    WriteNetworkWindowSettings(file, Get<TFRM_Network>());
    WriteSimulatorSettings(file, simulator_ ? simulator_->Settings() : simulatorSettings_);
    error = file.Save();
  }
  if (!error.empty()) {
    Log("settings", LogLevel::Error, error);
    message_->ShowMessageLine(false, error);
  }
}

}  // namespace orniva
