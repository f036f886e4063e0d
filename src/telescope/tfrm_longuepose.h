#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "core/event_loop.h"
#include "core/image.h"
#include "telescope/long_exposure_lines.h"
#include "ui/controls.h"

namespace orniva {

class Mount;
class TFRM_Pref;

// What the long exposures ask of the other windows. Unset, a grab brings
// nothing, a frame is refused and the rest does nothing.
struct LongExposureHooks {
  // Grabs a frame of the image camera into its frame slot (0 or 1), or of
  // the guide camera into its slot 2; false when the camera gave none.
  std::function<bool(int slot)> GrabImageFrame;
  std::function<bool()> GrabGuideFrame;
  // A frame slot of the image camera.
  std::function<Image*(int slot)> ImageSlot;
  // ProcessFrame of the image camera with the result page rebuilt; whether
  // the frame was accepted.
  std::function<bool()> ProcessImageFrame;
  // An exposure was kept (the sequencer saves every N-th one).
  std::function<void()> FrameKept;
  // The lock point's shift at the end of an exposure; whether it moved.
  std::function<bool()> ShiftLockPoint;
  // The integration tool for the type of exposure (0 image, 1 dark, 2 flat)
  // and the number of exposures of the series.
  std::function<void(int type, int count)> PrepareProcessing;
  // The series ended (a script waiting for it goes on).
  std::function<void()> SeriesEnded;
  // A status line in the message window.
  std::function<void(const std::string&)> Message;
  // Writes a working file beside the program; the problem, empty when saved.
  std::function<std::string(const Image& image, const std::string& name)> SaveWorkingFile;
  // Closing the window: the image camera goes back to image mode.
  std::function<void()> ImageMode;
  // An exposure or a guide exposure was read out (an exposure that motion
  // detection started ends the long-exposure mode here).
  std::function<void()> ExposureEnded;
};

// The long-exposure window "Longue Pose". A camera modified for long
// exposures integrates while its lines on the parallel port say so; the
// series alternates exposures and interposed periods of plain video, reads
// each exposure out into the pipeline and shifts the guiding's lock point.
// Self-guiding exposes one field for short guide frames while the other
// integrates; "Lumistay" cuts an exposure when the star leaves its dead band
// and keeps it only when it lasted "Min Exp.".
class TFRM_Longuepose : public Window {
 public:
  // A guide step waits at most this long for a frame of the guide camera,
  // the next exposure at most this long for the mount's correction.
  static constexpr int64_t kGuideFrameWaitMs = 5000;
  static constexpr int64_t kMountWaitMs = 30000;
  static constexpr int kPollMs = 20;

  explicit TFRM_Longuepose(Application& app);
  ~TFRM_Longuepose() override;

  Label LBL_TypePose{*this, "LBL_TypePose", "Type de pose"};
  ComboBox CBX_TypePose{*this, "CBX_TypePose", {"Image", "Dark", "Flat"}, 0};
  Label LBL_Pose{*this, "LBL_Pose", "Durée (ms) :"};
  SpinEdit SPED_Vesta_Pose{*this, "SPED_Vesta_Pose", 5000, 1, 43200000, 100};
  Label LBL_Nombre_Poses{*this, "LBL_Nombre_Poses", "Nombre (0=illimité) :"};
  SpinEdit SPED_Nb_Poses{*this, "SPED_Nb_Poses", 0, 0, 999};
  // Enabled only while a mount interface is chosen.
  CheckBox CKB_Selfguide_Active{*this, "CKB_Selfguide_Active", "Self-Guidage"};
  Label LBL_Pose_Guidage{*this, "LBL_Pose_Guidage", "Durée pose guidage (ms) :"};
  SpinEdit SPED_Vesta_Pose_Guidage{*this, "SPED_Vesta_Pose_Guidage", 500, 1, 43200000};
  CheckBox CKB_Lumistay{*this, "CKB_Lumistay", "Lumistay®"};
  Label LBL_MinExp{*this, "LBL_MinExp", "Min Exp.:"};
  SpinEdit SPED_MinExp{*this, "SPED_MinExp", 2000, 1, 43200000};
  Label LBL_Decompte{*this, "LBL_Decompte", "Decompte (s) :"};
  NumEdit TNI_Timer{*this, "TNI_Timer", 0, 1};
  TrackBar PGB_Decompte{*this, "PGB_Decompte", 0, 5, 0};
  Label LBL_Pose_Numero{*this, "LBL_Pose_Numero", "Pose n°"};
  NumEdit TNI_Posenum{*this, "TNI_Posenum", 0};
  Button BTN_Demarrer_Pose{*this, "BTN_Demarrer_Pose", "Demarrer"};
  Button BTN_Arreter_Pose{*this, "BTN_Arreter_Pose", "Arrêter"};

  LongExposureHooks Hooks;
  std::string MSG_No_Guide_Frame =
      "Self-Guidage : la camera de guidage ne donne aucune image, poses arretees.";
  std::string MSG_Not_Modified =
      "Poses longues : choisir \"Camera modifiée Vorta\" dans les preferences (Camera).";
  std::string MSG_Mount_Busy = "Poses longues : la correction de la monture n'a pas fini.";
  // The test of the lines' port ("Port 0378 : 00111100 ...").
  std::string MSG_Port_Relu = "écrit et relu";
  std::string MSG_Port_Different = ": la valeur relue diffère";
  std::string MSG_Port_Indisponible = "accès aux ports indisponible";

  // The preferences, the mount layer's port access and the main window's
  // switch and timers.
  void Connect(TFRM_Pref& pref, Mount& mount, CheckBox& active, Timer& exposure, Timer& guide);

  // "Demarrer" (StartExposureSeries) and "Arrêter" (StopExposureSeries).
  void BTN_Demarrer_PoseClick();
  void BTN_Arreter_PoseClick();
  // "Longue pose active" clicked: the mode on or off.
  void CKB_Longuepose_ActiveClick();
  void TMR_ExposureTimer();
  void TMR_Exposure_GuideTimer();
  // Each refresh tick of the image camera during a series: the countdown,
  // and the amplifier powered "Avance (ms)" before the read-out.
  void CountdownStep();
  // Lumistay: the tracking pass ends the current exposure now.
  void CutExposure();
  // The guiding made a correction (the lock point's shift waits for one).
  void GuideCorrectionMade() { correctionSeen_ = true; }
  // The camera's lines at rest: at start-up and at a camera start with the
  // modified camera.
  void WriteIdleLines();

  bool LongExposureActive() const { return active_ && active_->Checked(); }
  bool SelfGuiding() const { return CKB_Selfguide_Active.Checked(); }
  bool Lumistay() const { return CKB_Lumistay.Checked(); }
  bool SeriesRunning() const { return !BTN_Demarrer_Pose.Enabled(); }
  bool InterposedPhase() const { return interposed_; }
  // A fresh guide frame waits in slot 2: true once per guide read-out.
  bool TakeGuideFrameMark();
  int64_t LastExposureMs() const { return elapsedMs_; }
  // The lines of the camera as the preferences set them.
  LongExposureLines Lines() const;

 private:
  void FillRecord();
  void ModeOn();
  // The preferences' test buttons of the lines: all engaged or all
  // released; the released lines written and read back.
  void TestLines(bool engage);
  void BTN_TestWriteClick();
  void ModeOff();
  void StartExposure();
  void EndExposure();
  void GuideExposureStart();
  void GuideReadOut();
  void RetryGuideReadOut();
  void RestartGuideCycle();
  void StopWithMessage(const std::string& text);
  void ArmAmplifier(int64_t inMs, bool guide);
  void ReleaseAmplifier();
  void CancelTimers();
  int ExposureInterval() const;
  ExposureFields IntegratingFields() const;
  uint8_t Read() const;
  void Write(uint8_t value);
  void SaveField(int slot, const char* name);
  void MergeFields();
  EventLoop& Loop();

  TFRM_Pref* pref_ = nullptr;
  Mount* mount_ = nullptr;
  CheckBox* active_ = nullptr;
  Timer* exposure_ = nullptr;
  Timer* guide_ = nullptr;

  // The line record of the series.
  LongExposureLines lines_;
  bool guideOdd_ = true;  // the guide field: odd, else even
  bool alternate_ = false;
  bool interposed_ = true;
  bool guidePhase_ = true;
  bool selfGuided_ = false;
  int interposeMs_ = 150;
  int exposureMs_ = 5000;
  int guideMs_ = 500;
  int avanceMs_ = 200;

  int64_t exposureStart_ = 0;
  int64_t guideStart_ = 0;
  int64_t elapsedMs_ = 0;
  bool frameReady_ = true;
  bool guideFrameMark_ = false;
  bool amplifierReleased_ = true;
  EventLoop::TimerId amplifierTimer_ = 0;
  EventLoop::TimerId cutTimer_ = 0;
  EventLoop::TimerId guideRetry_ = 0;
  int64_t guideWaitStart_ = 0;
  // After a shift of the lock point the next exposure waits for the mount.
  bool shiftWait_ = false;
  bool correctionSeen_ = false;
  int64_t mountWaitStart_ = -1;
};

}  // namespace orniva
