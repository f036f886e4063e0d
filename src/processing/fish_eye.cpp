#include "processing/fish_eye.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/rounding.h"
#include "core/row_kernel.h"

namespace orniva {
namespace {

ORNIVA_ROW_KERNEL void BrightFlags(const uint8_t* __restrict row, int width, int from,
                                   uint8_t* __restrict flags) {
  for (int x = 0; x < width; ++x) flags[x] = (row[3 * x] + row[3 * x + 1] + row[3 * x + 2]) >= from;
}

// D, the width of the zone on each side of a run of r.
inline int ZoneWidth(double radiusRatio, int r) {
  return static_cast<int>(Round(std::max(radiusRatio, 0.0) * r + 0.5)) + 1;
}

inline int Sum(const uint8_t* p) {
  return p[0] + p[1] + p[2];
}

class RowCorrector {
 public:
  // powers[k] = L^k for every k a zone can reach.
  RowCorrector(const uint8_t* copy, uint8_t* out, int width, const FishEyeSettings& s,
               const double* powers)
      : copy_(copy),
        out_(out),
        width_(width),
        s_(s),
        powers_(powers),
        darkBelow_(3 * s.shadowThreshold) {}

  // The run of r bright pixels that ends before column x.
  void Run(int x, int r) const {
    const int d = ZoneWidth(s_.radiusRatio, r);
    const double divisor = powers_[d + 1];
    // Left zone, walked outwards-in from its outer end.
    const int a = std::max(0, x - r - d);
    const int e = x - r - 1;
    Ramp(a, e, 1, std::max(a - 1, 0), x - r, divisor);
    // Right zone, walked from its outer end back to the star.
    const int b = std::min(x + d - 1, width_ - 2);
    Ramp(b, x, -1, b + 1, x - 1, divisor);
  }

 private:
  // Columns from..to (inclusive) in steps of step, the background column
  // and the star-edge column.
  void Ramp(int from, int to, int step, int background, int edge, double divisor) const {
    if ((to - from) * step < 0) return;
    const uint8_t* o = copy_ + 3 * background;
    const uint8_t* e = copy_ + 3 * edge;
    double q[3];
    for (int c = 0; c < 3; ++c) q[c] = (e[c] - o[c]) / divisor;
    int k = 1;
    for (int u = from;; u += step, ++k) {
      if (Sum(copy_ + 3 * u) < darkBelow_) {
        const double power = powers_[k];
        uint8_t* px = out_ + 3 * u;
        for (int c = 0; c < 3; ++c)
          px[c] = static_cast<uint8_t>(Clamp<int64_t>(Round(power * q[c]) + o[c], 0, 255));
      }
      if (u == to) break;
    }
  }

  const uint8_t* copy_;
  uint8_t* out_;
  int width_;
  const FishEyeSettings& s_;
  const double* powers_;
  int darkBelow_;
};

}  // namespace

bool FishEyeAttenuate(Image& picture, const FishEyeSettings& settings, FishEyeScratch& scratch) {
  if (!(settings.linearity > 1.0)) return false;
  const int w = picture.Width();
  const size_t bytes = static_cast<size_t>(w) * 3;
  // The row's copy, then one flag per pixel: bright or not.
  if (scratch.row.size() < bytes + w) scratch.row.resize(bytes + w);
  uint8_t* copy = scratch.row.data();
  // The powers of L up to the widest zone (runs are shorter than M and
  // than the row).
  const int longest = std::min(settings.maxSize - 1, w);
  const int widest = longest > 2 ? ZoneWidth(settings.radiusRatio, longest) : 0;
  scratch.powers.resize(static_cast<size_t>(std::max(widest, 0)) + 2);
  for (size_t k = 0; k < scratch.powers.size(); ++k)
    scratch.powers[k] = std::pow(settings.linearity, static_cast<double>(k));
  uint8_t* bright = copy + bytes;
  // (r + g + b) div 3 >= T exactly when r + g + b >= 3T.
  const int brightFrom = 3 * settings.starThreshold;
  for (int y = 0; y + 1 < picture.Height(); ++y) {
    uint8_t* row = picture.ScanLine(y);
    BrightFlags(row, w, brightFrom, bright);
    bool copied = false;
    for (int x = 0; x < w;) {
      const void* next = std::memchr(bright + x, 1, static_cast<size_t>(w - x));
      if (!next) break;
      const int start = static_cast<int>(static_cast<const uint8_t*>(next) - bright);
      int end = start + 1;
      while (end < w && bright[end]) ++end;
      // A run that reaches the row's end is no whole star: runs never
      // continue on the next row.
      if (end == w) break;
      const int r = end - start;
      if (r > 2 && r < settings.maxSize) {
        // The corrections read the row as it was.
        if (!copied) {
          std::memcpy(copy, row, bytes);
          copied = true;
        }
        RowCorrector(copy, row, w, settings, scratch.powers.data()).Run(end, r);
      }
      x = end + 1;
    }
  }
  return true;
}

}  // namespace orniva
