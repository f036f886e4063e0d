#pragma once

#include <cstdint>

namespace orniva {

// The autofocus search: the focuser moves in steps and the star's FWHM is
// measured after each one; the step reverses and halves whenever the FWHM
// got worse. It keeps where along the way (the focuser's travel counted in
// ms of motor time, outwards positive) the smallest FWHM was measured, and
// ends there:
// - when the FWHM reaches the stop value;
// - when the FWHM gets worse again after a step of the shortest length
//   (the minimum has been passed at the finest step the focuser makes);
// - after kMaxSteps steps.
// The focuser is then sent back to the best place when that is at least one
// shortest step away.
class AutofocusSearch {
 public:
  // The shortest step the focuser motor is run for, in ms.
  static constexpr int64_t kMinStepMs = 100;
  static constexpr int kMaxSteps = 40;
  static constexpr double kNoFwhm = 999;

  // A focuser run: direction 0 inwards, 1 outwards, for ms (0: none).
  struct Move {
    int direction = 0;
    int64_t ms = 0;
  };
  struct Decision {
    bool done = false;
    Move move;  // the next step, or when done the way back to the best place
  };

  // A new run from the focuser's place now: first step baseMs, a quarter of
  // it when fine, never below kMinStepMs; inwards first.
  void Start(int64_t baseMs, bool fine, double stopFwhm);
  // The FWHM measured after the last step (or at the start).
  Decision Measure(double fwhm);

  // The gauge: 100 − Trunc(100 ÷ (base − 100) × step), kept within 0..100
  // (a base of 100 ms or less shows 100).
  int Gauge() const { return gauge_; }
  int64_t Step() const { return step_; }
  int Direction() const { return direction_; }
  double LastFwhm() const { return lastFwhm_; }
  double BestFwhm() const { return bestFwhm_; }
  int Steps() const { return steps_; }
  // Where the focuser is, relative to the start (ms of motor time, outwards
  // positive), and where the best FWHM was measured.
  int64_t Position() const { return position_; }
  int64_t BestPosition() const { return bestPosition_; }

 private:
  Decision Finish();
  void UpdateGauge();

  int64_t base_ = 0;
  int64_t step_ = kMinStepMs;
  int direction_ = 0;
  double stopFwhm_ = 0;
  double lastFwhm_ = kNoFwhm;
  double bestFwhm_ = kNoFwhm;
  int64_t position_ = 0;
  int64_t bestPosition_ = 0;
  int steps_ = 0;
  int gauge_ = 0;
};

}  // namespace orniva
