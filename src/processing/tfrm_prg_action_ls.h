#pragma once

#include <functional>
#include <string>

#include "settings/ini_file.h"
#include "ui/controls.h"

namespace orniva {

// What the guide-star-loss actions ask of the program.
struct LostStarHooks {
  // The preferences' sounds and scripts folders.
  std::function<std::string()> SoundsDirectory;
  std::function<std::string()> ScriptsDirectory;
  std::function<void(const std::string& path)> PlaySound;
  // Unchecks "Activé" of the tracking window (tracking switches off).
  std::function<void()> StopTracking;
  // Runs a script file of the scripts folder.
  std::function<void(const std::string& name)> RunScript;
};

// The window of the actions on the loss of the guide star, "Action à
// effectuer lors de la perte d'etoile guide": a sound, tracking switched
// off, a script. A sound or script that does not exist cannot stay chosen.
class TFRM_PRG_Action_LS : public Window {
 public:
  explicit TFRM_PRG_Action_LS(Application& app);

  CheckBox CKB_Jouer_un_son{*this, "CKB_Jouer_un_son", "Jouer un fichier son"};
  Edit EDT_Son_a_jouer{*this, "EDT_Son_a_jouer"};
  Button BTN_ChargeSon{*this, "BTN_ChargeSon", "..."};
  CheckBox CKB_Stop_Guiding{*this, "CKB_Stop_Guiding", "Arrêter le suivi"};
  CheckBox CKB_Lost_Star_ExecuteScript{*this, "CKB_Lost_Star_ExecuteScript", "Executer un script"};
  Edit EDT_Lost_Star_Script{*this, "EDT_Lost_Star_Script"};
  Button BBTN_Lost_Star_Script{*this, "BBTN_Lost_Star_Script", "..."};
  Button BTN_Ok{*this, "BTN_Ok", "Ok"};

  LostStarHooks Hooks;

  // The tracking pass lost the guide star with "Alarme Perte Etoile" on.
  void RunLostStarAction();

  // The lost-star keys of section "Autoguide" of the settings file.
  void ReadSettings(const IniFile& file);
  void WriteSettings(IniFile& file) const;

 private:
  std::string Directory(const std::function<std::string()>& hook) const;
  void KeepScriptIfFileExists();
  void BBTN_Lost_Star_ScriptClick();
};

}  // namespace orniva
