/*
 * Stateless helpers for the mount links: direction handling, the millisecond length of a motion
 * from its amount and axis settings, the guide box's pulse byte, LX200 target commands and
 * position-reply parsing, reading port items and the fixed preference lists, and traffic-log
 * lines. Angles are in arcseconds throughout, with an hour of right ascension counted as 54000
 * arcseconds, so the LX200 writers and parsers convert the same way.
 */
#include "telescope/mount_kernels.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/rounding.h"

namespace orniva {

const std::string& DirectionWord(int direction, const DirectionWords& words) {
  // Directions outside 1..4 get a reference to this empty static, so the returned reference stays
  // valid after the call.
  static const std::string kNone;
  switch (direction) {
    case kEast:
      return words.east;
    case kWest:
      return words.west;
    case kNorth:
      return words.north;
    case kSouth:
      return words.south;
    default:
      return kNone;
  }
}

int OppositeDirection(int direction) {
  switch (direction) {
    case kEast:
      return kWest;
    case kWest:
      return kEast;
    case kNorth:
      return kSouth;
    case kSouth:
      return kNorth;
    default:
      // MotionDurationMs treats a lastDirection of 0 as "none", so an unknown direction never
      // matches and never adds backlash.
      return 0;
  }
}

bool IsRaAxis(int direction) {
  return direction == kEast || direction == kWest;
}

// East and West follow invertRa; every other value, including unknown ones, follows invertDec.
int InvertDirection(int direction, bool invertRa, bool invertDec) {
  if ((invertRa && IsRaAxis(direction)) || (invertDec && !IsRaAxis(direction)))
    return OppositeDirection(direction);
  return direction;
}

int64_t MotionDurationMs(int direction, bool durationGiven, bool applyGuideSettings, double amount,
                         const MotionSettings& s, int lastDirection) {
  // A motion without end returns kContinuous unchanged. With durationGiven, an amount of
  // kContinuous is kept as milliseconds and also skips the guide settings below.
  if (!durationGiven && amount == kContinuous) return static_cast<int64_t>(kContinuous);
  int64_t d;
  if (durationGiven) {
    d = static_cast<int64_t>(Trunc(amount));
  } else {
    // Arcseconds over arcsec/s: 30" at 15"/s gives 2000 ms. The speed is floored at 0.1 so a zero
    // or negative setting cannot divide by zero or flip the sign.
    d = std::max<int64_t>(0, static_cast<int64_t>(Trunc(amount / std::max(s.speed, 0.1) * 1000)));
    // Backlash is added only when the axis reverses, that is, when the last stopped direction is
    // the opposite of this one.
    if (lastDirection != 0 && lastDirection == OppositeDirection(direction))
      d += static_cast<int64_t>(Trunc(s.backlash));
  }
  if (amount != kContinuous && applyGuideSettings) {
    // With a 20 % inertia, 2000 ms becomes 1600 ms. Otherwise the fixed inertia in ms is
    // subtracted, clamped at 0.
    if (s.inertiaPercent)
      d = static_cast<int64_t>(
          Trunc((100 - s.inertiaPercentValue) * 0.01 * static_cast<double>(d)));
    else
      d = std::max<int64_t>(0, d - static_cast<int64_t>(Trunc(s.inertiaMs)));
  }
  return d;
}

uint8_t RuvenaByte(int direction, int64_t ms) {
  // Multiplying by 0.001 and 66.67 divides by 15 ms. The result is truncated and capped at 63 so
  // it fits the six bits above the two direction bits. For example, 100 ms gives 6, and North then
  // gives 6 × 4 + 2 = 26.
  int code = static_cast<int>(
      std::min<double>(63, Trunc(static_cast<double>(ms) * 0.001 * 66.666666666666667)));
  if (code < 0) code = 0;
  // Any direction other than East, West or North is encoded as South.
  int d = direction == kEast ? 1 : direction == kWest ? 0 : direction == kNorth ? 2 : 3;
  return static_cast<uint8_t>(code * 4 + d);
}

namespace {
std::string Two(long v) {
  char b[24];
  std::snprintf(b, sizeof b, "%02ld", v);
  return b;
}

bool Digit(char c) {
  return c >= '0' && c <= '9';
}
}  // namespace

std::string Lx200TargetRa(double ra) {
  // 1296000" is a full turn. A negative remainder from fmod is lifted back into range.
  ra = std::fmod(ra, 1296000.0);
  if (ra < 0) ra += 1296000.0;
  // Tenths of a second of time, rounded once so that 59.96 s carries over.
  long tenths = std::lround(ra / 15.0 * 10.0) % 864000;
  // For example, 45000" is 3000 s of time, or 30000 tenths: h 0, m 50, s10 0, which is written as
  // 00:50:00.0.
  long h = tenths / 36000, m = tenths / 600 % 60, s10 = tenths % 600;
  char sec[48];
  std::snprintf(sec, sizeof sec, "%02ld.%ld", s10 / 10, s10 % 10);
  return ":Sr " + Two(h) + ":" + Two(m) + ":" + sec + "#";
}

std::string Lx200TargetDec(double dec) {
  // The absolute value is rounded to whole arcseconds, so -1800" writes as "-00:30:00".
  long a = std::lround(std::fabs(dec));
  // The sign is written whenever the declination is negative, also between
  // 0 and -1 degree where the degrees alone would read as positive.
  return std::string("#:Sd ") + (dec < 0 && a > 0 ? "-" : "") + Two(a / 3600) + ":" +
         Two(a / 60 % 60) + ":" + Two(a % 60) + "#";
}

std::optional<double> ParseLx200Ra(const std::string& whole) {
  // A reply ends at its '#': nothing after it belongs to the position.
  const std::string reply = whole.substr(0, whole.find('#'));
  // The hour digits are at 0–1 and the minute digits at 3–4; the separator at 2 is not checked.
  if (reply.size() < 5 || !Digit(reply[0]) || !Digit(reply[1]) || !Digit(reply[3]) ||
      !Digit(reply[4]))
    return std::nullopt;
  int h = (reply[0] - '0') * 10 + (reply[1] - '0');
  int m = (reply[3] - '0') * 10 + (reply[4] - '0');
  if (h > 23 || m > 59) return std::nullopt;
  double v = h * 54000.0 + m * 900.0;
  // The seconds ("HH:MM:SS") or the tenths of a minute ("HH:MM.T") are kept:
  // without them up to a minute of time (900") would be lost.
  if (reply.size() >= 8 && reply[5] == ':' && Digit(reply[6]) && Digit(reply[7])) {
    const int s = (reply[6] - '0') * 10 + (reply[7] - '0');
    if (s > 59) return std::nullopt;
    v += s * 15.0;
  } else if (reply.size() >= 7 && reply[5] == '.' && Digit(reply[6])) {
    // A tenth of a minute is 6 s, or 90". For example, "12:30.5" gives 648000 + 27000 + 450 =
    // 675450.
    v += (reply[6] - '0') * 90.0;
  }
  return v;
}

std::optional<double> ParseLx200Dec(const std::string& whole) {
  const std::string reply = whole.substr(0, whole.find('#'));
  // Sign, two degree digits, one separator byte ('*', 0xDF, ':'), minutes.
  if (reply.size() < 6 || (reply[0] != '+' && reply[0] != '-' && !Digit(reply[0])) ||
      !Digit(reply[1]) || !Digit(reply[2]) || Digit(reply[3]) || !Digit(reply[4]) ||
      !Digit(reply[5]))
    return std::nullopt;
  int d = (reply[1] - '0') * 10 + (reply[2] - '0');
  // An unsigned three-digit degree adds its hundreds here, so anything from 100 up fails the 90°
  // limit below.
  if (Digit(reply[0])) d += (reply[0] - '0') * 100;
  int m = (reply[4] - '0') * 10 + (reply[5] - '0');
  // Seconds after a separator ("sDD*MM:SS" or "sDD*MM'SS").
  int s = 0;
  // Any non-digit is accepted as the separator at 6.
  if (reply.size() >= 9 && !Digit(reply[6]) && Digit(reply[7]) && Digit(reply[8]))
    s = (reply[7] - '0') * 10 + (reply[8] - '0');
  // Nothing lies beyond the poles: "+90*30" is a garbled reply, not 90.5 degrees.
  if (d > 90 || m > 59 || s > 59 || (d == 90 && (m > 0 || s > 0))) return std::nullopt;
  double v = d * 3600.0 + m * 60.0 + s;
  // For example, "-12*30:15" gives -(43200 + 1800 + 15) = -45015.
  return reply[0] == '-' ? -v : v;
}

std::string Lx200RaText(const std::string& reply) {
  // Without a '#', find gives npos, which min turns into 8.
  return reply.substr(0, std::min<size_t>(reply.find('#'), 8));
}

std::string Lx200DecText(const std::string& reply) {
  return reply.substr(0, std::min<size_t>(reply.find('#'), 9));
}

std::string SerialItemDevice(const std::string& item) {
  // The name starts at index 7, after "$03F8 (" or after the seven blanks of the later items.
  if (item.size() < 8) return {};
  std::string name = item.substr(7);
  auto close = name.find(')');
  if (close != std::string::npos) name.erase(close);
  while (!name.empty() && name.back() == ' ') name.pop_back();
  return name;
}

namespace {
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Only digits and uppercase hex letters count. A space ends the number once a digit has been read,
// and any other character gives 0. An all-blank field such as "    " also gives 0.
uint16_t ReadHex(const std::string& text) {
  unsigned v = 0;
  bool any = false;
  for (char c : text) {
    int h = HexValue(c);
    if (h < 0) {
      if (c == ' ' && any) break;
      return 0;
    }
    v = v * 16 + static_cast<unsigned>(h);
    any = true;
  }
  return any ? static_cast<uint16_t>(v) : 0;
}
}  // namespace

uint16_t SerialItemAddress(const std::string& item) {
  if (item.size() < 5) return 0;
  return ReadHex(item.substr(1, 4));
}

uint16_t ParallelItemAddress(const std::string& item) {
  std::string head = item.substr(0, 4);
  // "$378 (LPT1)" keeps "378"; "$2BC (LPT4)" keeps "2BC".
  if (!head.empty() && head[0] == '$') head.erase(0, 1);
  return ReadHex(head);
}

int ParityCode(const std::string& text) {
  if (text == "Paire") return 2;
  if (text == "Impaire") return 1;
  if (text == "Marque") return 3;
  // Any other text gives code 0, no parity.
  return 0;
}

int StopBitsCode(const std::string& text) {
  if (text == "1.5") return 1;
  if (text == "2") return 2;
  // "1" and any unknown text give 0, one stop bit.
  return 0;
}

std::vector<std::string> SerialPortItems() {
  // Only COM1 and COM2 carry a UART address. The other items start with seven blanks, so
  // SerialItemAddress reads 0 for them and SerialItemDevice finds the name at index 7.
  std::vector<std::string> items{"$03F8 (COM1)", "$02F8 (COM2)"};
  for (int n = 3; n <= 20; ++n) items.push_back("       COM" + std::to_string(n));
  return items;
}

std::vector<std::string> BaudItems() {
  return {"150",   "300",   "600",   "1200",  "2400",   "4800",   "9600",  "14400",
          "19200", "38400", "56000", "57600", "115200", "128000", "256000"};
}

std::vector<std::string> ParallelPortItems() {
  return {"$378 (LPT1)", "$278 (LPT2)", "$3BC (LPT3)", "$2BC (LPT4)", "$368",
          "$36C",        "$358",        "$278",        "$26C",        "$268",
          "$258",        "$379",        "$37A",        "$279",        "$27A"};
}

std::string TrafficLine(bool hex, const std::string& label, const std::string& text) {
  std::string line = label + " : ";
  if (hex) {
    static const char* kDigits = "0123456789ABCDEF";
    for (unsigned char c : text) {
      // Each byte is taken as unsigned, so bytes above 127 index the table correctly: high nibble
      // first, then low.
      line += kDigits[c >> 4];
      line += kDigits[c & 15];
    }
  }
  return line + " \"" + text + "\"";
}

std::string PortTrafficLine(uint16_t address, uint8_t value) {
  char addr[8];
  std::snprintf(addr, sizeof addr, "%04X", address);
  std::string bits;
  // The bits are written most significant first, so 0x0B reads "00001011".
  for (int b = 7; b >= 0; --b) bits += ((value >> b) & 1) ? '1' : '0';
  return std::string(addr) + " : " + bits;
}

}  // namespace orniva
