/*
 * Computes the parallel port's data byte for each step of a long-exposure series. Each step starts
 * from a shadow byte and changes only the bits of the configured lines. A line's pin picks its
 * bit, and its active value picks whether engaging clears or sets that bit. Fields applies one
 * change to the odd and/or even field line as ExposureFields asks. The step functions combine it
 * with the amplifier and long-exposure lines.
 */
#include "telescope/long_exposure_lines.h"

#include <algorithm>

namespace orniva {

namespace {

// The data bit of a line; pins outside 2..9 are taken as the nearest one.
int Shift(const ExposureLine& line) {
  // Pin 2 is bit 0 and pin 5 is bit 3. The clamp keeps the shift within 0..7.
  return std::clamp(line.pin, 2, 9) - 2;
}

uint8_t Fields(uint8_t shadow, const LongExposureLines& lines, ExposureFields fields,
               uint8_t (*change)(uint8_t, const ExposureLine&)) {
  // Even skips the odd line, Odd skips the even line, and Both changes both.
  if (fields != ExposureFields::Even) shadow = change(shadow, lines.odd);
  if (fields != ExposureFields::Odd) shadow = change(shadow, lines.even);
  return shadow;
}

}  // namespace

// Active value 1: the line is engaged by a low bit; active value 0 turns
// the polarity over (engaged by a high bit).
uint8_t EngageLine(uint8_t shadow, const ExposureLine& line) {
  const auto bit = static_cast<uint8_t>(1u << Shift(line));
  // With pin 4 and active value 1, the bit is 0x04, so shadow 0xFF becomes 0xFB. Only the low bit
  // of activeValue counts.
  return static_cast<uint8_t>((line.activeValue & 1) ? shadow & ~bit : shadow | bit);
}

uint8_t ReleaseLine(uint8_t shadow, const ExposureLine& line) {
  const auto bit = static_cast<uint8_t>(1u << Shift(line));
  return static_cast<uint8_t>((line.activeValue & 1) ? shadow | bit : shadow & ~bit);
}

bool LineEngaged(uint8_t value, const ExposureLine& line) {
  // Active value 1 with the bit at 0 reads as engaged, and so does active value 0 with the bit at
  // 1.
  return ((value >> Shift(line)) & 1) != (line.activeValue & 1);
}

uint8_t LongExposureModeOn(uint8_t shadow, const LongExposureLines& lines) {
  shadow = Fields(shadow, lines, ExposureFields::Both, EngageLine);
  shadow = EngageLine(shadow, lines.amplifier);
  return EngageLine(shadow, lines.longExposure);
}

uint8_t LongExposureModeOff(uint8_t shadow, const LongExposureLines& lines, bool permanent) {
  shadow = Fields(shadow, lines, ExposureFields::Both, ReleaseLine);
  shadow = ReleaseLine(shadow, lines.amplifier);
  // A permanent mode leaves the long-exposure line as it was.
  return permanent ? shadow : ReleaseLine(shadow, lines.longExposure);
}

uint8_t IdleLines(uint8_t shadow, const LongExposureLines& lines) {
  // Release follows each line's polarity, so every line ends released.
  return LongExposureModeOff(shadow, lines, false);
}

uint8_t ExposureStartLines(uint8_t shadow, const LongExposureLines& lines, ExposureFields fields) {
  // The long-exposure line is left as it is.
  return EngageLine(Fields(shadow, lines, fields, EngageLine), lines.amplifier);
}

uint8_t ExposureEndLines(uint8_t shadow, const LongExposureLines& lines, ExposureFields fields) {
  return ReleaseLine(Fields(shadow, lines, fields, ReleaseLine), lines.amplifier);
}

}  // namespace orniva
