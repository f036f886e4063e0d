/*
 * Drives a long-exposure series of a camera modified for long exposures, through its lines on a
 * parallel port. Connect stores the preferences, the mount's port access, the main window's switch
 * and its two timers, and wires their events. Until Connect is called, most entry points return
 * without acting. "Demarrer" fills the line record and timings from the preferences (FillRecord),
 * then ticks the switch. The switch's handler turns the mode on (ModeOn writes the long-exposure
 * lines, starts the exposure timer and arms the amplifier release) or off (ModeOff). SeriesRunning
 * is read from the "Demarrer" button being disabled, so the buttons' states are the series state.
 */
#include "telescope/tfrm_longuepose.h"

#include <algorithm>

#include "telescope/mount.h"
#include "telescope/mount_kernels.h"
#include "telescope/tfrm_pref.h"

namespace orniva {

TFRM_Longuepose::TFRM_Longuepose(Application& app) : Window(app, "TFRM_Longuepose", "Longue Pose") {
  SPED_MinExp.SetEnabled(false);
  BTN_Arreter_Pose.SetEnabled(false);
  TNI_Timer.SetReadOnly(true);
  TNI_Posenum.SetReadOnly(true);
  BTN_Demarrer_Pose.OnClick = [this] { BTN_Demarrer_PoseClick(); };
  BTN_Arreter_Pose.OnClick = [this] { BTN_Arreter_PoseClick(); };
  // "Min Exp." only matters with Lumistay.
  CKB_Lumistay.OnClick = [this] { SPED_MinExp.SetEnabled(CKB_Lumistay.Checked()); };
  // A new length counts from the next exposure on.
  SPED_Vesta_Pose.OnChange = [this] { exposureMs_ = SPED_Vesta_Pose.Value(); };
  // A running series is stopped before the camera goes back to image mode.
  OnClose = [this] {
    if (SeriesRunning()) BTN_Arreter_PoseClick();
    if (Hooks.ImageMode) Hooks.ImageMode();
  };
}

TFRM_Longuepose::~TFRM_Longuepose() {
  // The loop's timers capture this, so they must not outlive the window.
  CancelTimers();
}

void TFRM_Longuepose::Connect(TFRM_Pref& pref, Mount& mount, CheckBox& active, Timer& exposure,
                              Timer& guide) {
  pref_ = &pref;
  mount_ = &mount;
  active_ = &active;
  exposure_ = &exposure;
  guide_ = &guide;
  // These assignments replace any handler the controls already had.
  active.OnClick = [this] { CKB_Longuepose_ActiveClick(); };
  exposure.OnTimer = [this] { TMR_ExposureTimer(); };
  guide.OnTimer = [this] { TMR_Exposure_GuideTimer(); };
  PrefLongExposurePage& page = pref.Poselongue;
  page.BTN_Start_Pose.OnClick = [this] { TestLines(true); };
  page.BTN_Stop_Pose.OnClick = [this] { TestLines(false); };
  page.BTN_TestWrite.OnClick = [this] { BTN_TestWriteClick(); };
}

void TFRM_Longuepose::TestLines(bool engage) {
  // A running series owns the lines.
  if (SeriesRunning() || !mount_) return;
  // Re-read so the test uses the pins as the preferences show them now, not the record of the last
  // series.
  lines_ = Lines();
  Write(engage ? LongExposureModeOn(Read(), lines_) : IdleLines(Read(), lines_));
}

void TFRM_Longuepose::BTN_TestWriteClick() {
  if (SeriesRunning() || !mount_) return;
  lines_ = Lines();
  // As the header's sample shows, the traffic line starts with the port, and from character 7 on
  // it holds the byte's text.
  const std::string port = PortTrafficLine(lines_.port, 0).substr(0, 4);
  if (!mount_->PortReady()) {
    if (Hooks.Message) Hooks.Message("Port " + port + " : " + MSG_Port_Indisponible);
    return;
  }
  // The released lines are written and read straight back. An equal byte is reported as written
  // and read, and a different one is shown next to it.
  const uint8_t value = IdleLines(Read(), lines_);
  Write(value);
  const uint8_t back = Read();
  const std::string written = PortTrafficLine(lines_.port, value).substr(7);
  const std::string read = PortTrafficLine(lines_.port, back).substr(7);
  if (Hooks.Message)
    Hooks.Message("Port " + port + " : " + written +
                  (back == value ? " " + MSG_Port_Relu : " -> " + read + " " + MSG_Port_Different));
}

EventLoop& TFRM_Longuepose::Loop() {
  return App().Loop();
}

LongExposureLines TFRM_Longuepose::Lines() const {
  LongExposureLines l;
  // Without preferences, the default record is returned.
  if (!pref_) return l;
  const PrefLongExposurePage& p = pref_->Poselongue;
  auto line = [](const NumEdit& pin, const NumEdit& active) {
    return ExposureLine{static_cast<int>(pin.Value()), static_cast<int>(active.Value())};
  };
  l.port = ParallelItemAddress(p.CBX_Vesta_Port.Text());
  l.odd = line(p.TNI_Bit_Active_Odd, p.TNI_Vesta_ActiveValue_Odd);
  l.even = line(p.TNI_Bit_Active_Even, p.TNI_Vesta_ActiveValue_Even);
  l.amplifier = line(p.TNI_Bit_Amp_Active, p.TNI_Amp_ActiveValue);
  l.longExposure = line(p.TNI_Bit_Longexp_Active, p.TNI_Longexp_ActiveValue);
  return l;
}

void TFRM_Longuepose::FillRecord() {
  lines_ = Lines();
  const PrefLongExposurePage& p = pref_->Poselongue;
  // Index 0 "Alterner" (or -1, none chosen) alternates the fields. Index 2 "Lignes paires" guides
  // on the even field, and anything else guides on the odd one. For example, 1 gives alternate_
  // false and guideOdd_ true.
  const int guideLines = p.CBX_Ligne_guidage.ItemIndex();
  alternate_ = guideLines <= 0;
  guideOdd_ = guideLines != 2;
  interposeMs_ = p.SPED_Vesta_Interpose.Value();
  avanceMs_ = p.SPED_Avance.Value();
  exposureMs_ = SPED_Vesta_Pose.Value();
  guideMs_ = SPED_Vesta_Pose_Guidage.Value();
}

uint8_t TFRM_Longuepose::Read() const {
  // Without a mount, the lines read as 0.
  return mount_ ? mount_->ReadPortByte(lines_.port) : 0;
}

void TFRM_Longuepose::Write(uint8_t value) {
  if (!mount_) return;
  mount_->WritePortByte(lines_.port, value);
  // Every write is echoed in the preferences' test field.
  if (pref_) pref_->EDT_TestValue.SetText(PortTrafficLine(lines_.port, value).substr(7));
}

void TFRM_Longuepose::WriteIdleLines() {
  // An unmodified camera's port is left untouched.
  if (!mount_ || !pref_ || !pref_->Camera.CKB_VestaMod.Checked()) return;
  lines_ = Lines();
  Write(IdleLines(Read(), lines_));
}

void TFRM_Longuepose::BTN_Demarrer_PoseClick() {
  if (!pref_ || SeriesRunning()) return;
  // Without the modified camera nothing would drive the exposures.
  if (!pref_->Camera.CKB_VestaMod.Checked()) {
    if (Hooks.Message) Hooks.Message(MSG_Not_Modified);
    return;
  }
  FillRecord();
  if (Hooks.PrepareProcessing)
    Hooks.PrepareProcessing(CBX_TypePose.ItemIndex(), SPED_Nb_Poses.Value());
  CBX_TypePose.SetEnabled(false);
  BTN_Arreter_Pose.SetEnabled(true);
  BTN_Demarrer_Pose.SetEnabled(false);
  TNI_Posenum.SetValue(1);
  // The switch is already on, so its handler is called here to arm the mode with the new record.
  if (active_->Checked()) {
    CKB_Longuepose_ActiveClick();
  } else {
    active_->SetChecked(true);  // its click handler switches the mode on
  }
}

void TFRM_Longuepose::BTN_Arreter_PoseClick() {
  if (active_ && active_->Checked()) active_->SetChecked(false);  // the mode off
  // Pending amplifier, cut and guide-retry timers must not fire into the stopped series.
  CancelTimers();
  BTN_Arreter_Pose.SetEnabled(false);
  BTN_Demarrer_Pose.SetEnabled(true);
  CBX_TypePose.SetEnabled(true);
  if (Hooks.SeriesEnded) Hooks.SeriesEnded();
}

void TFRM_Longuepose::CKB_Longuepose_ActiveClick() {
  if (!active_ || !pref_) return;
  if (active_->Checked()) {
    // Ticked without the modified camera, nothing is driven.
    if (pref_->Camera.CKB_VestaMod.Checked()) ModeOn();
  } else {
    ModeOff();
  }
}

int TFRM_Longuepose::ExposureInterval() const {
  // Alternating self-guided fields halve the interval, at least 1 ms: 5000 gives 2500, and 1 gives
  // 1.
  return selfGuided_ && alternate_ ? std::max(1, exposureMs_ / 2) : exposureMs_;
}

ExposureFields TFRM_Longuepose::IntegratingFields() const {
  // Without self-guiding both fields integrate. Otherwise only the field that does not guide
  // integrates.
  if (!selfGuided_) return ExposureFields::Both;
  return guideOdd_ ? ExposureFields::Even : ExposureFields::Odd;
}

void TFRM_Longuepose::ModeOn() {
  // During a series the record taken at its start is kept. Switched on alone, the mode reads the
  // preferences now.
  if (SeriesRunning() == false) FillRecord();
  interposed_ = false;
  // Self-guiding needs its box ticked and enabled, which happens only with a mount interface.
  selfGuided_ = SelfGuiding() && CKB_Selfguide_Active.Enabled();
  // Alternation starts with the odd field guiding.
  if (selfGuided_ && alternate_) guideOdd_ = true;
  Write(LongExposureModeOn(Read(), lines_));
  amplifierReleased_ = false;
  exposureStart_ = Loop().NowMs();
  shiftWait_ = false;
  mountWaitStart_ = -1;
  TNI_Timer.SetValue(exposureMs_ / 1000.0);
  // The countdown bar counts whole seconds, with at least one: 5000 ms gives 0..5, and 800 ms
  // gives 0..1.
  PGB_Decompte.SetRange(0, std::max(1, exposureMs_ / 1000));
  exposure_->SetInterval(ExposureInterval());
  exposure_->Start();
  // The amplifier is powered "Avance" before the interval ends: 5000 - 200 releases it after 4800
  // ms. A result at or below 0 releases it at once.
  ArmAmplifier(ExposureInterval() - avanceMs_, false);
  guidePhase_ = true;
  if (selfGuided_) {
    guide_->SetInterval(guideMs_);
    guide_->Start();
  }
}

void TFRM_Longuepose::ModeOff() {
  exposure_->Stop();
  guide_->Stop();
  CancelTimers();
  const bool permanent = pref_->Poselongue.CKB_LongueposePermanent.Checked();
  // "Permanent" decides whether the long-exposure line stays engaged.
  Write(LongExposureModeOff(Read(), lines_, permanent));
  // These flags make ReleaseAmplifier a no-op and make an amplifier timer that is still pending do
  // nothing.
  amplifierReleased_ = true;
  interposed_ = true;
  guidePhase_ = true;
  selfGuided_ = false;
}

void TFRM_Longuepose::CancelTimers() {
  // Each id is removed only if set and then zeroed, so a repeated call does nothing.
  for (EventLoop::TimerId* id : {&amplifierTimer_, &cutTimer_, &guideRetry_}) {
    if (*id) Loop().RemoveTimer(*id);
    *id = 0;
  }
}

void TFRM_Longuepose::ArmAmplifier(int64_t inMs, bool guide) {
  // Re-arming replaces a pending release rather than adding a second one.
  if (amplifierTimer_) Loop().RemoveTimer(amplifierTimer_);
  amplifierTimer_ = 0;
  if (inMs <= 0) {
    ReleaseAmplifier();
    return;
  }
  amplifierTimer_ = Loop().AddTimer(inMs, false, [this, guide] {
    // Cleared first, so CancelTimers won't try to remove this timer again.
    amplifierTimer_ = 0;
    // Only while that exposure still runs.
    if (guide ? !guidePhase_ : !interposed_) ReleaseAmplifier();
  });
}

void TFRM_Longuepose::ReleaseAmplifier() {
  // The amplifier line is written once per exposure, and ModeOn resets the flag.
  if (amplifierReleased_) return;
  amplifierReleased_ = true;
  Write(ReleaseLine(Read(), lines_.amplifier));
}

bool TFRM_Longuepose::TakeGuideFrameMark() {
  // Read and cleared, so each guide read-out is reported only once.
  const bool marked = guideFrameMark_;
  guideFrameMark_ = false;
  return marked;
}

void TFRM_Longuepose::StopWithMessage(const std::string& text) {
  if (Hooks.Message) Hooks.Message(text);
  // The series stops as if "Arrêter" had been clicked.
  BTN_Arreter_PoseClick();
}

}  // namespace orniva
