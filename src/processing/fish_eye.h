#pragma once

#include <cstdint>
#include <vector>

#include "core/image.h"

namespace orniva {

// The settings of the fish-eye attenuation.
struct FishEyeSettings {
  int shadowThreshold = 100;  // Tlow: a zone pixel darker than this is corrected
  int starThreshold = 180;    // Thigh: a pixel this bright belongs to a star
  double linearity = 2.5;     // L: steepness of the ramp, above 1
  double radiusRatio = 0.8;   // K: zone width in star widths
  int maxSize = 16;           // M: a run this long or longer is no star
};

// Buffers kept between calls: the row's copy and flags, and the powers of
// the linearity.
struct FishEyeScratch {
  std::vector<uint8_t> row;
  std::vector<double> powers;
};

// Removes the dark "ears" beside bright stars: on every row but the last,
// each run of r bright pixels (brightness (r + g + b) div 3 >= Thigh) with
// 2 < r < M is a star cross-section; the pixels darker than Tlow in a zone
// of D = Round(K × r + 0.5) + 1 columns on each side take the exponential
// ramp O + (E − O) × L^(k − D − 1) from the background O just outside the
// zone to the star's edge E, clamped to 0..255. Runs are counted within a
// row only; every value read comes from the row as it was before the row
// was corrected. A zone that starts at column 0 takes column 0 as its
// background. Returns false (and changes nothing) when L <= 1, which gives
// no ramp.
bool FishEyeAttenuate(Image& picture, const FishEyeSettings& settings, FishEyeScratch& scratch);

}  // namespace orniva
