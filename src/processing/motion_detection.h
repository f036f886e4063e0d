#pragma once

#include "core/image.h"

namespace orniva {

// The outcome of comparing a frame with the reference image.
struct MotionResult {
  bool comparable = false;  // same size: the comparison was made
  bool detected = false;    // more pixels differ than the count threshold allows
  int difference = 0;       // differing pixels in ten-thousandths of the frame
};

// Compares frame with reference pixel by pixel: a pixel differs when the
// sums of its three channels differ by more than 3 × level (its mean
// channel change exceeds level). Motion is found when more than
// Trunc(count × 0.0001 × pixels) pixels differ. A reference of another size
// than the frame is not compared at all (comparable false): neither image is
// read outside itself.
MotionResult DetectMotion(const Image& frame, const Image& reference, int level, int count);

}  // namespace orniva
