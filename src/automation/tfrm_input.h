#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "ui/controls.h"

namespace orniva {

// Where a choice button of the input box sits: its left and top edges.
struct ChoicePlace {
  int left = 0, top = 0;
};
// Choices 1 to 5 on a row at y = 52, 6 to 10 on a row at y = 77; a row of k
// buttons divides the client width into k equal columns and centres each
// 75-pixel button in its column.
std::vector<ChoicePlace> ChoicePlaces(int count, int clientWidth);

// The input box scripts ask the operator with: a prompt and an edit field,
// a spin field, or one button per choice. Each question shows the box
// modally through the dialogs of the program and tells whether the
// operator answered.
class TFRM_Input : public Window {
 public:
  static constexpr int kMaxChoices = 10;
  static constexpr int kClientWidth = 420;
  explicit TFRM_Input(Application& app);

  Label LBL_InputMessage{*this, "LBL_InputMessage"};
  Edit EDT_Valeur{*this, "EDT_Valeur"};
  SpinEdit SPED_Valeur{*this, "SPED_Valeur"};  // no limits
  Panel PNL_Choix{*this, "PNL_Choix"};
  Button BTN_Ok{*this, "BTN_Ok", "Ok"};
  Button BTN_Annuler{*this, "BTN_Annuler", "Annuler"};

  std::optional<std::string> InputString(const std::string& prompt, const std::string& text);
  std::optional<int> InputInteger(const std::string& prompt, int value);
  // At most ten choices get a button; the one whose caption equals current
  // comes first in the tab order.
  std::optional<std::string> InputChoice(const std::string& prompt,
                                         const std::vector<std::string>& choices,
                                         const std::string& current);

  // The choice buttons shown for the question being asked, in tab order.
  Button& ChoiceButton(int index) { return *choiceButtons_[index]; }
  const std::vector<Button*>& TabOrder() const { return tabOrder_; }
  const std::vector<ChoicePlace>& Places() const { return places_; }

 private:
  bool Ask(const std::string& prompt, const std::function<void(const std::string&)>& answer);
  void PrepareBox(const std::string& prompt, bool edit, bool spin, bool ok);

  std::array<std::unique_ptr<Button>, kMaxChoices> choiceButtons_;
  std::vector<Button*> tabOrder_;
  std::vector<ChoicePlace> places_;
  bool answered_ = false;
  std::string chosen_;
};

}  // namespace orniva
