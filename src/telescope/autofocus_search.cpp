/*
 * The focuser moves by timed pulses in milliseconds, and position_ is the signed sum of those
 * moves since Start. Start sets the step, a quarter of the base when fine, and clears the best.
 * Each Measure records the best FWHM, reverses and halves the step whenever the FWHM grew, and
 * returns the next move or a finish. Finish moves back to the best position found.
 */
#include "telescope/autofocus_search.h"

#include <algorithm>
#include <cstdlib>

#include "core/rounding.h"

namespace orniva {

void AutofocusSearch::Start(int64_t baseMs, bool fine, double stopFwhm) {
  base_ = baseMs;
  step_ = std::max(kMinStepMs, fine ? baseMs / 4 : baseMs);
  direction_ = 0;
  stopFwhm_ = stopFwhm;
  lastFwhm_ = bestFwhm_ = kNoFwhm;
  position_ = bestPosition_ = 0;
  steps_ = 0;
  gauge_ = 0;
}

void AutofocusSearch::UpdateGauge() {
  if (base_ <= kMinStepMs) {
    gauge_ = 100;
    return;
  }
  // The gauge rises as the step shrinks: with a base of 1100 and a step of 500, it reads 100 - 50
  // = 50.
  const double g =
      100.0 - static_cast<double>(Trunc(100.0 / static_cast<double>(base_ - 100) * step_));
  gauge_ = static_cast<int>(std::clamp(g, 0.0, 100.0));
}

AutofocusSearch::Decision AutofocusSearch::Measure(double fwhm) {
  if (fwhm < bestFwhm_) {
    bestFwhm_ = fwhm;
    bestPosition_ = position_;
  }
  // The first measure never reverses, because lastFwhm_ starts at kNoFwhm.
  if (fwhm > lastFwhm_) {
    // Past the minimum: at the shortest step there is nothing finer to try.
    if (step_ <= kMinStepMs) return Finish();
    direction_ = 1 - direction_;
    step_ = std::max(kMinStepMs, step_ / 2);
    UpdateGauge();
  }
  if (fwhm <= stopFwhm_) return {true, {}};
  if (steps_ >= kMaxSteps) return Finish();
  lastFwhm_ = fwhm;
  ++steps_;
  position_ += direction_ == 1 ? step_ : -step_;
  return {false, {direction_, step_}};
}

AutofocusSearch::Decision AutofocusSearch::Finish() {
  // A gap smaller than the minimum step is not moved back, so position_ stays where it is.
  const int64_t back = bestPosition_ - position_;
  Decision d{true, {}};
  if (std::llabs(back) >= kMinStepMs) {
    d.move = {back > 0 ? 1 : 0, std::llabs(back)};
    position_ = bestPosition_;
  }
  return d;
}

}  // namespace orniva
