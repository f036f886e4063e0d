/*
 * Checks how the long-exposure camera lines are set on a port's data byte. Each call engages or
 * releases its lines by changing only their bits, in the direction set by each line's active
 * value, and leaves every other bit as it was.
 */
#include "telescope/long_exposure_lines.h"

#include <gtest/gtest.h>

namespace orniva {
namespace {

TEST(LongExposureLines, EachStepOfASeriesOnTheDataByte) {
  const LongExposureLines d;  // pins 2, 3, 4, 5: bits 0 to 3, active values 1
  LongExposureLines odd9 = d;
  // Pin 9 is bit 7, so engaging all four lines from 0xFF clears bits 7, 3, 2 and 1, giving 0x71.
  odd9.odd.pin = 9;
  LongExposureLines low = d;
  low.odd.activeValue = low.even.activeValue = low.amplifier.activeValue =
      low.longExposure.activeValue = 0;
  // With active value 1 a line is engaged by clearing its bit. Odd, even, amplifier and long
  // exposure are bits 0 to 3, so releasing the odd field from 0xF0 sets bits 0 and 2, giving 0xF5.
  struct Case {
    const char* what;
    uint8_t got, want;
  } cases[] = {
      {"mode on engages all four lines", LongExposureModeOn(0xFF, d), 0xF0},
      {"mode off releases them", LongExposureModeOff(0xF0, d, false), 0xFF},
      {"Permanent keeps the mode line", LongExposureModeOff(0xF0, d, true), 0xF7},
      {"read-out releases fields and amplifier", ExposureEndLines(0xF0, d, ExposureFields::Both),
       0xF7},
      {"next exposure engages them", ExposureStartLines(0xF7, d, ExposureFields::Both), 0xF0},
      {"self-guiding on the even field", ExposureStartLines(0xF7, d, ExposureFields::Odd), 0xF2},
      {"odd field only released", ExposureEndLines(0xF0, d, ExposureFields::Odd), 0xF5},
      {"other pin", LongExposureModeOn(0xFF, odd9), 0x71},
      {"mount bits kept", LongExposureModeOn(0xA5, d), 0xA0},
      {"active value 0 engages by setting the bits", LongExposureModeOn(0x50, low), 0x5F},
      {"and releases by clearing them", LongExposureModeOff(0x5F, low, false), 0x50},
      {"idle with active value 1: the lines high", IdleLines(0x00, d), 0x0F},
      {"idle with active value 0: the lines low", IdleLines(0xFF, low), 0xF0},
      {"idle keeps the mount bits", IdleLines(0xA0, d), 0xAF},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
  EXPECT_TRUE(LineEngaged(0xF7, d.longExposure));
  EXPECT_FALSE(LineEngaged(0xF7, d.odd));
  EXPECT_FALSE(LineEngaged(0x00, low.odd));
  EXPECT_TRUE(LineEngaged(0x01, low.odd));
  // Whatever the polarity, the idle byte holds no line engaged.
  const LongExposureLines* polarities[] = {&d, &low};
  // Starting from all bits clear and all bits set, the idle byte must leave every line released.
  for (const LongExposureLines* l : polarities)
    for (uint8_t start : {uint8_t{0x00}, uint8_t{0xFF}}) {
      const uint8_t idle = IdleLines(start, *l);
      for (const ExposureLine* line : {&l->odd, &l->even, &l->amplifier, &l->longExposure})
        EXPECT_FALSE(LineEngaged(idle, *line));
    }
}

}  // namespace
}  // namespace orniva
