#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "acquisition/image_file.h"
#include "core/image.h"

namespace orniva {

// FITS images, written and read through cfitsio.
//
// Written: 8-bit pictures (BITPIX 8) and the integration's 16-bit sums
// (BITPIX 16, BZERO 32768: unsigned 0..65535). A grey picture is a 2-D
// image; a colour one a cube of three planes (NAXIS3 = 3) in the order red,
// green, blue. Rows go bottom row first, as FITS readers show them with the
// origin at the lower left (ROWORDER = 'BOTTOM-UP'). The header names the
// observation: DATE-OBS (UTC), EXPTIME (seconds, the sum of the exposures),
// NCOMBINE (frames summed), INSTRUME (the camera), FOCALLEN (mm) and the
// dark and flat applied (DARKFILE, DARKNUM, FLATFILE).
//
// Read: 2-D images and cubes of one or three planes, 8 or 16 bits (signed,
// or unsigned through BZERO 32768). 16-bit values become 8-bit ones: divided
// by NCOMBINE when the header gives it (a sum of that many 8-bit frames
// gives back their mean), otherwise shifted down by 8 bits.

// The header values of a file; empty or negative ones are not written.
struct FitsInfo {
  int64_t dateObsUtcMs = -1;  // start of the observation, ms since 1970 UTC
  double exposureSeconds = -1;
  int frames = 0;  // NCOMBINE
  std::string instrument;
  double focalLengthMm = 0;
  std::string darkFile;  // dark applied (empty: none)
  int darkFrames = 0;
  std::string flatFile;  // flat applied (empty: none)
};

// 16-bit planes: planes (1 or 3) of width x height values, plane after
// plane (red, green, blue), rows top row first.
struct FitsPlanes {
  int width = 0, height = 0, planes = 1;
  std::vector<uint16_t> values;
};

// "2026-12-13T21:04:05.123" for ms since 1970 UTC.
std::string FitsDate(int64_t utcMs);

// The whole file in memory; false with error set when cfitsio refuses.
bool EncodeFits8(const Image& picture, const FitsInfo& info, std::vector<uint8_t>& out,
                 std::string& error);
bool EncodeFits16(const FitsPlanes& sums, const FitsInfo& info, std::vector<uint8_t>& out,
                  std::string& error);
// Encodes and writes path; the message names the file on failure.
ImageFileResult WriteFits8(const std::string& path, const Image& picture, const FitsInfo& info);
ImageFileResult WriteFits16(const std::string& path, const FitsPlanes& sums, const FitsInfo& info);

// Decodes a FITS file held in memory into image (24-bit, top row first).
// On failure image keeps its size and pixels.
ImageFileResult DecodeFits(std::span<const uint8_t> data, Image& image);

// Whether a name is a FITS file by its extension (".fit", ".fits", ".fts").
bool IsFitsName(const std::string& path);

}  // namespace orniva
