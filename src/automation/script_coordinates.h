#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orniva {

// The coordinates of goto.origin and goto.destination, in arcseconds (right
// ascension as an angle: hours x 15 x 3600). Blanks are ignored. "#" and a
// number gives that many arcseconds; otherwise right ascension is written
// "12h30m45.5s" and declination "-05d20m10s" (no "+": a sign is "-" or
// nothing, and "-00d30m15s" is negative). Nothing when the text is not
// written so; BadFormatMessage then names it.
std::optional<double> ParseScriptRa(std::string_view field);
std::optional<double> ParseScriptDec(std::string_view field);
std::string BadFormatMessage(std::string_view field, bool rightAscension);

}  // namespace orniva
