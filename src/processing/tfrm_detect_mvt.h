#pragma once

#include <functional>
#include <memory>
#include <string>

#include "core/image.h"
#include "ui/controls.h"

namespace orniva {

class TFRM_ImgRef;
class TFRM_Prg_Action;

// What motion detection asks of the rest of the program.
struct MotionHooks {
  // The image camera's live frame (frame slot 0); null before the working
  // images exist.
  std::function<const Image*()> LiveFrame;
  // The sequencer: whether a sequence runs, and "Demarrer" / "Arrêter"
  // with its current settings.
  std::function<bool()> SequencerRunning;
  std::function<void()> StartSequencer;
  std::function<void()> StopSequencer;
  // Checks or unchecks "Longue pose active" and runs its click handler;
  // whether the long-exposure mode runs afterwards.
  std::function<bool(bool on)> LongExposure;
  std::function<void(const std::string& path)> PlaySound;
  // A status line in the message window.
  std::function<void(const std::string&)> Message;
};

// The motion-detection window "Detection de mouvement": keeps the frames of
// the image camera in which enough pixels differ from the reference image,
// and runs the detection actions on them. While an action it started (a
// long exposure, a sequence) runs, detection rests and every frame passes.
class TFRM_Detect_Mvt : public Window {
 public:
  explicit TFRM_Detect_Mvt(Application& app);
  ~TFRM_Detect_Mvt() override;

  CheckBox CKB_Detection_Mvt{*this, "CKB_Detection_Mvt", "Activer"};
  Label LBL_Diff_Actuel{*this, "LBL_Diff_Actuel", "Actuel :"};
  NumEdit TNI_Diff_actuel{*this, "TNI_Diff_actuel", 0};
  Label LBL_Seuil_Detect_Nbre{*this, "LBL_Seuil_Detect_Nbre", "S.Nbre:"};
  ScrollBar SCB_Seuil_Detection_Nbre{*this, "SCB_Seuil_Detection_Nbre", 0, 10000, 0};
  NumEdit TNI_Seuil_Detection_Nbre{*this, "TNI_Seuil_Detection_Nbre", 0, 2, 0, 10000};
  Label LBL_Seuil_Detect_Niveau{*this, "LBL_Seuil_Detect_Niveau", "S.Niv :"};
  ScrollBar SCB_Seuil_Detection_Niveau{*this, "SCB_Seuil_Detection_Niveau", 0, 255, 0};
  NumEdit TNI_Seuil_Detection_Niveau{*this, "TNI_Seuil_Detection_Niveau", 0, 2, 0, 255};
  Button BTN_ImageRef{*this, "BTN_ImageRef", "Image de référence"};
  Panel PNL_ImageRefLoaded{*this, "PNL_ImageRefLoaded"};
  CheckBox CKB_Detection_Action{*this, "CKB_Detection_Action", "Action"};
  Button BTN_Def_Action{*this, "BTN_Def_Action", "Definir"};

  MotionHooks Hooks;
  std::string MSG_Reference_Taille =
      "Detection de mouvement : l'image de référence n'a pas la taille de l'image de la "
      "camera, elle est à redefinir";

  // The reference-image and detection-action windows.
  void SetWindows(TFRM_ImgRef& reference, TFRM_Prg_Action& actions);

  // Switched on, with a reference, no action pending and both thresholds
  // above 0; and the thresholds as detection uses them.
  bool Armed() const;
  int LevelThreshold() const;
  int CountThreshold() const;
  bool ReferenceLoaded() const { return referenceLoaded_; }
  bool ActionPending() const { return actionPending_; }
  const Image& Reference() const { return reference_; }

  // The pipeline's test of a frame of the image camera: whether it shows
  // motion. "Actuel :" shows the difference, and with "Action" checked the
  // detection actions run once the frame is through the pipeline.
  bool DetectFrame(int level, int count);
  void RunDetectionAction();
  void DefineReference();
  // The frame size may have changed: the reference is no longer loaded.
  void ReferenceNotLoaded();
  // A camera started (the first start of the run also drops the
  // reference); the image camera stopped.
  void CameraStarted();
  void ImageCameraStopped();
  // The sequencer stopped; an exposure (or guide exposure) of the
  // long-exposure mode ended.
  void SequencerStopped();
  void ExposureEnded();

  void CKB_Detection_MvtClick();

 private:
  void ShowReferenceLoaded(bool loaded);
  void EnableDetectionControls(bool enabled);

  TFRM_Prg_Action* actions_ = nullptr;
  Image reference_;
  bool referenceLoaded_ = false;
  bool actionPending_ = false;
  bool actionQueued_ = false;
  // The sequence and the long exposure that the actions started.
  bool sequenceStarted_ = false;
  bool exposureStarted_ = false;
  bool cameraStartedOnce_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace orniva
