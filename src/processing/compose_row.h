#pragma once

#include <array>
#include <cstdint>

// One row of the compositor in a single sweep, 32 values at a time in
// registers: accumulation of a frame without binning, dark and flat, the
// extremes and the levels. Only on processors with AVX-512 (BW, DQ, VL);
// the compositor takes its step-by-step row loops elsewhere.

namespace orniva {

// The dark's subtrahend Round(d x D x r - 0.5) of every dark sum d, as
// integer arithmetic on 16-bit lanes: d x ci + floor(d x f / 2^32) with
// f = fh x 2^16 + fl rounded up from D x r. Where d x D x r is whole the
// doubles may land on it, just above or just below, so the subtrahend is
// the product or one less: lessOne keeps which, for the dark sums below
// kBitSums (a whole product of a larger sum takes the double rule). Set up
// once per frame and checked against the double rule on every dark sum;
// valid is false when it does not hold.
struct FusedDark {
  static constexpr int kBitSums = 2048;
  bool valid = false;
  uint16_t ci = 0, fh = 0, fl = 0;
  std::array<uint16_t, kBitSums / 16> lessOne{};  // bit d % 16 of word d / 16
  // Every dark sum is below kBitSums and no subtrahend reaches 65536: the
  // row needs neither the doubles nor the clamp.
  bool lean = false;
  bool anyLessOne = false;
};
// For the dark sums 0..maxDark (the largest one of the dark buffer).
FusedDark PrepareFusedDark(double darkFactor, double darkRatio, int maxDark);

// The flat quotient q of one flat sum and channel as a fixed-point factor
// for 16-bit lanes: for q below 4, q rounded up to a multiple of 2^-28
// (bits 0..29); bit 31 marks a quotient with at most 12 fraction bits, whose
// products are exact in double (a whole product lands on itself). A
// quotient of 4 or more gives 0 without the mark: the double rule takes the
// values above 0.
uint32_t FlatFactor(double quotient);

struct FusedRow {
  uint16_t* cell = nullptr;           // the target sums, read (and written when pix is set)
  const uint8_t* pix = nullptr;       // the frame's bytes to add, or null
  const uint16_t* dark = nullptr;     // dark sums, read when the dark applies
  const uint16_t* flat = nullptr;     // flat sums, read when the flat applies
  const double* quotients = nullptr;  // flat quotient of sum f, channel c at 3 f + c
  // The cells' flat factors (high and low words of FlatFactor); null: the
  // flat takes the double rule.
  const uint16_t* factorHigh = nullptr;
  const uint16_t* factorLow = nullptr;
  double darkFactor = 0;                 // D of v -= min(v, Round(d x D x r - 0.5))
  double darkRatio = 0;                  // r
  const FusedDark* fixedDark = nullptr;  // used instead of D and r when valid
  int n = 0;                             // values (three per cell), from a cell's first
  uint16_t* result = nullptr;            // corrected values, stored when set
  uint8_t* levels = nullptr;             // levels, stored when set
  int low = 0, span = 1;                 // level mapping: span above 256
};

// Whether this processor runs the sweep.
bool FusedRowAvailable();

// Runs the sweep; lo and hi take the extremes of the corrected values.
void ComposeFusedRow(const FusedRow& row, bool dark, bool flat, int& lo, int& hi);

}  // namespace orniva
