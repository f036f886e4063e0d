/*
 * Registers the interpreter's camera commands. Each handler reads numbered fields from its
 * argument text and acts by clicking the same menu items, buttons and lists a user would. On
 * success it arms the next script line with a delay through ContinueScript. When a word is unknown
 * it returns through ScriptError and does not continue, and when an argument reader yields nothing
 * it simply returns.
 */
#include "automation/script_text.h"
#include "program/script_command_args.h"
#include "program/script_command_wiring.h"

namespace orniva {

void RegisterCameraCommands(const ScriptCommandWindows& w) {
  ScriptInterpreter& s = w.script.Interpreter();
  CameraCommands& cameras = w.cameras;
  RefreshControls& refresh = w.display.Rafraichissement;

  s.Register("camera", [&s, &cameras](std::string_view args) {
    // Field 1 is the camera; an empty result ends the handler without arming the next line.
    const auto cam = CameraArgument(s, Field(args, 1));
    if (!cam) return;
    const std::string_view word = Field(args, 2);
    CameraControls& c = cameras.Controls(*cam);
    if (word == "start")
      c.MNU_Demarrer.Click();
    else if (word == "stop")
      c.MNU_Arreter.Click();
    else
      return s.ScriptError(std::string(word));
    s.ContinueScript(50);
  });

  // The mode buttons of a camera that runs; the next line is armed before
  // the button acts, so a mode change that takes a while does not delay it.
  auto mode = [&s, &cameras, &app = w.alv.App()](std::string_view args) {
    const auto cam = CameraArgument(s, Field(args, 1));
    if (!cam) return;
    const std::string_view word = Field(args, 2);
    CameraControls& c = cameras.Controls(*cam);
    // Field 2 chooses the button; any other word leaves it null.
    SpeedButton* button = word == "frame"          ? &c.SPDB_Image
                          : word == "stream"       ? &c.SPDB_Flux
                          : word == "longexposure" ? &c.SPDB_PoseLongue
                                                   : nullptr;
    if (!button) return s.ScriptError(std::string(word));
    // An enabled Start item means the camera is not running, so the user is warned and the whole
    // script aborts.
    if (c.MNU_Demarrer.Enabled()) {
      const std::string text = "Camera " + std::to_string(*cam) + " offline...";
      app.Dlg().MessageBox(text, "Orniva", MessageKind::Warning, MessageButtons::Ok);
      return s.Abort(text);
    }
    s.ContinueScript(150);
    // Pressed before the click, so the button is already down when its handler runs.
    button->SetDown(true);
    button->Click();
  };
  // One handler under two names, so both accept the same three words.
  s.Register("camera.mode", mode);
  s.Register("camera.role", mode);

  s.Register("camera.framerate", [&s, &refresh](std::string_view args) {
    const auto cam = CameraArgument(s, Field(args, 1));
    if (!cam) return;
    const std::string_view field = Field(args, 2);
    std::string rate;
    // The word "custom" is taken as it stands; any other field goes through ReadTextArgument, and
    // an empty result stops the handler.
    if (field == "custom") {
      rate = "custom";
    } else {
      const auto text = s.ReadTextArgument(field);
      if (!text) return;
      rate = *text;
    }
    ComboBox& list = refresh.Speed(*cam);
    // The match ignores case and a rate missing from the list is an error; the list's change
    // handler, when set, is then called directly so the new rate is applied.
    if (!SelectItemNoCase(list, rate)) return s.ScriptError(rate);
    if (list.OnChange) list.OnChange();
    s.ContinueScript(50);
  });

  s.Register("camera.refreshtime", [&s, &refresh](std::string_view args) {
    // Unlike the other commands, a missing or unreadable camera field means camera 1, and only 1
    // or 2 pass: "3" reports "Cam = 3, (0 < Cam < 3)".
    const int cam = WholeNumber(Field(args, 1)).value_or(1);
    if (cam < 1 || cam > 2)
      return s.ScriptError("Cam = " + std::to_string(cam) + ", (0 < Cam < 3)");
    const auto ms = s.ReadIntArgument(Field(args, 2), 200);
    if (!ms) return;
    // The scroll bar's position carries the refresh time read from field 2.
    refresh.Scroll(cam).SetPosition(*ms);
    s.ContinueScript(50);
  });

  s.Register("window.camsettings", [&s, &cameras](std::string_view args) {
    const auto cam = CameraArgument(s, Field(args, 1));
    if (!cam) return;
    const std::string_view word = Field(args, 2);
    CameraControls& c = cameras.Controls(*cam);
    // Opens the camera's format or source dialog through its menu item.
    if (word == "format")
      c.MNU_Format.Click();
    else if (word == "source")
      c.MNU_Source.Click();
    else
      return s.ScriptError(std::string(word));
    s.ContinueScript(50);
  });
}

}  // namespace orniva
