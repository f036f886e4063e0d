/*
 * Calibrates the guiding speeds with a fixed table of eight steps, an approach and a measure for
 * each of West, East, North and South. The tracked star's zone centre is fed in frame by frame.
 * Begin resets everything and starts the first step. Each Frame either fails, marks the step done
 * or keeps sampling. The frame after a step is marked done calls Advance, which fits the finished
 * measure and starts the next step. The caller carries out each returned Motion. CheckCalibration
 * and CalibratedOrientation read the fitted axes afterwards.
 */
#include "telescope/guide_calibration.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/number_format.h"
#include "telescope/guide_kernels.h"
#include "telescope/mount_kernels.h"

namespace orniva {

namespace {

// The steps in their order: what each stops and starts, the phase it
// leads to, whether it measures (and then waits for the star to leave the
// dead band first).
struct Step {
  int stop, start, next;
  bool measure, waitDeadBand;
};
// Each approach stops the previous direction and starts its own; each measure restarts the same
// direction. Only the West measure waits for the star to leave the dead band again. The next
// column is copied into the phase as a step starts, so phase numbers do not follow table order.
constexpr Step kSteps[] = {
    {0, kWest, 3, false, false},       {kWest, kWest, 5, true, true},
    {kWest, kEast, 1, false, false},   {kEast, kEast, 7, true, false},
    {kEast, kNorth, 4, false, false},  {kNorth, kNorth, 6, true, false},
    {kNorth, kSouth, 2, false, false}, {kSouth, kSouth, 8, true, false},
};
constexpr int kStepCount = static_cast<int>(std::size(kSteps));

// Any direction other than East, West or North is named South.
std::string Towards(int direction) {
  switch (direction) {
    case kEast:
      return "l'Est";
    case kWest:
      return "l'Ouest";
    case kNorth:
      return "le Nord";
    default:
      return "le Sud";
  }
}

double Distance(IntPoint a, IntPoint b) {
  return std::hypot(a.x - b.x, a.y - b.y);
}

}  // namespace

GuideCalibration::Motion GuideCalibration::Begin(IntPoint centre, int64_t nowMs,
                                                 const CalibrationLimits& limits) {
  *this = GuideCalibration();
  limits_ = limits;
  state_ = State::Running;
  return Advance(centre, nowMs);
}

int GuideCalibration::Driving() const {
  return state_ == State::Running && step_ >= 0 ? kSteps[step_].start : 0;
}

bool GuideCalibration::Measuring() const {
  return state_ == State::Running && step_ >= 0 && kSteps[step_].measure;
}

GuideCalibration::Motion GuideCalibration::Advance(IntPoint centre, int64_t nowMs) {
  Motion m;
  // A measure step is fitted as it is left, before the index moves on.
  if (step_ >= 0 && kSteps[step_].measure) FinishMeasure();
  ++step_;
  done_ = false;
  if (step_ >= kStepCount) {
    m.stop = kSteps[kStepCount - 1].start;
    state_ = State::Done;
    // The index is held on the last entry so that Driving and the table lookups stay in range
    // after the end.
    step_ = kStepCount - 1;
    return m;
  }
  const Step& s = kSteps[step_];
  m = {s.stop, s.start};
  phase_ = s.next;
  start_ = centre;
  startMs_ = nowMs;
  waiting_ = s.waitDeadBand;
  samples_.clear();
  // A measure that does not wait takes the star's place at the step's start as its first sample,
  // at time 0.
  if (s.measure && !waiting_) samples_.push_back({0, double(centre.x), double(centre.y)});
  return m;
}

void GuideCalibration::Fail(std::string why, Motion& m) {
  m = {Driving(), 0};
  state_ = State::Failed;
  failure_ = std::move(why);
}

GuideCalibration::Motion GuideCalibration::Abort() {
  Motion m{Driving(), 0};
  // Aborting from any other state changes nothing, and the stop is then 0.
  if (state_ == State::Running) state_ = State::Idle;
  return m;
}

GuideCalibration::Motion GuideCalibration::Frame(IntPoint centre, int64_t nowMs, bool insideFrame) {
  Motion m;
  if (state_ != State::Running) return m;
  // A step marked done on the previous frame ends here, so the next step starts from the star's
  // place in this frame.
  if (done_) return Advance(centre, nowMs);
  const Step& s = kSteps[step_];
  const int64_t elapsed = nowMs - startMs_;
  if (!insideFrame) {
    Fail("l'etoile a atteint le bord de l'image pendant le deplacement vers " + Towards(s.start) +
             " : reduire la distance de mesure ou recentrer l'etoile",
         m);
    return m;
  }
  const double d = Distance(centre, start_);
  // The star must go clearly beyond the dead band and the seeing's jitter
  // before a step counts it as moving.
  const double moving = std::max(limits_.deadBand + 1.0, limits_.measureDistance / 5);
  if (waiting_ || !s.measure) {
    if (d > moving) {
      if (!s.measure) {
        done_ = true;  // the next frame starts the next step
      } else {
        // The clock and origin restart where the star first passes the threshold, so the slow
        // start is left out of the fit.
        waiting_ = false;
        start_ = centre;
        startMs_ = nowMs;
        samples_.push_back({0, double(centre.x), double(centre.y)});
      }
    } else if (elapsed > limits_.approachMs) {
      Fail("l'etoile n'a pas bouge en " + std::to_string(elapsed / 1000) +
               " s de deplacement vers " + Towards(s.start) +
               " : verifier la liaison et les vitesses de la monture",
           m);
    }
    return m;
  }
  // Times are seconds from the step's start, so the fitted speeds are pixels per second.
  samples_.push_back({static_cast<double>(elapsed) / 1000.0, double(centre.x), double(centre.y)});
  if (d >= limits_.measureDistance) {
    done_ = true;
  } else if (elapsed >= limits_.measureMs) {
    // At measureMs a star moved at least the threshold keeps its partial measure; less than that
    // fails.
    if (d < moving)
      Fail("l'etoile s'est arretee pendant la mesure vers " + Towards(s.start) +
               " : verifier la liaison et les vitesses de la monture",
           m);
    else
      done_ = true;
  }
  return m;
}

void GuideCalibration::FinishMeasure() {
  CalibrationAxis& a = axes_[kSteps[step_].start & 3];
  a = {};
  // frames counts the samples after the first; fewer than two samples leave the axis unmeasured.
  a.frames = static_cast<int>(samples_.size()) - 1;
  if (samples_.size() < 2) return;
  // Least-squares slopes of x(t) and y(t).
  double st = 0, sx = 0, sy = 0;
  for (const Sample& p : samples_) st += p.t, sx += p.x, sy += p.y;
  const double n = static_cast<double>(samples_.size());
  const double mt = st / n, mx = sx / n, my = sy / n;
  double tt = 0, tx = 0, ty = 0;
  for (const Sample& p : samples_) {
    tt += (p.t - mt) * (p.t - mt);
    tx += (p.t - mt) * (p.x - mx);
    ty += (p.t - mt) * (p.y - my);
  }
  // All samples at one time give no slope, and the axis stays unmeasured.
  if (tt <= 0) return;
  // Example: samples (t 0, x 100), (1, 104), (2, 108) with y constant give mean t 1, mean x 104,
  // tt 2, tx 8, so vx is 4 pixels per second at angle 0.
  const double vx = tx / tt, vy = ty / tt;
  a.measured = true;
  a.speed = std::hypot(vx, vy);
  a.angle = DisplacementAngle(vx, vy);
}

namespace {

// Mean direction of two angles (degrees).
double MeanAngle(double a, double b) {
  const double r = std::numbers::pi / 180;
  // Averaging unit vectors keeps angles on either side of 0 together: 350 and 10 give 0, not 180.
  return NormalizeDegrees(
      std::atan2(std::sin(a * r) + std::sin(b * r), std::cos(a * r) + std::cos(b * r)) / r);
}

}  // namespace

double CalibratedOrientation(const GuideCalibration& c) {
  return MeanAngle(c.Measured(kEast).angle, c.Measured(kWest).angle + 180);
}

std::vector<std::string> CheckCalibration(const GuideCalibration& c,
                                          std::optional<double> declination) {
  std::vector<std::string> warnings;
  for (int d : {kWest, kEast, kNorth, kSouth}) {
    const int frames = c.Measured(d).frames;
    if (frames < 4)
      warnings.push_back("Attention : " + std::to_string(frames) + " mesure(s) seulement vers " +
                         Towards(d) + " (au moins 4) ; calibration peu fiable");
  }
  const double ra = CalibratedOrientation(c);
  const double dec = MeanAngle(c.Measured(kNorth).angle, c.Measured(kSouth).angle + 180);
  // remainder gives -90..90, so between lies in 0..90. Example: RA 5 and Dec 100 give
  // remainder(95, 180) = -85, so between is 85, within 12.5 of 90.
  const double between = std::fabs(std::remainder(dec - ra, 180.0));
  if (std::fabs(between - 90) > 12.5)
    warnings.push_back("Attention : les axes A.D. et Dec font un angle de " +
                       FormatGeneral(between, 3) +
                       " degres (90 attendus a 12.5 pres) ; verifier la monture");
  const double raSpeed = (c.Measured(kEast).speed + c.Measured(kWest).speed) / 2;
  const double decSpeed = (c.Measured(kNorth).speed + c.Measured(kSouth).speed) / 2;
  // At a declination of 216000 arcsec (60 degrees) the expected 0.5 accepts ratios from 0.4 to
  // 0.6.
  if (declination && decSpeed > 0) {
    const double expected = std::cos(*declination / 3600 * std::numbers::pi / 180);
    const double ratio = raSpeed / decSpeed;
    if (std::fabs(ratio - expected) > 0.2 * expected)
      warnings.push_back("Attention : rapport des vitesses A.D./Dec " + FormatGeneral(ratio, 3) +
                         " au lieu de " + FormatGeneral(expected, 3) +
                         " (cos de la declinaison) ; verifier les vitesses de guidage");
  }
  return warnings;
}

}  // namespace orniva
