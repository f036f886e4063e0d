/*
 * Runs and edits scripts in a window whose memo shows the current level of a ScriptInterpreter
 * built with this window. The menus start a run from the first line or from the caret, and pause,
 * resume or stop it. SetRunMenus keeps their enabled state in step with the run, and ArmRunTimer
 * schedules TMR_Script. Line offsets are cached in lineOffsets_ and rebuilt once an edit sets
 * offsetsStale_; selecting_ keeps this window's own selections from setting it.
 */
#include "automation/tfrm_script.h"

#include <filesystem>

#include "automation/tfrm_progress.h"
#include "automation/tfrm_scr_cmd.h"

namespace orniva {

TFRM_Script::TFRM_Script(Application& app)
    : Window(app, "TFRM_Script", "Scripts : Nouveau script"), interpreter_(*this, app.Loop()) {
  SetStayOnTop(true);
  SetBounds({150, 120, 520, 420});
  MNU_Nouveau.SetShortCut("Ctrl+N");
  MNU_Ouvrir.SetShortCut("Ctrl+O");
  MNU_Enregistrer.SetShortCut("Ctrl+S");
  MNU_Enregistrer.SetEnabled(false);
  MNU_Rechercher.SetShortCut("Ctrl+F");
  MNU_Occurrence_Suivante.SetShortCut("F3");
  MNU_Nouveau.OnClick = [this] { MNU_NouveauClick(); };
  MNU_Ouvrir.OnClick = [this] { MNU_OuvrirClick(); };
  MNU_Enregistrer.OnClick = [this] { MNU_EnregistrerClick(); };
  MNU_Enregistrer_Sous.OnClick = [this] { MNU_Enregistrer_SousClick(); };
  MNU_Fermer.OnClick = [this] { Close(); };
  MNU_Rechercher.OnClick = [this] { MNU_RechercherClick(); };
  MNU_Occurrence_Suivante.OnClick = [this] { MNU_Occurrence_SuivanteClick(); };
  MNU_Assistant.OnClick = [this] {
    if (assistant_) assistant_->ShowOnScreen();
  };
  // Closing the window rebuilds the custom-function menu.
  OnClose = [this] {
    if (OnScriptsChanged) OnScriptsChanged();
  };
  MNU_Du_Debut.SetShortCut("F9");
  MNU_Depuis_Curseur.SetShortCut("F8");
  MNU_Pause.SetShortCut("Ctrl+P");
  MNU_Du_Debut.OnClick = [this] { MNU_Du_DebutClick(); };
  MNU_Depuis_Curseur.OnClick = [this] { MNU_Depuis_CurseurClick(); };
  MNU_Arreter.OnClick = [this] { MNU_ArreterClick(); };
  MNU_Pause.OnClick = [this] { MNU_PauseClick(); };
  TMR_Script.OnTimer = [this] { TMR_ScriptTimer(); };
  Memo_Script.Subscribe([this] {
    if (!selecting_) offsetsStale_ = true;
  });
  // A click or a key in the editor: the search goes on from the caret.
  Memo_Script.OnSelect = [this] { EditorMouseUp(); };
  SetRunMenus(RunMenus::Stopped);
  // Level 1 starts with the (empty) editor text.
  interpreter_.LoadScript({}, false);
}

TFRM_Script::~TFRM_Script() {
  // The timer's handler captures this window, so the timer is stopped before the window goes.
  TMR_Script.SetEnabled(false);
}

void TFRM_Script::RunFromFirstLine(bool fromMenu) {
  ScriptInterpreter& s = interpreter_;
  SetRunMenus(RunMenus::Running);
  if (s.ScriptPaused()) {
    s.ResumeScript();
    return;
  }
  // From the menu, level 1 is reloaded from the editor text, so unsaved edits take part in the
  // run; a resumed pause keeps its place.
  if (fromMenu) s.LoadScript({}, false);
  s.Current().WaitState = 1;
  s.StartScript(0);
}

void TFRM_Script::RunFromCaret() {
  ScriptInterpreter& s = interpreter_;
  const std::vector<std::string>& lines = Memo_Script.Lines();
  int sum = 0;
  int found = -1;
  for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
    sum += static_cast<int>(lines[i].size()) + 2;
    if (sum > SelStart()) {
      found = i;
      break;
    }
  }
  // A caret past the last line starts nothing and leaves the menus as they were.
  if (found < 0) return;
  SetRunMenus(RunMenus::Running);
  if (s.ScriptPaused()) {
    s.ResumeScript();
    return;
  }
  s.LoadScript({}, false);
  s.Current().WaitState = 1;
  s.StartScript(found);
}

bool TFRM_Script::OpenScript(const std::string& path) {
  // A running or paused script is stopped first; if loading fails, the caption and save name stay
  // as they were.
  if (interpreter_.ScriptRunning() || interpreter_.ScriptPaused()) interpreter_.StopScript();
  if (!interpreter_.LoadScript(path, false)) return false;
  ShowLevelFile(path, true);
  return true;
}

bool TFRM_Script::RunScriptFile(const std::string& name) {
  if (name.empty()) return false;
  const std::string path =
      name.front() == '/' ? name : interpreter_.SystemVariable("%scriptdir").value_or("") + name;
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return false;
  // The editor shows the current level: its text (maybe edited and not
  // saved) is kept in the level, so that it comes back when the new level
  // ends.
  interpreter_.Current().Lines = Memo_Script.Lines();
  return interpreter_.RunScriptFile(path);
}

void TFRM_Script::ContinueFromMessage() {
  // Poursuivre is ignored when no script runs.
  if (!interpreter_.ScriptRunning()) return;
  interpreter_.Current().WaitState = 1;
  interpreter_.ContinueScript(50);
}

void TFRM_Script::Select(int start, int length, bool notify) {
  // While selecting_ is set, the editor's change notification does not mark the offsets stale.
  selecting_ = true;
  Memo_Script.SetSelection(start, length, notify);
  selecting_ = false;
}

void TFRM_Script::SetEditorLines(const std::vector<std::string>& lines) {
  Memo_Script.SetLines(lines);
  offsetsStale_ = true;
}

void TFRM_Script::ArmRunTimer(int delayMs) {
  // A timer of interval 0 never ticks: the shortest delay is 1 ms.
  TMR_Script.SetInterval(delayMs < 1 ? 1 : delayMs);
  TMR_Script.SetEnabled(true);
}

void TFRM_Script::ShowErrorBox(const std::string& text) {
  App().Dlg().MessageBox(text, "Orniva", MessageKind::Error, MessageButtons::Ok);
}

void TFRM_Script::BringToFront() {
  // Brings a visible window to the front; a hidden one stays hidden.
  if (Visible()) Show();
}

void TFRM_Script::ShowProgress(const std::string& caption, int percent) {
  if (progress_) progress_->ShowProgress(caption, percent);
}

int TFRM_Script::LineOffset(int line) {
  const std::vector<std::string>& lines = Memo_Script.Lines();
  if (offsetsStale_) {
    // One more entry than there are lines holds the total length: lines "ab" and "cde" give
    // offsets 0, 4 and 9.
    lineOffsets_.resize(lines.size() + 1);
    int sum = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
      lineOffsets_[i] = sum;
      sum += static_cast<int>(lines[i].size()) + 2;
    }
    lineOffsets_[lines.size()] = sum;
    offsetsStale_ = false;
  }
  // Negative lines map to the start, and lines past the end map to the total length.
  if (line <= 0) return 0;
  if (line >= static_cast<int>(lines.size())) return lineOffsets_.back();
  return lineOffsets_[line];
}

int TFRM_Script::SelectLine(int line) {
  const std::vector<std::string>& lines = Memo_Script.Lines();
  const int start = LineOffset(line);
  // The selection spans the line and one more character; a line out of range selects one character
  // at the end. The editor is notified only while the window is visible.
  Select(start,
         line >= 0 && line < static_cast<int>(lines.size())
             ? static_cast<int>(lines[line].size()) + 1
             : 1,
         Visible());
  return start;
}

void TFRM_Script::SetRunMenus(RunMenus state) {
  // Running disables Executer, Paused disables Du_Debut and Stopped disables Arreter; Pause is
  // enabled only while running, and Depuis_Curseur always.
  MNU_Executer.SetEnabled(state != RunMenus::Running);
  MNU_Du_Debut.SetEnabled(state != RunMenus::Paused);
  MNU_Depuis_Curseur.SetEnabled(true);
  MNU_Arreter.SetEnabled(state != RunMenus::Stopped);
  MNU_Pause.SetEnabled(state == RunMenus::Running);
  if (OnRunMenus) OnRunMenus(state);
}

void TFRM_Script::ShowLevelFile(const std::string& fileName, bool enableSave) {
  SetCaption("Scripts : " + fileName);
  saveFileName_ = fileName;
  // Save is enabled here but never disabled.
  if (enableSave) MNU_Enregistrer.SetEnabled(true);
}

}  // namespace orniva
