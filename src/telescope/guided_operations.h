#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "core/image.h"
#include "telescope/autoguider.h"
#include "telescope/guide_calibration.h"
#include "telescope/guided_kernels.h"
#include "telescope/tfrm_err_period.h"
#include "telescope/tfrm_mise_en_station.h"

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
  // The image scale (arcseconds per pixel) and the effective focal length
  // (mm) of the measurement window.
  std::function<double()> Scale;
  std::function<double()> FocalLength;
  // The image camera's frame size.
  std::function<IntPoint()> ImageFrameSize;
  // A star's drift of distance pixels in seconds, for the measurement
  // window's speed and declination.
  std::function<void(double distance, double seconds)> ShowStarDrift;
  // The main window's "&Operations" menu.
  std::function<void(bool enabled)> EnableOperationsMenu;
  // A modal error box (the file of the periodic error).
  std::function<void(const std::string&)> ShowError;
  // Draws on the image camera's page (the King target), shown at once.
  std::function<void(const std::function<void(Image&)>&)> DrawOnImagePage;
};

// The guided-operation state machine of the main window's "Executer" and
// "Arrêter". Each operation has an armed state (odd: instructions shown,
// waiting for "Executer") and a running state (the next even number); each
// frame of the image camera advances the running one with the tracked
// star's position, until the zone reaches the frame's border or "Arrêter".
// Elapsed times come from the loop's steady clock, so a measurement across
// midnight is like any other.
class GuidedOperations {
 public:
  static constexpr int kBigourdanArmed = 1;
  static constexpr int kBigourdanRunning = 2;
  static constexpr int kKingArmed = 3;
  static constexpr int kKingRunning = 4;
  static constexpr int kPixelSizeArmed = 5;
  static constexpr int kPixelSizeRunning = 6;
  static constexpr int kOrientationArmed = 7;
  static constexpr int kOrientationRunning = 8;
  static constexpr int kPeriodicArmed = 9;
  static constexpr int kPeriodicRunning = 10;
  static constexpr int kDriftArmed = 11;
  static constexpr int kDriftRunning = 12;
  static constexpr int kCalibrationArmed = 13;
  static constexpr int kCalibrationRunning = 14;
  static constexpr int kCollimationArmed = 15;
  static constexpr int kCollimationRunning = 16;
  static constexpr int64_t kFramesLostMs = 5000;

  GuidedOperations(OperationButtons buttons, TFRM_Tool_Suivi& suivi, TFRM_Pref& pref, Mount& mount,
                   Autoguider& guider, TFRM_MiseEnStation& alignment, TFRM_ErrPeriod& periodic);
  ~GuidedOperations();

  GuidedOperationLinks Links;
  // The words of the way to turn the polar axis (from the language file).
  DirectionWords Words;
  // The calibration's steps: how far and how long each may go (with
  // AutoDistance the distance follows the frame and zone sizes).
  CalibrationLimits Limits;
  bool AutoDistance = true;

  int State() const { return state_; }
  const GuideCalibration& Calibration() const { return calibration_; }

  // "Apprendre" of the preferences.
  void BTN_ApprendreClick();
  // The starts of the other operations: the orientation (menu and the
  // windows' buttons), the declination of a star, the pixel size
  // ("Calculer automatiquement"), the drift definition ("Definir" of the
  // tracking window), Bigourdan ("Demarrer la procedure"), the periodic
  // error ("Demarrer la procédure") and the collimation.
  void StartOrientation();
  void StartDeclination();
  void StartPixelSize();
  void StartDriftDefinition();
  void StartBigourdan();
  void StartKing();
  // "Pause pour corriger l'orientation de la monture" / "Reactiver".
  void BTN_PauseClick();
  bool KingPaused() const { return kingPaused_; }
  // Where the star must be brought (frame pixels) and the offsets to it
  // along the mount's axes (x west, y south, pixels).
  IntPoint KingTarget() const { return kingTarget_; }
  IntPoint KingOffsets() const { return kingOffsets_; }
  void StartPeriodicError();
  void StartCollimation();
  // The alignment window's computation ("Calculer" and the Bigourdan step).
  void BigourdanCompute();
  // One point of the periodic error.
  void PeriodicErrorSample();
  // The instruction texts (language keys of the same names).
  std::string MSG_TailleOrientCapt[5] = {"Cliquer sur une etoile", "Arreter le suivi du telescope",
                                         "Cliquer sur le bouton \"Executer\"",
                                         "Attendre le message de fin d'execution",
                                         "ou cliquer sur \"Arrêter\""};
  std::string MSG_Setderive[4] = {"Cliquer sur l'etoile", "Cliquer sur le bouton \"Executer\"",
                                  "Attendre le message de fin d'execution",
                                  "ou cliquer sur \"Arrêter\""};
  std::string MSG_DeclEtoile[5] = {
      "Cliquer sur l'etoile", "Arreter le suivi du telescope", "Cliquer sur le bouton \"Executer\"",
      "Attendre le message de fin d'execution", "ou cliquer sur \"Arrêter\""};
  std::string MSG_MES[5] = {"Demarrer le suivi du telescope", "Cliquer sur l'etoile",
                            "Cliquer sur le bouton \"Executer\"",
                            "Attendre le message de fin d'execution", "ou cliquer sur \"Arrêter\""};
  std::string MSG_ExecutionTerminee = "Execution terminée";

  // The position, drift and elapsed time of the running operation.
  IntPoint StartPosition() const { return start_; }
  const BigourdanResult& LastBigourdan() const { return bigourdan_; }
  double ElapsedSeconds() const { return elapsed_; }
  void SPDB_ExecuterClick();
  void SPDB_AbortClick();
  // A frame of the image camera, with whether the zone stayed inside it.
  void AdvanceGuidedOperation(bool insideFrame);
  // At the opening and closing of the main window.
  void Reset();

 private:
  void ConnectWindows();
  void Do(const GuideCalibration::Motion& m);
  void EndCalibration();
  void SetArmed(int state, const std::string& panel, bool abortToo = true);
  void WatchdogTick();
  // Tracking switched on when it is off; whether it had to be.
  bool EnsureTracking(bool limitsFirst);
  void Instructions(bool clear, const std::vector<std::string>& lines);
  // The running operation stops: back to its armed state.
  void EndRunning();
  void Step();
  void OrientationStep();
  void PixelSizeStep();
  void BigourdanStep();
  void KingStep();
  void ShowKingCorrection();
  void DrawKingTarget();
  void LeaveKingPause();
  void PeriodicStep();
  void DriftStep();
  // Drift direction and axis angle of the current drift, kept in the
  // window given.
  double AxisAngle(double& sinTheta, double& cosTheta) const;
  // Radians per pixel of the image camera along x and y.
  void AxisScales(double& x, double& y) const;
  bool OpenPeriodicFile();
  void ClosePeriodicFile();
  void LeaveAlignmentWindow();
  void LeavePeriodicWindow();

  OperationButtons buttons_;
  TFRM_Tool_Suivi& suivi_;
  TFRM_Pref& pref_;
  Mount& mount_;
  Autoguider& guider_;
  TFRM_MiseEnStation& alignment_;
  TFRM_ErrPeriod& periodic_;
  int state_ = 0;
  GuideCalibration calibration_;
  int64_t lastFrameMs_ = 0;
  IntPoint start_, current_;
  int64_t startMs_ = 0;
  // The drift is measured from the first frame after "Executer": its
  // position was found the same way as the later ones (the same rounding,
  // the same exposure), and at a known time.
  bool anchored_ = false;
  int dx_ = 0, dy_ = 0;
  double distance_ = 0, elapsed_ = 0;
  int trailX_ = 1, trailY_ = 1;  // pixels, at least 1
  bool kingPaused_ = false;
  IntPoint kingTarget_, kingOffsets_;
  BigourdanResult bigourdan_;
  std::FILE* file_ = nullptr;
  std::string fileName_;
};

}  // namespace orniva
