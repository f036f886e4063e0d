#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "telescope/tracking_types.h"

namespace orniva {

// How far and how long each step of the calibration may go. The star counts
// as moving once it is more than the dead band + 1 and a fifth of the
// measure distance from where the step began. A measure step ends when the
// star has moved measureDistance pixels or after measureMs (failing when it
// then no longer moves); an approach step (and the wait of a measure step
// for the star to start moving) fails after approachMs without it moving.
struct CalibrationLimits {
  int deadBand = 2;
  double measureDistance = 40;
  int64_t measureMs = 60000;
  int64_t approachMs = 30000;
};

// What one measure step found: the star's speed in pixels per second (a
// least-squares fit of its positions over the step), the direction it went
// (degrees, image coordinates) and the number of frames measured.
struct CalibrationAxis {
  bool measured = false;
  double speed = 0;
  double angle = 0;
  int frames = 0;
};

// The calibration of the motor speeds from a star followed by software
// tracking: the mount is driven West (approach, then measure), East, North
// and South in turn, each measure step timing the star's motion. Fed with
// the zone centre of every frame; tells which motion to stop and start.
class GuideCalibration {
 public:
  enum class State { Idle, Running, Done, Failed };
  // A change of motion: stop then start (0: none); continuous motions.
  struct Motion {
    int stop = 0;
    int start = 0;
  };

  // Phase 0: starts the West approach.
  Motion Begin(IntPoint centre, int64_t nowMs, const CalibrationLimits& limits);
  // One frame: the zone centre now, and whether the zone stayed inside the
  // frame. A zone at the border ends the calibration (Failed).
  Motion Frame(IntPoint centre, int64_t nowMs, bool insideFrame);
  // Stops the calibration; the motion to stop.
  Motion Abort();

  State Current() const { return state_; }
  // The phase (0..8) in the order West, East, North, South.
  int Phase() const { return phase_; }
  // The direction (1..4) the current step drives, 0 when none.
  int Driving() const;
  bool Measuring() const;
  // Why the calibration failed (French, for the message window).
  const std::string& Failure() const { return failure_; }
  // Indexed by direction & 3.
  const CalibrationAxis& Measured(int direction) const { return axes_[direction & 3]; }

 private:
  struct Sample {
    double t, x, y;
  };
  Motion Advance(IntPoint centre, int64_t nowMs);
  void Fail(std::string why, Motion& m);
  void FinishMeasure();

  State state_ = State::Idle;
  CalibrationLimits limits_;
  int phase_ = 0;
  int step_ = -1;  // index in the step table
  bool done_ = false;
  bool waiting_ = false;  // for the star to leave the dead band
  IntPoint start_;
  int64_t startMs_ = 0;
  std::vector<Sample> samples_;
  CalibrationAxis axes_[4];
  std::string failure_;
};

// The checks of a finished calibration, as warnings for the message window:
// at least 4 measured frames per direction, the two axes at right angles
// within 12.5 degrees, and (when the declination is known, arcseconds) the
// ratio of the RA and Dec speeds within 20 % of cos(declination).
std::vector<std::string> CheckCalibration(const GuideCalibration& c,
                                          std::optional<double> declination);

// The camera orientation the calibration found (degrees): the direction a
// star takes when the mount moves East, averaged with the opposite of the
// West one.
double CalibratedOrientation(const GuideCalibration& c);

}  // namespace orniva
