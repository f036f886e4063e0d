/*
 * Checks the mount layer's pure helpers by calling them with fixed values and no shared state.
 * Motion durations come from speed, backlash and inertia. Direction inversion and words, the
 * one-byte Ruvena pulse and the LX200 target commands and position replies in arcseconds are
 * checked as well. The rest covers the port item texts, parity and stop-bit codes, and the traffic
 * log line forms.
 */
#include "telescope/mount_kernels.h"

#include <gtest/gtest.h>

namespace orniva {
namespace {

// With 15"/s, 3" takes 200 ms; reversing the last stopped direction adds the 40 ms backlash (240);
// a guide pulse loses its inertia: 200 ms less 20 % is 160, less 100 ms is 100, and 80 less 100
// stops at 0.
TEST(MotionDuration, SpeedBacklashAndInertia) {
  MotionSettings s;
  s.speed = 15;
  s.backlash = 40;
  s.inertiaMs = 100;
  // given marks amount as milliseconds instead of arcseconds, guide applies inertia, last is the
  // direction last stopped (0 for none), and percent with pct chooses inertia as a percentage
  // instead of inertiaMs.
  struct Case {
    int dir;
    bool given, guide;
    double amount;
    bool percent;
    int pct;
    int last;
    int64_t want;
  } cases[] = {
      {kWest, false, false, 3, false, 0, 0, 200},        // 3" at 15"/s
      {kWest, false, false, 3, false, 0, kEast, 240},    // after East: + backlash
      {kWest, false, false, 3, false, 0, kWest, 200},    // same direction: none
      {kNorth, false, false, 3, false, 0, kSouth, 240},  // Dec reverses too
      {kWest, true, true, 200, true, 20, 0, 160},        // 20 % inertia
      {kWest, true, true, 200, false, 0, 0, 100},        // 100 ms inertia
      {kWest, true, true, 80, false, 0, 0, 0},           // not below 0
      {kWest, true, false, 200.9, false, 0, 0, 200},     // Trunc
      {kEast, false, true, kContinuous, false, 0, 0, 999999},
  };
  for (const auto& c : cases) {
    // Only the inertia mode changes per case; speed, backlash and inertiaMs stay as set above.
    s.inertiaPercent = c.percent;
    s.inertiaPercentValue = c.pct;
    EXPECT_EQ(MotionDurationMs(c.dir, c.given, c.guide, c.amount, s, c.last), c.want)
        << c.dir << " " << c.amount;
  }
  // 1" at 0.1"/s gives 10000 ms.
  s.speed = 0;  // a speed of 0 counts as 0.1"/s
  EXPECT_EQ(MotionDurationMs(kEast, false, false, 1, s, 0), 10000);
}

// The first flag swaps East and West only, the second North and South only.
TEST(Directions, InversionsAndWords) {
  EXPECT_EQ(InvertDirection(kEast, true, false), kWest);
  EXPECT_EQ(InvertDirection(kNorth, true, false), kNorth);
  EXPECT_EQ(InvertDirection(kSouth, false, true), kNorth);
  EXPECT_EQ(DirectionWord(kWest), "Ouest");
  EXPECT_EQ(DirectionWord(kSouth), "Sud");
}

// The byte is whole 15 ms units times 4 plus the direction (West 0, East 1, North 2, South 3): 200
// ms is 13 units, 945 ms gives the maximum of 63, 99000 ms is held at 63, and 14 ms is 0 units.
TEST(RuvenaByte, LengthInFifteenMsUnitsAndDirection) {
  EXPECT_EQ(RuvenaByte(kEast, 200), 13 * 4 + 1);
  EXPECT_EQ(RuvenaByte(kWest, 200), 13 * 4 + 0);
  EXPECT_EQ(RuvenaByte(kNorth, 200), 13 * 4 + 2);
  EXPECT_EQ(RuvenaByte(kSouth, 200), 13 * 4 + 3);
  EXPECT_EQ(RuvenaByte(kEast, 945), 63 * 4 + 1);
  EXPECT_EQ(RuvenaByte(kSouth, 99000), 63 * 4 + 3);
  EXPECT_EQ(RuvenaByte(kWest, 14), 0);
}

// RA in arcseconds is divided by 15 and shown to a tenth of a second, rounding 31.94 to 31.9;
// unlike the RA command, the Dec command starts with "#".
TEST(Lx200Codec, TargetCommands) {
  // 5h34m31.94s, +22°00'52"
  EXPECT_EQ(Lx200TargetRa((5 * 3600 + 34 * 60 + 31.94) * 15), ":Sr 05:34:31.9#");
  // 59.96 s rounds to 60.0, which carries into the minute.
  EXPECT_EQ(Lx200TargetRa(59.96 * 15), ":Sr 00:01:00.0#");  // carries, never "60.0"
  EXPECT_EQ(Lx200TargetRa(1296000 - 0.1), ":Sr 00:00:00.0#");
  EXPECT_EQ(Lx200TargetDec(22 * 3600 + 52), "#:Sd 22:00:52#");
  EXPECT_EQ(Lx200TargetDec(-(5 * 3600 + 30 * 60)), "#:Sd -05:30:00#");
  // Between 0 and -1 degree the sign must not be lost.
  EXPECT_EQ(Lx200TargetDec(-(30 * 60 + 5)), "#:Sd -00:30:05#");
}

// RA is hours times 54000, minutes times 900 and seconds times 15; Dec is degrees times 3600 plus
// minutes and seconds.
TEST(Lx200Codec, PositionReplies) {
  // The seconds (or tenths of a minute) are kept.
  EXPECT_EQ(ParseLx200Ra("05:34:31#"), 5 * 54000.0 + 34 * 900.0 + 31 * 15.0);
  EXPECT_EQ(ParseLx200Ra("05:34.5#"), 5 * 54000.0 + 34.5 * 900.0);  // low precision
  EXPECT_EQ(ParseLx200Ra("05:34"), 5 * 54000.0 + 34 * 900.0);
  EXPECT_EQ(ParseLx200Dec("+22*00'5"), 22 * 3600.0);
  EXPECT_EQ(ParseLx200Dec("+22*00:52#"), 22 * 3600.0 + 52);
  // The literal is split so the hex escape ends at DF instead of also taking the digits that
  // follow.
  EXPECT_EQ(ParseLx200Dec("-22\xDF"
                          "00'52#"),
            -(22 * 3600.0 + 52));
  EXPECT_EQ(ParseLx200Dec("-05\xDF"
                          "30:00"),
            -(5 * 3600.0 + 30 * 60));
  // The sign is read on its own, so minus zero degrees still gives -1800.
  EXPECT_EQ(ParseLx200Dec("-00*30"), -1800.0);  // low precision, just below 0
  // Rejected: truncated or non-digit fields, 25 hours, 61 minutes, 60 seconds and a second '#'.
  for (const char* bad :
       {"", "05:3", "\x01?%\xFE", "25:00:00#", "ab:cd:ef", "05:61:00", "05:00:60#", "10#05.0#"})
    EXPECT_FALSE(ParseLx200Ra(bad)) << bad;
  EXPECT_EQ(ParseLx200Dec("-90*00:00"), -324000.0);
  // Rejected beyond 90 degrees in either sign, minutes above 59 and a two-byte degree sign.
  for (const char* bad :
       {"", "+22", "+2a*00", "+91*00:00", "+90*30:00", "-90*01", "+90*00:01", "+10*00:61",
        "+22\xC2\xB0"
        "00"})
    EXPECT_FALSE(ParseLx200Dec(bad)) << bad;
}

// An item is either a padded name or "$hex address (name)"; a padded item has address 0, and a
// parallel item with no "$" gives 0.
TEST(PortItems, DevicesAddressesAndCodes) {
  EXPECT_EQ(SerialItemDevice("       COM12"), "COM12");
  EXPECT_EQ(SerialItemDevice("$02F8 (COM2)"), "COM2");
  EXPECT_EQ(SerialItemAddress("$02F8 (COM2)"), 0x2F8);
  EXPECT_EQ(SerialItemAddress("       COM12"), 0);
  EXPECT_EQ(ParallelItemAddress("$378 (LPT1)"), 0x378);
  EXPECT_EQ(ParallelItemAddress("$3BC (LPT3)"), 0x3BC);
  EXPECT_EQ(ParallelItemAddress("$37A"), 0x37A);
  EXPECT_EQ(ParallelItemAddress("nope"), 0);
  EXPECT_EQ(ParityCode("Paire"), 2);
  EXPECT_EQ(ParityCode("Impaire"), 1);
  EXPECT_EQ(ParityCode("Marque"), 3);
  EXPECT_EQ(ParityCode("Aucune"), 0);
  EXPECT_EQ(StopBitsCode("1.5"), 1);
  EXPECT_EQ(StopBitsCode("2"), 2);
  // Index 11 holding COM12 puts COM1 at index 0.
  EXPECT_EQ(SerialPortItems()[11], "       COM12");
}

// The hex form lists each byte as two uppercase digits before the quoted text; without hex that
// field is empty, leaving two spaces. Port lines show a four-digit hex address and the byte in
// eight bits.
TEST(TrafficLines, PlainHexAndPortForms) {
  EXPECT_EQ(TrafficLine(true, "$03F8 (COM1)", "#:Me#\r\n"),
            "$03F8 (COM1) : 233A4D65230D0A \"#:Me#\r\n\"");
  EXPECT_EQ(TrafficLine(false, "L", "x"), "L :  \"x\"");
  EXPECT_EQ(PortTrafficLine(0x378, 11), "0378 : 00001011");
  EXPECT_EQ(PortTrafficLine(0x2F8 + 4, 0xFF), "02FC : 11111111");
}

}  // namespace
}  // namespace orniva
