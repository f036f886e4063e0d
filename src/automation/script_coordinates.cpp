/*
 * Turns the text of a right ascension or declination field into arcseconds. Blanks are dropped
 * first; a "#" form is read as one plain number. Any other text is split at the unit letter, the
 * "m" after it and the closing "s", and Number checks each of the three parts. Parse serves both
 * axes: only the unit letter and the scale of 15 for right ascension differ.
 */
#include "automation/script_coordinates.h"

#include <cstdlib>

namespace orniva {

namespace {

// Drops every byte up to and including the space, so tabs and line ends vanish as well as blanks.
std::string WithoutBlanks(std::string_view field) {
  std::string s;
  for (char c : field)
    if (static_cast<unsigned char>(c) > ' ') s += c;
  return s;
}

// An optional leading "-", then digits with at most one ".".
std::optional<double> Number(std::string_view text) {
  size_t i = !text.empty() && text[0] == '-' ? 1 : 0;
  int digits = 0, points = 0;
  for (size_t k = i; k < text.size(); ++k) {
    if (text[k] >= '0' && text[k] <= '9')
      ++digits;
    else if (text[k] == '.' && ++points == 1)
      continue;
    else
      return std::nullopt;
  }
  // A lone "-" or "." has no digit and is refused before strtod sees it.
  if (digits == 0) return std::nullopt;
  return std::strtod(std::string(text).c_str(), nullptr);
}

// "#" and a plain number, or units, then "m", then seconds and a closing "s".
std::optional<double> Parse(std::string_view field, char unitLetter, double unitSeconds,
                            double scale) {
  const std::string s = WithoutBlanks(field);
  if (!s.empty() && s[0] == '#') return Number(std::string_view(s).substr(1));
  const size_t unit = s.find(unitLetter);
  if (unit == std::string::npos) return std::nullopt;
  const size_t minutes = s.find('m', unit + 1);
  if (minutes == std::string::npos || s.size() < minutes + 2 || s.back() != 's')
    return std::nullopt;
  const std::string_view text(s);
  const std::string_view unitText = text.substr(0, unit);
  const auto u = Number(unitText);
  const auto m = Number(text.substr(unit + 1, minutes - unit - 1));
  const auto sec = Number(text.substr(minutes + 1, s.size() - minutes - 2));
  if (!u || !m || !sec) return std::nullopt;
  // The sign is that of the first part, also when it is a negative zero.
  const bool negative = unitText[0] == '-';
  // Example: "12h30m45.5s" gives (12 x 3600 + 30 x 60 + 45.5) x 15 = 675682.5, and "-05d20m10s"
  // gives 19210, returned as -19210.
  const double magnitude = (std::abs(*u) * unitSeconds + *m * 60 + *sec) * scale;
  return negative ? -magnitude : magnitude;
}

}  // namespace

std::optional<double> ParseScriptRa(std::string_view field) {
  return Parse(field, 'h', 3600, 15);
}

std::optional<double> ParseScriptDec(std::string_view field) {
  return Parse(field, 'd', 3600, 1);
}

std::string BadFormatMessage(std::string_view field, bool rightAscension) {
  return WithoutBlanks(field) + (rightAscension ? ": Bad format, should be : XXhXXmXX.XXs"
                                                : ": Bad format, should be : XXdXXmXX.XXs");
}

}  // namespace orniva
