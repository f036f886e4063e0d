#pragma once

#include <memory>

#include "acquisition/tfrm_alv.h"
#include "automation/script_functions.h"
#include "automation/tfrm_btn_pref.h"
#include "automation/tfrm_input.h"
#include "automation/tfrm_message.h"
#include "automation/tfrm_scr_cmd.h"
#include "automation/tfrm_script.h"
#include "settings/language_texts.h"
#include "telescope/tfrm_pref.h"

namespace orniva {

struct RunnerWindows {
  TFRM_Alv& alv;
  TFRM_Script& script;
  TFRM_ScrCmd& assistant;
  TFRM_Input& input;
  TFRM_BTNPref& properties;
  TFRM_Message& message;
  TFRM_Pref& pref;
};

// The script runner around the interpreter: the assistant and the input
// box, the main window's run buttons, function buttons, collections and
// custom-function menu, and their start-up and shut-down steps.
std::unique_ptr<ScriptFunctions> ConnectScriptRunner(const RunnerWindows& w);

// The runner's texts of the language just applied; the function buttons
// and the collection list are shown again over the restored defaults.
void ApplyRunnerTexts(ScriptFunctions& functions, TFRM_Script& script,
                      const LanguageTexts& language);

}  // namespace orniva
