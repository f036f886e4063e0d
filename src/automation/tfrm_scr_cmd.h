#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "ui/controls.h"

namespace orniva {

class TFRM_Script;

// The command assistant: a sorted list of command templates; choosing one
// shows a field per argument (a list of the accepted words, or an edit
// field for a placeholder, with "Charger" where the program can fill it),
// and "Inserer" writes the finished command as a new line of the script.
class TFRM_ScrCmd : public Window {
 public:
  static constexpr int kParams = 3;
  explicit TFRM_ScrCmd(Application& app);

  Label LBL_Commande{*this, "LBL_Commande", "Commande"};
  ComboBox CBX_Command{*this, "CBX_Command"};
  Label LBL_Parametre1{*this, "LBL_Parametre1", "Param 1"};
  ComboBox CBX_Param1{*this, "CBX_Param1"};
  Edit EDT_Param1{*this, "EDT_Param1"};
  Button BTN_Charger1{*this, "BTN_Charger1", "Charger"};
  Label LBL_Parametre2{*this, "LBL_Parametre2", "Param 2"};
  ComboBox CBX_Param2{*this, "CBX_Param2"};
  Edit EDT_Param2{*this, "EDT_Param2"};
  Button BTN_Charger2{*this, "BTN_Charger2", "Charger"};
  Label LBL_Parametre3{*this, "LBL_Parametre3", "Param 3"};
  ComboBox CBX_Param3{*this, "CBX_Param3"};
  Edit EDT_Param3{*this, "EDT_Param3"};
  Button BTN_Charger3{*this, "BTN_Charger3", "Charger"};
  Button BTN_Inserer{*this, "BTN_Inserer", "Inserer"};
  Button BTN_Annuler{*this, "BTN_Annuler", "Annuler"};

  void SetScriptWindow(TFRM_Script& script) { script_ = &script; }
  void CBX_CommandChange();
  void BTN_ChargerClick(int param);
  void BTN_InsererClick();
  // The text of argument n (0-based) as its field shows it.
  std::string Argument(int n) const;

  // The coordinates memorised by the object action window ("Memoriser
  // Coords."): right ascension and declination in arcseconds, or nothing.
  std::function<std::optional<std::pair<double, double>>()> MemorisedCoordinates;

 private:
  struct Row {
    Label* label;
    ComboBox* words;
    Edit* edit;
    Button* load;
  };
  std::array<Row, kParams> rows_;
  std::string word_;
  std::vector<std::string> placeholders_;  // the chosen template's arguments
  TFRM_Script* script_ = nullptr;
};

}  // namespace orniva
