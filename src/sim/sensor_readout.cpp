#include "sim/sensor_readout.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <numbers>

#if defined(__SSSE3__)
#include <immintrin.h>
#endif

#include "core/row_kernel.h"
#include "sim/sky_model.h"

// The noise of a frame is one Box-Muller deviate per pixel; with the
// library's logarithm, sine and cosine that is most of a frame's time. Here
// the deviates come from short single-precision polynomials, a row at a time,
// in loops the compiler vectorizes. Every operation after the noise is the
// reference's own, in the same order and precision (no fused multiply-add:
// the library is built without contraction), so a pixel's level is a
// monotonic function of its noise sqrt(variance) × deviate. The level is
// computed at both ends of an interval around the fast noise that surely
// holds the exact one; when both ends give the same byte, so does the exact
// noise, otherwise the pixel is computed again with SimRandom itself.

namespace orniva {

namespace {

constexpr uint64_t kGolden = 0x9E3779B97F4A7C15ULL;

inline uint64_t SplitMix(uint64_t z) {
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

// (w >> 11) × 2^-53, SimRandom::Uniform's value, without an integer to
// floating-point conversion (which the narrower vector units lack): the low
// 52 bits go into a mantissa, the top bit is added as 2^52, both exactly.
inline double Uniform53(uint64_t w) {
  const uint64_t k = w >> 11;
  const double low =
      std::bit_cast<double>((k & 0xFFFFFFFFFFFFFULL) | 0x4330000000000000ULL) - 4503599627370496.0;
  const double high = (k >> 52) != 0 ? 4503599627370496.0 : 0.0;
  return (low + high) * 0x1p-53;
}

// Natural logarithm of u in (0, 1]: u = 2^e × m with m in [sqrt(1/2),
// sqrt(2)), found exactly in double; then in single precision log m =
// 2 atanh(t), t = (m - 1) / (m + 1), |t| < 0.172, the series to t^7 (the
// first term left out, 2 t^9 / 9, is below 1e-7 of 2 t). With the rounding
// of the few single-precision steps the relative error stays near 2e-7.
inline float LogUnit(double u) {
  const uint64_t bits = std::bit_cast<uint64_t>(u);
  double m = std::bit_cast<double>((bits & 0xFFFFFFFFFFFFFULL) | 0x3FF0000000000000ULL);
  double e = std::bit_cast<double>((bits >> 52) | 0x4330000000000000ULL) - 4503599627371519.0;
  const bool above = m > 1.4142135623730951;
  m = above ? m * 0.5 : m;
  e = above ? e + 1.0 : e;
  const float f = static_cast<float>(m - 1.0);  // m - 1 is exact
  const float t = f / (2.0f + f);
  const float t2 = t * t;
  float s = 2.0f / 7;
  s = s * t2 + 2.0f / 5;
  s = s * t2 + 2.0f / 3;
  s = s * t2 + 2.0f;
  return static_cast<float>(e) * 0.693147180559945f + t * s;
}

// Sine and cosine of 2 pi v for v in [0, 1): v less the nearest quarter turn
// q / 4 (exact), y = 2 pi times the rest in [-pi / 4, pi / 4], Taylor
// polynomials to y^7 and y^8 (truncation below 4e-7 and 3e-8), then the
// quadrant's exchange and signs; all in single precision.
inline void SinCosTurn(float v, float& sine, float& cosine) {
  constexpr float kMagic = 12582912.0f;  // 1.5 × 2^23
  const float shifted = v * 4.0f + kMagic;
  const float q = shifted - kMagic;
  const uint32_t quadrant = std::bit_cast<uint32_t>(shifted);
  const float y = (v - q * 0.25f) * static_cast<float>(2 * std::numbers::pi);
  const float y2 = y * y;
  float s = -1.0f / 5040;
  s = s * y2 + 1.0f / 120;
  s = s * y2 - 1.0f / 6;
  const float sy = y + y * y2 * s;
  float c = 1.0f / 40320;
  c = c * y2 - 1.0f / 720;
  c = c * y2 + 1.0f / 24;
  c = c * y2 - 0.5f;
  const float cy = 1.0f + y2 * c;
  const bool swap = (quadrant & 1) != 0;
  float sn = swap ? cy : sy;
  float cs = swap ? sy : cy;
  sn = (quadrant & 2) != 0 ? -sn : sn;
  cs = ((quadrant + 1) & 2) != 0 ? -cs : cs;
  sine = sn;
  cosine = cs;
}

// Pairs first .. first + count - 1 into deviates[2i], deviates[2i + 1] and
// radius[2i] = radius[2i + 1], as SimRandom::Normal draws them: u = 1 -
// Uniform(), v = Uniform(), r = sqrt(-2 log u), r cos(2 pi v), r sin(2 pi v).
ORNIVA_ROW_KERNEL
void PairDeviates(uint64_t seed, uint64_t first, int count, float* __restrict deviates,
                  float* __restrict radius) {
  uint64_t state = seed + (2 * first + 1) * kGolden;
  for (int i = 0; i < count; ++i, state += 2 * kGolden) {
    const double u = 1.0 - Uniform53(SplitMix(state));
    // v to 24 bits (short of the 53 by less than 2^-24 of a turn).
    const float v =
        static_cast<float>(static_cast<int32_t>(SplitMix(state + kGolden) >> 40)) * 0x1p-24f;
    const float r = std::sqrt(-2.0f * LogUnit(u));
    float s, c;
    SinCosTurn(v, s, c);
    deviates[2 * i] = r * c;
    deviates[2 * i + 1] = r * s;
    radius[2 * i] = r;
    radius[2 * i + 1] = r;
  }
}

// Variances whose single-precision square root lies in this range are normal
// single-precision numbers, and that root is within 2e-7 of the double one.
constexpr float kLeastDeviation = 1e-10f, kMostDeviation = 1e15f;

inline double Variance(double electrons, bool photonNoise, double readVariance) {
  const double shot = electrons > 0.0 ? electrons : 0.0;  // std::max(0.0, electrons)
  return (photonNoise ? shot : 0.0) + readVariance;
}

// Electrons before noise, whether each pixel takes a deviate (its variance
// is above 0) and the noise's standard deviation in single precision; returns
// how many pixels take a deviate.
ORNIVA_ROW_KERNEL
int RowElectrons(const float* __restrict light, const float* __restrict transmission, double sky,
                 double dark, bool photonNoise, double readVariance, int n,
                 double* __restrict electrons, float* __restrict deviation,
                 uint8_t* __restrict takes) {
  int noisy = 0;
  for (int x = 0; x < n; ++x) {
    const double e = (light[x] + sky) * transmission[x] + dark;
    electrons[x] = e;
    const double variance = Variance(e, photonNoise, readVariance);
    deviation[x] = std::sqrt(static_cast<float>(variance));
    const uint8_t noisyHere = variance > 0 ? 1 : 0;
    takes[x] = noisyHere;
    noisy += noisyHere;
  }
  return noisy;
}

inline int LevelOf(double electrons, double gain) {
  return static_cast<int>(std::clamp(electrons * gain + 0.5, 0.0, 255.0));
}

// The levels at both ends of the interval that surely holds the noise
// sqrt(variance) × deviate as the reference computes it; a pixel whose ends
// differ, or that takes a deviate with a deviation out of range (or -1), is
// marked in unsure; returns how many are. With the
// deviate within trust × radius of the exact one and the deviation within
// 2e-7 of it, the exact noise is within (trust + 3e-7) × deviation × radius
// of the fast one: the interval's half width, 2 × trust × deviation ×
// radius, also covers the single-precision rounding.
ORNIVA_ROW_KERNEL
int RowLevels(const double* __restrict electrons, const float* __restrict deviation,
              const uint8_t* __restrict takes, const float* __restrict deviates,
              const float* __restrict radius, float trust, double gain, int n,
              uint8_t* __restrict levels, uint8_t* __restrict unsure) {
  int count = 0;
  for (int x = 0; x < n; ++x) {
    const float sd = deviation[x];
    const float noise = sd * deviates[x];
    const float reach = 2.0f * trust * sd * radius[x];
    const int low = LevelOf(electrons[x] + static_cast<double>(noise - reach), gain);
    const int high = LevelOf(electrons[x] + static_cast<double>(noise + reach), gain);
    levels[x] = static_cast<uint8_t>(low);
    const bool outOfRange = (sd > kMostDeviation) | ((takes[x] != 0) & (sd < kLeastDeviation));
    const uint8_t doubtful = static_cast<uint8_t>((low != high) | outOfRange);
    unsure[x] = doubtful;
    count += doubtful;
  }
  return count;
}

// Each level into the three bytes of its pixel, sixteen pixels at a time
// with byte shuffles.
void SpreadLevels(const uint8_t* __restrict levels, int n, uint8_t* __restrict out) {
  int x = 0;
#ifdef __SSSE3__
  const __m128i first = _mm_setr_epi8(0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5);
  const __m128i second = _mm_setr_epi8(5, 5, 6, 6, 6, 7, 7, 7, 8, 8, 8, 9, 9, 9, 10, 10);
  const __m128i third =
      _mm_setr_epi8(10, 11, 11, 11, 12, 12, 12, 13, 13, 13, 14, 14, 14, 15, 15, 15);
  for (; x + 16 <= n; x += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(levels + x));
    uint8_t* o = out + 3 * x;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(o), _mm_shuffle_epi8(v, first));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(o + 16), _mm_shuffle_epi8(v, second));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(o + 32), _mm_shuffle_epi8(v, third));
  }
#endif
  for (; x < n; ++x) out[3 * x] = out[3 * x + 1] = out[3 * x + 2] = levels[x];
}

// Deviate number index of the stream, as SimRandom draws it.
double ExactDeviate(const NormalStream& stream, uint64_t index) {
  if (stream.hasSpare && index == 0) return stream.spare;
  const uint64_t j = index - (stream.hasSpare ? 1 : 0);
  SimRandom random(stream.state + (j / 2) * 2 * kGolden);
  const double first = random.Normal();
  return (j & 1) != 0 ? random.Normal() : first;
}

}  // namespace

void FastNormalPairs(uint64_t state, uint64_t first, int count, double* cosine, double* sine,
                     double* radius) {
  std::vector<float> deviates(2 * static_cast<size_t>(count)), radii(deviates.size());
  PairDeviates(state, first, count, deviates.data(), radii.data());
  for (int i = 0; i < count; ++i) {
    cosine[i] = deviates[2 * i];
    sine[i] = deviates[2 * i + 1];
    radius[i] = radii[2 * i];
  }
}

void ReadOutSensor(const SensorReadout& s, NormalStream noise, int width, int height, Image& frame,
                   double trust) {
  const size_t w = static_cast<size_t>(width);
  std::vector<double> electrons(w);
  std::vector<float> deviation(w), deviates(w + 4), radius(w + 4), rowDeviates(w), rowRadius(w);
  std::vector<uint8_t> takes(w), levels(w), unsure(w);
  static const std::vector<size_t> kNone;
  const std::vector<size_t>& hot = s.hot ? *s.hot : kNone;
  const uint64_t spare = noise.hasSpare ? 1 : 0;
  size_t nextHot = 0;
  uint64_t taken = 0;  // deviates of the stream used so far
  for (int y = 0; y < height; ++y) {
    const size_t rowStart = static_cast<size_t>(y) * w;
    const float* light = s.light + rowStart;
    const float* transmission = s.transmission + rowStart;
    int noisy = RowElectrons(light, transmission, s.sky, s.dark, s.photonNoise, s.readVariance,
                             width, electrons.data(), deviation.data(), takes.data());
    bool hotInRow = false;
    for (; nextHot < hot.size() && hot[nextHot] < rowStart + w; ++nextHot) {
      const size_t x = hot[nextHot] - rowStart;
      electrons[x] = (light[x] + s.sky) * transmission[x] + s.hotDark;
      const double variance = Variance(electrons[x], s.photonNoise, s.readVariance);
      deviation[x] = -1.0f;  // done exactly when it takes a deviate
      takes[x] = variance > 0 ? 1 : 0;
      hotInRow = true;
    }
    if (hotInRow) {
      noisy = 0;
      for (size_t x = 0; x < w; ++x) noisy += takes[x];
    }

    // The row's deviates: taken .. taken + noisy - 1 of the stream. The
    // spare deviate is exact: nothing to widen around it.
    const float* rowDev = deviates.data();
    const float* rowRad = radius.data();
    if (noisy > 0) {
      const uint64_t last = taken + static_cast<uint64_t>(noisy) - 1;
      if (taken < spare) {
        deviates[0] = static_cast<float>(noise.spare);
        radius[0] = std::abs(deviates[0]);
        if (last >= 1) {
          const int pairs = static_cast<int>((last - 1) / 2 + 1);
          PairDeviates(noise.state, 0, pairs, deviates.data() + 1, radius.data() + 1);
        }
      } else {
        const uint64_t firstPair = (taken - spare) / 2;
        const int pairs = static_cast<int>((last - spare) / 2 - firstPair + 1);
        PairDeviates(noise.state, firstPair, pairs, deviates.data(), radius.data());
        rowDev += (taken - spare) & 1;
        rowRad += (taken - spare) & 1;
      }
    }
    if (noisy < width) {
      // Only the pixels with some variance take a deviate, in turn.
      int k = 0;
      for (size_t x = 0; x < w; ++x) {
        rowDeviates[x] = takes[x] ? rowDev[k] : 0.0f;
        rowRadius[x] = takes[x] ? rowRad[k] : 0.0f;
        k += takes[x];
      }
      rowDev = rowDeviates.data();
      rowRad = rowRadius.data();
    }
    const int doubtful =
        RowLevels(electrons.data(), deviation.data(), takes.data(), rowDev, rowRad,
                  static_cast<float>(trust), s.gain, width, levels.data(), unsure.data());
    const uint8_t* scan = unsure.data();
    for (int left = doubtful; left > 0; --left) {
      const uint8_t* found =
          static_cast<const uint8_t*>(std::memchr(scan, 1, w - (scan - unsure.data())));
      const size_t x = static_cast<size_t>(found - unsure.data());
      scan = found + 1;
      // The pixel's deviate, when it takes one: the row's noisy pixels before it.
      uint64_t index = taken + x;
      if (noisy < width)
        index = taken + static_cast<uint64_t>(std::count(takes.begin(), takes.begin() + x, 1));
      const double variance = Variance(electrons[x], s.photonNoise, s.readVariance);
      double e = electrons[x];
      if (takes[x]) e += std::sqrt(variance) * ExactDeviate(noise, index);
      levels[x] = static_cast<uint8_t>(LevelOf(e, s.gain));
    }
    SpreadLevels(levels.data(), width, frame.ScanLine(y));
    taken += static_cast<uint64_t>(noisy);
  }
}

void ReadOutSensorReference(const SensorReadout& s, NormalStream noise, int width, int height,
                            Image& frame) {
  SimRandom random(noise.state);
  bool spare = noise.hasSpare;
  static const std::vector<size_t> kNone;
  const std::vector<size_t>& hot = s.hot ? *s.hot : kNone;
  size_t nextHot = 0;
  for (int y = 0; y < height; ++y) {
    uint8_t* out = frame.ScanLine(y);
    for (int x = 0; x < width; ++x) {
      const size_t k = static_cast<size_t>(y) * width + x;
      double darkHere = s.dark;
      for (; nextHot < hot.size() && hot[nextHot] == k; ++nextHot) darkHere = s.hotDark;
      double electrons = (s.light[k] + s.sky) * s.transmission[k] + darkHere;
      const double variance = (s.photonNoise ? std::max(0.0, electrons) : 0.0) + s.readVariance;
      if (variance > 0) {
        const double deviate = spare ? noise.spare : random.Normal();
        spare = false;
        electrons += std::sqrt(variance) * deviate;
      }
      const double level = std::clamp(electrons * s.gain + 0.5, 0.0, 255.0);
      uint8_t* px = out + 3 * x;
      px[0] = px[1] = px[2] = static_cast<uint8_t>(level);
    }
  }
}

}  // namespace orniva
