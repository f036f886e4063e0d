/*
 * Keeps the choices for what happens when the guide star is lost, and carries them out when it is:
 * a sound, tracking switched off and a script, each behind its own box. Each edit shares its box's
 * handler, so ticking the box or retyping the name rechecks the file and unticks the box when the
 * file is missing. ReadSettings and WriteSettings keep the same five keys.
 */
#include "processing/tfrm_prg_action_ls.h"

#include <filesystem>

#include "core/paths.h"
#include "processing/tfrm_prg_action.h"

namespace orniva {
namespace {

constexpr const char* kSection = "Autoguide";

}  // namespace

TFRM_PRG_Action_LS::TFRM_PRG_Action_LS(Application& app)
    : Window(app, "TFRM_PRG_Action_LS", "Action à effectuer lors de la perte d'etoile guide") {
  SetStayOnTop(true);
  CKB_Jouer_un_son.OnClick = [this] { KeepSoundIfFileExists(CKB_Jouer_un_son, EDT_Son_a_jouer); };
  // Retyping the name rechecks the file, so the box can become unticked while the user types.
  EDT_Son_a_jouer.OnChange = CKB_Jouer_un_son.OnClick;
  BTN_ChargeSon.OnClick = [this] {
    BrowseSound(App().Dlg(), CKB_Jouer_un_son, EDT_Son_a_jouer, Directory(Hooks.SoundsDirectory));
  };
  CKB_Lost_Star_ExecuteScript.OnClick = [this] { KeepScriptIfFileExists(); };
  EDT_Lost_Star_Script.OnChange = CKB_Lost_Star_ExecuteScript.OnClick;
  BBTN_Lost_Star_Script.OnClick = [this] { BBTN_Lost_Star_ScriptClick(); };
  BTN_Ok.OnClick = [this] { Hide(); };
}

std::string TFRM_PRG_Action_LS::Directory(const std::function<std::string()>& hook) const {
  // An unset hook gives an empty folder instead of calling an empty std::function.
  return hook ? hook() : std::string();
}

void TFRM_PRG_Action_LS::KeepScriptIfFileExists() {
  // A box is only ever unticked here, never ticked.
  if (!CKB_Lost_Star_ExecuteScript.Checked()) return;
  std::error_code error;
  const std::string path = JoinPath(Directory(Hooks.ScriptsDirectory), EDT_Lost_Star_Script.Text());
  // With the error_code overload a filesystem failure makes is_regular_file return false instead
  // of throwing, so the box is unticked then too.
  if (EDT_Lost_Star_Script.Text().empty() || !std::filesystem::is_regular_file(path, error))
    CKB_Lost_Star_ExecuteScript.SetChecked(false);
}

void TFRM_PRG_Action_LS::BBTN_Lost_Star_ScriptClick() {
  const std::optional<std::string> chosen =
      App().Dlg().OpenFile("", "Text (*.txt)|*.txt", Directory(Hooks.ScriptsDirectory));
  // Only the file name is kept, because RunScript looks the script up in the scripts folder; a
  // cancelled dialog leaves the edit unchanged.
  if (chosen) EDT_Lost_Star_Script.SetText(std::filesystem::path(*chosen).filename().string());
}

void TFRM_PRG_Action_LS::RunLostStarAction() {
  // Each action runs on its own, only when its box is ticked and its hook is set.
  if (CKB_Jouer_un_son.Checked() && Hooks.PlaySound) Hooks.PlaySound(EDT_Son_a_jouer.Text());
  if (CKB_Stop_Guiding.Checked() && Hooks.StopTracking) Hooks.StopTracking();
  if (CKB_Lost_Star_ExecuteScript.Checked() && Hooks.RunScript)
    Hooks.RunScript(EDT_Lost_Star_Script.Text());
}

void TFRM_PRG_Action_LS::ReadSettings(const IniFile& file) {
  // The files first: a box whose file is missing does not stay checked.
  EDT_Son_a_jouer.SetText(file.ReadString(kSection, "LS_EDT_Son_a_jouer", ""));
  EDT_Lost_Star_Script.SetText(file.ReadString(kSection, "LS_EDT_Script", ""));
  CKB_Stop_Guiding.SetChecked(file.ReadBool(kSection, "LS_CKB_Stop_Guiding", false));
  CKB_Jouer_un_son.SetChecked(file.ReadBool(kSection, "LS_CKB_Jouer_un_Son", false));
  CKB_Lost_Star_ExecuteScript.SetChecked(
      file.ReadBool(kSection, "LS_CKB_ExecuteScript.Checked", false));
}

void TFRM_PRG_Action_LS::WriteSettings(IniFile& file) const {
  file.WriteBool(kSection, "LS_CKB_Stop_Guiding", CKB_Stop_Guiding.Checked());
  file.WriteBool(kSection, "LS_CKB_Jouer_un_Son", CKB_Jouer_un_son.Checked());
  file.WriteString(kSection, "LS_EDT_Son_a_jouer", EDT_Son_a_jouer.Text());
  file.WriteString(kSection, "LS_EDT_Script", EDT_Lost_Star_Script.Text());
  // Keys must match ReadSettings exactly, including the ".Checked" suffix of the script key.
  file.WriteBool(kSection, "LS_CKB_ExecuteScript.Checked", CKB_Lost_Star_ExecuteScript.Checked());
}

}  // namespace orniva
