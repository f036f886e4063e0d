/*
 * Runs the motion-detection window. DetectFrame compares each live frame with the stored reference
 * through DetectMotion. On motion with "Action" checked, it posts RunDetectionAction to the event
 * loop, so the actions run after the frame has left the pipeline. The actions may start a long
 * exposure and a sequence; while either runs, actionPending_ keeps Armed false, and
 * SequencerStopped or ExposureEnded clears it again. The reference comes from DefineReference and
 * is dropped on the first camera start and whenever its size no longer matches the frame; the
 * panel colour shows whether one is loaded. Posted tasks share alive_, so a task that runs after
 * destruction does nothing.
 */
#include "processing/tfrm_detect_mvt.h"

#include <initializer_list>

#include "core/event_loop.h"
#include "core/rounding.h"
#include "processing/motion_detection.h"
#include "processing/tfrm_img_ref.h"
#include "processing/tfrm_prg_action.h"

namespace orniva {
namespace {

constexpr Bgr kLoaded = Rgb(0, 255, 0);  // lime
constexpr Bgr kNotLoaded = Rgb(255, 0, 0);

}  // namespace

TFRM_Detect_Mvt::TFRM_Detect_Mvt(Application& app)
    : Window(app, "TFRM_Detect_Mvt", "Detection de mouvement") {
  SetStayOnTop(true);
  TNI_Diff_actuel.SetReadOnly(true);
  TNI_Diff_actuel.SetHint(
      "Taux de pixels différents par rapport à l'image de référence(1/10000eme)");
  const std::string countHint =
      "Seuil de pixels différents au dela duquel l'image est selectionnée (1/10000eme)";
  TNI_Seuil_Detection_Nbre.SetHint(countHint);
  SCB_Seuil_Detection_Nbre.SetHint(countHint);
  const std::string levelHint =
      "Seuil de différence en luminosité au dela duquel un pixel est considéré comme "
      "différent(1/255)";
  TNI_Seuil_Detection_Niveau.SetHint(levelHint);
  SCB_Seuil_Detection_Niveau.SetHint(levelHint);
  BTN_ImageRef.SetHint("Définir l'image de référence");
  CKB_Detection_Action.SetHint("Executer une action");
  BTN_Def_Action.SetHint("Definir la ou les actions à executer lors qu'une image est selectionnée");
  SCB_Seuil_Detection_Nbre.SetSteps(1, 10);
  SCB_Seuil_Detection_Niveau.SetSteps(1, 10);
  // Detection can only be switched on once CameraStarted has enabled this box; ImageCameraStopped
  // disables it again.
  CKB_Detection_Mvt.SetEnabled(false);
  EnableDetectionControls(false);
  ShowReferenceLoaded(false);
  CKB_Detection_Mvt.OnClick = [this] { CKB_Detection_MvtClick(); };
  // Moving a bar copies its position into the field; typing into a field
  // leaves the bar where it is.
  SCB_Seuil_Detection_Nbre.OnChange = [this] {
    TNI_Seuil_Detection_Nbre.SetValue(SCB_Seuil_Detection_Nbre.Position());
  };
  SCB_Seuil_Detection_Niveau.OnChange = [this] {
    TNI_Seuil_Detection_Niveau.SetValue(SCB_Seuil_Detection_Niveau.Position());
  };
}

// Each posted task holds its own copy of alive_, so it sees false here and returns without
// touching the destroyed window.
TFRM_Detect_Mvt::~TFRM_Detect_Mvt() {
  *alive_ = false;
}

void TFRM_Detect_Mvt::SetWindows(TFRM_ImgRef& reference, TFRM_Prg_Action& actions) {
  // actions_ is kept for RunDetectionAction; the button lambdas capture both windows by reference,
  // so both must outlive this window.
  actions_ = &actions;
  BTN_ImageRef.OnClick = [&reference] { reference.ShowOnScreen(); };
  BTN_Def_Action.OnClick = [&actions] { actions.ShowOnScreen(); };
}

void TFRM_Detect_Mvt::EnableDetectionControls(bool enabled) {
  for (Control* c : std::initializer_list<Control*>{
           &SCB_Seuil_Detection_Nbre, &TNI_Seuil_Detection_Nbre, &SCB_Seuil_Detection_Niveau,
           &TNI_Seuil_Detection_Niveau, &TNI_Diff_actuel, &BTN_ImageRef, &CKB_Detection_Action,
           &BTN_Def_Action})
    c->SetEnabled(enabled);
}

void TFRM_Detect_Mvt::CKB_Detection_MvtClick() {
  const bool on = CKB_Detection_Mvt.Checked();
  EnableDetectionControls(on);
  // Switching detection off ends the sequence its action started; a
  // sequence the operator started goes on.
  if (!on && sequenceStarted_ && Hooks.SequencerRunning && Hooks.SequencerRunning() &&
      Hooks.StopSequencer)
    Hooks.StopSequencer();
}

// Both thresholds must be above 0: a level of 0 counts any changed pixel, and a count of 0 flags
// motion on a single differing pixel.
bool TFRM_Detect_Mvt::Armed() const {
  return CKB_Detection_Mvt.Checked() && referenceLoaded_ && !actionPending_ &&
         TNI_Seuil_Detection_Niveau.Value() > 0 && TNI_Seuil_Detection_Nbre.Value() > 0;
}

int TFRM_Detect_Mvt::LevelThreshold() const {
  // Trunc drops the fraction the two-decimal field allows: 12.75 becomes 12, which DetectMotion
  // turns into a channel-sum limit of 36.
  return static_cast<int>(Trunc(TNI_Seuil_Detection_Niveau.Value()));
}

int TFRM_Detect_Mvt::CountThreshold() const {
  return static_cast<int>(Trunc(TNI_Seuil_Detection_Nbre.Value()));
}

bool TFRM_Detect_Mvt::DetectFrame(int level, int count) {
  const Image* frame = Hooks.LiveFrame ? Hooks.LiveFrame() : nullptr;
  // Without a live frame there is nothing to compare, and the frame passes unmeasured.
  if (!frame) return true;
  const MotionResult r = DetectMotion(*frame, reference_, level, count);
  if (!r.comparable) {
    // The frame size changed under the reference: it is dropped rather
    // than compared, and the frame passes.
    ReferenceNotLoaded();
    if (Hooks.Message)
      Hooks.Message(MSG_Reference_Taille + " (" + std::to_string(reference_.Width()) + " x " +
                    std::to_string(reference_.Height()) + " / " + std::to_string(frame->Width()) +
                    " x " + std::to_string(frame->Height()) + ")");
    return true;
  }
  // The difference is in ten-thousandths: 150 means 1.5 % of the pixels differ.
  TNI_Diff_actuel.SetValue(r.difference);
  // actionQueued_ keeps a burst of frames with motion from posting the actions again before the
  // first task has run; the task itself clears it.
  if (r.detected && CKB_Detection_Action.Checked() && !actionQueued_) {
    // The actions run once this frame is on the result page, so that a
    // sequence they start begins with it.
    actionQueued_ = true;
    Loop().Post([this, alive = alive_] {
      if (!*alive) return;
      actionQueued_ = false;
      RunDetectionAction();
    });
  }
  return r.detected;
}

void TFRM_Detect_Mvt::RunDetectionAction() {
  // Cleared first; it is set again below only if an action that lasts (an exposure or a sequence)
  // actually starts.
  actionPending_ = false;
  if (!actions_) return;
  if (actions_->CKB_Action_Pose_longue.Checked() && Hooks.LongExposure) {
    // exposureStarted_ takes the hook's answer, so a long exposure that did not start leaves
    // nothing pending.
    exposureStarted_ = Hooks.LongExposure(true);
    if (exposureStarted_) actionPending_ = true;
  }
  if (actions_->CKB_Action_Sauvegarder.Checked() && Hooks.StartSequencer) {
    // A sequence already running (the operator's) is neither restarted nor
    // taken over.
    const bool running = Hooks.SequencerRunning && Hooks.SequencerRunning();
    if (!running) {
      // Both flags are set before StartSequencer, so a SequencerStopped reached during the call
      // can clear them; the check below covers a sequence that ended without that call.
      sequenceStarted_ = true;
      actionPending_ = true;
      Hooks.StartSequencer();
      // A sequence that ended at once (nothing to save) has cleared it.
      if (Hooks.SequencerRunning && !Hooks.SequencerRunning() && sequenceStarted_) {
        sequenceStarted_ = false;
        // Pending then stays true only for a long exposure these actions started.
        actionPending_ = exposureStarted_;
      }
    }
  }
  if (actions_->CKB_Jouer_un_son.Checked() && Hooks.PlaySound)
    Hooks.PlaySound(actions_->EDT_Son_a_jouer.Text());
}

void TFRM_Detect_Mvt::DefineReference() {
  const Image* frame = Hooks.LiveFrame ? Hooks.LiveFrame() : nullptr;
  if (!frame) return;
  // The live frame becomes the reference; without a live frame, the old reference and its state
  // stay as they were.
  reference_.Assign(*frame);
  ShowReferenceLoaded(true);
}

void TFRM_Detect_Mvt::ReferenceNotLoaded() {
  ShowReferenceLoaded(false);
}

void TFRM_Detect_Mvt::ShowReferenceLoaded(bool loaded) {
  referenceLoaded_ = loaded;
  PNL_ImageRefLoaded.SetColor(loaded ? kLoaded : kNotLoaded);
}

void TFRM_Detect_Mvt::CameraStarted() {
  CKB_Detection_Mvt.SetEnabled(true);
  // Only the first camera start drops the reference; later starts keep it, and DetectFrame still
  // drops it if the frame size changed.
  if (!cameraStartedOnce_) ReferenceNotLoaded();
  cameraStartedOnce_ = true;
}

void TFRM_Detect_Mvt::ImageCameraStopped() {
  CKB_Detection_Mvt.SetEnabled(false);
}

void TFRM_Detect_Mvt::SequencerStopped() {
  // Only a sequence started by the actions ends the pending state; stopping the operator's
  // sequence changes nothing here.
  if (!sequenceStarted_) return;
  sequenceStarted_ = false;
  actionPending_ = false;
}

void TFRM_Detect_Mvt::ExposureEnded() {
  // Acts only while this window's long exposure is what keeps detection pending;
  // LongExposure(false) then switches the mode off again.
  if (!exposureStarted_ || !actionPending_) return;
  // The action's long exposure lasts one exposure.
  exposureStarted_ = false;
  actionPending_ = false;
  if (Hooks.LongExposure) Hooks.LongExposure(false);
}

}  // namespace orniva
