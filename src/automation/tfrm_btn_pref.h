#pragma once

#include "ui/controls.h"

namespace orniva {

// The properties window of a function button: its script, icon and hint.
// The function buttons fill it, act on its buttons and store what it holds.
class TFRM_BTNPref : public Window {
 public:
  explicit TFRM_BTNPref(Application& app);

  Label LBL_Script{*this, "LBL_Script", "Script :"};
  Edit EDT_Script{*this, "EDT_Script"};
  Button BBTN_Script{*this, "BBTN_Script", "..."};
  Label LBL_Icone{*this, "LBL_Icone", "Icone :"};
  Edit EDT_Icone{*this, "EDT_Icone"};
  Button BBTN_Icone{*this, "BBTN_Icone", "..."};
  Label LBL_Hint{*this, "LBL_Hint", "Bulle d'aide :"};
  Edit EDT_Hint{*this, "EDT_Hint"};
  SpeedButton SPDB_Scripts{*this, "SPDB_Scripts", "Scripts"};
  Button BTN_Ok{*this, "BTN_Ok", "Ok"};
  Button BTN_Annuler{*this, "BTN_Annuler", "Annuler"};
};

}  // namespace orniva
