/*
 * Reads script arguments and drives controls as a click or scroll by the user would. The control
 * helpers make a handler run once: when the state would change, the setter is called, and when
 * nothing would change, the handler is called directly.
 */
#include "program/script_command_args.h"

#include <charconv>

#include "automation/script_text.h"

namespace orniva {

std::optional<int> WholeNumber(std::string_view field) {
  const std::string_view t = TrimBlanks(field);
  int value = 0;
  const char* first = t.data();
  const char* last = t.data() + t.size();
  // A leading '+' is skipped by hand because from_chars accepts only '-'; for example " +12 "
  // trims to "+12" and reads 12.
  if (!t.empty() && t[0] == '+') ++first;
  const auto [end, ec] = std::from_chars(first, last, value);
  // An empty field, a value out of int range or any character after the digits (as in "12a", where
  // end stops before last) gives nothing.
  if (t.empty() || ec != std::errc() || end != last) return std::nullopt;
  return value;
}

std::optional<int> CameraArgument(ScriptInterpreter& s, std::string_view field) {
  const std::optional<int> cam = WholeNumber(field);
  if (!cam) {
    s.ScriptError("'" + std::string(field) + "' is not a valid integer value");
    return std::nullopt;
  }
  // Only 1 and 2 pass; 0 or 3 reports the range error.
  if (*cam < 1 || *cam > 2) {
    s.ScriptError("Cam = " + std::to_string(*cam) + ", (0 < Cam < 3)");
    return std::nullopt;
  }
  return cam;
}

// The match is exact and case-sensitive: "On" gives nothing.
std::optional<bool> OnOff(std::string_view word) {
  if (word == "on") return true;
  if (word == "off") return false;
  return std::nullopt;
}

void SetCheckedAndClick(CheckBox& box, bool checked) {
  if (box.Checked() != checked)
    box.SetChecked(checked);
  else if (box.OnClick)
    box.OnClick();
}

void CheckAndClick(RadioButton& button) {
  if (!button.Checked())
    button.SetChecked(true);
  else if (button.OnClick)
    button.OnClick();
}

void ScrollTo(RangeControl& bar, int position) {
  const int before = bar.Position();
  bar.SetPosition(position);
  // When the position did not change, for example when moving to where the bar already is, the
  // handler is called directly.
  if (bar.Position() == before && bar.OnChange) bar.OnChange();
}

std::string Lowered(std::string_view text) {
  std::string s(text);
  // Only ASCII letters are lowered; every other byte is kept.
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

bool SelectItemNoCase(ComboBox& list, std::string_view text) {
  const std::string wanted = Lowered(text);
  // The first matching item wins; without a match the selection is left as it was.
  for (int i = 0; i < static_cast<int>(list.Items().size()); ++i) {
    if (Lowered(list.Items()[i]) == wanted) {
      list.SetItemIndex(i);
      return true;
    }
  }
  return false;
}

}  // namespace orniva
