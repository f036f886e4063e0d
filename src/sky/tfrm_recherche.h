#pragma once

#include <string>

#include "ui/controls.h"

namespace orniva {

class TFRM_Sky;

// The object search: a list of the catalogue's names for the kind the chart
// asked for (its Tag), or any typed name; "Ok" recentres the chart on the
// object found, or says "Objet non trouvé" in the message window.
class TFRM_Recherche : public Window {
 public:
  explicit TFRM_Recherche(Application& app);

  ComboBox CBX_Recherche{*this, "CBX_Recherche", {}, -1, true};
  Button BTN_Ok{*this, "BTN_Ok", "Ok"};
  Button BTN_Annuler{*this, "BTN_Annuler", "Annuler"};

  // The chart it recentres.
  void Connect(TFRM_Sky& chart) { chart_ = &chart; }

  // The search kind (see SearchKind).
  int Tag() const { return tag_; }
  void SetTag(int tag) { tag_ = tag; }

  // Fills the list for the kind.
  void FormActivate();
  // Searches the text and closes the window.
  void BTN_OkClick();
  void BTN_AnnulerClick() { Hide(); }
  void FormKeyDown(int key);

  // Shows the window as a modal box with a title and a kind.
  void ShowSearch(int kind, const std::string& title);

  // Message texts (replaced by the language file).
  std::string MSG_Object_not_found = "Objet non trouvé";

 private:
  TFRM_Sky* chart_ = nullptr;
  int tag_ = 1;
};

}  // namespace orniva
