/*
 * Registers the tracking, zone and reticle script commands. Each command is a lambda that reads
 * its fields from the argument text, changes a control of the tracking, display or guide window
 * the way the operator would, and then calls ContinueScript(50) to resume the script. An
 * unreadable number returns without resuming, and an unknown word either raises ScriptError or is
 * ignored, depending on the command. The lambdas hold references to the interpreter and the
 * windows, so all of these must outlive the registrations. RegisterTrackingCommands is the only
 * entry point and also adds the zone and reticle commands.
 */
#include "automation/script_text.h"
#include "program/script_command_args.h"
#include "program/script_command_wiring.h"

namespace orniva {

namespace {

// A mouse release on the guide camera's page, as the operator's click that
// moves the detection zone (left button) or the display zone (right).
void ReleaseOnGuidePage(TFRM_Alv& alv, MouseButton button, unsigned shift, int x, int y) {
  // The mouse handler belongs to the guide camera's source page and is called only when one is
  // set.
  Picture& page = alv.SourcePage(alv.GuideCamera());
  if (page.OnMouseUp) page.OnMouseUp(button, shift, x, y);
}

void RegisterZoneCommands(const ScriptCommandWindows& w) {
  ScriptInterpreter& s = w.script.Interpreter();
  TFRM_Alv& alv = w.alv;
  TFRM_Tool_Affichage& display = w.display;

  s.Register("track.zone.size", [&s, &bar = w.suivi.SCB_Taille_ZDetect](std::string_view args) {
    // The bar's current position is passed to ReadIntArgument as its fallback. An empty result
    // returns without ContinueScript.
    const auto n = s.ReadIntArgument(Field(args, 1), bar.Position());
    if (!n) return;
    ScrollTo(bar, *n);
    s.ContinueScript(50);
  });
  // Zone positions: a coordinate that is not a number keeps the detection
  // zone's centre coordinate.
  auto position = [&s, &alv](MouseButton button) {
    // Each call builds a command bound to one button, so the same code serves both the
    // detection-zone and display-zone commands.
    return [&s, &alv, button](std::string_view args) {
      // The centre is read when the command runs, not when it is registered, so the fallback
      // follows the zone as it moves.
      const Point centre = alv.Zones.Centre();
      const auto x = s.ReadIntArgument(Field(args, 1), centre.x);
      if (!x) return;
      // If x cannot be read, y is never read.
      const auto y = s.ReadIntArgument(Field(args, 2), centre.y);
      if (!y) return;
      ReleaseOnGuidePage(alv, button, 0, *x, *y);
      s.ContinueScript(50);
    };
  };
  auto centre = [&s, &alv](MouseButton button) {
    return [&s, &alv, button](std::string_view) {
      // Instead of script coordinates, this passes kShift and the fixed point (1,1). The page's
      // mouse handler decides what a shifted release does.
      ReleaseOnGuidePage(alv, button, kShift, 1, 1);
      s.ContinueScript(50);
    };
  };
  s.Register("track.zone.position", position(MouseButton::Left));
  s.Register("track.zone.position.center", centre(MouseButton::Left));
  s.Register("display.zone.position", position(MouseButton::Right));
  s.Register("display.zone.position.center", centre(MouseButton::Right));

  s.Register("zone.link", [&s, &box = display.CKB_Zones_Liees](std::string_view args) {
    const std::string_view word = Field(args, 1);
    const auto on = OnOff(word);
    // For an unrecognised word, the word itself becomes the error text, the box stays as it was
    // and the script does not resume.
    if (!on) return s.ScriptError(std::string(word));
    box.SetChecked(*on);
    s.ContinueScript(50);
  });
  s.Register("display.zone.size", [&s, &display](std::string_view args) {
    ScrollBar& bar = display.SCB_Taille_ZAffich;
    const auto n = s.ReadIntArgument(Field(args, 1), bar.Position());
    if (!n) return;
    // When the bar is disabled, only a warning is shown, and the script still resumes below,
    // unlike the error paths.
    if (bar.Enabled())
      ScrollTo(bar, *n);
    else
      display.App().Dlg().MessageBox("Cannot change display size...", "Orniva",
                                     MessageKind::Warning, MessageButtons::Ok);
    s.ContinueScript(50);
  });
}

void RegisterReticleCommands(const ScriptCommandWindows& w) {
  ScriptInterpreter& s = w.script.Interpreter();
  TFRM_Alv& alv = w.alv;
  TFRM_Tool_Affichage& display = w.display;

  // The field index differs by command: "reticle" reads field 1, while the circle and cross
  // commands read field 2. SetCheckedAndClick also runs the box's click handler, which zone.link's
  // SetChecked does not.
  auto box = [&s](CheckBox& b, int field) {
    return [&s, &b, field](std::string_view args) {
      const std::string_view word = Field(args, field);
      const auto on = OnOff(word);
      if (!on) return s.ScriptError(std::string(word));
      SetCheckedAndClick(b, *on);
      s.ContinueScript(50);
    };
  };
  s.Register("reticle", box(display.CKB_Reticule, 1));
  s.Register("reticle.show.circle", box(display.CKB_Cercles, 2));
  s.Register("reticle.show.cross", box(display.CKB_Croix, 2));

  s.Register("reticle.position", [&s, &alv, &display](std::string_view args) {
    // The camera defaults to 1 when field 1 is not a whole number. "3" fails with "Cam = 3, (0 <
    // Cam < 3)".
    const int cam = WholeNumber(Field(args, 1)).value_or(1);
    if (cam < 1 || cam > 2)
      return s.ScriptError("Cam = " + std::to_string(cam) + ", (0 < Cam < 3)");
    int xy[2];
    for (int i = 0; i < 2; ++i) {
      size_t pos = 0;
      int32_t v = 0;
      const std::string_view field = Field(args, i + 2);
      // ReadIntegerOperand has three outcomes. Failed returns silently, any other non-Ok result
      // reports the field text, and Ok stores v.
      const auto r = s.ReadIntegerOperand(field, pos, v);
      if (r == ScriptInterpreter::Operand::Failed) return;
      if (r != ScriptInterpreter::Operand::Ok) return s.ScriptError(std::string(field));
      xy[i] = v;
    }
    // Both coordinates are parsed and checked even when the reticle is off. They are applied only
    // while CKB_Reticule is checked, and the script resumes either way.
    if (display.CKB_Reticule.Checked()) {
      alv.Zones.reticleCentre = {xy[0], xy[1]};
      display.Display().RedrawReticle();
      // The frame of the chosen camera is reprocessed only when images exist and that camera is
      // online.
      if (alv.ImagesCreated() && alv.Online(cam)) alv.ProcessFrame(true, cam);
    }
    s.ContinueScript(50);
  });
  s.Register("reticle.position.centeron", [&s, &display](std::string_view args) {
    // Only "screen" and "track" are accepted; any other word in field 2 is a script error.
    const std::string_view word = Field(args, 2);
    if (word == "screen")
      display.BTN_Centrer_Reticule_Sur_Ecran.Click();
    else if (word == "track")
      display.BTN_Centrer_Reticule_Sur_Mire.Click();
    else
      return s.ScriptError(std::string(word));
    s.ContinueScript(50);
  });
}

}  // namespace

void RegisterTrackingCommands(const ScriptCommandWindows& w) {
  ScriptInterpreter& s = w.script.Interpreter();
  TFRM_Tool_Suivi& suivi = w.suivi;

  // Words these commands do not know do nothing.
  s.Register("track", [&s, &suivi](std::string_view args) {
    // Unlike zone.link, an unknown word leaves CKB_Suivi unchanged without raising an error.
    if (const auto on = OnOff(Field(args, 1))) SetCheckedAndClick(suivi.CKB_Suivi, *on);
    s.ContinueScript(50);
  });
  s.Register("track.autoguide", [&s, &suivi](std::string_view args) {
    const std::string_view word = Field(args, 1);
    if (word == "start" || word == "stop") {
      (word == "start" ? suivi.RDB_Autoguidage : suivi.RDB_Suivi_logiciel).SetChecked(true);
      if (suivi.CKB_Suivi.OnClick) suivi.CKB_Suivi.OnClick();
    }
    s.ContinueScript(50);
  });
  s.Register("track.autoguide.shift", [&s, &suivi](std::string_view) {
    suivi.BTN_Decaler.Click();
    s.ContinueScript(50);
  });
  s.Register("track.inverse", [&s, &suivi](std::string_view args) {
    // Only the box's state is set; its click handler is not run.
    if (const auto on = OnOff(Field(args, 1))) suivi.CKB_Inversion_Video.SetChecked(*on);
    s.ContinueScript(50);
  });
  s.Register("track.mode", [&s, &suivi](std::string_view args) {
    const std::string_view word = Field(args, 1);
    // Any word outside these five gives nullptr, so nothing changes and the script still resumes.
    RadioButton* button = word == "brightpixel"   ? &suivi.RDB_Colimacon
                          : word == "axissum"     ? &suivi.RDB_Somax
                          : word == "limitdetect" ? &suivi.RDB_Cadres
                          : word == "correlation" ? &suivi.RDB_Correlation
                          : word == "drift"       ? &suivi.RDB_Derive
                                                  : nullptr;
    // Only drift is also clicked; the other modes are just checked.
    if (button == &suivi.RDB_Derive)
      CheckAndClick(*button);
    else if (button)
      button->SetChecked(true);
    s.ContinueScript(50);
  });
  s.Register("track.mode.precision",
             [&s, &spin = suivi.SPED_Correl_Precision](std::string_view args) {
               const auto n = s.ReadIntArgument(Field(args, 1), spin.Value());
               if (!n) return;
               // The value is clamped to 0..10: 15 becomes 10 and -2 becomes 0.
               spin.SetValue(std::clamp(*n, 0, 10));
               s.ContinueScript(50);
             });
  RegisterZoneCommands(w);
  RegisterReticleCommands(w);
}

}  // namespace orniva
