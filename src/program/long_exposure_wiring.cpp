/*
 * Connects the long-exposure window to the main window, the cameras, the tracking window, the
 * guider, the sequencer and the script interpreter. It also stores the window's settings in the
 * "Exposure" section. ConnectLongExposure calls the window's Connect and fills its hooks in
 * ConnectHooks. It then sets or wraps camera, lifecycle, tracking and sequencer hooks, and
 * registers the longexposure script commands last. The startwait command and the SeriesEnded hook
 * share WaitLongExposure, which ties a waiting script to the end of the series. Reading falls back
 * to defaults, and to item 0 for combo boxes left with no selection.
 */
#include "program/long_exposure_wiring.h"

#include "acquisition/bmp_file.h"
#include "acquisition/image_file.h"
#include "automation/script_text.h"
#include "core/paths.h"
#include "program/script_command_args.h"

namespace orniva {
namespace {

// The same section name is used for every key read and written below.
constexpr const char* kSection = "Exposure";

void RegisterLongExposureCommands(ScriptInterpreter& s, TFRM_Longuepose& window) {
  s.Register("longexposure", [&s, &window](std::string_view args) {
    const std::string_view word = Field(args, 1);
    if (word == "start") {
      window.BTN_Demarrer_PoseClick();
    } else if (word == "startwait") {
      s.BeginWait(s.Waits().WaitLongExposure);
      window.BTN_Demarrer_PoseClick();
      // When no series is running right after the start click, the wait fails at once instead of
      // waiting for SeriesEnded.
      if (!window.SeriesRunning())
        s.FailWait(s.Waits().WaitLongExposure, "Poses longues non demarrees");
      return;
    } else if (word == "stop") {
      window.BTN_Arreter_PoseClick();
    } else {
      return s.ScriptError(std::string(word));
    }
    s.ContinueScript(50);
  });
  // A length or count that is not a number is refused with its marker.
  auto number = [&s](SpinEdit& field) {
    return [&s, &field](std::string_view args) {
      const auto n = s.ReadIntArgument(Field(args, 1), 9999999);
      if (!n) return;
      // The default doubles as the marker, so the literal argument "9999999" is refused as well.
      if (*n == 9999999) return s.ScriptError("9999999");
      field.SetValue(*n);
      s.ContinueScript(50);
    };
  };
  // Each call to number builds a handler bound to one spin edit, so the length and the count share
  // the same parsing.
  s.Register("longexposure.length", number(window.SPED_Vesta_Pose));
  s.Register("longexposure.count", number(window.SPED_Nb_Poses));
  s.Register("longexposure.type", [&s, &window](std::string_view args) {
    const std::string_view word = Field(args, 1);
    // A word that selects no item in the exposure-type list is an error.
    if (!SelectItemNoCase(window.CBX_TypePose, word)) return s.ScriptError(std::string(word));
    s.ContinueScript(50);
  });
}

void ConnectHooks(const LongExposureWindows& w) {
  TFRM_Alv& alv = w.alv;
  CameraCommands& cameras = w.cameras;
  TFRM_Tool_Images& tools = w.tools;
  LongExposureHooks& h = w.longExposure.Hooks;
  // Image frames go to the slot the window asks for, from the image camera, while guide frames
  // always go to slot 2 from the guide camera.
  h.GrabImageFrame = [&alv, &cameras](int slot) {
    return cameras.GrabFrame(slot, alv.ImageCamera());
  };
  h.GrabGuideFrame = [&alv, &cameras] { return cameras.GrabFrame(2, alv.GuideCamera()); };
  // The hook returns null until the main window's images are created.
  h.ImageSlot = [&alv](int slot) -> Image* {
    return alv.ImagesCreated() ? &alv.Slot(alv.ImageCamera(), slot) : nullptr;
  };
  h.ProcessImageFrame = [&alv] {
    // The && makes sure ProcessFrame is never called before the images exist.
    return alv.ImagesCreated() && alv.ProcessFrame(true, alv.ImageCamera());
  };
  h.FrameKept = [&alv] { alv.LongExposureKept(); };
  h.ShiftLockPoint = [&alv, &guider = w.guider] {
    // The result tells whether the guider moved the zone centre: (120, 80) before and (120, 80)
    // after gives false.
    const Point before = alv.Zones.Centre();
    guider.ShiftLockPoint();
    const Point after = alv.Zones.Centre();
    return after.x != before.x || after.y != before.y;
  };
  // A type of 0 or below only selects single-image mode. Type 1 sets up a dark and any higher type
  // a flat; for example, type 2 with count 10 turns integration on, picks flat, resets, sets 10
  // frames and starts.
  h.PrepareProcessing = [&tools](int type, int count) {
    if (type <= 0) return CheckAndClick(tools.RDB_Unique);
    SetCheckedAndClick(tools.CKB_Integration, true);
    CheckAndClick(type == 1 ? tools.RDB_Dark : tools.RDB_Flat);
    tools.BTN_Reset_AddClick();
    tools.SPED_Nb_Bitmap.SetValue(count);
    tools.BTN_Demarrer_AddClick();
  };
  ScriptInterpreter& script = w.script.Interpreter();
  // This completes the wait that the startwait command began.
  h.SeriesEnded = [&script] { script.CompleteWait(script.Waits().WaitLongExposure); };
  h.Message = [&message = w.message](const std::string& text) {
    message.ShowMessageLine(false, text);
  };
  h.SaveWorkingFile = [&alv](const Image& image, const std::string& name) {
    const std::string path = JoinPath(alv.ProgramDirectory(), name);
    const ImageFileResult r = WriteFileBytes(path, EncodeBmp(image));
    // An empty string means the bitmap was written; otherwise the message names the path and the
    // error.
    return r.error == ImageFileError::None ? std::string() : ImageFileMessage(path, r);
  };
  h.ImageMode = [&alv, &cameras] {
    // The image camera is put back in image mode only while the main window is in long-exposure
    // mode.
    if (alv.State.longExposureMode) cameras.SetImageMode(alv.ImageCamera());
  };
}

}  // namespace

void ConnectLongExposure(const LongExposureWindows& w) {
  TFRM_Alv& alv = w.alv;
  TFRM_Longuepose& window = w.longExposure;
  // The window gets the preferences, the mount, the mode check box and both exposure timers before
  // any hook is set.
  window.Connect(w.pref, w.mount, alv.CKB_Longuepose_Active, alv.TMR_Exposure,
                 alv.TMR_Exposure_Guide);
  ConnectHooks(w);
  alv.Hooks.LongExposureCountdown = [&window] { window.CountdownStep(); };
  // Leaving the long-exposure mode or stopping the image camera ends the
  // series and lets the lines go.
  w.cameras.Hooks.StopExposure = [&window, &alv] {
    // Only one branch runs: a running series is stopped, and the mode check box is cleared only
    // when no series is running. This hook replaces any earlier StopExposure.
    if (window.SeriesRunning()) {
      window.BTN_Arreter_PoseClick();
    } else if (alv.CKB_Longuepose_Active.Checked()) {
      alv.CKB_Longuepose_Active.SetChecked(false);
    }
  };
  w.cameras.Hooks.CameraStopped = [&window, &alv,
                                   previous = w.cameras.Hooks.CameraStopped](int camera) {
    // Only the image camera stopping ends a series, and that happens before the earlier handler
    // runs.
    if (camera == alv.ImageCamera() && window.SeriesRunning()) window.BTN_Arreter_PoseClick();
    if (previous) previous(camera);
  };
  w.cameras.Hooks.CameraStarted = [&window, &alv,
                                   previous = w.cameras.Hooks.CameraStarted](int camera) {
    // Idle lines are written only when no series is running, and before the earlier handler runs.
    if (camera == alv.ImageCamera() && !window.SeriesRunning()) window.WriteIdleLines();
    if (previous) previous(camera);
  };
  alv.Lifecycle.OpenPortDriver = [&window, previous = alv.Lifecycle.OpenPortDriver] {
    // The earlier handler opens first, and the idle lines are written after it.
    if (previous) previous();
    window.WriteIdleLines();
  };
  TrackingLinks& links = w.suivi.Links;
  // This replaces any earlier ExposureStep handler.
  links.ExposureStep = [&window] { window.CutExposure(); };
  links.GuideCorrection = [&window, previous = links.GuideCorrection](int dx, int dy) {
    if (previous) previous(dx, dy);
    // The window is told of the correction after any earlier handler has run.
    window.GuideCorrectionMade();
  };
  // The sequencer reads the last exposure length from this window.
  w.tools.Sequenceur.Hooks.LastExposureMs = [&window] { return window.LastExposureMs(); };
  RegisterLongExposureCommands(w.script.Interpreter(), window);
}

void ReadLongExposureSettings(const IniFile& file, PrefLongExposurePage& p,
                              TFRM_Longuepose& window) {
  p.CBX_Vesta_Port.SetItemIndex(file.ReadInteger(kSection, "Vesta_Port", 0));
  // When the stored index leaves the combo box with no selection, item 0 is selected.
  if (p.CBX_Vesta_Port.ItemIndex() < 0) p.CBX_Vesta_Port.SetItemIndex(0);
  p.SPED_Vesta_Interpose.SetValue(file.ReadInteger(kSection, "Vesta_InterPose", 150));
  // Each row pairs a field with its key and its default, so the key spellings match those in the
  // write table exactly.
  const struct {
    NumEdit& field;
    const char* key;
    int value;
  } numbers[] = {
      {p.TNI_Bit_Active_Odd, "TNI_Bit_Active_Odd", 2},
      {p.TNI_Vesta_ActiveValue_Odd, "TNI_Vesta_Activevalue_Odd", 1},
      {p.TNI_Bit_Active_Even, "TNI_Bit_Active_Even", 3},
      {p.TNI_Vesta_ActiveValue_Even, "TNI_Vesta_Activevalue_Even", 1},
      {p.TNI_Bit_Amp_Active, "TNI_Bit_Amp_Active", 4},
      {p.TNI_Amp_ActiveValue, "TNI_Amp_ActiveValue", 1},
      {p.TNI_Bit_Longexp_Active, "TNI_Bit_Longexp_Active", 5},
      {p.TNI_Longexp_ActiveValue, "TNI_Longexp_ActiveValue", 1},
  };
  for (const auto& n : numbers) {
    n.field.SetValueFromUser(file.ReadInteger(kSection, n.key, n.value));
  }
  p.SPED_Avance.SetValue(file.ReadInteger(kSection, "SPED_Avance", 200));
  p.CBX_Ligne_guidage.SetItemIndex(file.ReadInteger(kSection, "CBX_Ligne_Guidage", 0));
  if (p.CBX_Ligne_guidage.ItemIndex() < 0) p.CBX_Ligne_guidage.SetItemIndex(0);
  p.CKB_LongueposePermanent.SetChecked(file.ReadBool(kSection, "CKB_LongueposePermanent", false));
  // These two keys use hyphens and are written with the same spelling below.
  window.SPED_Vesta_Pose.SetValue(file.ReadInteger(kSection, "Vesta-Pose", 5000));
  window.SPED_Vesta_Pose_Guidage.SetValue(file.ReadInteger(kSection, "Vesta-Pose-Guidage", 500));
}

void WriteLongExposureSettings(IniFile& file, const PrefLongExposurePage& p,
                               const TFRM_Longuepose& window) {
  file.WriteInteger(kSection, "Vesta_Port", p.CBX_Vesta_Port.ItemIndex());
  file.WriteInteger(kSection, "Vesta_InterPose", p.SPED_Vesta_Interpose.Value());
  const struct {
    const NumEdit& field;
    const char* key;
  } numbers[] = {
      {p.TNI_Bit_Active_Odd, "TNI_Bit_Active_Odd"},
      {p.TNI_Vesta_ActiveValue_Odd, "TNI_Vesta_Activevalue_Odd"},
      {p.TNI_Bit_Active_Even, "TNI_Bit_Active_Even"},
      {p.TNI_Vesta_ActiveValue_Even, "TNI_Vesta_Activevalue_Even"},
      {p.TNI_Bit_Amp_Active, "TNI_Bit_Amp_Active"},
      {p.TNI_Amp_ActiveValue, "TNI_Amp_ActiveValue"},
      {p.TNI_Bit_Longexp_Active, "TNI_Bit_Longexp_Active"},
      {p.TNI_Longexp_ActiveValue, "TNI_Longexp_ActiveValue"},
  };
  for (const auto& n : numbers) {
    // The value is cast to long long before it is written.
    file.WriteInteger(kSection, n.key, static_cast<long long>(n.field.Value()));
  }
  file.WriteInteger(kSection, "SPED_Avance", p.SPED_Avance.Value());
  file.WriteInteger(kSection, "CBX_Ligne_Guidage", p.CBX_Ligne_guidage.ItemIndex());
  file.WriteBool(kSection, "CKB_LongueposePermanent", p.CKB_LongueposePermanent.Checked());
  file.WriteInteger(kSection, "Vesta-Pose", window.SPED_Vesta_Pose.Value());
  // This is the same hyphenated key that the read uses.
  file.WriteInteger(kSection, "Vesta-Pose-Guidage", window.SPED_Vesta_Pose_Guidage.Value());
}

}  // namespace orniva
