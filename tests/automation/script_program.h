#pragma once

#include <string>

#include "core/virtual_event_loop.h"
#include "program/program.h"
#include "program/simulated_run.h"
#include "sim/sim_camera.h"

namespace orniva {

// A whole program on the virtual loop whose script window runs the given
// text, with every camera start taking the simulated camera.
struct ScriptProgram {
  ScriptProgram() {
    dialogs.PreferItem(kSimulatorDriverName);
    program.Activate();
  }
  ~ScriptProgram() { program.Shutdown(); }

  ScriptInterpreter& Interpreter() { return program.Script().Interpreter(); }
  // Runs the text from its first line until the script stops (false when
  // it still runs after limitMs of virtual time).
  bool Run(const std::string& text, int64_t limitMs = 60000) {
    program.Script().Memo_Script.SetText(text);
    Interpreter().ClearLastError();
    program.Script().MNU_Du_Debut.Click();
    return loop.RunUntil([&] { return !Interpreter().ScriptRunning(); }, limitMs);
  }
  // The message boxes shown so far, in order.
  std::vector<std::string> Boxes() const {
    std::vector<std::string> out;
    for (const auto& a : headless.History())
      if (a.kind == "message") out.push_back(a.text);
    return out;
  }

  VirtualEventLoop loop;
  HeadlessDialogs headless;
  PresetChoiceDialogs dialogs{headless};
  Program program{loop, dialogs};
};

}  // namespace orniva
