/*
 * Tracks the simulated focuser's position as a linear function of loop time. Each Move folds the
 * travel so far into base_ and restarts the clock at since_, so the position is base_ plus
 * direction × speed × elapsed seconds. Every public method holds the mutex, and PositionLocked
 * expects its caller to hold it.
 */
#include "sim/sim_focuser.h"

#include <cmath>

namespace orniva {

SimFocuser::SimFocuser(const SimFocuserParameters& parameters)
    : parameters_(parameters), base_(parameters.startPosition) {}

SimFocuserParameters SimFocuser::Parameters() const {
  std::lock_guard lock(mutex_);
  return parameters_;
}

void SimFocuser::SetBestPosition(double position) {
  std::lock_guard lock(mutex_);
  parameters_.bestPosition = position;
}

double SimFocuser::PositionLocked(int64_t nowMs) const {
  const double seconds = static_cast<double>(nowMs - since_) / 1000.0;
  // A time before since_ counts as zero seconds, so an earlier moment gives base_.
  return base_ + direction_ * parameters_.stepsPerSecond * std::max(0.0, seconds);
}

void SimFocuser::Move(int direction, int64_t nowMs) {
  std::lock_guard lock(mutex_);
  base_ = PositionLocked(nowMs);
  since_ = nowMs;
  direction_ = direction > 0 ? 1 : direction < 0 ? -1 : 0;
}

int SimFocuser::Direction() const {
  std::lock_guard lock(mutex_);
  return direction_;
}

double SimFocuser::Position(int64_t nowMs) const {
  std::lock_guard lock(mutex_);
  return PositionLocked(nowMs);
}

double SimFocuser::BlurFwhm(int64_t nowMs) const {
  std::lock_guard lock(mutex_);
  return std::fabs(PositionLocked(nowMs) - parameters_.bestPosition) * parameters_.blurPerStep;
}

}  // namespace orniva
