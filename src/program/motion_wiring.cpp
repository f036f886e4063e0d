/*
 * Wires motion detection, the lost-star action and the fish-eye page to the rest of the program
 * through callback slots. Each window publishes a hooks structure, and this code fills its slots
 * with lambdas that capture the other windows by reference. Three slots may already hold a
 * callback: the sequencer's end and the cameras' start and stop. For those, the new lambda keeps
 * the older callback and calls it first. Code that later assigns those slots would drop this
 * chaining.
 */
#include "program/motion_wiring.h"

namespace orniva {
namespace {

void ConnectDetection(const MotionWindows& w) {
  TFRM_Alv& alv = w.alv;
  TFRM_Detect_Mvt& motion = w.motion;
  motion.SetWindows(w.reference, w.actions);
  w.reference.DefineReference = [&motion] { motion.DefineReference(); };
  alv.Hooks.DetectMotion = [&motion](int level, int count) {
    return motion.DetectFrame(level, count);
  };
  MotionHooks& h = motion.Hooks;
  // Null until the main window has created its images; after that, slot 0 of the camera that feeds
  // the image display.
  h.LiveFrame = [&alv]() -> const Image* {
    return alv.ImagesCreated() ? &alv.Slot(alv.ImageCamera(), 0) : nullptr;
  };
  ImageSequencer& sequencer = w.tools.Sequenceur;
  h.SequencerRunning = [&sequencer] { return sequencer.Recording(); };
  h.StartSequencer = [&sequencer] { sequencer.BTN_Demarrer_SauvClick(); };
  h.StopSequencer = [&sequencer] { sequencer.BTN_Arreter_SauvClick(); };
  // Sets the long-exposure box, then reports success only when it is checked and the
  // modified-camera option is on. For example, on = true with that option off returns false, and
  // on = false always returns false.
  h.LongExposure = [&active = alv.CKB_Longuepose_Active,
                    &modified = w.pref.Camera.CKB_VestaMod](bool on) {
    active.SetChecked(on);
    return active.Checked() && modified.Checked();
  };
  // The getter is copied into the lambda and called at each play, so the player is looked up when
  // a sound plays, not at wiring time.
  h.PlaySound = [sound = w.sound](const std::string& path) { sound().PlayFile(path); };
  h.Message = [&message = w.message](const std::string& text) {
    message.ShowMessageLine(false, text);
  };
  sequencer.Hooks.Ended = [&motion, previous = sequencer.Hooks.Ended] {
    if (previous) previous();
    motion.SequencerStopped();
  };
  w.longExposure.Hooks.ExposureEnded = [&motion] { motion.ExposureEnded(); };
  CameraHooks& cameras = w.cameras.Hooks;
  cameras.ReferenceNotLoaded = [&motion] { motion.ReferenceNotLoaded(); };
  cameras.CameraStarted = [&motion, previous = cameras.CameraStarted](int camera) {
    if (previous) previous(camera);
    motion.CameraStarted();
  };
  // Only the camera that feeds the image reaches detection; any other camera just runs the earlier
  // callback.
  cameras.CameraStopped = [&motion, &alv, previous = cameras.CameraStopped](int camera) {
    if (previous) previous(camera);
    if (camera == alv.ImageCamera()) motion.ImageCameraStopped();
  };
}

void ConnectLostStar(const MotionWindows& w) {
  TFRM_PRG_Action_LS& lostStar = w.lostStar;
  LostStarHooks& h = lostStar.Hooks;
  PrefDirectoriesPage& dirs = w.pref.Repertoires;
  h.SoundsDirectory = [&dirs] { return dirs.EDT_Repertoire_Sons.Text(); };
  // The folder the script runner looks in (the program's "Scripts" folder
  // when the preferences name none).
  h.ScriptsDirectory = [&script = w.script] {
    // An unset system variable gives an empty folder name rather than failing.
    return script.Interpreter().SystemVariable("%scriptdir").value_or("");
  };
  h.PlaySound = [sound = w.sound](const std::string& path) { sound().PlayFile(path); };
  h.StopTracking = [&tracking = w.suivi.CKB_Suivi] { tracking.SetChecked(false); };
  h.RunScript = [&script = w.script, &message = w.message](const std::string& name) {
    // A script that cannot be started is reported in the message window as its name followed by
    // the not-found text.
    if (!script.RunScriptFile(name))
      message.ShowMessageLine(false, name + " : " + script.MSG_Script_not_found);
  };
  TrackingLinks& links = w.suivi.Links;
  links.StarLost = [&lostStar] { lostStar.RunLostStarAction(); };
  links.ConfigureLostStar = [&lostStar] { lostStar.ShowOnScreen(); };
}

void ConnectFishEye(const MotionWindows& w) {
  TFRM_Alv& alv = w.alv;
  FishEyePage& page = w.tools.Merlans;
  alv.Hooks.FishEye = [&page](Image& resultPage) { page.Apply(resultPage); };
  page.Hooks.Rerun = [&alv] {
    // Does nothing before the images exist; otherwise it processes the current frame of the image
    // camera again.
    if (alv.ImagesCreated()) alv.ProcessFrame(true, alv.ImageCamera());
  };
  page.Hooks.Message = [&message = w.message](const std::string& text) {
    message.ShowMessageLine(false, text);
  };
}

}  // namespace

void ConnectMotionDetection(const MotionWindows& w) {
  ConnectDetection(w);
  ConnectLostStar(w);
  ConnectFishEye(w);
}

}  // namespace orniva
