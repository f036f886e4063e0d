/*
 * Connects the script window, its assistant and its input commands to the main window's run, pause
 * and stop buttons, then builds the ScriptFunctions object behind the function buttons, the
 * collection list and the custom-function menu. The main window's lifecycle hooks and the script
 * window's change hook keep a raw pointer to that object, so the caller must keep it alive as long
 * as those windows can fire them. ApplyRunnerTexts is called with the object once a language is
 * applied.
 */
#include "program/runner_wiring.h"

#include "automation/script_commands.h"

namespace orniva {

std::unique_ptr<ScriptFunctions> ConnectScriptRunner(const RunnerWindows& w) {
  TFRM_Alv& alv = w.alv;
  TFRM_Script& script = w.script;
  script.SetAssistant(w.assistant);
  w.assistant.SetScriptWindow(script);
  RegisterInputCommands(script, w.input);

  TFRM_Message& message = w.message;
  // Run is enabled except while running, pause only while running, and stop except when stopped;
  // for example a paused script leaves run and stop enabled and pause disabled.
  script.OnRunMenus = [&alv, &message](RunMenus state) {
    alv.SPDB_Executer_Script.SetEnabled(state != RunMenus::Running);
    alv.SPDB_Pauser_Script.SetEnabled(state == RunMenus::Running);
    alv.SPDB_Arreter_Script.SetEnabled(state != RunMenus::Stopped);
    // A stopped script waits for nothing any more.
    if (state == RunMenus::Stopped) message.EndWait();
  };
  alv.SPDB_Executer_Script.OnClick = [&script] { script.RunFromFirstLine(true); };
  alv.SPDB_Pauser_Script.OnClick = [&script] { script.MNU_PauseClick(); };
  alv.SPDB_Arreter_Script.OnClick = [&script] { script.MNU_ArreterClick(); };

  auto functions = std::make_unique<ScriptFunctions>(
      FunctionBar{alv.FunctionButtons(), alv.CBX_ScriptCollection, alv.MNU_PFonctions}, script,
      w.properties, w.pref.Repertoires.EDT_Repertoire_Icones, alv.ProgramDirectory());
  // Every lambda below captures this raw pointer, not the unique_ptr, so ownership passes to the
  // caller on return.
  ScriptFunctions* f = functions.get();
  script.OnScriptsChanged = [f] { f->RebuildFunctionMenu(); };
  alv.Lifecycle.CreateCustomFunctionList = [f] { f->ClearFunctionMenu(); };
  // After the settings: the first collection and the menu of the scripts
  // directory the preferences name.
  alv.Lifecycle.LoadScriptCollection = [f] {
    // The first collection is chosen before the drop-down handler loads it, and the menu is then
    // rebuilt from what it loaded.
    f->CollectionIndex = 0;
    f->CBX_ScriptCollectionDropDown();
    f->RebuildFunctionMenu();
  };
  alv.Lifecycle.FreeScriptCollection = [f] { f->ClearFunctionMenu(); };
  return functions;
}

void ApplyRunnerTexts(ScriptFunctions& functions, TFRM_Script& script,
                      const LanguageTexts& language) {
  // Each text falls back to its French default when the language gives none for the key.
  script.MSG_Script_not_found = language.Text("MSG_Script_not_found", "Script introuvable");
  script.MSG_NotFound = language.Text("MSG_NotFound", "non trouvé");
  script.MSG_Remplacer_Fichier =
      language.Text("MSG_Remplacer_Fichier", "Voulez vous remplacer le fichier");
  functions.BTNPref_Caption = language.Text("BTNPref_Caption", "Propriétés du bouton");
  functions.MSG_Nom_Refuse =
      language.Text("MSG_Nom_Refuse", "Nom refusé (un nom de fichier sans \"/\" ni \"..\")");
  // Buttons and collection list are shown again last, so they use the texts just set.
  functions.ShowButtons();
  functions.ShowCollectionList();
}

}  // namespace orniva
