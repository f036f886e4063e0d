#pragma once

#include <cstdint>
#include <memory>

#include "core/image.h"

namespace orniva {

// The quality measure of automatic selection and of the contrast focus aid:
// the size in bytes of a rectangle of an image compressed as a baseline JPEG.
// Detail and sharp edges compress less, so a sharper frame measures larger.
// The compressor and its output buffer are kept from one frame to the next:
// a measure allocates nothing once the largest zone has been seen.
class ZoneJpegMeter {
 public:
  ZoneJpegMeter();
  ~ZoneJpegMeter();
  ZoneJpegMeter(const ZoneJpegMeter&) = delete;
  ZoneJpegMeter& operator=(const ZoneJpegMeter&) = delete;

  // Compressed size of the zone (clipped to the image) with the quality
  // (clamped to 1..100); 0 for an empty zone or when the compressor fails.
  int64_t Measure(const Image& image, Rect zone, int quality);

 private:
  struct Codec;
  std::unique_ptr<Codec> codec_;
};

}  // namespace orniva
