// The hand pad's LX200 object texts and search names, and the autofocus
// search.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "telescope/autofocus_search.h"
#include "telescope/hand_pad_kernels.h"

namespace orniva {
namespace {

struct ChoiceCase {
  const char* name;
  HandPadCatalogue choice;
  const char* number;
  const char* planet;
  const char* objectText;
  const char* searchName;
  const char* libraryCommand;
};

class HandPadChoices : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(HandPadChoices, ObjectTextSearchNameAndLibrary) {
  const ChoiceCase& c = GetParam();
  EXPECT_EQ(HandPadObjectText(c.choice, c.number, c.planet), c.objectText);
  EXPECT_EQ(HandPadSearchName(c.choice, c.number), c.searchName);
  EXPECT_EQ(HandPadLibraryCommand(c.choice), c.libraryCommand);
}

INSTANTIATE_TEST_SUITE_P(
    Table, HandPadChoices,
    ::testing::Values(
        ChoiceCase{"Messier", HandPadCatalogue::Messier, " 57 ", "", "M 57", "M57", ""},
        ChoiceCase{"Ngc", HandPadCatalogue::Ngc, "224", "", "C 224", "NGC224", "#:Lo 0#"},
        ChoiceCase{"Ic", HandPadCatalogue::Ic, "434", "", "C 434", "IC434", "#:Lo 1#"},
        ChoiceCase{"Ugc", HandPadCatalogue::Ugc, "12", "", "C 12", "UGC12", "#:Lo 2#"},
        ChoiceCase{"Sao", HandPadCatalogue::SaoStar, "36042", "", "S 36042", "SAO36042", "#:Ls 1#"},
        ChoiceCase{"Lx200Star", HandPadCatalogue::Lx200Star, "214", "", "S 214", "", "#:Ls 0#"},
        ChoiceCase{"Jupiter", HandPadCatalogue::Planet, "", "5-Jupiter", "S 905", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HandPadLists, StarNumbersAndPlanetWords) {
  ASSERT_EQ(HandPadStarItems().size(), 33u);
  EXPECT_EQ(StarItemNumber("Castor A/78"), "78");
  EXPECT_EQ(HandPadPlanetWord(0), "S_Soleil");
  EXPECT_EQ(HandPadPlanetWord(9), "S_Pluton");
  EXPECT_EQ(HandPadPlanetWord(10), "");
}

TEST(AutofocusSearch, FirstStepsGaugeAndShortestStep) {
  AutofocusSearch s;
  s.Start(10000, true, 0);
  auto d = s.Measure(10);
  EXPECT_FALSE(d.done);
  EXPECT_EQ(d.move.direction, 0);  // inwards
  EXPECT_EQ(d.move.ms, 2500);
  d = s.Measure(11);  // worse: back outwards at half the step
  EXPECT_EQ(d.move.direction, 1);
  EXPECT_EQ(d.move.ms, 1250);
  EXPECT_EQ(s.Gauge(), 88);
  // A base below four shortest steps still steps for the shortest step;
  // worse after it, the search ends and goes back to where it started.
  s.Start(100, true, 0);
  const auto first = s.Measure(10);
  EXPECT_EQ(first.move.ms, AutofocusSearch::kMinStepMs);
  EXPECT_EQ(first.move.direction, 0);
  const auto last = s.Measure(12);
  EXPECT_TRUE(last.done);
  EXPECT_EQ(last.move.direction, 1);
  EXPECT_EQ(last.move.ms, AutofocusSearch::kMinStepMs);
}

// The focuser over a V-shaped FWHM curve (the defocus widens the star in
// proportion), the best place somewhere the stop value never reaches: the
// search ends on its own, near the minimum, within its step limit.
double Curve(int64_t position, int64_t best) {
  return 3.0 + 0.002 * std::fabs(static_cast<double>(position - best));
}

struct CurveCase {
  const char* name;
  int64_t best;  // ms of motor time from the start, outwards positive
};

class AutofocusCurve : public ::testing::TestWithParam<CurveCase> {};

TEST_P(AutofocusCurve, EndsAtTheBestFocusFound) {
  const int64_t best = GetParam().best;
  AutofocusSearch s;
  s.Start(10000, true, 1.0);  // a stop value below what the optics reach
  int64_t focuser = 0;
  AutofocusSearch::Decision d = s.Measure(Curve(focuser, best));
  int moves = 0;
  while (!d.done) {
    ASSERT_GE(d.move.ms, AutofocusSearch::kMinStepMs);
    focuser += d.move.direction == 1 ? d.move.ms : -d.move.ms;
    ASSERT_LT(++moves, 100);
    d = s.Measure(Curve(focuser, best));
  }
  focuser += d.move.direction == 1 ? d.move.ms : -d.move.ms;
  EXPECT_EQ(focuser, s.BestPosition());
  EXPECT_LE(moves, AutofocusSearch::kMaxSteps);
  EXPECT_LE(Curve(focuser, best), 1.1 * Curve(best, best)) << "ended " << focuser;
}

INSTANTIATE_TEST_SUITE_P(Table, AutofocusCurve,
                         ::testing::Values(CurveCase{"Inwards", -3700}, CurveCase{"Outwards", 4100},
                                           CurveCase{"AtTheStart", 0}, CurveCase{"FarOut", 30000}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AutofocusSearch, StopsAtTheStopValueWhereItIs) {
  AutofocusSearch s;
  s.Start(10000, true, 4.0);
  s.Measure(6);
  const auto d = s.Measure(3.9);
  EXPECT_TRUE(d.done);
  EXPECT_EQ(d.move.ms, 0);
}

}  // namespace
}  // namespace orniva
