/*
 * Runs the guided operations as one state machine over the main window's "Executer" and "Arrêter"
 * buttons, the operation panel and a watchdog timer, all wired up in the constructor. Each Start…
 * method arms an operation (odd state_). "Executer" moves it to its running state (even), and
 * every camera frame then passes through AdvanceGuidedOperation. The calibration is the one
 * operation run differently: GuideCalibration decides the mount motions, Do applies them, the
 * watchdog stops the mount when frames stop coming, and EndCalibration stores the measured speeds
 * and the camera orientation. Reset, SetArmed and the abort path all release the mount motion or
 * the periodic-error file before changing state_.
 */
#include "telescope/guided_operations.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "core/number_format.h"

namespace orniva {

GuidedOperations::GuidedOperations(OperationButtons buttons, TFRM_Tool_Suivi& suivi,
                                   TFRM_Pref& pref, Mount& mount, Autoguider& guider,
                                   TFRM_MiseEnStation& alignment, TFRM_ErrPeriod& periodic)
    : buttons_(buttons),
      suivi_(suivi),
      pref_(pref),
      mount_(mount),
      guider_(guider),
      alignment_(alignment),
      periodic_(periodic) {
  // The preferences' and tracking window's buttons are bound here; the alignment and periodic
  // windows are bound in ConnectWindows.
  pref_.BTN_Apprendre.OnClick = [this] { BTN_ApprendreClick(); };
  suivi_.BTN_SetDerive.OnClick = [this] { StartDriftDefinition(); };
  ConnectWindows();
  buttons_.executer.OnClick = [this] { SPDB_ExecuterClick(); };
  buttons_.abort.OnClick = [this] { SPDB_AbortClick(); };
  buttons_.watchdog.OnTimer = [this] { WatchdogTick(); };
  buttons_.executer.SetHint("Executer");
  buttons_.abort.SetHint("Arrêter");
  // state_ is still 0 here, so Reset only puts the buttons and the caption into their idle form.
  Reset();
}

GuidedOperations::~GuidedOperations() {
  ClosePeriodicFile();
}

void GuidedOperations::Reset() {
  // The running calibration's motion is stopped before state_ forgets that it was running.
  if (state_ == kCalibrationRunning) Do(calibration_.Abort());
  if (state_ == kPeriodicRunning) ClosePeriodicFile();
  suivi_.CollimationRunning = false;
  buttons_.watchdog.Stop();
  state_ = 0;
  buttons_.action.SetCaption("Aucun");
  buttons_.executer.SetEnabled(false);
  buttons_.abort.SetEnabled(false);
}

void GuidedOperations::SetArmed(int state, const std::string& panel, bool abortToo) {
  // The watchdog stays on only when the calibration is the state being entered.
  if (state != kCalibrationRunning) buttons_.watchdog.Stop();
  // Another operation replaces a running one: what it holds is let go.
  if (state_ == kPeriodicRunning && state != kPeriodicRunning) ClosePeriodicFile();
  suivi_.CollimationRunning = false;
  state_ = state;
  // An empty panel name keeps the current caption; StartPixelSize relies on this.
  if (!panel.empty()) buttons_.action.SetCaption(panel);
  buttons_.executer.SetEnabled(true);
  buttons_.abort.SetEnabled(abortToo);
}

void GuidedOperations::BTN_ApprendreClick() {
  if (state_ == kCalibrationRunning) Do(calibration_.Abort());
  // A camera that cannot be started leaves the state unchanged, and a running calibration has
  // already been aborted above.
  if (Links.StartCamera && !Links.StartCamera()) {
    if (Links.ShowMessage)
      Links.ShowMessage(false, "Appr.Guidage : la camera 1 n'a pas pu etre demarree.");
    return;
  }
  if (!suivi_.CKB_Suivi.Checked()) suivi_.CKB_Suivi.SetChecked(true);
  // Software tracking is selected so that the calibration drives the mount itself.
  suivi_.RDB_Suivi_logiciel.Click();
  if (Links.ShowMessage) {
    Links.ShowMessage(true, "1-Cliquer sur l'etoile");
    Links.ShowMessage(false, "2-Cliquer sur le bouton \"Executer\"");
    Links.ShowMessage(false, "3-Attendre le message de fin d'execution");
    Links.ShowMessage(false, "4-ou cliquer sur \"Arrêter\"");
  }
  SetArmed(kCalibrationArmed, "Appr.Guidage");
}

void GuidedOperations::SPDB_ExecuterClick() {
  // Even values (0 or any running state) ignore "Executer"; only an armed operation can start.
  if (state_ % 2 == 0) return;
  if (state_ != kCalibrationArmed) {
    // The start position is provisional: Step re-anchors it on the first frame, because anchored_
    // is cleared below.
    start_ = suivi_.ZoneCentre();
    dx_ = dy_ = 0;
    distance_ = elapsed_ = 0;
    switch (state_) {
      case kBigourdanArmed:
        alignment_.PGC_MES.SetActivePage(alignment_.TBS_Correct);
        if (Links.ShowReticle) Links.ShowReticle();
        buttons_.action.SetCaption("M.en station");
        break;
      case kKingArmed:
        if (Links.ShowReticle) Links.ShowReticle();
        alignment_.BTN_Pause.SetEnabled(true);
        buttons_.action.SetCaption("M.en station");
        break;
      case kPixelSizeArmed:
        if (Links.FrameSize) {
          const IntPoint size = Links.FrameSize();
          pref_.Camera.TNI_NbPix_X.SetValue(size.x);
          pref_.Camera.TNI_NbPix_Y.SetValue(size.y);
        }
        break;
      case kOrientationArmed:
        buttons_.action.SetCaption("Orientation");
        break;
      case kPeriodicArmed:
        // If the file cannot be opened, the operation stays armed and no control is changed.
        if (!OpenPeriodicFile()) return;
        if (Links.ShowReticle) Links.ShowReticle();
        buttons_.action.SetCaption("Err.Periodique");
        for (Control* c : std::initializer_list<Control*>{
                 &periodic_.CKB_Fichier_EP, &periodic_.EDT_Nom_FichierPE, &periodic_.BTN_Fichier_EP,
                 &periodic_.BTN_Demar_EP})
          c->SetEnabled(false);
        break;
      case kDriftArmed:
        buttons_.action.SetCaption("Def. Derive");
        break;
      case kCollimationArmed:
        if (Links.ShowReticle) Links.ShowReticle();
        suivi_.RDB_Cadres.Click();
        suivi_.CollimationRunning = true;
        buttons_.action.SetCaption("Collimation");
        break;
    }
    // Each running state is its armed state plus one.
    state_ += 1;
    startMs_ = suivi_.Loop().NowMs();
    anchored_ = false;
    buttons_.executer.SetEnabled(false);
    buttons_.abort.SetEnabled(true);
    return;
  }
  if (Links.ShowReticle) Links.ShowReticle();
  CalibrationLimits limits = Limits;
  limits.deadBand = pref_.SPED_Neutre.Value();
  if (AutoDistance && Links.FrameSize) {
    // A quarter of the frame's smaller side, less on a small frame: the
    // approach (a fifth of the distance) and the measure must keep the
    // zone inside the frame with room left for a late stop.
    const IntPoint size = Links.FrameSize();
    const int side = std::min(size.x, size.y);
    const int half = static_cast<int>(suivi_.TNI_Taille_ZDetect.Value()) / 2;
    const int reserve = std::max(10, side / 8);
    // Example: a 640 × 480 frame with a 32-pixel zone gives side 480, half 16 and reserve 60. (240
    // − 16 − 60) × 5 / 6 = 136, and min(120, 136) = 120 px. A 160 × 120 frame gives (60 − 16 − 15)
    // × 5 / 6 = 24 px, and the floor is 8.
    limits.measureDistance = std::max(8, std::min(side / 4, (side / 2 - half - reserve) * 5 / 6));
  }
  state_ = kCalibrationRunning;
  buttons_.action.SetCaption("Appr.Guidage");
  buttons_.executer.SetEnabled(false);
  buttons_.abort.SetEnabled(true);
  // The mount's position, for the declination the RA speeds hold at.
  if (mount_.Connected() && mount_.Chosen() == MountInterface::Lx200)
    mount_.TMR_ScopePositionTimer();
  // The frame time is reset before the watchdog starts, so its first tick does not measure from an
  // old frame.
  lastFrameMs_ = suivi_.Loop().NowMs();
  buttons_.watchdog.Start();
  // Begin returns the first motion, which Do starts on the mount.
  Do(calibration_.Begin(suivi_.ZoneCentre(), suivi_.Loop().NowMs(), limits));
}

void GuidedOperations::SPDB_AbortClick() {
  if (state_ == 0) return;
  // An aborted calibration goes back to armed with "Arrêter" still enabled, ready for another
  // "Executer".
  if (state_ == kCalibrationRunning) {
    Do(calibration_.Abort());
    SetArmed(kCalibrationArmed, "Appr.Guidage");
    if (Links.ShowMessage) Links.ShowMessage(true, MSG_ExecutionTerminee);
    return;
  }
  // A running operation other than the calibration ends through EndRunning and returns to its
  // armed state.
  if (state_ % 2 == 0) return EndRunning();
  // Only an armed operation reaches this point; it is dropped entirely and the operations menu is
  // enabled again.
  state_ = 0;
  suivi_.CollimationRunning = false;
  buttons_.action.SetCaption("Aucune");
  buttons_.executer.SetEnabled(false);
  buttons_.abort.SetEnabled(false);
  if (Links.EnableOperationsMenu) Links.EnableOperationsMenu(true);
}

// Calibration motions use the guiding inversions, as the corrections will.
void GuidedOperations::Do(const GuideCalibration::Motion& m) {
  mount_.guideMode = true;
  // A zero stop or start field means there is nothing to do for that half of the motion.
  if (m.stop) mount_.StopMotion(m.stop);
  if (m.start) {
    mount_.guideMode = true;
    mount_.StartMotion(m.start, false, true, kContinuous);
  }
}

void GuidedOperations::AdvanceGuidedOperation(bool insideFrame) {
  if (state_ != kCalibrationRunning) {
    // When idle or armed, the star's position is only followed, so that "Executer" starts from
    // where it is.
    if (state_ == 0 || state_ % 2 == 1) {
      current_ = suivi_.ZoneCentre();
      return;
    }
    // Once the zone leaves the frame, the measurement ends with whatever it has gathered so far.
    if (!insideFrame) return EndRunning();
    return Step();
  }
  // The frame time is what the watchdog compares against.
  lastFrameMs_ = suivi_.Loop().NowMs();
  Do(calibration_.Frame(suivi_.ZoneCentre(), suivi_.Loop().NowMs(), insideFrame));
  // Success and failure both end the calibration here; EndCalibration tells them apart.
  if (calibration_.Current() != GuideCalibration::State::Running) EndCalibration();
}

void GuidedOperations::WatchdogTick() {
  if (state_ != kCalibrationRunning) return buttons_.watchdog.Stop();
  // Frames that arrived less than kFramesLostMs (5000 ms) ago keep the calibration going.
  if (suivi_.Loop().NowMs() - lastFrameMs_ < kFramesLostMs) return;
  Do(calibration_.Abort());
  SetArmed(kCalibrationArmed, "Appr.Guidage");
  if (Links.ShowMessage) {
    Links.ShowMessage(true, MSG_ExecutionTerminee);
    Links.ShowMessage(false, "Appr.Guidage interrompu : plus d'image de la camera depuis " +
                                 std::to_string(kFramesLostMs / 1000) +
                                 " s, la monture est arretee.");
  }
}

void GuidedOperations::EndCalibration() {
  // Armed again first, so the watchdog stops and "Executer" can start a new calibration.
  SetArmed(kCalibrationArmed, "Appr.Guidage");
  std::vector<std::string> lines{MSG_ExecutionTerminee};
  if (calibration_.Current() == GuideCalibration::State::Failed) {
    lines.push_back("Appr.Guidage interrompu : " + calibration_.Failure() + ".");
  } else {
    const double scale = guider_.Links.Scale ? guider_.Links.Scale() : 1;
    double speeds[4];
    // The speeds are indexed by direction masked to 0..3. They are converted from pixels per
    // second to arcseconds per second by the guider's scale, or left in pixels when it has none.
    for (int d = kEast; d <= kSouth; ++d) speeds[d & 3] = calibration_.Measured(d).speed * scale;
    pref_.SetMeasuredSpeeds(speeds);
    const double orientation = CalibratedOrientation(calibration_);
    if (Links.SetOrientation) Links.SetOrientation(orientation);
    // The mount's current declination is recorded as the one these speeds were measured at.
    guider_.SetCalibrationDeclination(guider_.MountDeclination());
    // The speeds are rounded to two decimals for the message, so 1.236 is shown as 1.24.
    auto v = [&](int d) { return FormatGeneral(std::round(speeds[d & 3] * 100) / 100, 4); };
    lines.push_back("Vitesses mesurees (sec.arc/s) : Ouest " + v(kWest) + ", Est " + v(kEast) +
                    ", Nord " + v(kNorth) + ", Sud " + v(kSouth));
    lines.push_back("Orientation de la camera : " +
                    FormatGeneral(std::round(orientation * 10) / 10, 4) + " degres");
    for (const std::string& w : CheckCalibration(calibration_, guider_.MountDeclination()))
      lines.push_back(w);
  }
  if (Links.ShowMessage) {
    bool first = true;
    for (const std::string& line : lines) {
      // Only the first line clears the message page.
      Links.ShowMessage(first, line);
      first = false;
    }
  }
}

}  // namespace orniva
