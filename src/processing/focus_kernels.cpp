/*
 * Keeps the quality measurements shared by the focus aid and the selection, judges each new value
 * against the previous one and the best and worst, and draws the scrolling bar graph. QualityRing
 * is written by Add and read through Mean, Newest and Full. TrendOf gives the trend whose clip
 * name TrendClip returns. FocusGraph keeps its newest bar at the right edge and sizes every bar
 * with BarHeight.
 */
#include "processing/focus_kernels.h"

#include <algorithm>
#include <cmath>

#include "core/rounding.h"

namespace orniva {

void QualityRing::Add(int n, double value) {
  n = std::clamp(n, 2, kCapacity);
  if (n != n_) {
    Clear();
    n_ = n;
  }
  // head_ runs through 1..n_ and wraps: with n_ = 3 it goes 0, 1, 2, 3, 1. full_ is set the first
  // time it reaches 3 and stays set until Clear.
  head_ = head_ % n_ + 1;
  slots_[head_] = value;
  if (head_ == n_) full_ = true;
}

double QualityRing::Mean(int window) const {
  if (n_ == 0) return 0;
  window = std::clamp(window, 1, n_);
  double sum = 0;
  int slot = head_;
  for (int i = 0; i < window; ++i) {
    sum += slots_[slot];
    // Walks back from the newest slot, wrapping from slot 1 to slot n_: with n_ = 3 and head_ = 1,
    // a window of 3 sums slots 1, 3 and 2.
    slot = slot == 1 ? n_ : slot - 1;
  }
  return sum / window;
}

void QualityRing::Clear() {
  slots_.fill(0);
  head_ = 0;
  full_ = false;
}

Trend TrendOf(double previous, double current, double best, double worst, double precisionFactor,
              double sensitivityFactor, bool higherIsBetter) {
  // Top is tested first: with best 1000 and precisionFactor 0.01, any value within 10 of the best
  // is Top, whatever its change.
  if (best * precisionFactor >= std::fabs(current - best)) return Trend::Top;
  // With best 1000, worst 600 and sensitivity 0.01 the spread is 4, so a change of 4 or less gives
  // None.
  const double spread = std::fabs(best - worst) * sensitivityFactor;
  const bool rose = current > previous + spread;
  const bool fell = previous > current + spread;
  if (higherIsBetter ? rose : fell) return Trend::Better;
  if (higherIsBetter ? fell : rose) return Trend::Worse;
  return Trend::None;
}

const char* TrendClip(Trend trend) {
  switch (trend) {
    case Trend::Top:
      return "TOP";
    case Trend::Better:
      return "OUI";
    case Trend::Worse:
      return "NON";
    case Trend::None:
      break;
  }
  return "";
}

void FocusGraph::Push(double value, Bgr colour) {
  // Shifts every entry one place left and drops the oldest, so the newest value sits in column
  // 127.
  std::rotate(entries_.begin(), entries_.begin() + 1, entries_.end());
  entries_.back() = {value, colour, true};
}

void FocusGraph::Clear() {
  entries_.fill({});
}

int FocusGraph::BarHeight(double value, double best, double worst, bool higherIsBetter) {
  const double range = std::max(0.1, std::fabs(worst - best));
  const double d = std::max(0.1, best);
  const double distance = higherIsBetter ? d - value : value - d;
  // The row the bar reaches, counted from the top; clipped to the picture.
  const double row = std::clamp(std::trunc(kSize / range * distance), 0.0, double{kSize});
  return kSize - static_cast<int>(row);
}

void FocusGraph::Draw(Image& target, double best, double worst, bool higherIsBetter) const {
  target.Resize(kSize, kSize);
  target.Fill(kBlack);
  for (int x = 0; x < kSize; ++x) {
    const Entry& e = entries_[x];
    if (!e.set) continue;
    const int height = BarHeight(e.value, best, worst, higherIsBetter);
    for (int y = kSize - height; y < kSize; ++y) target.SetPixel(x, y, e.colour);
  }
}

}  // namespace orniva
