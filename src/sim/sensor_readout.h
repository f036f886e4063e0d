#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/image.h"
#include "sim/sky_model.h"

namespace orniva {

// The last step of a simulated exposure: each pixel collects
//   (light + sky) × transmission + dark
// electrons (the dark of a hot pixel for the pixels listed in hot), gets
// shot noise (with photonNoise) and read noise as one normal deviate of the
// frame's random stream scaled by the square root of the variance (a pixel
// whose variance is 0 takes none), and is read out at gain levels per
// electron, plus one half, clipped to 0..255 and truncated, in all three
// bytes of its pixel.
struct SensorReadout {
  const float* light = nullptr;         // width × height, electrons
  const float* transmission = nullptr;  // width × height
  double sky = 0;
  double dark = 0;
  double hotDark = 0;
  const std::vector<size_t>* hot = nullptr;  // sorted pixel indices y × width + x
  bool photonNoise = true;
  double readVariance = 0;
  double gain = 1;
};

// How far the fast deviates are trusted, relative to the Box-Muller radius of
// their pair: a pixel whose level could change anywhere inside that interval
// is computed again with the exact deviate. The single-precision
// approximations stay within about 1e-6 of the radius, a hundredth of this.
inline constexpr double kNormalTrust = 1e-4;

// Reads the sensor out into frame (width × height, already that size).
// Identical to ReadOutSensorReference to the byte: the deviates come from
// polynomial approximations, and each level whose interval of possible
// deviates does not map to a single byte is done again exactly (a few hundred
// pixels of a 1024 × 768 frame).
void ReadOutSensor(const SensorReadout& sensor, NormalStream noise, int width, int height,
                   Image& frame, double trust = kNormalTrust);

// The same, one pixel and one SimRandom::Normal() at a time.
void ReadOutSensorReference(const SensorReadout& sensor, NormalStream noise, int width, int height,
                            Image& frame);

// The fast deviates of the Box-Muller pairs first .. first + count - 1 drawn
// from state (as NormalStream counts them): the cosine and sine deviates and
// the radius of each pair.
void FastNormalPairs(uint64_t state, uint64_t first, int count, double* cosine, double* sine,
                     double* radius);

}  // namespace orniva
