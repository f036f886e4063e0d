/*
 * Maps a hand-pad catalogue choice and the typed number to every string the other parts need: the
 * LX200 library-select command, the GOTO/Sync designation, the search name and the voice word. The
 * star and planet lists are static tables returned by reference. StarItemNumber and
 * HandPadPlanetWord derive a number or a word from their items. The builders that take a number
 * trim it first with TrimBlanks.
 */
#include "telescope/hand_pad_kernels.h"

namespace orniva {

std::string TrimBlanks(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t");
  // Only space and tab count as blanks. Empty or all-blank text returns here, so further on last
  // is always found at or after first.
  if (first == std::string::npos) return {};
  const size_t last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

std::string HandPadLibraryCommand(HandPadCatalogue choice) {
  switch (choice) {
    case HandPadCatalogue::Ngc:
      return "#:Lo 0#";
    case HandPadCatalogue::Ic:
      return "#:Lo 1#";
    case HandPadCatalogue::Ugc:
      return "#:Lo 2#";
    case HandPadCatalogue::SaoStar:
      return "#:Ls 1#";
    case HandPadCatalogue::Lx200Star:
      return "#:Ls 0#";
    // Messier, Planet and any other value select no library, so the result is empty.
    default:
      return {};
  }
}

std::string HandPadObjectText(HandPadCatalogue choice, const std::string& number,
                              const std::string& planetItem) {
  const std::string n = TrimBlanks(number);
  switch (choice) {
    case HandPadCatalogue::Messier:
      return "M " + n;
    case HandPadCatalogue::Ngc:
    case HandPadCatalogue::Ic:
    case HandPadCatalogue::Ugc:
      return "C " + n;
    case HandPadCatalogue::SaoStar:
    case HandPadCatalogue::Lx200Star:
      return "S " + n;
    case HandPadCatalogue::Planet:
      // The number is ignored here; the planet item's leading digit is appended, so "5-Jupiter"
      // gives "S 905".
      return "S 90" + planetItem.substr(0, 1);
  }
  // Reached only for a value outside the named cases.
  return {};
}

std::string HandPadSearchName(HandPadCatalogue choice, const std::string& number) {
  const std::string n = TrimBlanks(number);
  switch (choice) {
    case HandPadCatalogue::Messier:
      return "M" + n;
    case HandPadCatalogue::Ngc:
      return "NGC" + n;
    case HandPadCatalogue::Ic:
      return "IC" + n;
    case HandPadCatalogue::Ugc:
      return "UGC" + n;
    case HandPadCatalogue::SaoStar:
      return "SAO" + n;
    // Lx200Star and Planet have no search name.
    default:
      return {};
  }
}

std::string HandPadChoiceWord(HandPadCatalogue choice) {
  static const char* const kWords[] = {"S_Messier",    "S_NGC",    "S_IC",     "S_UGC",
                                       "S_Etoile_SAO", "S_Etoile", "S_Planete"};
  // The enum starts at 1, so Messier (1) maps to index 0 and Planet (7) to index 6. Any other
  // value gives "".
  const int i = static_cast<int>(choice) - 1;
  return i >= 0 && i < 7 ? kWords[i] : "";
}

const std::vector<std::string>& HandPadStarItems() {
  static const std::vector<std::string> kStars = {
      "Achernar/13",   "Acruxa/121",    "Albireo/223",  "Alkaid/140",  "Aldebaran/33",
      "Alnilam/50",    "Alphard/95",    "Alphekka/165", "Altair/226",  "Antares/177",
      "Arcturus/147",  "Betelgeuse/56", "Bogardus/58",  "Canopus/63",  "Capella/42",
      "Castor A/78",   "Deneb/232",     "Denebola/114", "Diphda/8",    "Enif/238",
      "Fomalhaut/247", "Hadar/144",     "Hamal/17",     "Markab/249",  "Mira/20",
      "Polaris/19",    "Pollux/81",     "Procyon/80",   "Regulus/100", "Rigel/41",
      "Sirius/67",     "Spica/138",     "Vega/214"};
  return kStars;
}

const std::vector<std::string>& HandPadPlanetItems() {
  static const std::vector<std::string> kPlanets = {
      "0-Soleil",  "1-Mercure", "2-Venus",  "3-Lune",    "4-Mars",
      "5-Jupiter", "6-Saturne", "7-Uranus", "8-Neptune", "9-Pluton"};
  return kPlanets;
}

std::string HandPadPlanetWord(int index) {
  const auto& items = HandPadPlanetItems();
  if (index < 0 || index >= static_cast<int>(items.size())) return {};
  // Drops the two-character digit-and-dash prefix: index 5, "5-Jupiter", gives "S_Jupiter".
  return "S_" + items[index].substr(2);
}

std::string StarItemNumber(const std::string& item) {
  // Uses the last slash, so "Castor A/78" gives "78". An item without a slash gives "".
  const size_t slash = item.rfind('/');
  return slash == std::string::npos ? std::string() : item.substr(slash + 1);
}

}  // namespace orniva
