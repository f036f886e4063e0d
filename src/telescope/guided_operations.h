#pragma once

#include <functional>
#include <string>
#include <vector>

#include "telescope/autoguider.h"
#include "telescope/guide_calibration.h"

namespace orniva {

// The main window's controls of the guided operations: "Executer",
// "Arrêter" and the panel naming the operation.
struct OperationButtons {
  SpeedButton& executer;
  SpeedButton& abort;
  Panel& action;
  // Ticks while the calibration runs: without frames for kFramesLostMs it
  // stops, rather than leave the mount moving.
  Timer& watchdog;
};

// What the guided operations need from other windows.
struct GuidedOperationLinks {
  // Camera 1 started when it is not running; false when it could not be.
  std::function<bool()> StartCamera;
  // The reticle, its circles and its cross switched on.
  std::function<void()> ShowReticle;
  // The guide camera's frame size.
  std::function<IntPoint()> FrameSize;
  // The camera orientation found by the calibration (degrees).
  std::function<void(double)> SetOrientation;
  // The message window: a line, on a cleared page when clear.
  std::function<void(bool clear, const std::string&)> ShowMessage;
};

// The guided-operation state machine of the main window's "Executer" and
// "Arrêter", with the operations built so far: the calibration of the
// guiding speeds ("Appr.Guidage", armed 13, running 14). Each frame of the
// image camera advances the running operation.
class GuidedOperations {
 public:
  static constexpr int kCalibrationArmed = 13;
  static constexpr int kCalibrationRunning = 14;
  static constexpr int64_t kFramesLostMs = 5000;

  GuidedOperations(OperationButtons buttons, TFRM_Tool_Suivi& suivi, TFRM_Pref& pref, Mount& mount,
                   Autoguider& guider);

  GuidedOperationLinks Links;
  // The calibration's steps: how far and how long each may go (with
  // AutoDistance the distance follows the frame and zone sizes).
  CalibrationLimits Limits;
  bool AutoDistance = true;

  int State() const { return state_; }
  const GuideCalibration& Calibration() const { return calibration_; }

  // "Apprendre" of the preferences.
  void BTN_ApprendreClick();
  void SPDB_ExecuterClick();
  void SPDB_AbortClick();
  // A frame of the image camera, with whether the zone stayed inside it.
  void AdvanceGuidedOperation(bool insideFrame);
  // At the opening and closing of the main window.
  void Reset();

 private:
  void Do(const GuideCalibration::Motion& m);
  void EndCalibration();
  void SetArmed(int state, const std::string& panel);
  void WatchdogTick();

  OperationButtons buttons_;
  TFRM_Tool_Suivi& suivi_;
  TFRM_Pref& pref_;
  Mount& mount_;
  Autoguider& guider_;
  int state_ = 0;
  GuideCalibration calibration_;
  int64_t lastFrameMs_ = 0;
};

}  // namespace orniva
