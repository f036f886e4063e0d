// The script window's file and edit menus: new, open, save, save as, find,
// and the lines the command assistant inserts.
#include <filesystem>

#include "automation/assistant_templates.h"
#include "automation/tfrm_scr_cmd.h"
#include "automation/tfrm_script.h"
#include "settings/file_replace.h"

namespace orniva {
namespace {

// The open dialog offers .txt and .script files and the save dialog only .txt. The extension added
// to a bare name follows the same split: ".script" on open, ".txt" on save as.
constexpr const char* kOpenFilter = "Text|*.txt|Script|*.script";
constexpr const char* kSaveFilter = "Text|*.txt";

// A chosen name without an extension gets the dialog's default one.
std::string WithDefaultExtension(const std::string& path, const char* extension) {
  // A name with any extension is kept as it is. Only a name with none gets one, so "notes" becomes
  // "notes.script" or "notes.txt" while "notes.txt" stays.
  std::filesystem::path p(path);
  if (p.has_extension()) return path;
  return path + extension;
}

bool Exists(const std::string& path) {
  // The error_code overload keeps exists from throwing, so a path that cannot be checked counts as
  // missing.
  std::error_code ec;
  return std::filesystem::exists(path, ec);
}

// The line end goes only between lines, so {"a","b"} gives "a\r\nb" with no line end after the
// last one. SaveScript adds that one itself.
std::string Joined(const std::vector<std::string>& lines, const char* eol) {
  std::string text;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) text += eol;
    text += lines[i];
  }
  return text;
}

}  // namespace

std::string TFRM_Script::ScriptDirectory() const {
  return interpreter_.SystemVariable("%scriptdir").value_or("");
}

void TFRM_Script::StopRunning() {
  // Every level stops, not only the one in the editor.
  for (int i = 0; i < ScriptInterpreter::kMaxLevels; ++i) {
    const ScriptInterpreter& s = interpreter_;
    // StopScript is repeated until nothing runs or is paused and the level is back to 1. The
    // kMaxLevels bound ends the loop even when a call leaves that state unchanged.
    if (!s.ScriptRunning() && !s.ScriptPaused() && s.ScriptLevel() == 1) break;
    interpreter_.StopScript();
  }
}

void TFRM_Script::MNU_NouveauClick() {
  // Running scripts stop first, so no timer tick executes a line of the level being emptied.
  StopRunning();
  interpreter_.Current().Lines.clear();
  Memo_Script.Clear();
  SetCaption("Scripts : Nouveau script");
  MNU_Enregistrer.SetEnabled(false);
  interpreter_.LoadScript({}, false);
  interpreter_.Current().FileName.clear();
  saveFileName_.clear();
  openFileName_.clear();
  SetCaret(0);
}

void TFRM_Script::MNU_OuvrirClick() {
  // The dialog starts from the last opened file, else the last saved one, else the scripts
  // directory.
  const std::string start = !openFileName_.empty()   ? openFileName_
                            : !saveFileName_.empty() ? saveFileName_
                                                     : ScriptDirectory();
  std::optional<std::string> file = App().Dlg().OpenFile("Ouvrir un script", kOpenFilter, start);
  if (!file) return;
  std::string path = *file;
  // A typed name that does not exist is tried again with ".script". An existing file is opened as
  // it is, even without an extension.
  if (!Exists(path)) path = WithDefaultExtension(path, ".script");
  if (!OpenScript(path)) {
    App().Dlg().MessageBox("Impossible de lire le fichier " + path, "Orniva", MessageKind::Error,
                           MessageButtons::Ok);
    return;
  }
  // The name is recorded only after a successful read, so a failed open keeps the previous
  // starting point.
  openFileName_ = path;
  SetCaret(0);
  SetRunMenus(RunMenus::Stopped);
}

void TFRM_Script::MNU_EnregistrerClick() {
  // With no file saved yet, "&Enregistrer" behaves as "Enregistrer &sous...".
  if (saveFileName_.empty()) return MNU_Enregistrer_SousClick();
  SaveScript(saveFileName_);
}

void TFRM_Script::MNU_Enregistrer_SousClick() {
  const std::string start = !openFileName_.empty() ? openFileName_ : ScriptDirectory();
  const std::optional<std::string> file =
      App().Dlg().SaveFile("Enregistrer le script", kSaveFilter, start, {});
  if (!file) return;
  const std::string path = WithDefaultExtension(*file, ".txt");
  // Answering anything but Yes to the overwrite question leaves the file and all recorded names
  // unchanged.
  if (Exists(path) && App().Dlg().MessageBox(MSG_Remplacer_Fichier + " " + path + " ?", "Orniva",
                                             MessageKind::Confirmation,
                                             MessageButtons::YesNo) != MessageResult::Yes) {
    return;
  }
  if (SaveScript(path)) openFileName_ = path;
}

bool TFRM_Script::SaveScript(const std::string& path) {
  TScript& level = interpreter_.Current();
  // The level takes the editor's lines before the write and keeps them even when the write fails.
  level.Lines = Memo_Script.Lines();
  // Every line, the last included, ends with CR LF. An empty script writes an empty file.
  const std::string text = Joined(level.Lines, "\r\n") + (level.Lines.empty() ? "" : "\r\n");
  // An empty returned string means the write succeeded. Any other string is the message shown to
  // the user.
  const std::string error = ReplaceFile(path, text);
  if (!error.empty()) {
    App().Dlg().MessageBox(error, "Orniva", MessageKind::Error, MessageButtons::Ok);
    return false;
  }
  // Only a successful write makes path the level's file.
  level.FileName = path;
  ShowLevelFile(path, true);
  if (OnScriptsChanged) OnScriptsChanged();
  return true;
}

void TFRM_Script::MNU_RechercherClick() {
  // A new search always restarts at offset 0, even when the input box is then cancelled.
  searchPosition_ = 0;
  const std::optional<std::string> text =
      App().Dlg().InputBox("Rechercher", "Rechercher :", searchText_);
  if (!text || text->empty()) return;
  searchText_ = *text;
  FindNext();
}

void TFRM_Script::FindNext() {
  // With no search text yet, F3 acts as "&Rechercher" and asks for one.
  if (searchText_.empty()) return MNU_RechercherClick();
  // Offsets count two characters per line end, as the caret does.
  const std::string text = LowerAscii(Joined(Memo_Script.Lines(), "\r\n"));
  // A position beyond the end, left by an edit that shortened the text since the last match,
  // counts as not found.
  const size_t at = static_cast<size_t>(searchPosition_) <= text.size()
                        ? text.find(LowerAscii(searchText_), searchPosition_)
                        : std::string::npos;
  if (at == std::string::npos) {
    App().Dlg().MessageBox(searchText_ + ": " + MSG_NotFound, "Orniva", MessageKind::Information,
                           MessageButtons::Ok);
    return;
  }
  const int length = static_cast<int>(searchText_.size());
  // The next search begins just past this match, so matches never overlap: in "abab", searching
  // "ab" finds 0, then 2, then nothing.
  searchPosition_ = static_cast<int>(at) + length;
  Show();
  Select(static_cast<int>(at), length, true);
}

void TFRM_Script::InsertLine(const std::string& line) {
  std::vector<std::string> lines = Memo_Script.Lines();
  // InsertionLine gives the index of the line boundary at or after the caret.
  const int at = InsertionLine(lines, SelStart());
  lines.insert(lines.begin() + at, line);
  SetEditorLines(lines);
  interpreter_.Current().Lines = lines;
  // The caret goes to the start of the next line: commands inserted one
  // after the other keep their order.
  int offset = 0;
  // This sums the length plus 2 for CR LF of each line up to and including the inserted one. For
  // lines {"ab","X"} with at = 1, the offset is (2+2)+(1+2) = 7, the start of the following line.
  for (int i = 0; i <= at; ++i) offset += static_cast<int>(lines[i].size()) + 2;
  SetCaret(offset);
}

void TFRM_Script::ReplaceScript(const std::vector<std::string>& lines) {
  // The editor and the current level get the same lines, so a run executes what is shown.
  SetEditorLines(lines);
  interpreter_.Current().Lines = lines;
}

void TFRM_Script::AppendLines(const std::vector<std::string>& lines) {
  // The editor's lines, not the level's, are the base, so unsaved edits in the editor are kept.
  std::vector<std::string> all = Memo_Script.Lines();
  all.insert(all.end(), lines.begin(), lines.end());
  ReplaceScript(all);
}

void TFRM_Script::EditScript(const std::string& path) {
  Show();
  // A missing or unreadable file gives a new empty script instead, which also stops any running
  // script.
  if (!Exists(path) || !OpenScript(path)) return MNU_NouveauClick();
  openFileName_ = path;
  SetCaret(0);
}

}  // namespace orniva
