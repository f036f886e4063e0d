#include "processing/fish_eye.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/rounding.h"

namespace orniva {
namespace {

inline int Sum(const uint8_t* p) {
  return p[0] + p[1] + p[2];
}

class RowCorrector {
 public:
  RowCorrector(const uint8_t* copy, uint8_t* out, int width, const FishEyeSettings& s)
      : copy_(copy), out_(out), width_(width), s_(s), darkBelow_(3 * s.shadowThreshold) {}

  // The run of r bright pixels that ends before column x.
  void Run(int x, int r) const {
    const int d = static_cast<int>(Round(s_.radiusRatio * r + 0.5)) + 1;
    const double divisor = std::pow(s_.linearity, d + 1);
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
        const double power = std::pow(s_.linearity, k);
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
  int darkBelow_;
};

}  // namespace

bool FishEyeAttenuate(Image& picture, const FishEyeSettings& settings,
                      std::vector<uint8_t>& scratch) {
  if (!(settings.linearity > 1.0)) return false;
  const int w = picture.Width();
  const size_t bytes = static_cast<size_t>(w) * 3;
  if (scratch.size() < bytes) scratch.resize(bytes);
  // (r + g + b) div 3 >= T exactly when r + g + b >= 3T.
  const int brightFrom = 3 * settings.starThreshold;
  const int maxSize = settings.maxSize;
  for (int y = 0; y + 1 < picture.Height(); ++y) {
    uint8_t* row = picture.ScanLine(y);
    // Until its first star the row is unchanged and read in place; then
    // from its copy, so that corrections never feed the scan.
    const uint8_t* read = row;
    int r = 0;
    for (int x = 0; x < w; ++x) {
      if (Sum(read + 3 * x) >= brightFrom) {
        ++r;
        continue;
      }
      if (r > 2 && r < maxSize) {
        if (read == row) {
          std::memcpy(scratch.data(), row, bytes);
          read = scratch.data();
        }
        RowCorrector(scratch.data(), row, w, settings).Run(x, r);
      }
      r = 0;
    }
  }
  return true;
}

}  // namespace orniva
