#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace orniva {

// The catalogue choices of the hand pad, in the order of its catalogue
// cycle (1..7).
enum class HandPadCatalogue {
  Messier = 1,
  Ngc = 2,
  Ic = 3,
  Ugc = 4,
  SaoStar = 5,
  Lx200Star = 6,
  Planet = 7
};

// The LX200 command that selects the mount's library of a choice ("#:Lo 0#"
// for NGC…), empty when the choice needs none.
std::string HandPadLibraryCommand(HandPadCatalogue choice);

// What the LX200 GOTO and Sync designate: "M 57", "C 224", "S 214", "S 905"
// for the planet item "5-Jupiter". An SAO star is "S " + number in the SAO
// star library its choice selected. number is the field's text (surrounding
// blanks removed here).
std::string HandPadObjectText(HandPadCatalogue choice, const std::string& number,
                              const std::string& planetItem);

// The name the object search takes for the other interfaces ("M57",
// "NGC224", "SAO36042"); empty for the LX200 star list and the planets.
std::string HandPadSearchName(HandPadCatalogue choice, const std::string& number);

// The voice word of a choice ("S_Messier", "S_Etoile_SAO"…).
std::string HandPadChoiceWord(HandPadCatalogue choice);

// The named stars of the mount's star list ("Vega/214") and the planets
// ("5-Jupiter") with their voice words.
const std::vector<std::string>& HandPadStarItems();
const std::vector<std::string>& HandPadPlanetItems();
std::string HandPadPlanetWord(int index);  // "S_Soleil" … "S_Pluton"; "" beyond

// The number after "/" of a star item ("Vega/214" -> "214").
std::string StarItemNumber(const std::string& item);

// Surrounding blanks removed.
std::string TrimBlanks(const std::string& text);

}  // namespace orniva
