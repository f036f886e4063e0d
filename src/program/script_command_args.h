#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "automation/script_interpreter.h"
#include "ui/controls.h"

namespace orniva {

// Argument reading and control actions shared by the command families.

// A whole number written in the field (blanks around it allowed); nothing
// when it is not one.
std::optional<int> WholeNumber(std::string_view field);
// The camera number of field 1, 1 or 2. A number out of range is the error
// "Cam = n, (0 < Cam < 3)", one that is not a number a conversion error;
// nothing when an error was reported.
std::optional<int> CameraArgument(ScriptInterpreter& s, std::string_view field);
// "on" true, "off" false, anything else nothing.
std::optional<bool> OnOff(std::string_view word);

// Checks or unchecks the box and runs its click handler once, whether or not
// it changed (as checking it and calling the handler does).
void SetCheckedAndClick(CheckBox& box, bool checked);
// Checks the radio button and runs its click handler once.
void CheckAndClick(RadioButton& button);
// Moves the scroll bar and runs its change handler once, as a track scroll.
void ScrollTo(RangeControl& bar, int position);
// Selects the item whose text equals text, compared without case; false
// when there is none.
bool SelectItemNoCase(ComboBox& list, std::string_view text);
std::string Lowered(std::string_view text);

}  // namespace orniva
