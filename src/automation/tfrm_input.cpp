/*
 * Asks the operator for a text, a whole number or one of several choices in a small stay-on-top
 * box. Each Input call resets the box with PrepareBox, then Ask shows it modally. The Ok, Annuler
 * and choice buttons record in answered_ (and chosen_) how the box was closed, then hide it. Typed
 * answers handed to the modal dialog are routed through those same buttons, so both paths end
 * alike.
 */
#include "automation/tfrm_input.h"

#include <charconv>

#include "ui/application.h"

namespace orniva {

// Places at most two rows of five, each row dividing clientWidth evenly; for example, count 7 at
// width 400 gives row 0 five columns of 80 (x 3, 83, …), and row 1 two columns of 200 (x 63, 263).
// Choices past ten get no place.
std::vector<ChoicePlace> ChoicePlaces(int count, int clientWidth) {
  std::vector<ChoicePlace> places;
  for (int row = 0; row < 2; ++row) {
    const int first = row * 5;
    const int k = std::min(count - first, 5);
    if (k <= 0) break;
    const int width = clientWidth / k;
    for (int column = 0; column < k; ++column) {
      places.push_back({column * width + width / 2 - 37, row == 0 ? 52 : 77});
    }
  }
  return places;
}

TFRM_Input::TFRM_Input(Application& app) : Window(app, "TFRM_Input", "Input ") {
  SetStayOnTop(true);
  SetBounds(
      {(app.ScreenWidth() - kClientWidth) / 2, (app.ScreenHeight() - 140) / 2, kClientWidth, 140});
  PNL_Choix.SetHorizontal(true);
  for (int i = 0; i < kMaxChoices; ++i) {
    choiceButtons_[i] =
        std::make_unique<Button>(PNL_Choix, "BTN_Choix" + std::to_string(i + 1), std::string());
    Button* b = choiceButtons_[i].get();
    b->SetVisible(false);
    // A choice button both answers the box and records its own caption as the choice.
    b->OnClick = [this, b] {
      chosen_ = b->Caption();
      answered_ = true;
      Hide();
    };
  }
  BTN_Ok.OnClick = [this] {
    answered_ = true;
    Hide();
  };
  BTN_Annuler.OnClick = [this] {
    answered_ = false;
    Hide();
  };
}

void TFRM_Input::PrepareBox(const std::string& prompt, bool edit, bool spin, bool ok) {
  LBL_InputMessage.SetCaption(prompt);
  EDT_Valeur.SetVisible(edit);
  SPED_Valeur.SetVisible(spin);
  BTN_Ok.SetVisible(ok);
  // The choice panel shows only when neither the edit nor the spin field does.
  PNL_Choix.SetVisible(!edit && !spin);
  for (auto& b : choiceButtons_) b->SetVisible(false);
  tabOrder_.clear();
  places_.clear();
  answered_ = false;
  chosen_.clear();
}

bool TFRM_Input::Ask(const std::string& prompt,
                     const std::function<void(const std::string&)>& answer) {
  App().Dlg().ShowModal(*this, prompt, answer);
  Hide();
  // answered_ stays false unless Ok or a choice button ran, so closing the box any other way
  // counts as cancelled.
  return answered_;
}

std::optional<std::string> TFRM_Input::InputString(const std::string& prompt,
                                                   const std::string& text) {
  PrepareBox(prompt, true, false, true);
  EDT_Valeur.SetText(text);
  const bool ok = Ask(prompt, [this](const std::string& typed) {
    EDT_Valeur.SetText(typed);
    BTN_Ok.Click();
  });
  if (!ok) return std::nullopt;
  return EDT_Valeur.Text();
}

std::optional<int> TFRM_Input::InputInteger(const std::string& prompt, int value) {
  PrepareBox(prompt, false, true, true);
  SPED_Valeur.SetValue(value);
  const bool ok = Ask(prompt, [this](const std::string& typed) {
    int n = 0;
    const char* end = typed.data() + typed.size();
    const auto [ptr, error] = std::from_chars(typed.data(), end, n);
    // A text that is no whole number leaves the box unanswered.
    if (error != std::errc() || ptr != end) return;
    SPED_Valeur.SetValue(n);
    BTN_Ok.Click();
  });
  if (!ok) return std::nullopt;
  return SPED_Valeur.Value();
}

std::optional<std::string> TFRM_Input::InputChoice(const std::string& prompt,
                                                   const std::vector<std::string>& choices,
                                                   const std::string& current) {
  PrepareBox(prompt, false, false, false);
  const int count = std::min(static_cast<int>(choices.size()), kMaxChoices);
  places_ = ChoicePlaces(count, kClientWidth);
  for (int i = 0; i < count; ++i) {
    Button& b = *choiceButtons_[i];
    b.SetCaption(choices[i]);
    b.SetVisible(true);
    if (choices[i] == current) {
      // The current choice goes first in tab order; the others keep their list order.
      tabOrder_.insert(tabOrder_.begin(), &b);
    } else {
      tabOrder_.push_back(&b);
    }
  }
  const bool ok = Ask(prompt, [this, count](const std::string& typed) {
    for (int i = 0; i < count; ++i) {
      // Only an exact caption match answers; any other text leaves the box open.
      if (choiceButtons_[i]->Caption() == typed) return choiceButtons_[i]->Click();
    }
  });
  for (int i = 0; i < count; ++i) choiceButtons_[i]->SetVisible(false);
  if (!ok) return std::nullopt;
  return chosen_;
}

}  // namespace orniva
