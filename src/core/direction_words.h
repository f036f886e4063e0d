#pragma once

#include <string>

namespace orniva {

// The direction words the program shows (the reticle's labels, a timed
// motion's direction, the polar alignment's way to turn), from the language
// file's shared words "Nord", "Sud", "Est", "Ouest", "Lebas" and "Lehaut".
struct DirectionWords {
  std::string north = "Nord", south = "Sud", east = "Est", west = "Ouest";
  std::string down = "le bas", up = "le haut";
};

}  // namespace orniva
