#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "core/image.h"

namespace orniva {

// The measurement ring shared by automatic selection and the contrast focus
// aid: up to 51 values, the newest at Head() (1-based), and the mean of the
// most recent ones. Empty slots count as 0, so the mean starts low while the
// ring fills. The mean is summed afresh from the slots, so it never drifts.
class QualityRing {
 public:
  static constexpr int kCapacity = 51;

  // Puts a value into a ring of n slots (2..51). A new n empties the ring
  // first: its slots would mix two depths.
  void Add(int n, double value);
  // Mean of the `window` newest slots (1..n).
  double Mean(int window) const;
  double Newest() const { return head_ > 0 ? slots_[head_] : 0; }
  int Head() const { return head_; }
  int Size() const { return n_; }
  // Every slot has been written once.
  bool Full() const { return full_; }
  void Clear();

 private:
  std::array<double, kCapacity + 1> slots_{};  // 1-based
  int n_ = 0;
  int head_ = 0;
  bool full_ = false;
};

// How a new value compares: at the best within the precision (Top),
// better or worse than the previous one by more than the sensitivity's
// share of the best-to-worst spread, or neither. Top plays "TOP" and lights
// green, Better plays "OUI" and lights orange, Worse plays "NON" and lights
// red; None plays nothing and leaves the lamps as they were.
enum class Trend { None, Top, Better, Worse };

// precisionFactor and sensitivityFactor are (1000 - setting) / 1000 of the
// preferences' "Precision Finale" and "Sensibilité a la variation".
Trend TrendOf(double previous, double current, double best, double worst, double precisionFactor,
              double sensitivityFactor, bool higherIsBetter);

// The language key of the clip a trend plays ("TOP", "OUI", "NON"); empty
// for None.
const char* TrendClip(Trend trend);

// The lamp colours and the graph's bars.
inline constexpr Bgr kLampGrey = Rgb(192, 192, 192);
inline constexpr Bgr kLampGreen = Rgb(0, 255, 0);
inline constexpr Bgr kLampOrange = Rgb(255, 228, 0);
inline constexpr Bgr kLampRed = Rgb(255, 0, 0);

// The scrolling bar graph of the focus aid: the last 128 values with their
// trend colours, each a bar from the bottom whose height says how close the
// value is to the best (full height) against the worst (nothing). Values
// beyond the best or the worst (while the ring fills the best and worst are
// still their starting marks) give full or empty bars, never bars outside
// the picture.
class FocusGraph {
 public:
  static constexpr int kSize = 128;
  void Push(double value, Bgr colour);
  void Clear();
  void Draw(Image& target, double best, double worst, bool higherIsBetter) const;
  // Height in pixels (0..128) of the bar of a value.
  static int BarHeight(double value, double best, double worst, bool higherIsBetter);

 private:
  struct Entry {
    double value = 0;
    Bgr colour = kLampGrey;
    bool set = false;
  };
  std::array<Entry, kSize> entries_{};
};

}  // namespace orniva
