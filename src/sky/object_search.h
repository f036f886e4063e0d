#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sky/catalogues.h"

namespace orniva {

// What the object search looks for; the values are the search window's Tag
// as the chart's menu sets it.
enum class SearchKind : int {
  DeepSky = 1,        // "Recherche Ciel Profond": a deep-sky name
  Constellation = 3,  // no list and no search
  NgcIc = 11,         // listed and searched as DeepSky
  Messier = 12,       // Messier objects listed first by their M number
  Sao = 21,           // "Recherche SAO": a star by its SAO number
  PopularStar = 23,   // a star by its name in the catalogue
};

// An object found in the catalogues: its record and position.
struct FoundObject {
  bool Star = false;          // a record of Stars(), else of DeepSkyObjects()
  int Index = 0;              // its index in that table
  double RightAscension = 0;  // arcseconds, as the catalogue holds it
  double Declination = 0;     // arcseconds
  double RaRadians() const;   // the same in radians, as the chart takes it
  double DecRadians() const;
};

// The deep-sky object a name designates ("M57", "NGC6720", "NGC 6720", a list
// item "NGC6720 / M57"). The key is the text before the first "/", without
// blanks, in any case; it must equal a whole "/"-separated part of a record's
// name, or else of its other name, so "M3" never finds M31. The first record
// in table order wins; an empty key finds nothing.
std::optional<FoundObject> FindDeepSkyObject(const Catalogues& catalogues, std::string_view text);

// The star of an SAO number: the text begins with "SAO" (any case), then the
// number, blanks allowed ("SAO36042", "SAO 36042", a list item "SAO 36042 /
// …"). The number must equal the star's SAO field without its blanks. "SAO"
// alone, or a text that does not begin with "SAO", finds nothing.
std::optional<FoundObject> FindSaoStar(const Catalogues& catalogues, std::string_view text);

// The first star whose catalogue name contains the text, both in lower case
// with runs of blanks made single ("alp umi" finds Polaris). An empty text
// finds nothing.
std::optional<FoundObject> FindPopularStar(const Catalogues& catalogues, std::string_view text);

// The search of a kind: Sao and PopularStar search the stars, DeepSky, NgcIc
// and Messier the deep-sky objects, Constellation nothing.
std::optional<FoundObject> FindObject(const Catalogues& catalogues, SearchKind kind,
                                      std::string_view text);

// The items of the search list of a kind, sorted without regard to case:
// "SAO" + the SAO field as read (" 36042" keeps its blank) + " / " + the
// star's name when it has one; a deep-sky name + " / " + its other name when
// it has one; for Messier, the other name + "  / " + the name of each object
// whose other name begins with "M". PopularStar and Constellation have none.
std::vector<std::string> SearchListItems(const Catalogues& catalogues, SearchKind kind);

}  // namespace orniva
