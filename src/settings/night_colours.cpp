/*
 * Converts scheme colours to and from the file's 0x00BBGGRR integers and reads or writes each
 * element NightColourElements lists; reading starts from the default scheme, so an element missing
 * from that list keeps its default.
 */
#include "settings/night_colours.h"

namespace orniva {

// Red takes the low byte: r 0x20, g 0x10, b 0x05 gives 0x051020.
int ColourValue(Bgr colour) {
  return colour.r | (colour.g << 8) | (colour.b << 16);
}

Bgr ColourOfValue(int value) {
  return Rgb(static_cast<uint8_t>(value & 0xFF), static_cast<uint8_t>((value >> 8) & 0xFF),
             static_cast<uint8_t>((value >> 16) & 0xFF));
}

ColourScheme ReadNightColours(const IniFile& file) {
  ColourScheme scheme = DefaultNightScheme();
  for (const NightColourElement& k : NightColourElements())
    scheme[k.element] =
        ColourOfValue(file.ReadInteger(kNightColourSection, k.name, k.defaultValue));
  return scheme;
}

void WriteNightColours(IniFile& file, const ColourScheme& scheme) {
  for (const NightColourElement& k : NightColourElements())
    file.WriteInteger(kNightColourSection, k.name, ColourValue(scheme[k.element]));
}

}  // namespace orniva
