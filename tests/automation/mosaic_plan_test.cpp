// The mosaic's fields are laid out on the sky, and the script the planner
// writes from its table.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "automation/mosaic_plan.h"
#include "sky/sky_angles.h"

namespace orniva {
namespace {

// A named mosaic centre, used to label the instance.
struct Centre {
  const char* name;
  double ra, dec;  // arcseconds
};

class MosaicOnTheSky : public ::testing::TestWithParam<Centre> {
 protected:
  // A 3 × 3 grid, so field (2, 2) is the centre.
  MosaicLayout Layout() const {
    MosaicLayout m;
    m.centreRa = GetParam().ra;
    m.centreDec = GetParam().dec;
    m.across = m.down = 3;
    m.sampling = 0.63;  // 640 x 480 pixels: 403.2" x 302.4"
    return m;
  }
  // Fields hold radians; both ends are converted to arcseconds for AngularDistance, so results are
  // arcseconds.
  static double Distance(const MosaicField& a, const MosaicField& b) {
    return AngularDistance(a.ra * kArcsecPerRadian, a.dec * kArcsecPerRadian,
                           b.ra * kArcsecPerRadian, b.dec * kArcsecPerRadian);
  }
};

// Neighbouring fields are one step apart on the sky wherever the mosaic
// is, near the pole and across right ascension 0 too; column A is east
// (larger right ascension), row 1 north.
TEST_P(MosaicOnTheSky, NeighboursAreOneStepApartEastAndNorthFirst) {
  const MosaicLayout m = Layout();
  const MosaicField centre = ComputeMosaicField(m, 2, 2);
  // The centre field's right ascension is compared after wrapping into one turn, fmod of centre
  // plus a full turn.
  EXPECT_NEAR(centre.ra * kArcsecPerRadian,
              std::fmod(m.centreRa + kArcsecFullTurn, kArcsecFullTurn), 1e-6);
  EXPECT_NEAR(centre.dec * kArcsecPerRadian, m.centreDec, 1e-6);
  // Columns are 403.2" apart and rows 302.4"; the diagonal is hypot(403.2, 302.4) = 504.0".
  EXPECT_NEAR(Distance(centre, ComputeMosaicField(m, 1, 2)), 403.2, 0.01);
  EXPECT_NEAR(Distance(centre, ComputeMosaicField(m, 3, 2)), 403.2, 0.01);
  EXPECT_NEAR(Distance(centre, ComputeMosaicField(m, 2, 1)), 302.4, 0.01);
  EXPECT_NEAR(Distance(centre, ComputeMosaicField(m, 1, 1)), std::hypot(403.2, 302.4), 0.01);
  EXPECT_GT(ComputeMosaicField(m, 2, 1).dec, centre.dec);
  // East: the right ascension grows, the short way round.
  double east = ComputeMosaicField(m, 1, 2).ra - centre.ra;
  if (east < -std::numbers::pi) east += 2 * std::numbers::pi;
  EXPECT_GT(east, 0);
  // The pairs are collected to show that all nine fields differ, even at the poles where right
  // ascension changes quickly.
  std::set<std::pair<double, double>> distinct;
  for (int y = 1; y <= 3; ++y)
    for (int x = 1; x <= 3; ++x) {
      const MosaicField f = ComputeMosaicField(m, x, y);
      distinct.insert({f.ra, f.dec});
      EXPECT_GE(f.ra, 0);
      EXPECT_LT(f.ra, 2 * std::numbers::pi);
      // The centre is in the middle of its corners: 1 and 3, 2 and 4 are
      // opposite, a field's diagonal apart.
      MosaicField c1, c3;
      // Corners at indices 0 and 2 are opposite; both must lie a field's diagonal apart and at
      // equal distance from the centre.
      c1.ra = f.cornerRa[0], c1.dec = f.cornerDec[0];
      c3.ra = f.cornerRa[2], c3.dec = f.cornerDec[2];
      EXPECT_NEAR(Distance(c1, c3), std::hypot(403.2, 302.4), 0.05);
      EXPECT_NEAR(Distance(c1, f), Distance(c3, f), 0.01);
    }
  EXPECT_EQ(distinct.size(), 9u);
}

INSTANTIATE_TEST_SUITE_P(Centres, MosaicOnTheSky,
                         ::testing::Values(Centre{"Equator", 324000, 0},
                                           Centre{"M42", 5 * 54000 + 35 * 900 + 17.3 * 15, -19582},
                                           Centre{"AcrossRa0", 30, 45 * 3600},
                                           Centre{"NearThePole", 90000, 89.9 * 3600},
                                           Centre{"SouthPole", 600000, -89.95 * 3600}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MosaicLayoutTest, OverlapOrientationAndEvenCounts) {
  MosaicLayout m;
  m.centreRa = 324000;
  m.sampling = 1;
  m.across = 2;
  m.down = 1;
  m.overlapX = 40;
  // Returns the field's offset from the mosaic centre in arcseconds, right ascension first.
  auto offset = [&](int x, int y) {
    const MosaicField f = ComputeMosaicField(m, x, y);
    const MosaicField c = {m.centreRa * kRadianPerArcsec, m.centreDec * kRadianPerArcsec};
    return std::pair{(f.ra - c.ra) * kArcsecPerRadian, (f.dec - c.dec) * kArcsecPerRadian};
  };
  // Two fields across, (640 - 40) pixels apart, on either side of the centre.
  EXPECT_NEAR(offset(1, 1).first, 300, 0.01);
  EXPECT_NEAR(offset(2, 1).first, -300, 0.01);
  EXPECT_NEAR(offset(1, 1).second, 0, 0.01);
  // A camera turned by 90 degrees lays the row out north-south.
  m.orientation = 90;
  EXPECT_NEAR(std::fabs(offset(1, 1).second), 300, 0.01);
  EXPECT_NEAR(offset(1, 1).first, 0, 0.01);
  EXPECT_NEAR(offset(1, 1).second, -offset(2, 1).second, 0.01);
}

TEST(MosaicOrderTest, RowByRowOrSerpentine) {
  auto labels = [](int order) {
    std::string out;
    for (auto [x, y] : MosaicOrder(order, 3, 2)) out += MosaicLabel(x, y) + " ";
    return out;
  };
  // Order 1 goes row by row; order 2 reverses every second row. An unknown order such as 3 yields
  // no fields.
  EXPECT_EQ(labels(1), "A1 B1 C1 A2 B2 C2 ");
  EXPECT_EQ(labels(2), "A1 B1 C1 C2 B2 A2 ");
  EXPECT_EQ(labels(3), "");
  // A 16 × 16 grid gives 256 positions; the label is a column letter then the row number, so 16,
  // 16 is P16.
  EXPECT_EQ(MosaicOrder(2, 16, 16).size(), 256u);
  EXPECT_EQ(MosaicLabel(16, 16), "P16");
}

// A field at a given centre (radians from arcseconds).
MosaicField FieldAt(double ra, double dec) {
  return {ra * kRadianPerArcsec, dec * kRadianPerArcsec};
}

TEST(MosaicRowTest, SexagesimalColumnsKeepTheSignUnderOneDegree) {
  // Index 4, label B2, type "Pose longue", duration 30000, count 5, and a file name prefix.
  PlanRowValues v{4, "B2", "Pose longue", 30000, 5, "/images/M2"};
  // -0.0 degrees carries the sign of a declination under one degree, which the columns must print
  // as "-00".
  const PlanRow row =
      MakePlanRow(v, FieldAt(HmsToArcsec(21, 33, 27.02), DmsToArcsec(-0.0, 49, 23.9)));
  EXPECT_EQ(row[0], "4");
  EXPECT_EQ(row[1], "Photo");
  EXPECT_EQ(row[2], "B2");
  EXPECT_EQ(row[3] + " " + row[4] + " " + row[5], "21 33 27.02");
  EXPECT_EQ(row[6] + " " + row[7] + " " + row[8], "-00 49 23.9");
  EXPECT_EQ(row[9] + " " + row[10] + " " + row[11], "Pose longue 30000 5");
  // The prefix column is the name followed by "_B2_".
  EXPECT_EQ(row[12], "/images/M2_B2_");
  // Column 22 holds the declination in radians.
  EXPECT_NEAR(std::stod(row[22]), DmsToArcsec(-0.0, 49, 23.9) * kRadianPerArcsec, 1e-12);
}

// Builds a one-field row with index 1 and name "M42" at a centre given in arcseconds.
PlanRow Row(const std::string& label, const std::string& type, double ra, double dec,
            int count = 10, int duration = 0) {
  return MakePlanRow({1, label, type, duration, count, "M42"}, FieldAt(ra, dec));
}

// Every generated script ends with these two lines.
const std::vector<std::string> kClosing = {
    "messagebox.clear", "messagebox.show(\"Mosaïque terminée/Mosaïc finished !\")"};

TEST(MosaicScriptTest, AbsoluteGotoWithStandardImages) {
  MosaicScriptInput in;
  in.speedProfile = "Defaut";
  in.name = "M42";
  in.rows = {Row("A1", "Standard", HmsToArcsec(5, 30, 12.5), DmsToArcsec(-5, 10, 3))};
  // After the three setup lines, each field gets destination, execute and a 2000 ms wait
  // (dampingMs left unset). A Standard type then takes frame images with startwait.
  std::vector<std::string> expected = {"telescope.softspeed(Defaut)",
                                       "goto.mode(absolute)",
                                       "image.sequence.once",
                                       "goto.destination(05h30m12.5s,-05d10m3s)",
                                       "goto.execute",
                                       "wait(2000)",
                                       "camera.mode(1,frame)",
                                       "image.sequence.prefix(\"M42A1_\")",
                                       "image.sequence.currentnumber(1)",
                                       "image.sequence.for(10,images)",
                                       "image.sequence(startwait)"};
  expected.insert(expected.end(), kClosing.begin(), kClosing.end());
  EXPECT_EQ(GenerateMosaicScript(in), expected);
  // The name as the save dialog gives it: its extension is not part of the
  // images' prefix; a dot in a folder name is.
  in.name = "/nuit.2/M42.bmp";
  EXPECT_EQ(GenerateMosaicScript(in)[7], "image.sequence.prefix(\"/nuit.2/M42A1_\")");
}

TEST(MosaicScriptTest, RelativeGotoStartsAtTheCentreAndTakesEachFieldAsOrigin) {
  MosaicScriptInput in;
  in.speedProfile = "Rapide";
  in.move = MosaicMove::RelativeGoto;
  in.centreRa = HmsToArcsec(5, 35, 3.5);
  in.centreDec = DmsToArcsec(-0.0, 30, 0);
  in.dampingMs = 500;
  in.name = "N";
  in.rows = {Row("B1", "Pose longue", HmsToArcsec(5, 35, 0), 1800, 3, 60000)};
  const std::vector<std::string> lines = GenerateMosaicScript(in);
  // The origin is set to the centre before the first field. A long-exposure row sets its count and
  // length and wraps longexposure(startwait) in sequence start and stop. The 60000 ms wait matches
  // the row's duration. The field then becomes the new origin.
  std::vector<std::string> expected = {"telescope.softspeed(Rapide)",
                                       "goto.mode(relative)",
                                       "goto.origin(05h35m03.5s,-00d30m00s)",
                                       "image.sequence.once",
                                       "goto.destination(05h35m0s,00d30m0s)",
                                       "goto.execute",
                                       "wait(500)",
                                       "camera.mode(1,longexposure)",
                                       "longexposure.count(3)",
                                       "longexposure.length(60000)",
                                       "image.sequence.prefix(\"NB1_\")",
                                       "image.sequence.currentnumber(1)",
                                       "image.sequence.for(3,images)",
                                       "image.sequence(start)",
                                       "longexposure(startwait)",
                                       "image.sequence(stop)",
                                       "wait(60000)",
                                       "goto.origin(05h35m0s,00d30m0s)"};
  expected.insert(expected.end(), kClosing.begin(), kClosing.end());
  EXPECT_EQ(lines, expected);
}

TEST(MosaicScriptTest, MoveModeRunsOffWholeArcsecondsFromFieldToField) {
  MosaicScriptInput in;
  in.speedProfile = "Defaut";
  in.move = MosaicMove::RelativeMove;
  // 1296000" is a full turn, so the centre is 10" short of it. The field at 30" is 10 + 30 = 40"
  // east, and declination goes from 3600 to −1800, 5400" south.
  in.centreRa = 1295990;  // just before 0h: the first field is 40" east, across 0h
  in.centreDec = 3600;
  PlanRow first = Row("A1", "Standard", 30, -1800, 1);
  PlanRow second = Row("B1", "Standard", 1295700, -1800.4, 1);
  in.rows = {first, second};
  const std::vector<std::string> lines = GenerateMosaicScript(in);
  const std::vector<std::string> moves(lines.begin() + 2, lines.begin() + 5);
  EXPECT_EQ(moves, (std::vector<std::string>{"goto.move(wait,e,40)", "goto.move(wait,s,5400)",
                                             "wait(2000)"}));
  // From the first field's whole-second target to the second's: 330" west,
  // and no declination line for less than a whole arcsecond.
  EXPECT_EQ(lines[10], "goto.move(wait,w,330)");
  EXPECT_EQ(lines[11], "wait(2000)");
}

}  // namespace
}  // namespace orniva
