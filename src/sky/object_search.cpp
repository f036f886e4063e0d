/*
 * Looks objects up by the text typed or picked in the search window. Each search turns the text
 * into a key, scans one catalogue table in order and returns the first matching record with its
 * index and its position in arcseconds. SearchListItems builds the pick-list lines in the forms
 * those searches accept, so a chosen item finds its own record. Case is folded for ASCII letters
 * only.
 */
#include "sky/object_search.h"

#include <algorithm>

#include "sky/sky_angles.h"

namespace orniva {
namespace {

// Bytes outside A–Z, including those of UTF-8 accented letters, pass unchanged.
char Lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

// The text before the first "/", lower-cased, blanks removed.
std::string NameKey(std::string_view text) {
  std::string key;
  // "NGC 6720 / M57" gives "ngc6720". A text without "/" is used whole.
  for (char c : text.substr(0, text.find('/')))
    if (!IsBlank(c)) key += Lower(c);
  return key;
}

// Whether key (lower case) equals one "/"-separated part of name, any case.
bool MatchesWholePart(std::string_view name, std::string_view key) {
  size_t start = 0;
  // start ≤ size lets an empty last part after a trailing "/" be tried. When end reaches the size,
  // start becomes size + 1 and the loop ends. Parts are compared as stored, blanks included.
  while (start <= name.size()) {
    size_t end = name.find('/', start);
    if (end == std::string_view::npos) end = name.size();
    if (end - start == key.size()) {
      bool same = true;
      for (size_t i = 0; i < key.size() && same; ++i) same = Lower(name[start + i]) == key[i];
      if (same) return true;
    }
    start = end + 1;
  }
  return false;
}

std::string WithoutBlanks(std::string_view text) {
  std::string out;
  for (char c : text)
    if (!IsBlank(c)) out += c;
  return out;
}

// Lower case with runs of blanks made single.
std::string Simplified(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (IsBlank(c)) {
      // A leading run of blanks also becomes one space, so a text of blanks only simplifies to "
      // ", which FindPopularStar rejects.
      if (!out.empty() && out.back() == ' ') continue;
      out += ' ';
    } else {
      out += Lower(c);
    }
  }
  return out;
}

bool LessNoCase(const std::string& a, const std::string& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                      [](char x, char y) { return Lower(x) < Lower(y); });
}

FoundObject StarFound(const Catalogues& c, int index) {
  const StarRecord& s = c.Stars()[index];
  return {true, index, s.RightAscension, s.Declination};
}

}  // namespace

double FoundObject::RaRadians() const {
  return RightAscension * kRadianPerArcsec;
}

double FoundObject::DecRadians() const {
  return Declination * kRadianPerArcsec;
}

std::optional<FoundObject> FindDeepSkyObject(const Catalogues& catalogues, std::string_view text) {
  const std::string key = NameKey(text);
  if (key.empty()) return std::nullopt;
  const std::vector<DeepSkyRecord>& objects = catalogues.DeepSkyObjects();
  for (size_t i = 0; i < objects.size(); ++i) {
    const DeepSkyRecord& o = objects[i];
    if (MatchesWholePart(o.Name, key) || MatchesWholePart(o.OtherName, key))
      return FoundObject{false, static_cast<int>(i), o.RightAscension, o.Declination};
  }
  return std::nullopt;
}

std::optional<FoundObject> FindSaoStar(const Catalogues& catalogues, std::string_view text) {
  if (text.size() < 3 || Lower(text[0]) != 's' || Lower(text[1]) != 'a' || Lower(text[2]) != 'o')
    return std::nullopt;
  text.remove_prefix(3);
  // Only the text before "/" counts, without its blanks: "sao 36042 / x" gives "36042".
  const std::string key = WithoutBlanks(text.substr(0, text.find('/')));
  if (key.empty()) return std::nullopt;
  const std::vector<StarRecord>& stars = catalogues.Stars();
  for (size_t i = 0; i < stars.size(); ++i) {
    const std::string& sao = stars[i].SaoNumber;
    // The field is six characters padded with blanks: compare its digits.
    size_t a = 0, b = sao.size();
    while (a < b && IsBlank(sao[a])) ++a;
    while (b > a && IsBlank(sao[b - 1])) --b;
    // The field " 36042" trims to "36042" and so equals that key.
    if (std::string_view(sao).substr(a, b - a) == key)
      return StarFound(catalogues, static_cast<int>(i));
  }
  return std::nullopt;
}

std::optional<FoundObject> FindPopularStar(const Catalogues& catalogues, std::string_view text) {
  const std::string key = Simplified(text);
  if (key.empty() || key == " ") return std::nullopt;
  const std::vector<StarRecord>& stars = catalogues.Stars();
  // Each name is simplified afresh on every search, and the key may sit anywhere inside it.
  for (size_t i = 0; i < stars.size(); ++i)
    if (Simplified(stars[i].StarName).find(key) != std::string::npos)
      return StarFound(catalogues, static_cast<int>(i));
  return std::nullopt;
}

std::optional<FoundObject> FindObject(const Catalogues& catalogues, SearchKind kind,
                                      std::string_view text) {
  switch (kind) {
    case SearchKind::Sao:
      return FindSaoStar(catalogues, text);
    case SearchKind::PopularStar:
      return FindPopularStar(catalogues, text);
    case SearchKind::DeepSky:
    case SearchKind::NgcIc:
    case SearchKind::Messier:
      return FindDeepSkyObject(catalogues, text);
    // Constellation leaves the switch and finds nothing.
    case SearchKind::Constellation:
      break;
  }
  return std::nullopt;
}

std::vector<std::string> SearchListItems(const Catalogues& catalogues, SearchKind kind) {
  std::vector<std::string> items;
  switch (kind) {
    case SearchKind::Sao:
      items.reserve(catalogues.Stars().size());
      for (const StarRecord& s : catalogues.Stars()) {
        std::string item = "SAO" + s.SaoNumber;
        // A name of blanks only counts as no name. The SAO field is used as read, blanks included.
        if (s.StarName.find_first_not_of(' ') != std::string::npos) item += " / " + s.StarName;
        items.push_back(std::move(item));
      }
      break;
    case SearchKind::DeepSky:
    case SearchKind::NgcIc:
      items.reserve(catalogues.DeepSkyObjects().size());
      for (const DeepSkyRecord& o : catalogues.DeepSkyObjects())
        items.push_back(o.OtherName.empty() ? o.Name : o.Name + " / " + o.OtherName);
      break;
    case SearchKind::Messier:
      for (const DeepSkyRecord& o : catalogues.DeepSkyObjects())
        if (!o.OtherName.empty() && o.OtherName[0] == 'M')
          items.push_back(o.OtherName + "  / " + o.Name);
      break;
    case SearchKind::PopularStar:
    case SearchKind::Constellation:
      break;
  }
  // The stable sort keeps table order among items that differ only in case.
  std::stable_sort(items.begin(), items.end(), LessNoCase);
  return items;
}

}  // namespace orniva
