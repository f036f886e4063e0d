/*
 * Tests the object search against the shipped catalogues and against a small catalogue written on
 * the fly. RealCatalogues loads the shared catalogue folder once, and every test reads that copy.
 * The parameter tables pair typed texts with the record each must find, covering case, blanks, " /
 * " list items and pieces of names. ListItemsFindTheirRecord ties SearchListItems to FindObject:
 * sampled list items must search back to a record bearing their head name. NamesOfSeveralParts
 * writes a two-line deep-sky file in fixed columns to test names made of slash-separated parts.
 */
#include "sky/object_search.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "sky/sky_angles.h"
#include "ui/window.h"

namespace orniva {
namespace {

// Loaded on the first call and kept for the rest of the test binary; a load error fails the test
// that first asks, through the EXPECT inside the initialiser, and the catalogues are returned all
// the same.
const Catalogues& RealCatalogues() {
  static const Catalogues c = [] {
    Catalogues out;
    EXPECT_TRUE(out.LoadCatalogues(ORNIVA_SHARED_DATA_DIR "/catalogs").empty());
    return out;
  }();
  return c;
}

// Turns a search result into the text the cases compare: "(none)" for no result, "(star)" for a
// star, otherwise the Name of the deep-sky record at the found Index.
std::string DeepSkyName(const std::optional<FoundObject>& f) {
  if (!f) return "(none)";
  return f->Star ? "(star)" : RealCatalogues().DeepSkyObjects()[f->Index].Name;
}

struct NameCase {
  const char* label;
  const char* text;
  const char* found;  // the Name of the record found, "(none)" when nothing
};

class DeepSkyNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(DeepSkyNames, FindsTheRecordOfAWholeName) {
  EXPECT_EQ(DeepSkyName(FindDeepSkyObject(RealCatalogues(), GetParam().text)), GetParam().found);
}

// A name matches only whole: "M3" does not find M31's record, "NGC22" finds its own, and "GC6720"
// or a bare "224" find nothing.
INSTANTIATE_TEST_SUITE_P(
    RealCatalogue, DeepSkyNames,
    ::testing::Values(
        NameCase{"Messier", "M57", "NGC6720"}, NameCase{"LowerCase", "m57", "NGC6720"},
        NameCase{"NameWithBlank", "NGC 224", "NGC224"},
        NameCase{"NameWithoutBlank", "NGC224", "NGC224"},
        NameCase{"ListItem", "ngc224 / m31", "NGC224"}, NameCase{"M31IsNotM3", "M31", "NGC224"},
        NameCase{"M3IsNotM31", "M3", "NGC5272"},
        NameCase{"ShorterNumberIsItsOwnObject", "NGC22", "NGC22"},
        NameCase{"NumberAlone", "224", "(none)"}, NameCase{"PartOfAName", "GC6720", "(none)"},
        NameCase{"Empty", "", "(none)"}, NameCase{"OnlyBlanksAndSlash", "  / M31", "(none)"},
        NameCase{"Unknown", "XYZ123", "(none)"}),
    [](const auto& info) { return std::string(info.param.label); });

// found says only whether a star comes back; which star it must be is fixed in the test body.
struct SaoCase {
  const char* label;
  const char* text;
  bool found;
};

class SaoNumbers : public ::testing::TestWithParam<SaoCase> {};

TEST_P(SaoNumbers, FindsTheStarOfItsNumber) {
  const auto f = FindSaoStar(RealCatalogues(), GetParam().text);
  ASSERT_EQ(f.has_value(), GetParam().found);
  if (f) {
    ASSERT_TRUE(f->Star);
    // Every found case names SAO 36042; the number is stored as a six-character field with a
    // leading blank, hence " 36042".
    EXPECT_EQ(RealCatalogues().Stars()[f->Index].SaoNumber, " 36042");
  }
}

INSTANTIATE_TEST_SUITE_P(RealCatalogue, SaoNumbers,
                         ::testing::Values(SaoCase{"ListItemWithLeadingBlank", "SAO 36042", true},
                                           SaoCase{"Typed", "SAO36042", true},
                                           SaoCase{"AnyCase", "sao36042", true},
                                           SaoCase{"WithName", "SAO 36042 / Alp And", true},
                                           SaoCase{"NumberAlone", "36042", false},
                                           SaoCase{"PrefixAlone", "SAO", false},
                                           SaoCase{"PrefixAndBlanks", "SAO   ", false},
                                           SaoCase{"PartOfNumber", "SAO3604", false}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(ObjectSearch, PositionOfAFoundObjectIsItsCatalogueRecord) {
  const auto m57 = FindDeepSkyObject(RealCatalogues(), "M57");
  ASSERT_TRUE(m57);
  // M57's catalogue position, 18h 53.6m and +33° 2', in arcseconds as the result carries it.
  EXPECT_DOUBLE_EQ(m57->RightAscension, HmsToArcsec(18, 53.6, 0));
  EXPECT_DOUBLE_EQ(m57->Declination, DmsToArcsec(33, 2, 0));
  EXPECT_DOUBLE_EQ(m57->DecRadians(), m57->Declination * kRadianPerArcsec);
  // The name is given with three blanks as written; the star found lies at about 89.264°
  // declination.
  const auto polaris = FindPopularStar(RealCatalogues(), "alp   UMI");
  ASSERT_TRUE(polaris);
  EXPECT_NEAR(polaris->DecRadians() / kRadianPerDegree, 89.264, 0.001);
  EXPECT_FALSE(FindPopularStar(RealCatalogues(), "   "));
  // A constellation search for "Lyr" yields no object.
  EXPECT_FALSE(FindObject(RealCatalogues(), SearchKind::Constellation, "Lyr"));
}

// Items of the lists (every 37th, to keep the test short), searched as they
// stand, find a record bearing the name before " / " (the first record in
// table order that bears it, which may carry it as its other name).
TEST(ObjectSearch, ListItemsFindTheirRecord) {
  const Catalogues& c = RealCatalogues();
  for (SearchKind kind : {SearchKind::DeepSky, SearchKind::Sao, SearchKind::Messier}) {
    const std::vector<std::string> items = SearchListItems(c, kind);
    ASSERT_FALSE(items.empty());
    for (size_t i = 1; i < items.size(); ++i)
      ASSERT_LE(LowerAscii(items[i - 1]), LowerAscii(items[i])) << "not sorted";
    // Only every 37th item is searched, starting with the first.
    for (size_t i = 0; i < items.size(); i += 37) {
      const std::string& item = items[i];
      // Stars without an SAO number cannot be searched by it.
      if (kind == SearchKind::Sao && item.substr(3, 6).find_first_not_of(' ') == std::string::npos)
        continue;
      const auto f = FindObject(c, kind, item);
      ASSERT_TRUE(f) << item;
      // head is the item up to " /" with trailing blanks removed, so "M1  / ..." gives "M1".
      std::string head = item.substr(0, item.find(" /"));
      head.erase(head.find_last_not_of(' ') + 1);
      if (f->Star) {
        EXPECT_EQ("SAO" + c.Stars()[f->Index].SaoNumber, head);
      } else {
        const DeepSkyRecord& o = c.DeepSkyObjects()[f->Index];
        // A Messier item may find the record through its other name, with the NGC designation as
        // its Name.
        EXPECT_TRUE(o.Name == head || o.OtherName == head) << item << " found " << o.Name;
      }
    }
  }
  // Messier names are padded so the slash sits in a fixed column: "M1" is followed by two blanks
  // before " / ".
  EXPECT_EQ(SearchListItems(c, SearchKind::Messier).front().substr(0, 6), "M1  / ");
}

// Names of several parts: each whole part finds the record, a piece of one
// does not.
TEST(ObjectSearch, NamesOfSeveralParts) {
  // put writes text starting at a 1-based column into a line of 140 blanks, matching the
  // catalogue's fixed layout.
  std::string line(140, ' ');
  const auto put = [&line](size_t column, std::string_view text) {
    line.replace(column - 1, text.size(), text);
  };
  // Quotes bound the fields: the name in columns 2 to 17, the other name in 21 to 38, the type in
  // 42 to 46; position and magnitude follow.
  for (size_t col : {1, 18, 20, 39, 41, 47}) line[col - 1] = '"';
  put(42, "GALXY");
  put(56, "05 35.0");
  put(66, "+22 01");
  put(75, " 8.4");
  std::string text;
  // Record 0 is "ngc224/ngc22" with other name "m31"; record 1 is "ngc2237/ngc2238" with no other
  // name.
  for (auto [name, other] : {std::pair{"ngc224/ngc22", "m31"}, {"ngc2237/ngc2238", ""}}) {
    put(2, std::string(name) + std::string(16 - std::string(name).size(), ' '));
    put(21, std::string(other) + std::string(18 - std::string(other).size(), ' '));
    text += line + "\n";
  }
  // The star and constellation files are written empty, and the folder is removed right after
  // loading, before any assertion can end the test.
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "orniva-search-parts";
  std::filesystem::create_directories(dir);
  std::ofstream(dir / kDeepSkyCatalogueFile) << text;
  std::ofstream(dir / kStarCatalogueFile) << "";
  std::ofstream(dir / kConstellationLinesFile) << "";
  Catalogues c;
  const auto errors = c.LoadCatalogues(dir.string());
  std::filesystem::remove_all(dir);
  ASSERT_TRUE(errors.empty()) << errors.front().Text();
  ASSERT_EQ(c.DeepSkyCount(), 2);
  const auto index = [&c](std::string_view key) {
    const auto f = FindDeepSkyObject(c, key);
    return f ? f->Index : -1;
  };
  // Each whole part, any case, and the whole slashed text find the record; "ngc223" and "ngc2" are
  // pieces of parts and find nothing.
  EXPECT_EQ(index("ngc224"), 0);
  EXPECT_EQ(index("NGC22"), 0);
  EXPECT_EQ(index("m31"), 0);
  EXPECT_EQ(index("ngc2238"), 1);
  EXPECT_EQ(index("NGC2237 / NGC2238"), 1);
  EXPECT_EQ(index("ngc223"), -1);
  EXPECT_EQ(index("ngc2"), -1);
}

}  // namespace
}  // namespace orniva
