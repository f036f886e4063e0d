// Calibration and autoguiding of the whole program on the simulated
// observatory, in virtual time, judged by where the simulator really puts
// the star.
#include <gtest/gtest.h>

#include <unistd.h>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "guiding_rig.h"
#include "sky/sky_angles.h"

namespace orniva {
namespace {

namespace fs = std::filesystem;

// The simulator's guide rate, 0.5 x sidereal, on the sky at Vega's
// declination for RA.
double GuideRate(bool ra) {
  const double rate = 0.5 * kSiderealRate;
  return ra ? rate * std::cos(FindStar("Alp Lyr")->Declination * kRadianPerArcsec) : rate;
}

bool HasLine(const std::vector<std::string>& lines, const std::string& part) {
  for (const std::string& l : lines)
    if (l.find(part) != std::string::npos) return true;
  return false;
}

struct CalibrationCase {
  const char* name;
  GuideLink link;
  bool sidereal;
};
void PrintTo(const CalibrationCase& c, std::ostream* os) {
  *os << c.name;
}
class Calibration : public ::testing::TestWithParam<CalibrationCase> {};

TEST_P(Calibration, RecoversTheGuideRatesOfTheFourDirections) {
  const CalibrationCase& c = GetParam();
  GuidingRig rig(GuidingSky());
  ASSERT_TRUE(rig.Start(c.link));
  rig.pref.CKB_Correct_Sid.SetChecked(c.sidereal);
  ASSERT_TRUE(rig.Calibrate());
  const auto lines = rig.Messages();
  std::printf("[ %s ] %s\n", c.name, lines.size() > 1 ? lines[1].c_str() : "");
  ASSERT_FALSE(HasLine(lines, "interrompu")) << ::testing::PrintToString(lines);
  EXPECT_TRUE(HasLine(lines, "Execution terminée"));
  EXPECT_FALSE(HasLine(lines, "Attention")) << ::testing::PrintToString(lines);
  // The speeds the mount layer will use are the measured ones.
  for (int d : {kWest, kEast, kNorth, kSouth}) {
    SCOPED_TRACE(DirectionWord(d));
    const double expected = GuideRate(IsRaAxis(d));
    EXPECT_NEAR(rig.pref.EffectiveSpeed(d), expected, 0.05 * expected);
  }
  // With the sidereal correction the fields hold the speeds without it.
  const double field = rig.pref.TNI_Vitesse_Ouest.Value();
  EXPECT_NEAR(field, rig.pref.EffectiveSpeed(kWest) + (c.sidereal ? kSiderealRate : 0), 1e-9);
  // The camera is not turned; the motions all stopped.
  EXPECT_LT(std::fabs(std::remainder(rig.display.TNI_Orient.Value(), 360.0)), 3);
  Mount& m = rig.program.Telescope();
  EXPECT_FALSE(m.Moving(kEast) || m.Moving(kWest) || m.Moving(kNorth) || m.Moving(kSouth));
  EXPECT_EQ(rig.alv.PNL_Action.Caption(), "Appr.Guidage");
  EXPECT_TRUE(rig.alv.SPDB_Executer.Enabled());
}

INSTANTIATE_TEST_SUITE_P(Links, Calibration,
                         ::testing::Values(CalibrationCase{"Lx200", GuideLink::Lx200, false},
                                           CalibrationCase{"Lx200Sidereal", GuideLink::Lx200, true},
                                           CalibrationCase{"RelaysSidereal", GuideLink::Relays,
                                                           true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A mount whose Dec axis leans, or runs at half the asked rate: the
// calibration says so.
struct FaultyMount {
  const char* name;
  double skew, decRate;
  const char* warning;
};
void PrintTo(const FaultyMount& f, std::ostream* os) {
  *os << f.name;
}
class CalibrationChecks : public ::testing::TestWithParam<FaultyMount> {};

TEST_P(CalibrationChecks, WarnAboutAFaultyMount) {
  const FaultyMount& f = GetParam();
  SimulatorSettings s = GuidingSky();
  s.mount.decAxisSkew = f.skew;
  s.mount.decRateFactor = f.decRate;
  GuidingRig rig(s);
  ASSERT_TRUE(rig.Start(GuideLink::Lx200));
  ASSERT_TRUE(rig.Calibrate());
  const auto lines = rig.Messages();
  EXPECT_TRUE(HasLine(lines, f.warning)) << ::testing::PrintToString(lines);
  EXPECT_FALSE(HasLine(lines, "interrompu"));
}

INSTANTIATE_TEST_SUITE_P(
    Faults, CalibrationChecks,
    ::testing::Values(FaultyMount{"SkewedDecAxis", 30, 1, "les axes A.D. et Dec font un angle"},
                      FaultyMount{"HalfDecRate", 0, 0.5, "rapport des vitesses A.D./Dec"}),
    [](const auto& info) { return std::string(info.param.name); });

// The default camera (5.6 um pixels, 640 x 480) behind 2000 mm and then
// 1000 mm: image scales of 0.58 and 1.16"/px. The star crosses the frame
// half as fast in pixels behind the shorter optics; the West speed the
// calibration finds is the mount's, in arcseconds per second, at both.
TEST(CalibrationWithTwoOptics, FindsTheSameWestSpeedAtEitherImageScale) {
  double pixelSpeed[2] = {0, 0};
  const double focals[2] = {2000, 1000}, scales[2] = {0.58, 1.16};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(focals[i]);
    SimulatorSettings s = GuidingSky();
    s.format = SimFormat{640, 480};
    s.optics.focal = focals[i];
    GuidingRig rig(s);
    ASSERT_TRUE(rig.Start(GuideLink::Lx200));
    EXPECT_NEAR(rig.Scale(), scales[i], 0.005);
    ASSERT_TRUE(rig.Calibrate());
    ASSERT_TRUE(HasLine(rig.Messages(), "Execution terminée"))
        << ::testing::PrintToString(rig.Messages());
    const double west = GuideRate(true);
    EXPECT_NEAR(rig.pref.TNI_Vitesse_Ouest.Value(), west, 0.05 * west);
    pixelSpeed[i] = rig.program.Operations().Calibration().Measured(kWest).speed;
    EXPECT_NEAR(pixelSpeed[i] * rig.Scale(), rig.pref.TNI_Vitesse_Ouest.Value(), 0.02 * west);
  }
  EXPECT_NEAR(pixelSpeed[0] / pixelSpeed[1], 2.0, 0.1);
}

TEST(CalibrationEnds, WhenTheMountDoesNotMoveTheStar) {
  SimulatorSettings s = GuidingSky();
  s.mount.rates[0] = 0;  // the guide rate of a mount that ignores its commands
  GuidingRig rig(s);
  ASSERT_TRUE(rig.Start(GuideLink::Lx200));
  ASSERT_TRUE(rig.Calibrate());
  EXPECT_TRUE(HasLine(rig.Messages(), "l'etoile n'a pas bouge"))
      << ::testing::PrintToString(rig.Messages());
  EXPECT_EQ(rig.program.Operations().State(), GuidedOperations::kCalibrationArmed);
  EXPECT_FALSE(rig.program.Telescope().Moving(kWest));
}

TEST(CalibrationEnds, WhenTheCameraStops) {
  GuidingRig rig(GuidingSky());
  ASSERT_TRUE(rig.Start(GuideLink::Lx200));
  rig.pref.BTN_Apprendre.Click();
  rig.ClickStar();
  rig.alv.SPDB_Executer.Click();
  rig.loop.RunFor(2000);
  ASSERT_TRUE(rig.program.Telescope().Moving(kWest));
  rig.program.Cameras().Controls(1).MNU_Arreter.Click();
  rig.loop.RunFor(10000);
  EXPECT_EQ(rig.program.Operations().State(), GuidedOperations::kCalibrationArmed);
  EXPECT_FALSE(rig.program.Telescope().Moving(kWest));
  EXPECT_TRUE(HasLine(rig.Messages(), "plus d'image de la camera"))
      << ::testing::PrintToString(rig.Messages());
}

TEST(CalibrationEnds, WhenTheStarLeavesTheFrame) {
  GuidingRig rig(GuidingSky());
  ASSERT_TRUE(rig.Start(GuideLink::Lx200));
  rig.program.Operations().AutoDistance = false;
  rig.program.Operations().Limits.measureDistance = 10000;  // never reached
  ASSERT_TRUE(rig.Calibrate());
  EXPECT_TRUE(HasLine(rig.Messages(), "bord de l'image"))
      << ::testing::PrintToString(rig.Messages());
  EXPECT_FALSE(rig.program.Telescope().Moving(kWest));
}

// RMS about the mean of the true star position along the frame's axes,
// arcseconds.
struct Track {
  double sx = 0, sy = 0, sxx = 0, syy = 0;
  int n = 0;
  void Add(double x, double y) { sx += x, sy += y, sxx += x * x, syy += y * y, ++n; }
  double Rms() const {
    const double mx = sx / n, my = sy / n;
    return std::sqrt(sxx / n - mx * mx + syy / n - my * my);
  }
};

struct GuidedNight {
  const char* name;
  GuideLink link;
  double cameraAngle;
};
void PrintTo(const GuidedNight& g, std::ostream* os) {
  *os << g.name;
}
class Guiding : public ::testing::TestWithParam<GuidedNight> {};

// Twenty minutes on Vega: the program holds the star within 1.5" RMS where
// the periodic error alone moves it by about 5.7" RMS.
TEST_P(Guiding, HoldsTheStarWellBelowThePeriodicError) {
  const GuidedNight& g = GetParam();
  GuidingRig rig(GuidingSky(g.cameraAngle, true));
  ASSERT_TRUE(rig.Start(g.link));
  ASSERT_TRUE(rig.Calibrate());
  ASSERT_FALSE(HasLine(rig.Messages(), "interrompu")) << ::testing::PrintToString(rig.Messages());
  // (A short calibration on a small frame: a few degrees of noise.)
  EXPECT_NEAR(std::remainder(rig.display.TNI_Orient.Value() - g.cameraAngle, 360.0), 0, 8);

  rig.ClickStar();
  rig.suivi.SPED_Intervalle_Guidage.SetValue(5);
  rig.suivi.RDB_Autoguidage.Click();
  ASSERT_TRUE(rig.suivi.RDB_Autoguidage.Checked());
  ASSERT_TRUE(rig.program.Telescope().Connected());
  const Point lock = rig.alv.Zones.Centre();
  // The same mount without guiding, from the same moment.
  MountModel unguided(rig.observatory->Mount().Parameters(),
                      rig.observatory->Mount().Pointing(rig.loop.NowMs()).ra,
                      rig.observatory->Mount().Pointing(rig.loop.NowMs()).dec, rig.loop.NowMs(),
                      rig.loop.WallClockMs());
  const double scale = rig.Scale();
  Track guided, free;
  const int64_t start = rig.loop.NowMs();
  for (int64_t t = 0; t < 20 * 60000; t += 200) {
    rig.loop.RunFor(200);
    if (t < 2 * 60000) continue;
    double x = 0, y = 0;
    ASSERT_TRUE(rig.StarAt(x, y));
    guided.Add((x - lock.x) * scale, (y - lock.y) * scale);
    const SimPointing p = unguided.Pointing(rig.loop.NowMs());
    const double cosDec = std::cos(p.dec * kRadianPerArcsec);
    const SimPointing p0 = unguided.Pointing(start);
    free.Add((p.ra - p0.ra) * cosDec, p.dec - p0.dec);
  }
  std::printf("[ %s ] true RMS guided %.2f\", unguided %.2f\"; %s, %s\n", g.name, guided.Rms(),
              free.Rms(), rig.program.Get<TFRM_Prg_Suivi>().LBL_RMS_AD.Caption().c_str(),
              rig.program.Get<TFRM_Prg_Suivi>().LBL_RMS_Dec.Caption().c_str());
  EXPECT_LE(guided.Rms(), 1.5);
  EXPECT_NEAR(free.Rms(), 5.7, 0.5);
  // The lock point held the star, not somewhere near it.
  EXPECT_LT(std::hypot(guided.sx / guided.n, guided.sy / guided.n), 1.5);
  EXPECT_EQ(rig.alv.Zones.Centre(), lock);
  // The autoguiding window followed: the last correction, the RMS of the
  // last minutes, and a graph of both axes once it is shown.
  auto& window = rig.program.Get<TFRM_Prg_Suivi>();
  EXPECT_FALSE(window.EDT_Sens_Erreur.Text().empty());
  EXPECT_FALSE(window.EDT_Dir_AD.Text().empty());
  EXPECT_FALSE(window.EDT_Duree_Dec.Text().empty());
  const GuideHistory& history = rig.program.Guider().History();
  EXPECT_GT(history.Samples().size(), 200u);
  EXPECT_LT(history.RmsRa(), 2.5);
  EXPECT_LT(history.RmsDec(), 2.5);
  window.ShowOnScreen();
  int red = 0, blue = 0;
  const Image& graph = window.PIC_Graphe.Bitmap();
  for (int y = 0; y < graph.Height(); ++y)
    for (int x = 0; x < graph.Width(); ++x) {
      red += graph.Pixel(x, y) == Rgb(255, 0, 0);
      blue += graph.Pixel(x, y) == Rgb(0, 0, 255);
    }
  EXPECT_GT(red, graph.Width() / 2);
  EXPECT_GT(blue, graph.Width() / 2);
}

INSTANTIATE_TEST_SUITE_P(Nights, Guiding,
                         ::testing::Values(GuidedNight{"Lx200", GuideLink::Lx200, 0},
                                           GuidedNight{"Relays", GuideLink::Relays, 0},
                                           GuidedNight{"RelaysCameraTurned30", GuideLink::Relays,
                                                       30}),
                         [](const auto& info) { return std::string(info.param.name); });

// Calibrated on Vega, then a GOTO to Altair: the RA corrections stretch by
// cos(Vega's declination) / cos(Altair's), and the guiding holds Altair.
TEST(GuidingAfterGoto, RescalesTheRaSpeedsByTheCosineOfTheDeclination) {
  GuidingRig rig(GuidingSky(0, true));
  ASSERT_TRUE(rig.Start(GuideLink::Lx200));
  ASSERT_TRUE(rig.Calibrate());
  ASSERT_FALSE(HasLine(rig.Messages(), "interrompu"));
  EXPECT_NEAR(rig.program.Guider().RaSpeedFactor(), 1, 0.01);
  const StarRecord* altair = FindStar("Alp Aql");
  ASSERT_NE(altair, nullptr);
  rig.program.Telescope().GotoCoordinates(altair->RightAscension, altair->Declination);
  ASSERT_TRUE(rig.loop.RunUntil([&] { return !rig.program.Telescope().GotoInProgress(); }, 120000));
  const double expected = std::cos(rig.vega->Declination * kRadianPerArcsec) /
                          std::cos(altair->Declination * kRadianPerArcsec);
  EXPECT_NEAR(rig.program.Guider().RaSpeedFactor(), expected, 0.01 * expected);
  rig.loop.RunFor(1000);
  rig.ClickStar(altair);
  rig.suivi.SPED_Intervalle_Guidage.SetValue(5);
  rig.suivi.RDB_Autoguidage.Click();
  const Point lock = rig.alv.Zones.Centre();
  rig.loop.RunFor(60000);
  Track held;
  for (int i = 0; i < 900; ++i) {
    rig.loop.RunFor(200);
    double x = 0, y = 0;
    ASSERT_TRUE(rig.StarAt(x, y, altair));
    held.Add((x - lock.x) * rig.Scale(), (y - lock.y) * rig.Scale());
  }
  EXPECT_LE(held.Rms(), 1.5);
  EXPECT_LT(std::hypot(held.sx / held.n, held.sy / held.n), 1.5);
}

// "Decaler +1" walks the offset file: the lock point moves by each pair in
// turn, wrapping, and the guiding brings the star there.
TEST(LockPointShift, WalksTheOffsetFileAndTheStarFollows) {
  const fs::path file =
      fs::temp_directory_path() / ("orniva_decalage_" + std::to_string(::getpid()) + ".txt");
  std::ofstream(file) << "// mosaic\r\n5,0\r\n0,5\r\n";
  GuidingRig rig(GuidingSky());
  ASSERT_TRUE(rig.Start(GuideLink::Lx200));
  ASSERT_TRUE(rig.Calibrate());
  rig.pref.EDT_Fichier_Decalage.SetText(file.string());
  rig.pref.CKB_Fichier_decalage.SetChecked(true);
  rig.ClickStar();
  rig.suivi.SPED_Intervalle_Guidage.SetValue(5);
  rig.pref.SPED_Neutre.SetValue(1);
  rig.suivi.RDB_Autoguidage.Click();
  rig.loop.RunFor(20000);
  const Point start = rig.alv.Zones.Centre();
  const Point steps[] = {{5, 0}, {5, 5}, {10, 5}};
  for (const Point& total : steps) {
    rig.suivi.BTN_DecalerClick();
    const Point lock = rig.alv.Zones.Centre();
    EXPECT_EQ(lock, (Point{start.x + total.x, start.y + total.y}));
    rig.loop.RunFor(10000);
    // Where the star stays over the next ten seconds, seeing aside.
    double mx = 0, my = 0;
    for (int i = 0; i < 50; ++i) {
      rig.loop.RunFor(200);
      double x = 0, y = 0;
      ASSERT_TRUE(rig.StarAt(x, y));
      mx += x / 50, my += y / 50;
    }
    EXPECT_NEAR(mx, lock.x, 2);
    EXPECT_NEAR(my, lock.y, 2);
  }
  fs::remove(file);
  // A file that cannot be read: the shift is switched off, and says so.
  rig.pref.EDT_Fichier_Decalage.SetText(file.string());
  rig.program.Guider().LoadOffsetFile(file.string());
  EXPECT_FALSE(rig.pref.CKB_Fichier_decalage.Checked());
  const Point before = rig.alv.Zones.Centre();
  rig.suivi.BTN_DecalerClick();
  EXPECT_EQ(rig.alv.Zones.Centre(), before);
  EXPECT_TRUE(HasLine(rig.Messages(), "lecture impossible"));
}

// Shift+Ctrl click on the guide camera's page: the mount moves what lies
// at the click onto the zone centre, so the star moves the other way.
TEST(ShiftCtrlClick, MovesTheClickedPointOntoTheZoneCentre) {
  GuidingRig rig(GuidingSky());
  ASSERT_TRUE(rig.Start(GuideLink::Lx200));
  ASSERT_TRUE(rig.Calibrate());
  rig.suivi.CKB_Suivi.SetChecked(false);
  rig.ClickStar();
  rig.loop.RunFor(1000);
  const Point centre = rig.alv.Zones.Centre();
  double x0 = 0, y0 = 0;
  ASSERT_TRUE(rig.StarAt(x0, y0));
  rig.alv.Image1.OnMouseUp(MouseButton::Left, kLeft | kShift | kCtrl, centre.x + 20, centre.y - 12);
  rig.loop.RunFor(6000);
  double x = 0, y = 0;
  ASSERT_TRUE(rig.StarAt(x, y));
  EXPECT_NEAR(x - x0, -20, 2);
  EXPECT_NEAR(y - y0, 12, 2);
}

TEST(AutoguidingChoice, FallsBackToSoftwareTrackingWithoutAMount) {
  GuidingRig rig(GuidingSky());
  rig.suivi.RDB_Autoguidage.Click();
  EXPECT_TRUE(rig.suivi.RDB_Suivi_logiciel.Checked());
  EXPECT_TRUE(HasLine(rig.Messages(), "aucune interface"));
  // An LX200 port that does not exist: the link fails, the choice is undone.
  rig.pref.MEMO_Ports_Serie.SetLines({"COM1=/nonexistent/tty"});
  rig.pref.CBX_AG_PortSerie.SetItemIndex(0);
  rig.pref.RDB_LX200.Click();
  rig.dialogs.QueueMessageResult(MessageResult::Ok);
  rig.suivi.RDB_Autoguidage.Click();
  EXPECT_TRUE(rig.suivi.RDB_Suivi_logiciel.Checked());
  EXPECT_FALSE(rig.program.Telescope().Connected());
  EXPECT_TRUE(HasLine(rig.Messages(), "retour au suivi logiciel"));
}

}  // namespace
}  // namespace orniva
