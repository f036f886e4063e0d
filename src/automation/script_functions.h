#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "ui/controls.h"

namespace orniva {

class TFRM_Script;
class TFRM_BTNPref;

// What a function button runs and shows; all empty by default.
struct TBTNProps {
  std::string Script;  // file name in the scripts directory
  std::string Hint;    // tool tip
  std::string Icone;   // file name in the icons directory
};

// The main window's pieces the script functions drive.
struct FunctionBar {
  std::array<SpeedButton*, 20> buttons;
  ComboBox& collections;   // CBX_ScriptCollection
  MenuItem& functionMenu;  // "F&onctions personnalisées"
};

// A file name the operator typed or a collection holds: it must name a file
// inside its folder (not empty, no "/", no "..").
bool StaysInFolder(std::string_view name);

// The twenty function buttons with their properties window and the script
// collections "Script_<name>.ini" that give each button its script, icon
// and hint, and the custom-function menu built from the "@menu" lines of
// the scripts directory.
class ScriptFunctions {
 public:
  static constexpr int kButtons = 20;
  static constexpr int kItemsPerColumn = 33;

  // The folders are read when used: the icons folder from its preference
  // field, the program's from the main window once it is known.
  ScriptFunctions(FunctionBar bar, TFRM_Script& script, TFRM_BTNPref& properties,
                  const Edit& iconDirectory, const std::string& programDirectory);

  // Script collections.
  std::vector<std::string> ListCollections() const;
  std::string CollectionPath(const std::string& name) const;
  void LoadCollection(const std::string& path);
  // False, with the error shown, when the file cannot be written.
  bool SaveCollection(const std::string& path);
  // The collection list opened: names read again, the item at
  // CollectionIndex selected and loaded (also done at start).
  void CBX_ScriptCollectionDropDown();
  void CBX_ScriptCollectionChange();
  // Enter on a name that has no collection yet saves the buttons into it.
  void CBX_ScriptCollectionEnter();
  // Lists the collections again with the current one selected, loading
  // nothing (after the language texts restored the list).
  void ShowCollectionList();

  // Function buttons: the right button opens the properties, any other runs
  // the button's script.
  void ButtonMouseUp(int n, MouseButton button);
  // Shows every button as its properties say: icon or number, hint.
  void ShowButtons();

  // The properties window of button EditedButton.
  void BBTN_ScriptClick();
  void BBTN_IconeClick();
  void SPDB_ScriptsClick();
  void BTN_OkClick();

  // The custom-function menu, rebuilt from the scripts directory.
  void RebuildFunctionMenu();
  void ClearFunctionMenu();
  // Each entry: caption + "|" + path.
  const std::vector<std::string>& FunctionList() const { return functionList_; }

  // Runs a script file (a name in the scripts directory or a full path);
  // a missing file is told in a message box.
  void RunFunction(const std::string& name);

  std::array<TBTNProps, kButtons> Props;
  int EditedButton = 0;
  int CollectionIndex = 0;
  std::string CollectionFile;

  // Texts replaced by the language file.
  std::string BTNPref_Caption = "Propriétés du bouton";
  std::string MSG_Nom_Refuse = "Nom refusé (un nom de fichier sans \"/\" ni \"..\")";

 private:
  void ShowButton(int n);
  void SelectCollection(int index);
  // The collection of that name becomes the current one in the list.
  void MakeCurrent(const std::string& name);
  void Refuse(const std::string& name);
  std::string IconDirectory() const;
  std::string ScriptDirectory() const;

  FunctionBar bar_;
  TFRM_Script& script_;
  TFRM_BTNPref& properties_;
  const Edit& iconDirectory_;
  const std::string& programDirectory_;
  std::vector<std::string> functionList_;
};

}  // namespace orniva
