/*
 * Registers the script commands that move the mount. Each handler does one of two things: it
 * reports a script error and returns, or it advances the script with ContinueScript(50). Commands
 * that must wait for the mount set a wait flag instead. The script then resumes only from a
 * completion hook that this code also installs: GotoFinished on the object action, or MotionEnded
 * on the mount. Every handler captures the interpreter and the windows by reference.
 */
#include "automation/script_coordinates.h"
#include "automation/script_text.h"
#include "program/script_command_args.h"
#include "program/script_command_wiring.h"

namespace orniva {

namespace {

// Why a motion the mount was asked for did not start.
std::string WhyNotStarted(const Mount& mount, const TFRM_ObjectAction& texts) {
  // The checks run in order: no interface chosen first, then not connected. A mount that has both
  // yet did not start is reported as a zero move.
  if (mount.Chosen() == MountInterface::None) return texts.MSG_No_Interface;
  if (!mount.Connected()) return texts.MSG_Not_Connected;
  return "deplacement nul";
}

void RegisterGotoCommands(const ScriptCommandWindows& w) {
  ScriptInterpreter& s = w.script.Interpreter();
  TFRM_ObjectAction& action = w.objectAction;

  // Builds one handler per target, so goto.origin and goto.destination share their parsing and
  // differ only in the button clicked.
  auto coordinates = [&s, &action](bool origin) {
    return [&s, &action, origin](std::string_view args) {
      const std::string_view raField = Field(args, 1);
      const std::string_view decField = Field(args, 2);
      const auto ra = ParseScriptRa(raField);
      // A field that does not parse ends the command with an error and leaves the object
      // coordinates unchanged.
      if (!ra) return s.ScriptError(BadFormatMessage(raField, true));
      const auto dec = ParseScriptDec(decField);
      if (!dec) return s.ScriptError(BadFormatMessage(decField, false));
      action.SetObjectCoordinates(*ra, *dec);
      if (origin)
        action.BTN_Devient_OrigineClick();
      else
        action.BTN_Devient_DestinationClick();
      s.ContinueScript(50);
    };
  };
  s.Register("goto.origin", coordinates(true));
  s.Register("goto.destination", coordinates(false));
  s.Register("goto.mode", [&s, &action](std::string_view args) {
    const std::string_view word = Field(args, 1);
    if (word == "absolute")
      CheckAndClick(action.RDB_Absolu);
    else if (word == "relative")
      CheckAndClick(action.RDB_Relatif);
    else
      return s.ScriptError(std::string(word) + ": unknown mode");
    s.ContinueScript(50);
  });
  s.Register("goto.execute", [&s, &action](std::string_view) {
    // The wait is set before the GOTO is started; the script resumes only through GotoFinished
    // below, not through ContinueScript.
    s.BeginWait(s.Waits().WaitGoto);
    // When a destination is set, it is copied into the object coordinates first, so the GOTO uses
    // it.
    if (IsSetCoordinate(action.DestinationRa()))
      action.SetObjectCoordinates(action.DestinationRa(), action.DestinationDec());
    action.BTN_GotoClick();
  });
  // The GOTO's end continues the script; a GOTO that did not arrive is an
  // error of the line that waits for it.
  action.Hooks.GotoFinished = [&s](const std::string& failure) {
    if (failure.empty())
      s.CompleteWait(s.Waits().WaitGoto);
    else
      s.FailWait(s.Waits().WaitGoto, "GOTO : " + failure);
  };
}

void RegisterMoveCommands(const ScriptCommandWindows& w) {
  ScriptInterpreter& s = w.script.Interpreter();
  Mount& mount = w.mount;

  s.Register("goto.move", [&s, &mount, &texts = w.objectAction](std::string_view args) {
    const std::string_view word = Field(args, 1);
    if (word != "wait" && word != "nowait") return s.ScriptError(std::string(word));
    const std::string_view d = Field(args, 2);
    // Comparisons are exact, so "E" or any other word gives 0 and is rejected on the next line.
    const int direction = d == "e"   ? kEast
                          : d == "w" ? kWest
                          : d == "n" ? kNorth
                          : d == "s" ? kSouth
                                     : 0;
    if (!direction) return s.ScriptError(std::string(d));
    const auto amount = s.ReadIntArgument(Field(args, 3), 0);
    // An unreadable amount stops the handler here without continuing the script.
    if (!amount) return;
    const bool wait = word == "wait";
    // With "wait" the script holds until MotionEnded. With "nowait" the move flag is cleared, so
    // this line does not wait for the motion's end.
    if (wait) {
      s.BeginWait(s.Waits().WaitMove);
    } else {
      s.Current().WaitState = 1;
      s.Waits().WaitMove = false;
    }
    mount.guideMode = false;
    // A failed start clears the move flag before reporting, so the script is not left waiting on a
    // motion that never began.
    if (!mount.StartMotion(direction, false, true, *amount)) {
      s.Waits().WaitMove = false;
      return s.ScriptError("goto.move : " + WhyNotStarted(mount, texts));
    }
    if (!wait) s.ContinueScript(50);
  });
  mount.Hooks.MotionEnded = [&s] { s.CompleteWait(s.Waits().WaitMove); };
  s.Register("goto.stop", [&s, &mount](std::string_view) {
    mount.StopAllMotion();
    s.ContinueScript(50);
  });
}

}  // namespace

void RegisterMountCommands(const ScriptCommandWindows& w) {
  RegisterGotoCommands(w);
  RegisterMoveCommands(w);
  ScriptInterpreter& s = w.script.Interpreter();
  // The word is lowercased, then matched case-insensitively against the speed-set list. OnChange,
  // when set, is called by hand after the selection.
  s.Register("telescope.softspeed", [&s, &list = w.pref.CBX_Vitesse_Moteur](std::string_view args) {
    const std::string word = Lowered(Field(args, 1));
    if (!SelectItemNoCase(list, word)) return s.ScriptError(word);
    if (list.OnChange) list.OnChange();
    s.ContinueScript(50);
  });
  // Kept for the scripts that name it; the mount's own rates are chosen on
  // the hand pad.
  s.Register("telescope.hardspeed", [&s](std::string_view) { s.ContinueScript(50); });
}

}  // namespace orniva
