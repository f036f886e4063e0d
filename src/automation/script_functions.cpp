/*
 * Drives the main window's twenty function buttons. Each button shows an icon or its number and a
 * hint; a right click fills the properties window, whose OK stores the fields back, and any other
 * click runs the button's script. Props holds what every button shows and runs: LoadCollection
 * fills it from a "Script_<name>" companion file of the program folder, and SaveCollection writes
 * it under the "PFonctions" section. CollectionFile and CollectionIndex name the current
 * collection, and EditedButton is the button whose properties are open (0 when closed).
 */
#include "automation/script_functions.h"

#include <algorithm>
#include <filesystem>

#include "automation/tfrm_btn_pref.h"
#include "automation/tfrm_script.h"
#include "core/paths.h"
#include "settings/companion_files.h"
#include "settings/ini_file.h"

namespace orniva {
namespace {

constexpr const char* kSection = "PFonctions";
// Used when the buttons are saved before any collection exists.
constexpr const char* kFirstCollection = "Defaut";

bool IsFile(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

void Message(Application& app, const std::string& text) {
  app.Dlg().MessageBox(text, "Orniva", MessageKind::Error, MessageButtons::Ok);
}

}  // namespace

bool StaysInFolder(std::string_view name) {
  // Any ".." is refused, also inside a longer name such as "a..b", and so is an empty name or one
  // holding "/" or a NUL byte.
  return !name.empty() && name.find('/') == std::string_view::npos &&
         name.find("..") == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

ScriptFunctions::ScriptFunctions(FunctionBar bar, TFRM_Script& script, TFRM_BTNPref& properties,
                                 const Edit& iconDirectory, const std::string& programDirectory)
    : bar_(bar),
      script_(script),
      properties_(properties),
      iconDirectory_(iconDirectory),
      programDirectory_(programDirectory) {
  // Buttons are numbered from 1 in handlers and file keys, while bar_.buttons and Props are
  // indexed from 0, hence n - 1.
  for (int n = 1; n <= kButtons; ++n) {
    SpeedButton& b = *bar_.buttons[n - 1];
    b.OnMouseUp = [this, n](MouseButton button) { ButtonMouseUp(n, button); };
    ShowButton(n);
  }
  bar_.collections.OnDropDown = [this] { CBX_ScriptCollectionDropDown(); };
  bar_.collections.OnChange = [this] { CBX_ScriptCollectionChange(); };
  bar_.collections.OnEnter = [this] { CBX_ScriptCollectionEnter(); };
  properties_.BBTN_Script.OnClick = [this] { BBTN_ScriptClick(); };
  properties_.BBTN_Icone.OnClick = [this] { BBTN_IconeClick(); };
  properties_.SPDB_Scripts.OnClick = [this] { SPDB_ScriptsClick(); };
  properties_.BTN_Ok.OnClick = [this] { BTN_OkClick(); };
  properties_.BTN_Annuler.OnClick = [this] { properties_.Close(); };
  // Closing the window any way clears EditedButton, so BTN_OkClick's range check then does
  // nothing.
  properties_.OnClose = [this] { EditedButton = 0; };
}

std::string ScriptFunctions::ScriptDirectory() const {
  return script_.Interpreter().SystemVariable("%scriptdir").value_or("");
}

std::string ScriptFunctions::IconDirectory() const {
  const std::string& dir = iconDirectory_.Text();
  // An empty preference falls back to the program's "Icons/" folder; icon file names are appended
  // straight to the result.
  return dir.empty() ? JoinPath(programDirectory_, "Icons/") : dir;
}

std::vector<std::string> ScriptFunctions::ListCollections() const {
  return CompanionNames(programDirectory_, "Script_");
}

// The collection's file, whatever the case of its name.
std::string ScriptFunctions::CollectionPath(const std::string& name) const {
  return CompanionPath(programDirectory_, "Script_", name);
}

void ScriptFunctions::LoadCollection(const std::string& path) {
  IniFile file(path);
  // A load error is shown, but the keys are still read, each falling back to an empty text.
  const std::string error = file.Load();
  if (!error.empty()) Message(properties_.App(), error);
  for (int n = 1; n <= kButtons; ++n) {
    const std::string i = std::to_string(n);
    TBTNProps& p = Props[n - 1];
    p.Script = file.ReadString(kSection, "BTN_Script_" + i, "");
    p.Icone = file.ReadString(kSection, "BTN_Icone_" + i, "");
    p.Hint = file.ReadString(kSection, "BTN_Hint_" + i, "");
  }
  ShowButtons();
}

bool ScriptFunctions::SaveCollection(const std::string& path) {
  IniFile file(path);
  // The file is loaded before the keys are written, and a load error stops before anything is
  // saved.
  if (const std::string error = file.Load(); !error.empty()) {
    Message(properties_.App(), error);
    return false;
  }
  for (int n = 1; n <= kButtons; ++n) {
    const std::string i = std::to_string(n);
    const TBTNProps& p = Props[n - 1];
    file.WriteString(kSection, "BTN_Script_" + i, p.Script);
    file.WriteString(kSection, "BTN_Icone_" + i, p.Icone);
    file.WriteString(kSection, "BTN_Hint_" + i, p.Hint);
  }
  if (const std::string error = file.Save(); !error.empty()) {
    Message(properties_.App(), error);
    return false;
  }
  return true;
}

void ScriptFunctions::SelectCollection(int index) {
  ComboBox& list = bar_.collections;
  list.SetItemIndex(index);
  // When the list ends with no selection, no collection is current and the buttons keep what they
  // show.
  if (list.ItemIndex() < 0) {
    CollectionFile.clear();
    return;
  }
  CollectionFile = CollectionPath(list.Text());
  LoadCollection(CollectionFile);
}

void ScriptFunctions::CBX_ScriptCollectionDropDown() {
  bar_.collections.SetItems(ListCollections());
  SelectCollection(CollectionIndex);
}

void ScriptFunctions::ShowCollectionList() {
  ComboBox& list = bar_.collections;
  list.SetItems(ListCollections());
  list.SetItemIndex(CollectionFile.empty() ? -1 : CollectionIndex);
}

void ScriptFunctions::CBX_ScriptCollectionChange() {
  CollectionIndex = bar_.collections.ItemIndex();
  SelectCollection(CollectionIndex);
}

void ScriptFunctions::CBX_ScriptCollectionEnter() {
  const std::string name = bar_.collections.Text();
  if (!StaysInFolder(name)) return Refuse(name);
  const std::string path = CollectionPath(name);
  // An existing collection is neither overwritten nor loaded; entering its name does nothing here.
  if (IsFile(path)) return;
  if (SaveCollection(path)) MakeCurrent(name);
}

void ScriptFunctions::MakeCurrent(const std::string& name) {
  ComboBox& list = bar_.collections;
  list.SetItems(ListCollections());
  list.SetItemIndex(list.IndexOf(name));
  // A name not found after the reread gives -1, which is clamped to 0.
  CollectionIndex = std::max(list.ItemIndex(), 0);
  CollectionFile = CollectionPath(name);
}

void ScriptFunctions::Refuse(const std::string& name) {
  Message(properties_.App(), MSG_Nom_Refuse + " : \"" + name + "\"");
}

void ScriptFunctions::ShowButton(int n) {
  SpeedButton& b = *bar_.buttons[n - 1];
  const TBTNProps& p = Props[n - 1];
  const std::string icon = IconDirectory() + p.Icone;
  // The icon is used only when its name is set, stays in the folder and the file is there;
  // otherwise button 7, say, shows "7" as its caption.
  if (!p.Icone.empty() && StaysInFolder(p.Icone) && IsFile(icon)) {
    b.SetGlyph(icon);
    b.SetCaption("");
  } else {
    b.SetGlyph("");
    b.SetCaption(std::to_string(n));
  }
  b.SetHint(p.Hint);
}

void ScriptFunctions::ShowButtons() {
  for (int n = 1; n <= kButtons; ++n) ShowButton(n);
}

void ScriptFunctions::ButtonMouseUp(int n, MouseButton button) {
  if (n < 1 || n > kButtons) return;
  const TBTNProps& p = Props[n - 1];
  if (button == MouseButton::Right) {
    EditedButton = n;
    properties_.EDT_Script.SetText(p.Script);
    properties_.EDT_Icone.SetText(p.Icone);
    properties_.EDT_Hint.SetText(p.Hint);
    properties_.SetCaption(BTNPref_Caption + " " + std::to_string(n));
    properties_.ShowOnScreen();
    return;
  }
  // A button without a script does nothing on a left click; a refused name is reported instead of
  // run.
  if (p.Script.empty()) return;
  if (!StaysInFolder(p.Script)) return Refuse(p.Script);
  RunFunction(p.Script);
}

void ScriptFunctions::RunFunction(const std::string& name) {
  if (script_.RunScriptFile(name)) return;
  // Used only for the message: a name starting with "/" is shown as it stands, and any other is
  // shown with the scripts folder before it.
  const std::string path = !name.empty() && name.front() == '/' ? name : ScriptDirectory() + name;
  Message(script_.App(), path + " : " + script_.MSG_Script_not_found);
}

void ScriptFunctions::BBTN_ScriptClick() {
  const std::optional<std::string> file =
      properties_.App().Dlg().OpenFile("Script", "txt|*.txt", ScriptDirectory());
  // Only the file name is kept, because Props holds names relative to the folder and StaysInFolder
  // refuses any "/".
  if (file) properties_.EDT_Script.SetText(std::filesystem::path(*file).filename().string());
}

void ScriptFunctions::BBTN_IconeClick() {
  const std::optional<std::string> file = properties_.App().Dlg().OpenFile(
      "Icone", "Images|*.jpg;*.jpeg;*.bmp;*.ico;*.emf;*.wmf", IconDirectory());
  if (file) properties_.EDT_Icone.SetText(std::filesystem::path(*file).filename().string());
}

void ScriptFunctions::SPDB_ScriptsClick() {
  const std::string& name = properties_.EDT_Script.Text();
  if (name.empty()) return script_.EditScript({});
  if (!StaysInFolder(name)) return Refuse(name);
  script_.EditScript(ScriptDirectory() + name);
}

void ScriptFunctions::BTN_OkClick() {
  const int n = EditedButton;
  if (n < 1 || n > kButtons) return;
  for (const Edit* field : {&properties_.EDT_Script, &properties_.EDT_Icone}) {
    // Both file names are checked before anything is stored, so a refused name leaves the button
    // unchanged; an empty name is allowed.
    if (!field->Text().empty() && !StaysInFolder(field->Text())) return Refuse(field->Text());
  }
  // The braces follow TBTNProps' field order: Script, Hint, Icone.
  Props[n - 1] = {properties_.EDT_Script.Text(), properties_.EDT_Hint.Text(),
                  properties_.EDT_Icone.Text()};
  ShowButton(n);
  // Without a collection yet, the first one is made for these buttons.
  const bool first = CollectionFile.empty();
  const std::string path = first ? CollectionPath(kFirstCollection) : CollectionFile;
  // A failed save keeps the window open, while the button already shows its new properties.
  if (!SaveCollection(path)) return;
  if (first) MakeCurrent(kFirstCollection);
  properties_.Close();
}

}  // namespace orniva
