#pragma once

#include <cstdint>
#include <string>

namespace orniva {

// A serial line as the preferences describe it: the port's name ("COM1" …
// "COM20", or a path), the speed, and the codes of the serial layer
// for parity (0 none, 1 odd, 2 even, 3 mark) and stop bits (0 one, 1 one and
// a half, 2 two).
struct SerialLineSettings {
  std::string device = "COM1";
  int baud = 9600;
  int parity = 0;
  int dataBits = 8;
  int stopBits = 0;
};

// What the mount links need of the preferences, as plain values: the
// preferences window fills it (TFRM_Pref::LinkSettings) and the mount layer
// takes a fresh copy before each request it hands to its link, so a link
// never reads a control.
struct MountLinkSettings {
  SerialLineSettings mountLine;  // the mount's serial link (LX200, pulse box, Telkor)
  SerialLineSettings focusLine;  // the focuser's serial link
  // The register addresses of the chosen ports: the mount's serial port's
  // UART (Telkor), the parallel ports of the relay boxes.
  uint16_t mountUart = 0;
  uint16_t mountParallel = 0;
  uint16_t focusParallel = 0;
  // Guide pulses: the length of a repeated pulse, the longest pulse.
  int pulseMs = 195;
  int maxPulseMs = 945;
  // The relay of each direction (indexed by direction, 1 .. 4): its data
  // pin (2..9) and the level that closes it (0/1).
  int pins[5] = {2, 6, 7, 8, 9};
  int activeValues[5] = {1, 1, 1, 1, 1};
  // The telescope driver's device, "device" or "device@host:port".
  std::string driverDevice;
};

}  // namespace orniva
