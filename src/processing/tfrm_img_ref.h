#pragma once

#include <functional>

#include "ui/controls.h"

namespace orniva {

// The reference-image window "Image de référence": the reference of the
// motion detection defined by hand, at once when the unit changes, or
// every so many seconds, minutes or hours.
class TFRM_ImgRef : public Window {
 public:
  explicit TFRM_ImgRef(Application& app);

  CheckBox CKB_Def_ImgRef_Auto{*this, "CKB_Def_ImgRef_Auto", "Redefinir automatiquement"};
  Label LBL_Definir_Toutes_les{*this, "LBL_Definir_Toutes_les", "Redefinir toutes les"};
  SpinEdit SPED_Definir_toutes_les{*this, "SPED_Definir_toutes_les", 5};
  ComboBox CBX_Unite{*this, "CBX_Unite", {"Secondes", "Minutes", "Heures"}, 0};
  Button BTN_Def_ImgRef_Manuel{*this, "BTN_Def_ImgRef_Manuel", "Définir manuellement"};
  Button BTN_Ok{*this, "BTN_Ok", "Ok"};
  Timer TMR_ImgRef{*this, "TMR_ImgRef", 5000, false};

  // Takes the image camera's live frame as the reference.
  std::function<void()> DefineReference;

  void BTN_OkClick();

 private:
  void Define();
};

}  // namespace orniva
