/*
 * Registers the script commands for the image pages, the integration and the player. Each command
 * reads its words with Field and acts on controls of the main, tools, files or player windows. It
 * then continues the script with ContinueScript(50), stops it, or raises a script error. Commands
 * that wait call BeginWait on a flag, and a hook set in this file calls CompleteWait on that flag
 * when the awaited event happens. The page commands share one ImageCommandState that
 * RegisterImageCommands creates, which keeps the save name from one script line to the next.
 */
#include <memory>

#include "acquisition/image_file.h"
#include "acquisition/image_load.h"
#include "automation/script_text.h"
#include "program/script_command_args.h"
#include "program/script_command_wiring.h"

namespace orniva {

namespace {

// What the image commands keep between lines: the name image.save writes
// to, and whether a script waits for an open dialog's file.
struct ImageCommandState {
  // The name is empty until image.name or the save dialog sets it, and image.save writes nothing
  // while it is empty.
  std::string imageName;
  // The flag is raised by BeginWait in image.name.loaddialog and is completed through
  // OnFileOpened.
  bool waitFile = false;
};

void RegisterPageCommands(const ScriptCommandWindows& w,
                          const std::shared_ptr<ImageCommandState>& state) {
  ScriptInterpreter& s = w.script.Interpreter();
  TFRM_Alv& alv = w.alv;
  FileCommands& files = w.files;

  s.Register("image.tabsource", [&s, &alv](std::string_view args) {
    const std::string_view word = Field(args, 1);
    // Only the first word is read. A word outside the three names gives a null page and a script
    // error naming that word.
    TabSheet* page = word == "source1"   ? &alv.TBS_Source1
                     : word == "source2" ? &alv.TBS_Source2
                     : word == "result"  ? &alv.TBS_Resultat
                                         : nullptr;
    if (!page) return s.ScriptError(std::string(word));
    alv.PGC_Main.SetActivePage(*page);
    // The page-change handler is called explicitly after the switch whenever one is set.
    if (alv.PGC_Main.OnChange) alv.PGC_Main.OnChange();
    s.ContinueScript(50);
  });
  s.Register("image.name", [&s, state](std::string_view args) {
    if (args.empty()) return s.ScriptError("");
    // The whole argument text is kept, not just its first word.
    state->imageName = std::string(args);
    s.ContinueScript(50);
  });
  s.Register("image.name.savedialog", [&s, state, &alv](std::string_view args) {
    const std::string name(TrimBlanks(args));
    // The argument names a script variable. Its current string is offered as the default file
    // name, and the chosen name is written back into it.
    TVariable* v = s.FindVariable(name);
    if (!v) return s.ScriptError(name + " : Not declared");
    // A variable of any Kind other than 1 is refused.
    if (v->Kind != 1) return s.ScriptError(name + " : Incompatible type");
    const auto chosen =
        alv.App().Dlg().SaveFile("Enregistrer", kSavePictureFilter, "", v->StrValue);
    // Cancelling the dialog stops the script instead of raising an error.
    if (!chosen) return s.StopScript();
    state->imageName = v->StrValue = *chosen;
    s.ContinueScript(50);
  });
  s.Register("image.name.loaddialog", [&s, state, &files](std::string_view args) {
    const std::string_view word = Field(args, 1);
    MenuItem* item = word == "image"  ? &files.MNU_Ouvrir_Image
                     : word == "dark" ? &files.MNU_Ouvrir_Dark
                     : word == "flat" ? &files.MNU_Ouvrir_Flat
                                      : nullptr;
    if (!item) return s.ScriptError(std::string(word));
    // The dialog's outcome continues the script (a file was opened) or
    // stops it (cancelled).
    s.BeginWait(state->waitFile);
    // The click happens after BeginWait, so an OnFileOpened that fires during the click can
    // complete the wait.
    item->Click();
    // When the flag is still raised after the click returns, it is lowered here and a running
    // script is stopped.
    if (state->waitFile) {
      state->waitFile = false;
      if (s.ScriptRunning()) s.StopScript();
    }
  });
  // This replaces any earlier OnFileOpened handler on the files window.
  files.Hooks.OnFileOpened = [&s, state] { s.CompleteWait(state->waitFile); };
  s.Register("image.name.load", [&s, &files](std::string_view args) {
    const std::string_view word = Field(args, 1);
    const int kind = word == "image"  ? kLoadImage
                     : word == "dark" ? kLoadDark
                     : word == "flat" ? kLoadFlat
                                      : -1;
    // An unknown word gives kind -1, and the error shows the whole argument text rather than the
    // word alone.
    if (kind < 0) return s.ScriptError(std::string(args));
    files.OpenFileSource(kind, std::string(Field(args, 2)));
    s.ContinueScript(50);
  });
  // The page on display is written in the format its name gives: JPEG for
  // ".jpg" and ".jpeg", a bitmap otherwise.
  s.Register("image.save", [&s, state, &alv, &tools = w.tools](std::string_view) {
    const int page = alv.PGC_Main.ActivePageIndex();
    // Only page indexes 0 to 2 map to a picture. With another page, or with no name, the command
    // saves nothing and still continues.
    if (!state->imageName.empty() && page >= 0 && page <= 2) {
      const Picture& picture = page == 0 ? alv.Image1 : page == 1 ? alv.Image2 : alv.Image3;
      const ImageFileResult r =
          SavePageImage(state->imageName, picture.Bitmap(), tools.SPED_Qualite_Jpeg.Value());
      if (!r.Ok()) return s.ScriptError(ImageFileMessage(state->imageName, r));
    }
    s.ContinueScript(50);
  });
}

void RegisterIntegrationCommands(const ScriptCommandWindows& w) {
  ScriptInterpreter& s = w.script.Interpreter();
  TFRM_Tool_Images& tools = w.tools;

  // The on and off words are tried first, so "integration on" toggles the check box rather than
  // reaching the word list.
  s.Register("integration", [&s, &tools, &alv = w.alv](std::string_view args) {
    const std::string_view word = Field(args, 1);
    if (const auto on = OnOff(word)) {
      SetCheckedAndClick(tools.CKB_Integration, *on);
    } else if (word == "start") {
      tools.BTN_Demarrer_AddClick();
    } else if (word == "startwait") {
      // An integration without frames to add would never end.
      const int camera = alv.ImageCamera();
      // A camera that is not online is accepted when the program works from a file.
      if (!alv.Online(camera) && !alv.State.fileMode)
        return s.ScriptError("Integration non demarree : la camera " + std::to_string(camera) +
                             " n'est pas demarree");
      s.BeginWait(s.Waits().WaitIntegration);
      tools.BTN_Demarrer_AddClick();
      // When no integration is running right after the start click, the wait fails at once instead
      // of waiting for IntegrationEnded.
      if (!tools.IntegrationRunning())
        s.FailWait(s.Waits().WaitIntegration, "Integration non demarree : integration inactive");
      // Returning here skips ContinueScript, so the script stays in its wait.
      return;
    } else if (word == "stop") {
      tools.BTN_Arreter_AddClick();
    } else if (word == "reset") {
      tools.BTN_Reset_AddClick();
    } else {
      return s.ScriptError(std::string(word));
    }
    s.ContinueScript(50);
  });
  // This replaces any IntegrationEnded handler already on the tools window.
  tools.Hooks.IntegrationEnded = [&s] { s.CompleteWait(s.Waits().WaitIntegration); };
  s.Register("integration.type", [&s, &tools](std::string_view args) {
    const std::string_view word = Field(args, 1);
    RadioButton* button = word == "unique" ? &tools.RDB_Unique
                          : word == "loop" ? &tools.RDB_Boucle
                          : word == "dark" ? &tools.RDB_Dark
                          : word == "flat" ? &tools.RDB_Flat
                                           : nullptr;
    if (!button) return s.ScriptError(std::string(word));
    CheckAndClick(*button);
    s.ContinueScript(50);
  });
  s.Register("integration.fulltimeview", [&s, &tools](std::string_view args) {
    // A word other than on or off is ignored here and the script still continues.
    if (const auto on = OnOff(Field(args, 1))) SetCheckedAndClick(tools.CKB_Visu_Permanente, *on);
    s.ContinueScript(50);
  });
  s.Register("integration.count", [&s, &tools](std::string_view args) {
    // ReadIntArgument is given 1 as its default. When it yields nothing, the command returns
    // without continuing the script.
    const auto n = s.ReadIntArgument(Field(args, 1), 1);
    if (!n) return;
    tools.SPED_Nb_Bitmap.SetValue(*n);
    s.ContinueScript(50);
  });
}

// The player's buttons are read at each tick of the camera timer.
void RegisterPlayerCommands(const ScriptCommandWindows& w) {
  ScriptInterpreter& s = w.script.Interpreter();
  TFRM_PlayControl& p = w.player;

  s.Register("player.go", [&s, &p](std::string_view args) {
    const std::string_view word = Field(args, 1);
    // Each command only presses a button, so the action itself happens later, at the camera
    // timer's tick.
    if (word == "first")
      p.SPDB_REW.SetDown(true);
    else if (word == "last")
      p.SPDB_FF.SetDown(true);
    else
      return s.ScriptError(std::string(word));
    s.ContinueScript(50);
  });
  s.Register("player.play", [&s, &p](std::string_view args) {
    const std::string_view word = Field(args, 1);
    const std::string_view direction = Field(args, 2);
    if (word != "start" && word != "startwait") return s.ScriptError(std::string(word));
    SpeedButton* button = direction == "forward"   ? &p.SPDB_PlayForward
                          : direction == "reverse" ? &p.SPDB_PlayBackwards
                                                   : nullptr;
    if (!button) return s.ScriptError(std::string(args));
    // A plain start clears WaitPlayer, so a wait left over from an earlier startwait is dropped.
    if (word == "start") {
      s.Waits().WaitPlayer = false;
      button->SetDown(true);
      return s.ContinueScript(50);
    }
    // Startwait begins the player wait and presses the button without continuing the script.
    s.BeginWait(s.Waits().WaitPlayer);
    button->SetDown(true);
  });
  s.Register("player.step", [&s, &p](std::string_view args) {
    const std::string_view word = Field(args, 1);
    if (word == "forward")
      p.SPDB_Forw1.SetDown(true);
    else if (word == "reverse")
      p.SPDB_BACK1.SetDown(true);
    else
      return s.ScriptError(std::string(word));
    s.ContinueScript(50);
  });
  s.Register("player.stop", [&s, &p](std::string_view) {
    p.SPDB_Stop.SetDown(true);
    s.ContinueScript(50);
  });
  s.Register("player.loop", [&s, &p](std::string_view args) {
    const std::string_view word = Field(args, 1);
    const auto on = OnOff(word);
    if (!on) return s.ScriptError(std::string(word));
    p.SPDB_Loop.SetDown(*on);
    s.ContinueScript(50);
  });
}

}  // namespace

void RegisterImageCommands(const ScriptCommandWindows& w) {
  // One state is made here and shared by every page command for the life of the registration.
  RegisterPageCommands(w, std::make_shared<ImageCommandState>());
  RegisterIntegrationCommands(w);
  RegisterPlayerCommands(w);
}

}  // namespace orniva
