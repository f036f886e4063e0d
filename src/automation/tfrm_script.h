#pragma once

#include <functional>
#include <string>
#include <vector>

#include "automation/script_interpreter.h"
#include "core/sound_player.h"
#include "ui/controls.h"

namespace orniva {

class TFRM_Progress;
class TFRM_ScrCmd;

// The script window: the editor whose lines the interpreter executes, the
// run timer TMR_Script (one line per tick) and the run, pause and stop menu
// items with their enable rules. It owns the interpreter and is its host.
class TFRM_Script : public Window, private ScriptHost {
 public:
  explicit TFRM_Script(Application& app);
  ~TFRM_Script() override;

  Memo Memo_Script{*this, "Memo_Script"};
  Timer TMR_Script{*this, "TMR_Script", 50, false};
  MenuItem MNU_Fichier{*this, "MNU_Fichier", "&Fichier"};
  MenuItem MNU_Nouveau{MNU_Fichier, "MNU_Nouveau", "&Nouveau"};
  MenuItem MNU_Ouvrir{MNU_Fichier, "MNU_Ouvrir", "&Ouvrir"};
  MenuItem MNU_Enregistrer{MNU_Fichier, "MNU_Enregistrer", "&Enregistrer"};
  MenuItem MNU_Enregistrer_Sous{MNU_Fichier, "MNU_Enregistrer_Sous", "Enregistrer &sous..."};
  MenuItem MNU_Fermer{MNU_Fichier, "MNU_Fermer", "&Fermer"};
  MenuItem MNU_Edition{*this, "MNU_Edition", "&Edition"};
  MenuItem MNU_Rechercher{MNU_Edition, "MNU_Rechercher", "&Rechercher"};
  MenuItem MNU_Occurrence_Suivante{MNU_Edition, "MNU_Occurrence_Suivante", "Occurrence suivante"};
  MenuItem MNU_Assistant{*this, "MNU_Assistant", "&Assistant"};
  MenuItem MNU_Executer{*this, "MNU_Executer", "E&xecuter"};
  MenuItem MNU_Du_Debut{MNU_Executer, "MNU_Du_Debut", "Du début"};
  MenuItem MNU_Depuis_Curseur{MNU_Executer, "MNU_Depuis_Curseur", "Depuis le curseur..."};
  MenuItem MNU_Arreter{*this, "MNU_Arreter", "A&rrêter"};
  MenuItem MNU_Pause{*this, "MNU_Pause", "&Pause"};

  ScriptInterpreter& Interpreter() { return interpreter_; }

  // "Du début": run from the first line (fromMenu copies the editor text
  // into the level first), or resume when paused.
  void RunFromFirstLine(bool fromMenu);
  // "Depuis le curseur...": run from the line holding the caret, or resume
  // when paused.
  void RunFromCaret();
  void MNU_Du_DebutClick() { RunFromFirstLine(true); }
  void MNU_Depuis_CurseurClick() { RunFromCaret(); }
  void MNU_ArreterClick() { interpreter_.StopScript(); }
  void MNU_PauseClick() { interpreter_.PauseScript(); }
  void TMR_ScriptTimer() { interpreter_.RunTimerTick(); }
  // Loads a script file on the current level, as "&Ouvrir" does once the
  // file is chosen; false when it cannot be read.
  bool OpenScript(const std::string& path);
  // Runs a script file of the scripts directory ("%scriptdir"; a full path
  // is taken as it is) on a new level from its first line, as the function
  // buttons and the end of a GOTO do; false when the file does not exist.
  bool RunScriptFile(const std::string& name);
  // "Poursuivre" of the message window: a running script goes on.
  void ContinueFromMessage();

  // The file menu. "&Nouveau" stops a running script and starts an empty
  // one; "&Ouvrir" and "Enregistrer &sous..." ask for a file in the scripts
  // directory; "&Enregistrer" writes the editor text to the save dialog's
  // file (through a temporary file, so a failed write keeps the old one).
  void MNU_NouveauClick();
  void MNU_OuvrirClick();
  void MNU_EnregistrerClick();
  void MNU_Enregistrer_SousClick();
  // Writes the editor text to path as the level's text; false (with the
  // error shown) when it cannot be written.
  bool SaveScript(const std::string& path);
  // "&Rechercher" asks for the text and searches from the start of the
  // editor, "Occurrence suivante" (F3) from just past the last match.
  void MNU_RechercherClick();
  void MNU_Occurrence_SuivanteClick() { FindNext(); }
  void FindNext();
  int SearchPosition() const { return searchPosition_; }
  const std::string& SearchText() const { return searchText_; }
  // A click or a key other than F3 in the editor: the search goes on from
  // the caret.
  void EditorMouseUp() { searchPosition_ = SelStart(); }
  // Inserts line at the line boundary at or after the caret and copies the
  // editor text into the level's text (the command assistant's "Inserer").
  void InsertLine(const std::string& line);
  // The editor gets these lines in place of its text (a generated script),
  // or after it, and the current level's lines become the editor's.
  void ReplaceScript(const std::vector<std::string>& lines);
  void AppendLines(const std::vector<std::string>& lines);
  // "Scripts" of a function button's properties: the file in the editor,
  // or a new script when it does not exist.
  void EditScript(const std::string& path);

  // The editor's selection (the caret is its start), as character offsets
  // counting two characters per line end.
  int SelStart() const { return Memo_Script.SelStart(); }
  int SelLength() const { return Memo_Script.SelLength(); }
  void SetCaret(int offset) { Select(offset, 0, true); }

  SoundPlayer& Sound() { return *sound_; }
  void SetSoundPlayer(SoundPlayer& sound) { sound_ = &sound; }
  void SetProgressWindow(TFRM_Progress* progress) { progress_ = progress; }
  void SetAssistant(TFRM_ScrCmd& assistant) { assistant_ = &assistant; }
  const std::string& SaveFileName() const { return saveFileName_; }

  // Message texts (replaced by the language file).
  std::string MSG_Script_not_found = "Script introuvable";
  std::string MSG_NotFound = "non trouvé";
  std::string MSG_Remplacer_Fichier = "Voulez vous remplacer le fichier";

  // The run menus changed (the main window's tool bar mirrors them).
  std::function<void(RunMenus)> OnRunMenus;
  // Stops a recording sequence when the script stops.
  std::function<void()> OnStopSequencer;
  // A script was saved, or the window closed: the custom-function menu is
  // rebuilt.
  std::function<void()> OnScriptsChanged;

 private:
  const std::vector<std::string>& EditorLines() const override { return Memo_Script.Lines(); }
  void SetEditorLines(const std::vector<std::string>& lines) override;
  void ArmRunTimer(int delayMs) override;
  void DisarmRunTimer() override { TMR_Script.SetEnabled(false); }
  bool RunTimerArmed() const override { return TMR_Script.Enabled(); }
  void ShowErrorBox(const std::string& text) override;
  void BringToFront() override;
  void ShowProgress(const std::string& caption, int percent) override;
  int SelectLine(int line) override;
  void SetRunMenus(RunMenus state) override;
  void ShowLevelFile(const std::string& fileName, bool enableSave) override;
  std::string DialogFileName() const override { return saveFileName_; }
  void StopSequencer() override {
    if (OnStopSequencer) OnStopSequencer();
  }
  int LineOffset(int line);
  // Our own selection change, which is no edit of the text.
  void Select(int start, int length, bool notify);

  ScriptInterpreter interpreter_;
  RecordingSoundPlayer defaultSound_;
  SoundPlayer* sound_ = &defaultSound_;
  TFRM_Progress* progress_ = nullptr;
  TFRM_ScrCmd* assistant_ = nullptr;
  std::string ScriptDirectory() const;
  void StopRunning();
  std::string saveFileName_;
  std::string openFileName_;
  std::string searchText_;
  int searchPosition_ = 0;
  std::vector<int> lineOffsets_;  // start of each line, rebuilt after edits
  bool offsetsStale_ = true;
  bool selecting_ = false;  // our own selection change, not an edit
};

}  // namespace orniva
