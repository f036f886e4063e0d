#include "processing/motion_detection.h"

#include <cstdint>
#include <cstdlib>

#include "core/rounding.h"
#include "core/row_kernel.h"

namespace orniva {
namespace {

// Differing pixels of one row of width pixels. The loop reads the three
// channels with a stride of three; the wider instruction sets let the
// compiler compare 16 or 32 pixels at a time.
ORNIVA_ROW_KERNEL int CountRow(const uint8_t* __restrict a, const uint8_t* __restrict b, int width,
                               int limit) {
  int count = 0;
  for (int x = 0; x < width; ++x) {
    const int s = a[3 * x] + a[3 * x + 1] + a[3 * x + 2];
    const int r = b[3 * x] + b[3 * x + 1] + b[3 * x + 2];
    const int d = s - r;
    count += (d > limit) | (d < -limit);
  }
  return count;
}

}  // namespace

MotionResult DetectMotion(const Image& frame, const Image& reference, int level, int count) {
  MotionResult result;
  const int w = frame.Width(), h = frame.Height();
  if (reference.Width() != w || reference.Height() != h) return result;
  result.comparable = true;
  const double pixels = static_cast<double>(w) * h;
  const double threshold = Trunc(count * 0.0001 * pixels);
  // Channel sums differ by at most 765: a larger limit never counts.
  const int limit = level > 255 ? 765 : (level < 0 ? -1 : 3 * level);
  int64_t differing = 0;
  for (int y = 0; y < h; ++y)
    differing += CountRow(frame.ScanLine(y), reference.ScanLine(y), w, limit);
  result.difference = static_cast<int>(Trunc(static_cast<double>(differing) * 10000.0 / pixels));
  result.detected = static_cast<double>(differing) > threshold;
  return result;
}

}  // namespace orniva
