// The guided operations on the simulated observatory: the operator starts
// an operation from its menu item or window, clicks the star, sets the
// mount's drive as told and presses "Executer"; the program measures the
// star's drift frame after frame.
#include <gtest/gtest.h>

#include <unistd.h>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "operations_rig.h"
#include "processing/tfrm_tool_mesures.h"
#include "sky/sky_angles.h"

namespace orniva {
namespace {

const int64_t kEvening = MsFromCivil(2026, 1, 1, 21, 0, 0);

struct Orientation {
  const char* name;
  double cameraAngle;
};
void PrintTo(const Orientation& o, std::ostream* os) {
  *os << o.name;
}
class CameraOrientation : public ::testing::TestWithParam<Orientation> {};

// Vega drifts west across the frame with the drive stopped: its direction
// is the camera's orientation and its speed gives its declination.
TEST_P(CameraOrientation, FollowsTheDriftOfAStarWithTheDriveStopped) {
  SimulatorSettings s = OperationsSky("Alp Lyr");
  s.optics.cameraAngle = GetParam().cameraAngle;
  OperationsRig rig(s);
  ASSERT_TRUE(rig.Start());
  rig.alv.MNU_TailleOrientCapt.Click();
  EXPECT_EQ(rig.program.Operations().State(), GuidedOperations::kOrientationArmed);
  EXPECT_FALSE(rig.alv.MNU_Operations.Enabled());
  rig.ClickStar();
  rig.Drive(false);
  ASSERT_TRUE(rig.Execute());
  ASSERT_TRUE(rig.RunToBorder(120000));
  EXPECT_NEAR(std::remainder(rig.display.TNI_Orient.Value() - GetParam().cameraAngle, 360.0), 0, 1);
  EXPECT_NEAR(rig.alignment.TNI_Decl_Etoile.Value(), rig.star->Declination / 3600, 0.5);
  EXPECT_EQ(rig.program.Message().MEMO_Message.Lines().back(), "Execution terminée");
  // "Arrêter" in the armed state leaves the operation.
  rig.alv.SPDB_Abort.Click();
  EXPECT_EQ(rig.program.Operations().State(), 0);
  EXPECT_TRUE(rig.alv.MNU_Operations.Enabled());
}

INSTANTIATE_TEST_SUITE_P(Angles, CameraOrientation,
                         ::testing::Values(Orientation{"upright", 0}, Orientation{"turned_30", 30}),
                         ::testing::PrintToStringParamName());

// The declination of Vega from the measurement window's "Definir", once in
// the evening and once across midnight: the same numbers.
TEST(StarDeclination, VegaWithinHalfADegreeAlsoAcrossMidnight) {
  double first = 0;
  std::string shown;
  for (int64_t wall : {kEvening, MsFromCivil(2026, 1, 1, 23, 59, 55)}) {
    OperationsRig rig(OperationsSky("Alp Lyr"), wall);
    ASSERT_TRUE(rig.Start());
    TFRM_Tool_Mesures& mesures = rig.program.Measures();
    mesures.BTN_Def_Declinaison.Click();
    EXPECT_EQ(rig.alv.PNL_Action.Caption(), "Decl. Etoile");
    rig.ClickStar();
    rig.Drive(false);
    ASSERT_TRUE(rig.Execute());
    ASSERT_TRUE(rig.RunToBorder(120000));
    const double dec = rig.alignment.TNI_Decl_Etoile.Value();
    EXPECT_NEAR(dec, rig.star->Declination / 3600, 0.5);
    EXPECT_GT(mesures.TNI_Vitesse_Etoile.Value(), 10);
    if (wall == kEvening) {
      first = dec;
      shown = mesures.EDT_Decl_Etoile.Text();
    } else {
      EXPECT_EQ(dec, first);
      EXPECT_EQ(mesures.EDT_Decl_Etoile.Text(), shown);
    }
  }
}

// Mintaka, on the equator, crossing the frame: the pixel size of the
// preferences becomes the simulated camera's.
TEST(PixelSize, MeasuredOnAStarOfTheEquatorWithinTwoPercent) {
  OperationsRig rig(OperationsSky("Del Ori"));
  ASSERT_TRUE(rig.Start());
  rig.pref.Camera.TNI_Larg_Pix.SetValue(9);
  rig.pref.Camera.TNI_Haut_Pix.SetValue(9);
  rig.pref.Camera.BTN_Calculer_TaillePix.Click();
  EXPECT_EQ(rig.program.Operations().State(), GuidedOperations::kPixelSizeArmed);
  EXPECT_FALSE(rig.alv.SPDB_Abort.Enabled());
  rig.ClickStar();
  rig.Drive(false);
  ASSERT_TRUE(rig.Execute());
  ASSERT_TRUE(rig.RunToBorder(120000));
  EXPECT_EQ(rig.pref.Camera.TNI_NbPix_X.Value(), 640);
  EXPECT_NEAR(rig.pref.Camera.TNI_Larg_Pix.Value(), 5.6, 5.6 * 0.02);
  EXPECT_EQ(rig.pref.Camera.TNI_Haut_Pix.Value(), rig.pref.Camera.TNI_Larg_Pix.Value());
  // The image scale follows the new pixel size.
  EXPECT_NEAR(rig.program.Measures().TNI_Echantillonnage.Value(), 0.5775, 0.5775 * 0.02);
}

// "Definir" of the tracking window measures the drift that the "Derive"
// method then follows; stopped after 12.7 s its duration is 12 s.
TEST(DriftDefinition, MeasuresTheRatesOfTheDrift) {
  OperationsRig rig(OperationsSky("Alp Lyr"));
  ASSERT_TRUE(rig.Start());
  rig.suivi.BTN_SetDerive.Click();
  EXPECT_EQ(rig.alv.PNL_Action.Caption(), "Def. Derive");
  rig.ClickStar();
  rig.Drive(false);
  ASSERT_TRUE(rig.Execute());
  rig.loop.RunFor(12700);
  rig.alv.SPDB_Abort.Click();
  EXPECT_EQ(rig.program.Operations().State(), GuidedOperations::kDriftArmed);
  const DriftState& drift = rig.suivi.Track.drift;
  EXPECT_EQ(drift.durationS, 12);
  // Vega drifts west (right at camera angle 0) at the sidereal rate times
  // cos δ.
  const double speed = kSiderealRate * std::cos(rig.star->Declination * kRadianPerArcsec) /
                       rig.program.Measures().TNI_Echantillonnage.Value();
  EXPECT_NEAR(drift.rateX, speed, speed * 0.03);
  EXPECT_NEAR(drift.rateY, 0, speed * 0.03);
}

struct PolarError {
  const char* name;
  double altitude, azimuth;  // arcseconds
  double hourAngle;          // degrees
  const char* position;      // "Sud", "Est", "Ouest"
  const char* word;
};
void PrintTo(const PolarError& p, std::ostream* os) {
  *os << p.name;
}
class Bigourdan : public ::testing::TestWithParam<PolarError> {};

// Pollux tracked for 12 minutes by a mount whose pole is 30' off: near the
// meridian the azimuth shows, low in the east or west the altitude. The
// angle to give the adjusted axis comes back within 1', with the way to
// turn it.
TEST_P(Bigourdan, RecoversThePolarErrorAndTheWayToTurn) {
  const PolarError& p = GetParam();
  SimulatorSettings s = OperationsSky("Bet Gem", 10000);
  s.mount.polarAltitudeError = p.altitude;
  s.mount.polarAzimuthError = p.azimuth;
  const StarRecord* star = BrightestStar("Bet Gem");
  ASSERT_TRUE(star);
  OperationsRig rig(s,
                    WallAtHourAngle(s.mount, star->RightAscension, p.hourAngle * 3600, kEvening));
  ASSERT_TRUE(rig.Start());
  rig.alv.MNU_MiseEnStation.Click();
  EXPECT_TRUE(rig.alignment.Visible());
  EXPECT_FALSE(rig.alv.MNU_Operations.Enabled());
  rig.alignment.FindAs<RadioButton>(std::string("RDB_") + p.position)->Click();
  rig.alignment.BTN_Demar_MES.Click();
  EXPECT_EQ(rig.program.Operations().State(), GuidedOperations::kBigourdanArmed);
  rig.ClickStar();
  ASSERT_TRUE(rig.Execute());
  rig.loop.RunFor(12 * 60000);
  EXPECT_EQ(rig.program.Operations().State(), GuidedOperations::kBigourdanRunning);
  EXPECT_EQ(rig.alignment.PGC_MES.ActivePage(), &rig.alignment.TBS_Correct);
  rig.alv.SPDB_Abort.Click();
  EXPECT_EQ(rig.program.Operations().State(), GuidedOperations::kBigourdanArmed);
  const BigourdanResult& r = rig.program.Operations().LastBigourdan();
  const double error = std::hypot(p.altitude, p.azimuth);
  EXPECT_NEAR(r.axisAngle * kArcsecPerRadian, error, 60);
  // On the sky an azimuth error is seen shrunk by the cosine of the pole's
  // altitude.
  const double sky = p.azimuth != 0 ? error * std::cos(45 * kRadianPerDegree) : error;
  EXPECT_NEAR(r.polarError * kArcsecPerRadian, sky, 60);
  EXPECT_EQ(rig.alignment.EDT_Correct.Text(), p.word);
  // The screw: 80 mm of radius, 1 mm per turn.
  EXPECT_NEAR(std::stod(rig.alignment.EDT_Deplacement.Text()), r.axisAngle * 80, 0.01);
  EXPECT_NEAR(std::stod(rig.alignment.EDT_Tours.Text()), r.axisAngle * 80, 0.01);
  // Closing the window leaves the operation.
  rig.alignment.BTN_Quitter.Click();
  EXPECT_EQ(rig.program.Operations().State(), 0);
  EXPECT_TRUE(rig.alv.MNU_Operations.Enabled());
}

INSTANTIATE_TEST_SUITE_P(
    Errors, Bigourdan,
    ::testing::Values(PolarError{"pole_east", 0, 1800, 0, "Sud", "Ouest"},
                      PolarError{"pole_west", 0, -1800, 0, "Sud", "Est"},
                      PolarError{"pole_high_star_east", 1800, 0, -90, "Est", "le bas"},
                      PolarError{"pole_low_star_east", -1800, 0, -90, "Est", "le haut"},
                      PolarError{"pole_high_star_west", 1800, 0, 90, "Ouest", "le bas"},
                      PolarError{"pole_low_star_west", -1800, 0, 90, "Ouest", "le haut"}),
    ::testing::PrintToStringParamName());

struct KingCase {
  const char* name;
  double altitude, azimuth;  // arcseconds
  double hourAngle;          // degrees
  bool above;                // "Etoile au-dessus du pole"
  const char* eastWest;      // expected words, or "" when the axis is right
  const char* northSouth;
};
void PrintTo(const KingCase& k, std::ostream* os) {
  *os << k.name;
}
class King : public ::testing::TestWithParam<KingCase> {};

// Delta UMi, 3.4° from the pole, tracked for ten minutes by a mount 30' off
// the pole: the target is 30' away on the sky (an azimuth error shrunk by
// the cosine of the latitude) and the words say how to turn the axis.
TEST_P(King, FindsThePoleAndTheWayToTurn) {
  const KingCase& k = GetParam();
  SimulatorSettings s = OperationsSky("Del UMi", 10000);
  s.format = {480, 480};
  s.optics.focal = 3000;
  s.mount.polarAltitudeError = k.altitude;
  s.mount.polarAzimuthError = k.azimuth;
  const StarRecord* star = BrightestStar("Del UMi");
  ASSERT_TRUE(star);
  OperationsRig rig(s,
                    WallAtHourAngle(s.mount, star->RightAscension, k.hourAngle * 3600, kEvening));
  ASSERT_TRUE(rig.Start());
  rig.alv.MNU_MiseEnStation.Click();
  rig.alignment.CKB_King_Dessus.SetChecked(k.above);
  rig.alignment.BTN_Demarre_King.Click();
  EXPECT_EQ(rig.program.Operations().State(), GuidedOperations::kKingArmed);
  rig.ClickStar();
  ASSERT_TRUE(rig.Execute());
  EXPECT_TRUE(rig.alignment.BTN_Pause.Enabled());
  rig.loop.RunFor(10 * 60000);
  EXPECT_EQ(rig.program.Operations().State(), GuidedOperations::kKingRunning);
  const double scale = rig.program.Measures().TNI_Echantillonnage.Value();
  const IntPoint o = rig.program.Operations().KingOffsets();
  const double seen = k.azimuth != 0 ? 1800 * std::cos(45 * kRadianPerDegree) : 1800;
  EXPECT_NEAR(std::hypot(o.x, o.y) * scale, seen, seen * 0.02);
  if (*k.eastWest) EXPECT_EQ(rig.alignment.EDT_CorrectKingEO.Text(), k.eastWest);
  if (*k.northSouth) EXPECT_EQ(rig.alignment.EDT_CorrectKingNS.Text(), k.northSouth);
  // The image page shows the way: a dotted line from the star towards the
  // target, magenta in not-xor (green over the dark sky).
  {
    const Image& page = rig.alv.SourcePage(rig.alv.ImageCamera()).Bitmap();
    const IntPoint from = rig.suivi.ZoneCentre(), to = rig.program.Operations().KingTarget();
    const double b = std::atan2(to.y - from.y, to.x - from.x);
    int green = 0;
    for (int r = 20; r < 90; ++r) {
      // The line's pixel at that distance, one row or column either side.
      const int x = from.x + static_cast<int>(r * std::cos(b));
      const int y = from.y + static_cast<int>(r * std::sin(b));
      bool near = false;
      for (int d = -1; d <= 1; ++d) {
        for (const Bgr c : {page.Pixel(x, y + d), page.Pixel(x + d, y)})
          near = near || (c.g > 180 && c.r < 80 && c.b < 80);
      }
      green += near;
    }
    EXPECT_GT(green, 15) << from.x << "," << from.y << " -> " << to.x << "," << to.y;
  }
  // The pause keeps the offsets while the screws are turned.
  rig.alignment.BTN_Pause.Click();
  EXPECT_EQ(rig.alignment.BTN_Pause.Caption(), "Reactiver");
  rig.loop.RunFor(60000);
  EXPECT_EQ(rig.program.Operations().KingOffsets(), o);
  rig.alv.SPDB_Abort.Click();
  EXPECT_FALSE(rig.program.Operations().KingPaused());
  EXPECT_FALSE(rig.alignment.BTN_Pause.Enabled());
}

INSTANTIATE_TEST_SUITE_P(
    Errors, King,
    ::testing::Values(KingCase{"pole_high", 1800, 0, 180, false, "", "le bas"},
                      KingCase{"pole_low", -1800, 0, 180, false, "", "le haut"},
                      KingCase{"pole_east", 0, 1800, 180, false, "Ouest", ""},
                      KingCase{"pole_west", 0, -1800, 180, false, "Est", ""},
                      KingCase{"pole_high_star_above", 1800, 0, 0, true, "", "le bas"}),
    ::testing::PrintToStringParamName());

// The sinusoid of period in [300, 700] s that fits the points best, by
// least squares: its period and amplitude.
void FitSine(const std::vector<std::pair<double, double>>& points, double& period,
             double& amplitude) {
  double best = 1e300;
  for (double p = 300; p <= 700; p += 0.5) {
    // Normal equations of e = a sin + b cos + c.
    double m[3][4] = {};
    for (const auto& [t, e] : points) {
      const double f[3] = {std::sin(2 * M_PI * t / p), std::cos(2 * M_PI * t / p), 1};
      for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) m[i][j] += f[i] * f[j];
        m[i][3] += f[i] * e;
      }
    }
    for (int i = 0; i < 3; ++i)
      for (int k = i + 1; k < 3; ++k) {
        const double q = m[k][i] / m[i][i];
        for (int j = i; j < 4; ++j) m[k][j] -= q * m[i][j];
      }
    double x[3];
    for (int i = 2; i >= 0; --i) {
      x[i] = m[i][3];
      for (int j = i + 1; j < 3; ++j) x[i] -= m[i][j] * x[j];
      x[i] /= m[i][i];
    }
    double residual = 0;
    for (const auto& [t, e] : points) {
      const double r =
          e - x[0] * std::sin(2 * M_PI * t / p) - x[1] * std::cos(2 * M_PI * t / p) - x[2];
      residual += r * r;
    }
    if (residual < best) {
      best = residual;
      period = p;
      amplitude = std::hypot(x[0], x[1]);
    }
  }
}

// Two worm periods of a drive with 10" of periodic error over 480 s, on
// Mintaka, recorded from 23:55 so that the run crosses midnight: the chart
// and the file hold the sinusoid; an existing file of that name is kept.
TEST(PeriodicError, RecordsTwoPeriodsAcrossMidnightIntoANewFile) {
  SimulatorSettings s = OperationsSky("Del Ori", 5000);
  s.format = {320, 240};
  s.optics.focal = 4000;
  s.mount.periodicAmplitude = 10;
  s.mount.periodicPeriod = 480;
  OperationsRig rig(s, MsFromCivil(2026, 1, 1, 23, 55, 0));
  ASSERT_TRUE(rig.Start());
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("orniva_pe_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string name = (dir / "pe.txt").string();
  std::ofstream(name) << "older measures\n";

  rig.alv.MNU_ErrPeriod.Click();
  EXPECT_TRUE(rig.periodic.Visible());
  rig.periodic.CKB_Fichier_EP.SetChecked(true);
  rig.periodic.EDT_Nom_FichierPE.SetText(name);
  rig.periodic.BTN_Demar_EP.Click();
  EXPECT_EQ(rig.program.Operations().State(), GuidedOperations::kPeriodicArmed);
  rig.ClickStar();
  ASSERT_TRUE(rig.Execute());
  rig.loop.RunFor(2 * 480000 + 5000);
  EXPECT_EQ(rig.program.Operations().State(), GuidedOperations::kPeriodicRunning);
  EXPECT_FALSE(rig.periodic.BTN_Demar_EP.Enabled());
  rig.alv.SPDB_Abort.Click();
  EXPECT_TRUE(rig.periodic.BTN_Demar_EP.Enabled());

  const auto& series = rig.periodic.Series1();
  ASSERT_GT(series.size(), 180u);
  double period = 0, amplitude = 0;
  FitSine(series, period, amplitude);
  EXPECT_NEAR(period, 480, 480 * 0.05);
  EXPECT_NEAR(amplitude, 10, 10 * 0.05);

  std::ifstream kept(name);
  std::string line;
  std::getline(kept, line);
  EXPECT_EQ(line, "older measures");
  const std::string written = (dir / "pe_1.txt").string();
  EXPECT_EQ(rig.periodic.EDT_Nom_FichierPE.Text(), written);
  std::ifstream file(written);
  size_t n = 0;
  double last = 0;
  while (std::getline(file, line)) {
    const size_t semi = line.find(';');
    ASSERT_NE(semi, std::string::npos) << line;
    const double t = std::stod(line.substr(0, semi)), e = std::stod(line.substr(semi + 1));
    ASSERT_LT(n, series.size());
    // Written with up to 15 significant digits.
    EXPECT_NEAR(t, series[n].first, 1e-12 * std::abs(t));
    EXPECT_NEAR(e, series[n].second, 1e-12 * std::max(1.0, std::abs(e)));
    EXPECT_GE(t, last);  // times keep growing past midnight
    last = t;
    ++n;
  }
  EXPECT_EQ(n, series.size());
  EXPECT_GT(last, 2 * 480 - 10);
  std::filesystem::remove_all(dir);
}

// A file that cannot be created is named in an error box and the operation
// stays armed.
TEST(PeriodicError, FileThatCannotBeCreatedIsNamed) {
  OperationsRig rig(OperationsSky("Del Ori"));
  ASSERT_TRUE(rig.Start());
  rig.alv.MNU_ErrPeriod.Click();
  rig.periodic.CKB_Fichier_EP.SetChecked(true);
  rig.periodic.EDT_Nom_FichierPE.SetText("/nonexistent_dir/pe.txt");
  rig.periodic.BTN_Demar_EP.Click();
  rig.ClickStar();
  rig.alv.SPDB_Executer.Click();
  EXPECT_EQ(rig.program.Operations().State(), GuidedOperations::kPeriodicArmed);
  ASSERT_FALSE(rig.dialogs.History().empty());
  EXPECT_NE(rig.dialogs.History().back().text.find("/nonexistent_dir/pe.txt"), std::string::npos);
}

}  // namespace
}  // namespace orniva
