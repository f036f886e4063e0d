// The guided operations other than the calibration: their starts, their
// step on each frame and their ends.
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "core/canvas.h"
#include "core/number_format.h"
#include "core/rounding.h"
#include "sky/sky_angles.h"
#include "telescope/guide_kernels.h"
#include "telescope/guided_operations.h"
#include "telescope/tfrm_pref.h"
#include "telescope/tfrm_tool_suivi.h"

namespace orniva {
namespace {

// The same number of arcseconds per radian as in the kernels.
constexpr double kArcsecPerRad = 206264.80624709636;

// A number written to the periodic-error file: its shortest decimal form of
// up to 15 significant digits, with a point.
std::string FileNumber(double v) {
  // Example: 2.5 fails at one digit ("2") and matches at two ("2.5"). A value that matches at no
  // precision up to 15 digits is written with 15.
  char text[40];
  for (int digits = 1; digits <= 15; ++digits) {
    std::snprintf(text, sizeof text, "%.*g", digits, v);
    if (std::strtod(text, nullptr) == v) return text;
  }
  return text;
}

}  // namespace

void GuidedOperations::ConnectWindows() {
  alignment_.BTN_Demar_MES.OnClick = [this] { StartBigourdan(); };
  alignment_.BTN_Demarre_King.OnClick = [this] { StartKing(); };
  alignment_.BTN_Pause.OnClick = [this] { BTN_PauseClick(); };
  // The window is closed before the orientation is armed, so the closing cannot reset the newly
  // armed state.
  alignment_.BTN_Orientation.OnClick = [this] {
    alignment_.Close();
    StartOrientation();
  };
  // This button stays disabled until a Bigourdan step has produced a displacement.
  alignment_.BTN_Premiere_Correction.SetEnabled(false);
  alignment_.BTN_Premiere_Correction.OnClick = [this] {
    // The computed displacement becomes the first correction; text that cannot be parsed gives 0.
    alignment_.TNI_Premiere_Correction.SetValue(
        std::strtod(alignment_.EDT_Deplacement.Text().c_str(), nullptr));
  };
  alignment_.BTN_Calculer.OnClick = [this] {
    const double first = alignment_.TNI_Premiere_Correction.Value();
    // The effective correction over the first correction rescales the adjuster radius. Example:
    // 2.5 / 2 × 80 mm gives 100 mm. A first correction of 0 leaves the radius as it is.
    if (first != 0) {
      const bool azimuth = alignment_.RDB_Correct_Azimuth.Checked();
      const double radius =
          (azimuth ? pref_.Monture.TNI_Rayon_Az : pref_.Monture.TNI_Rayon_Alt).Value();
      alignment_.TNI_Nouveau_Rayon.SetValue(alignment_.TNI_Correction_Effective.Value() / first *
                                            radius);
    }
    BigourdanCompute();
  };
  alignment_.BTN_Applique_Modif.OnClick = [this] {
    NumEdit& radius = alignment_.RDB_Correct_Azimuth.Checked() ? pref_.Monture.TNI_Rayon_Az
                                                               : pref_.Monture.TNI_Rayon_Alt;
    radius.SetValue(alignment_.TNI_Nouveau_Rayon.Value());
  };
  // The operations menu stays off while either window is shown, and its OnClose handler turns it
  // back on.
  alignment_.OnShow = [this] {
    if (Links.EnableOperationsMenu) Links.EnableOperationsMenu(false);
  };
  alignment_.OnClose = [this] { LeaveAlignmentWindow(); };
  periodic_.BTN_Demar_EP.OnClick = [this] { StartPeriodicError(); };
  periodic_.BTN_Orientation.OnClick = [this] {
    periodic_.Close();
    StartOrientation();
  };
  periodic_.OnShow = [this] {
    if (Links.EnableOperationsMenu) Links.EnableOperationsMenu(false);
  };
  periodic_.OnClose = [this] { LeavePeriodicWindow(); };
}

bool GuidedOperations::EnsureTracking(bool limitsFirst) {
  // Tracking that is already on is left alone, and false is returned.
  if (suivi_.CKB_Suivi.Checked()) return false;
  // When limitsFirst is set, the frame-limits mode is selected before tracking is switched on.
  if (limitsFirst) suivi_.RDB_Cadres.Click();
  suivi_.CKB_Suivi.SetChecked(true);
  return true;
}

void GuidedOperations::Instructions(bool clear, const std::vector<std::string>& lines) {
  if (!Links.ShowMessage) return;
  for (const std::string& line : lines) {
    // Only the first line may clear the page; the rest are appended.
    Links.ShowMessage(clear, line);
    clear = false;
  }
}

void GuidedOperations::StartOrientation() {
  if (state_ == kCalibrationRunning) Do(calibration_.Abort());
  EnsureTracking(false);
  // The drift tracking mode is replaced by the other mode, so that tracking does not follow the
  // star the operation is measuring.
  if (suivi_.RDB_Derive.Checked()) suivi_.RDB_Colimacon.Click();
  const auto& m = MSG_TailleOrientCapt;
  Instructions(true, {"1-" + m[0], "2-" + m[1], "3-" + m[2], "4-" + m[3], m[4]});
  SetArmed(kOrientationArmed, "Orientation");
  if (Links.EnableOperationsMenu) Links.EnableOperationsMenu(false);
}

void GuidedOperations::StartDeclination() {
  if (state_ == kCalibrationRunning) Do(calibration_.Abort());
  EnsureTracking(false);
  if (suivi_.RDB_Derive.Checked()) suivi_.RDB_Colimacon.Click();
  const auto& m = MSG_DeclEtoile;
  Instructions(true, {"1-" + m[0], "2-" + m[1], "3-" + m[2], "4-" + m[3], "  " + m[4]});
  // The declination uses the orientation states with its own caption; OrientationStep writes the
  // star's declination on each frame.
  SetArmed(kOrientationArmed, "Decl. Etoile");
}

void GuidedOperations::StartPixelSize() {
  if (state_ == kCalibrationRunning) Do(calibration_.Abort());
  if (Links.StartCamera && !Links.StartCamera()) {
    if (Links.ShowMessage)
      Links.ShowMessage(false, "Taille des pixels : la camera 1 n'a pas pu etre demarree.");
    return;
  }
  EnsureTracking(false);
  const auto& m = MSG_TailleOrientCapt;
  Instructions(true, {"1-" + m[0], "2-" + m[1], "3-" + m[2], "4-" + m[3]});
  // The pixel size is armed without "Arrêter", and the empty panel name keeps the current caption.
  SetArmed(kPixelSizeArmed, "", false);
}

void GuidedOperations::StartDriftDefinition() {
  if (state_ == kCalibrationRunning) Do(calibration_.Abort());
  EnsureTracking(false);
  if (suivi_.RDB_Derive.Checked()) suivi_.RDB_Colimacon.Click();
  const auto& m = MSG_Setderive;
  Instructions(true, {"1-" + m[0], "2-" + m[1], "3-" + m[2], "  " + m[3]});
  SetArmed(kDriftArmed, "Def. Derive");
}

void GuidedOperations::StartCollimation() {
  if (state_ == kCalibrationRunning) Do(calibration_.Abort());
  EnsureTracking(false);
  suivi_.RDB_Cadres.Click();
  const auto& m = MSG_Setderive;
  Instructions(true, {"1-" + m[0], "2-" + m[1], "3-" + m[2], "4-" + m[3]});
  SetArmed(kCollimationArmed, "Collimation");
}

void GuidedOperations::StartBigourdan() {
  if (state_ == kCalibrationRunning) Do(calibration_.Abort());
  EnsureTracking(true);
  const auto& m = MSG_MES;
  Instructions(true, {"1-" + m[0], "2-" + m[1], "3-" + m[2], "4-" + m[3], "  " + m[4]});
  SetArmed(kBigourdanArmed, "M.en station", false);
}

void GuidedOperations::StartKing() {
  if (state_ == kCalibrationRunning) Do(calibration_.Abort());
  EnsureTracking(true);
  const auto& m = MSG_MES;
  // The instructions are appended, not cleared, and a leftover pause is lifted before arming.
  Instructions(false, {"1-" + m[0], "2-" + m[1], "3-" + m[2], "4-" + m[3], "  " + m[4]});
  LeaveKingPause();
  SetArmed(kKingArmed, "M.en station", false);
}

void GuidedOperations::BTN_PauseClick() {
  // While paused, KingStep keeps the last target and offsets instead of computing new ones.
  kingPaused_ = !kingPaused_;
  alignment_.BTN_Pause.SetCaption(kingPaused_ ? "Reactiver"
                                              : "Pause pour corriger l'orientation de la monture");
}

void GuidedOperations::LeaveKingPause() {
  // The pause is ended through the toggle so that the button caption comes back as well.
  if (kingPaused_) BTN_PauseClick();
}

void GuidedOperations::StartPeriodicError() {
  if (state_ == kCalibrationRunning) Do(calibration_.Abort());
  EnsureTracking(true);
  Instructions(true, {"1-Demarrer le suivi du telescope", "2-Cliquer sur une etoile",
                      "3-Cliquer sur le bouton \"Executer\"",
                      "4-Attendre le message de fin d'execution", "  ou cliquer sur \"Arrêter\""});
  SetArmed(kPeriodicArmed, "Err.Periodique", false);
}

void GuidedOperations::EndRunning() {
  // The elapsed time is measured up to the stop, for the drift duration below.
  elapsed_ = static_cast<double>(suivi_.Loop().NowMs() - startMs_) * 0.001;
  switch (state_) {
    case kPeriodicRunning:
      ClosePeriodicFile();
      for (Control* c :
           std::initializer_list<Control*>{&periodic_.CKB_Fichier_EP, &periodic_.BTN_Demar_EP})
        c->SetEnabled(true);
      // The name field and file button, disabled at "Executer", are left to the checkbox's click
      // handler.
      periodic_.CKB_Fichier_EPClick();
      break;
    case kKingRunning:
      LeaveKingPause();
      alignment_.BTN_Pause.SetEnabled(false);
      break;
    case kDriftRunning: {
      DriftState& drift = suivi_.Track.drift;
      drift.accumX = drift.accumY = 0;
      // The drift duration keeps whole seconds only: 12.7 s is stored as 12.
      drift.durationS = static_cast<int>(Trunc(elapsed_));
      break;
    }
    default:
      break;
  }
  suivi_.CollimationRunning = false;
  // The operation returns to its armed state, so "Executer" can run it again.
  state_ -= 1;
  buttons_.executer.SetEnabled(true);
  if (Links.ShowMessage) Links.ShowMessage(true, MSG_ExecutionTerminee);
}

void GuidedOperations::Step() {
  current_ = suivi_.ZoneCentre();
  // Example: if the star is at (100, 80) on the first frame, every later drift and time is
  // measured from there and then.
  if (!anchored_) {
    start_ = current_;
    startMs_ = suivi_.Loop().NowMs();
    anchored_ = true;
  }
  dx_ = current_.x - start_.x;
  dy_ = current_.y - start_.y;
  distance_ = std::hypot(dx_, dy_);
  // The steady clock of the loop: no jump at midnight or when the clock of
  // the day is set.
  elapsed_ = static_cast<double>(suivi_.Loop().NowMs() - startMs_) * 0.001;
  switch (state_) {
    case kOrientationRunning:
      return OrientationStep();
    case kPixelSizeRunning:
      return PixelSizeStep();
    case kBigourdanRunning:
      return BigourdanStep();
    case kKingRunning:
      return KingStep();
    case kPeriodicRunning:
      return PeriodicStep();
    case kDriftRunning:
      return DriftStep();
    default:
      return;  // the collimation's work is in the tracking pass
  }
}

// The drift rates, the speed and the declination need a measured time: the
// first frames after "Executer" come a few milliseconds after it.
void GuidedOperations::OrientationStep() {
  if (elapsed_ < 1) return;
  // No orientation is sent before the star has moved, because there is no direction yet.
  if (distance_ > 0 && Links.SetOrientation) Links.SetOrientation(DisplacementAngle(dx_, dy_));
  DriftState& drift = suivi_.Track.drift;
  // The drift rates are in pixels per second.
  drift.rateX = dx_ / elapsed_;
  drift.rateY = dy_ / elapsed_;
  if (Links.ShowStarDrift) Links.ShowStarDrift(distance_, elapsed_);
  // Without a scale link the speed is 0, which gives 90° (the pole).
  const double scale = Links.Scale ? Links.Scale() : 0;
  const double dec = DeclinationFromSpeed(distance_ / elapsed_ * scale);
  // DeclinationFromSpeed returns arcseconds; the field takes degrees.
  alignment_.TNI_Decl_Etoile.SetValue(dec / 3600);
}

void GuidedOperations::DriftStep() {
  if (elapsed_ < 1) return;
  suivi_.Track.drift.rateX = dx_ / elapsed_;
  suivi_.Track.drift.rateY = dy_ / elapsed_;
}

// Nothing is written before a drift was measured: the fallback of one
// arcsecond per pixel would replace a good pixel size on the first frames.
void GuidedOperations::PixelSizeStep() {
  if (distance_ <= 0 || elapsed_ < 2) return;
  const double focal = Links.FocalLength ? Links.FocalLength() : 0;
  // The result is floored at 1 µm; with a focal length of 0, tan × 0 gives 0 and the floor
  // applies.
  const double size = std::max(1.0, PixelSizeFromDrift(distance_, elapsed_, focal));
  pref_.Camera.TNI_Larg_Pix.SetValue(size);
  pref_.Camera.TNI_Haut_Pix.SetValue(size);
}

double GuidedOperations::AxisAngle(double& sinTheta, double& cosTheta) const {
  const double orientation = guider_.Links.Orientation ? guider_.Links.Orientation() : 0;
  // The drift direction minus the camera orientation puts the angle on the mount's axes.
  const double theta = NormalizeDegrees(DisplacementAngle(dx_, dy_) - orientation);
  sinTheta = std::sin(theta * M_PI / 180);
  cosTheta = std::cos(theta * M_PI / 180);
  return theta;
}

void GuidedOperations::AxisScales(double& x, double& y) const {
  // Without a frame link the frame is 0, so AxisScale uses the pixel size without rescaling it.
  const IntPoint frame = Links.ImageFrameSize ? Links.ImageFrameSize() : IntPoint{0, 0};
  const double focal = Links.FocalLength ? Links.FocalLength() : 0;
  const PrefCameraPage& camera = pref_.Camera;
  x = AxisScale(camera.TNI_Larg_Pix.Value(), camera.TNI_NbPix_X.Value(), frame.x, focal);
  y = AxisScale(camera.TNI_Haut_Pix.Value(), camera.TNI_NbPix_Y.Value(), frame.y, focal);
}

void GuidedOperations::BigourdanStep() {
  const double theta = AxisAngle(alignment_.sinTheta, alignment_.cosTheta);
  // The trails are floored at 1 pixel, so a star that has not moved still gives a nonzero length.
  alignment_.TNI_Long_Trainee_X.SetValue(std::max(std::abs(dx_), 1));
  alignment_.TNI_Long_Trainee_Y.SetValue(std::max(std::abs(dy_), 1));
  alignment_.BTN_Premiere_Correction.SetEnabled(true);
  alignment_.EDT_Correct.SetText(
      BigourdanWord(theta, alignment_.RDB_Sud.Checked(), alignment_.RDB_Est.Checked(),
                    pref_.MiseEnStation.CKB_Inverse_Az.Checked(),
                    pref_.MiseEnStation.CKB_Inverse_Alt.Checked(), Words));
  // The word and the trails follow every frame, but the numbers are computed only after more than
  // 3 s.
  if (elapsed_ <= 3) return;
  alignment_.TNI_Duree_Pose.SetValue(elapsed_);
  BigourdanCompute();
}

void GuidedOperations::BigourdanCompute() {
  double sx, sy;
  AxisScales(sx, sy);
  BigourdanInput in;
  // The pixel trails become radians through each axis's scale.
  in.trailX = alignment_.TNI_Long_Trainee_X.Value() * sx;
  in.trailY = alignment_.TNI_Long_Trainee_Y.Value() * sy;
  in.sinTheta = alignment_.sinTheta;
  in.cosTheta = alignment_.cosTheta;
  in.seconds = alignment_.TNI_Duree_Pose.Value();
  // A star that is not in the south is read on the altitude adjuster, whose radius and pitch are
  // used next.
  in.altitude = !alignment_.RDB_Sud.Checked();
  in.latitudeDegrees = alignment_.TNI_Latitude.Value();
  const PrefMountPage& mount = pref_.Monture;
  in.radiusMm = (in.altitude ? mount.TNI_Rayon_Alt : mount.TNI_Rayon_Az).Value();
  in.pitchMm = (in.altitude ? mount.TNI_Fil_Alt : mount.TNI_Fil_Az).Value();
  bigourdan_ = Bigourdan(in);
  alignment_.EDT_Deplacement.SetText(FormatGeneral(bigourdan_.displacementMm, 4));
  alignment_.EDT_Tours.SetText(FormatGeneral(bigourdan_.turns, 4));
  alignment_.TNI_Erreur_Vitesse.SetValue(bigourdan_.speedError);
  alignment_.EDT_AngleTraineeNS.SetText(FormatDec(bigourdan_.northSouth * kArcsecPerRad));
  alignment_.EDT_AngleTraineeEO.SetText(FormatDec(bigourdan_.eastWest * kArcsecPerRad));
  alignment_.EDT_Erreur_polaire.SetText(FormatDec(bigourdan_.polarError * kArcsecPerRad));
  alignment_.EDT_Angle_Axe.SetText(FormatDec(bigourdan_.axisAngle * kArcsecPerRad));
}

// The drift of a star near the pole is a translation across the line from
// the true pole to the mount's, of ω t times their distance: the target,
// beside the middle of the trail at that distance, is where the polar axis
// must bring the star.
void GuidedOperations::KingStep() {
  // Nothing is computed in the first 3 s. Worked example: after 600 s, turned = 0.04375 rad. A
  // drift of dx 10, dy 0 gives kx = 5 and ky = Trunc(10 / 0.04375) = 228.
  if (elapsed_ > 3) {
    alignment_.TNI_Duree_Pose_King.SetValue(elapsed_);
    if (!kingPaused_) {
      const double turned = elapsed_ * kEarthRotation;
      int kx = static_cast<int>(Trunc(dx_ * 0.5 - dy_ / turned));
      int ky = static_cast<int>(Trunc(dx_ / turned + dy_ * 0.5));
      // With a diagonal mirror the image is flipped, so both offsets change sign.
      if (pref_.Optique.CKB_RenvoiCoude.Checked()) kx = -kx, ky = -ky;
      kingTarget_ = {current_.x + kx, current_.y + ky};
      const double orientation = guider_.Links.Orientation ? guider_.Links.Orientation() : 0;
      // The target offset is turned by the camera orientation so that it lies along the mount's
      // axes.
      const double b = NormalizeDegrees(DisplacementAngle(kx, ky) - orientation) * M_PI / 180;
      const double d = std::hypot(kx, ky);
      kingOffsets_ = {static_cast<int>(Trunc(std::cos(b) * d)),
                      static_cast<int>(Trunc(std::sin(b) * d))};
    }
    // When paused, the last target is still drawn and the correction still shown.
    DrawKingTarget();
  }
  ShowKingCorrection();
}

// On the image camera's page, in not-xor magenta dots: a ring round the
// target when it lies on the page, and a 100-pixel line from the star
// towards it (its end kept within 640 x 480, whatever the frame), with the
// distance on the sky in green at its end.
void GuidedOperations::DrawKingTarget() {
  if (!Links.DrawOnImagePage) return;
  const IntPoint from = current_, to = kingTarget_;
  const double scale = Links.Scale ? Links.Scale() : 0;
  Links.DrawOnImagePage([&](Image& page) {
    Canvas cv(page);
    cv.pen = {Rgb(255, 0, 255), 1, PenStyle::Dot, PenMode::NotXor};
    cv.brush.clear = true;
    // The 15-pixel ring is drawn only when the target lies on the page.
    if (to.x >= 0 && to.y >= 0 && to.x < page.Width() && to.y < page.Height())
      cv.Ellipse(to.x - 15, to.y - 15, to.x + 15, to.y + 15);
    const double b = std::atan2(to.y - from.y, to.x - from.x);
    // The line's end is clamped to 0..640 and 0..480 whatever the page size.
    const int ex = std::min(640, std::max(0, static_cast<int>(Trunc(from.x + 100 * std::cos(b)))));
    const int ey = std::min(480, std::max(0, static_cast<int>(Trunc(from.y + 100 * std::sin(b)))));
    cv.MoveTo(from.x, from.y);
    cv.LineTo(ex, ey);
    cv.font.color = Rgb(0, 255, 0);
    // The label is the star-to-target distance in pixels times the scale.
    cv.TextOut(ex, ey, FormatDec(std::abs(scale * std::hypot(to.x - from.x, to.y - from.y))));
  });
}

// The words and amounts from the last offsets. Seen from the north, the
// mount's west and south at a star below the pole are east and down in
// azimuth and altitude; above the pole they are west and up.
void GuidedOperations::ShowKingCorrection() {
  const int ox = kingOffsets_.x, oy = kingOffsets_.y;
  const bool above = alignment_.CKB_King_Dessus.Checked();
  const PrefAlignmentPage& turn = pref_.MiseEnStation;
  alignment_.EDT_CorrectKingEO.SetText(
      ((ox < 1) != turn.CKB_Inverse_Az.Checked()) != above ? Words.east : Words.west);
  alignment_.EDT_CorrectKingNS.SetText(
      ((oy < 1) != turn.CKB_Inverse_Alt.Checked()) != above ? Words.down : Words.up);
  const double scale = Links.Scale ? Links.Scale() : 0;
  alignment_.EDT_DistanceX_DMS.SetText(FormatDec(std::abs(ox * scale)));
  alignment_.EDT_DistanceY_DMS.SetText(FormatDec(std::abs(oy * scale)));
  // The azimuth adjuster turns the axis by the offset on the sky over the
  // cosine of the pole's altitude.
  const double cosLat =
      std::max(1e-6, std::abs(std::cos(alignment_.TNI_Latitude.Value() * M_PI / 180)));
  const PrefMountPage& mount = pref_.Monture;
  // Example: 100 px at 2 arcsec/px is 200″ ≈ 9.70e-4 rad. Over cos 45° that is 1.37e-3 rad, which
  // at an 80 mm radius is about 0.11 mm.
  const double eastWest =
      std::abs(ox * scale / kArcsecPerRad / cosLat * mount.TNI_Rayon_Az.Value());
  const double northSouth = std::abs(oy * scale / kArcsecPerRad * mount.TNI_Rayon_Alt.Value());
  alignment_.EDT_Deplacement_EstOuest.SetText(FormatGeneral(eastWest, 4));
  alignment_.EDT_Deplacement_NordSud.SetText(FormatGeneral(northSouth, 4));
  alignment_.EDT_Deplacement_EstOuest_Tours.SetText(
      FormatGeneral(eastWest / std::max(0.001, mount.TNI_Fil_Az.Value()), 4));
  alignment_.EDT_Deplacement_NordSud_Tours.SetText(
      FormatGeneral(northSouth / std::max(0.001, mount.TNI_Fil_Alt.Value()), 4));
}

void GuidedOperations::PeriodicStep() {
  // Only the sine and cosine written into the periodic window are used; the angle itself is not.
  const double theta = AxisAngle(periodic_.sinTheta, periodic_.cosTheta);
  (void)theta;
  trailX_ = std::max(std::abs(dx_), 1);
  trailY_ = std::max(std::abs(dy_), 1);
  // The trails follow every frame, but points are recorded only from 3 s on.
  if (elapsed_ < 3) return;
  periodic_.TNI_Duree_Pose.SetValue(elapsed_);
  PeriodicErrorSample();
}

void GuidedOperations::PeriodicErrorSample() {
  double sx, sy;
  AxisScales(sx, sy);
  // The trails in pixels become radians through the axis scales.
  const double error = PeriodicErrorArcsec(trailX_ * sx, trailY_ * sy, periodic_.cosTheta);
  const double seconds = periodic_.TNI_Duree_Pose.Value();
  periodic_.EDT_Senserreur.SetText(FormatGeneral(DisplacementAngle(dx_, dy_), 3));
  periodic_.AddPoint(seconds, error);
  if (file_) {
    const std::string line = FileNumber(seconds) + ";" + FileNumber(error) + "\n";
    if (std::fputs(line.c_str(), file_) < 0 || std::fflush(file_) != 0) {
      // errno is read before fclose, which could change it.
      const std::string why = std::strerror(errno);
      std::fclose(file_);
      // After a write failure, later samples are still plotted but no longer written to the file.
      file_ = nullptr;
      if (Links.ShowMessage)
        Links.ShowMessage(false, "Erreur Periodique : ecriture impossible dans le fichier \"" +
                                     fileName_ + "\" (" + why + "), l'enregistrement s'arrete.");
    }
  }
  // The speed error is skipped at 0 s to avoid dividing by zero.
  if (seconds > 0) periodic_.TNI_Erreur_Vitesse.SetValue(error / seconds);
  periodic_.EDT_AngleTraineeEO.SetText(FormatDec(error));
}

// An existing file is kept: the measures go to the next free numbered name,
// which the name field then shows.
bool GuidedOperations::OpenPeriodicFile() {
  // With the file option unchecked there is nothing to open, and the operation may start.
  if (!periodic_.CKB_Fichier_EP.Checked()) return true;
  const std::string asked = periodic_.EDT_Nom_FichierPE.Text();
  fileName_ = FreeFileName(asked);
  // Mode "w" would truncate, but FreeFileName has already avoided any existing file.
  file_ = std::fopen(fileName_.c_str(), "w");
  if (!file_) {
    const std::string text = "Erreur Periodique : impossible de creer le fichier \"" + fileName_ +
                             "\" (" + std::strerror(errno) + ").";
    // The error box is used when there is one, otherwise a message line.
    if (Links.ShowError)
      Links.ShowError(text);
    else if (Links.ShowMessage)
      Links.ShowMessage(false, text);
    return false;
  }
  if (fileName_ != asked) {
    periodic_.EDT_Nom_FichierPE.SetText(fileName_);
    if (Links.ShowMessage)
      Links.ShowMessage(false, "Le fichier \"" + asked +
                                   "\" existe deja : les mesures vont dans \"" + fileName_ + "\".");
  }
  return true;
}

void GuidedOperations::ClosePeriodicFile() {
  if (!file_) return;
  const bool failed = std::fclose(file_) != 0;
  file_ = nullptr;
  if (failed && Links.ShowMessage)
    Links.ShowMessage(false, "Erreur Periodique : le fichier \"" + fileName_ +
                                 "\" n'a pas pu etre ferme correctement (" + std::strerror(errno) +
                                 ").");
}

void GuidedOperations::LeaveAlignmentWindow() {
  // States 1 to 4 are Bigourdan and King, armed or running. An enabled "Arrêter" is applied first,
  // so a running measurement ends properly before state_ is forced to 0.
  if (state_ >= kBigourdanArmed && state_ <= kKingRunning) {
    if (buttons_.abort.Enabled()) SPDB_AbortClick();
    state_ = 0;
    buttons_.action.SetCaption("Aucune");
    buttons_.executer.SetEnabled(false);
    buttons_.abort.SetEnabled(false);
  }
  if (Links.EnableOperationsMenu) Links.EnableOperationsMenu(true);
}

void GuidedOperations::LeavePeriodicWindow() {
  // The periodic operation is aborted only when "Arrêter" is enabled. The periodic start arms
  // without it, so an armed but unstarted measurement is left as it is.
  if ((state_ == kPeriodicArmed || state_ == kPeriodicRunning) && buttons_.abort.Enabled())
    SPDB_AbortClick();
  if (Links.EnableOperationsMenu) Links.EnableOperationsMenu(true);
}

}  // namespace orniva
