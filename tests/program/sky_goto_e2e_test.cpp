// On the simulated observatory: M57 searched on the chart, picked there,
// and sent to the mount from the object actions; the result page then shows
// it in its middle, and the chart marks where the mount points.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "sim/simulated_observatory.h"
#include "sky/object_search.h"
#include "sky/shell_windows.h"
#include "sky/sky_angles.h"
#include "telescope/mount.h"
#include "telescope/tfrm_object_action.h"
#include "tests/automation/script_program.h"
#include "tests/sim/sim_rig.h"

namespace orniva {
namespace {

namespace fs = std::filesystem;

// The program's folder, with the catalogue files beside the program.
struct CatalogueFolder {
  CatalogueFolder() : previous(fs::current_path()) {
    dir = fs::temp_directory_path() / ("orniva_sky_goto_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    for (const char* name : {kStarCatalogueFile, kDeepSkyCatalogueFile, kConstellationLinesFile})
      fs::create_symlink(std::string(ORNIVA_SHARED_DATA_DIR) + "/catalogs/" + name, dir / name);
    fs::current_path(dir);
  }
  ~CatalogueFolder() {
    fs::current_path(previous);
    fs::remove_all(dir);
  }
  fs::path previous, dir;
};

TEST(SkyChartGoto, M57SearchedPickedAndSentToTheMountIsInTheMiddleOfTheResultPage) {
  CatalogueFolder folder;
  ScriptProgram p;
  SimulatorSettings settings;
  settings.sky = QuietSky();
  settings.sky.deepSky = true;
  // A long, amplified exposure: the faint ring of M57 stands out.
  settings.exposure = {2.0, 400.0};
  settings.mount.periodicAmplitude = settings.mount.harmonicAmplitude = 0;
  p.program.Simulator(std::string(ORNIVA_SHARED_DATA_DIR) + "/catalogs/", settings);
  ASSERT_TRUE(StartSimulatedObservatory(p.program, [](const std::string&, bool) {}));
  p.loop.SetIoGraceMs(2);  // the mount answers on a pseudo-terminal in real time
  ASSERT_TRUE(p.Run("camera(1,start)\ncamera.mode(1,stream)\nwait(500)"));

  // The chart, searched for M57.
  TFRM_Sky& sky = p.program.Get<TFRM_Sky>();
  p.program.Main().MNU_Sky.Click();
  ASSERT_TRUE(sky.Drawn());
  p.headless.QueueText("M57");
  sky.Sky_MNU_Rechercher_Ciel_Profond.Click();
  const auto m57 = FindDeepSkyObject(sky.SkyCatalogues(), "M57");
  ASSERT_TRUE(m57);
  ASSERT_DOUBLE_EQ(sky.ChartCentreRa(), m57->RaRadians());
  // Zoomed in, M57 is picked under the cursor at the middle of the chart.
  for (int i = 0; i < 10; ++i) sky.POPUP_SKY_Zoom_Plus.Click();
  const Image& chart = sky.IMG_Ciel.Bitmap();
  sky.IMG_Ciel.OnMouseDown(MouseButton::Right, 0, chart.Width() / 2, chart.Height() / 2);
  MenuItem* m57Item = nullptr;
  for (MenuItem* item : sky.POPUP_SKY_Objet.Items())
    if (item->Caption().find("M57 / NGC6720") != std::string::npos) m57Item = item;
  ASSERT_NE(m57Item, nullptr);
  m57Item->Click();

  // The object actions send it to the mount's own GOTO.
  TFRM_ObjectAction& action = p.program.Get<TFRM_ObjectAction>();
  ASSERT_TRUE(action.Visible());
  action.SPDB_Devient_Destination.Click();
  action.RDB_Absolu.Click();
  action.BTN_Goto.Click();
  ASSERT_TRUE(p.loop.RunUntil([&] { return !action.GotoRunning(); }, 300000));
  p.loop.RunFor(3000);

  const SimPointing at = p.program.Simulator().Mount().Pointing(p.loop.NowMs());
  EXPECT_LT(AngularDistance(at.ra, at.dec, m57->RightAscension, m57->Declination), 20);
  // The light of the page (its upper half) gathers within 10 pixels of its
  // middle.
  const Image& page = p.program.Main().Image3.Bitmap();
  int bx = 0, by = 0;
  Brightest(page, bx, by);
  const int top = Level(page, bx, by);
  ASSERT_GT(top, 40) << "M57 on the page";
  double sum = 0, sx = 0, sy = 0;
  for (int y = 0; y < page.Height(); ++y)
    for (int x = 0; x < page.Width(); ++x) {
      const double v = Level(page, x, y) - top / 2.0;
      if (v <= 0) continue;
      sum += v;
      sx += v * x;
      sy += v * y;
    }
  EXPECT_NEAR(sx / sum, page.Width() / 2.0, 10);
  EXPECT_NEAR(sy / sum, page.Height() / 2.0, 10);

  // The chart follows the mount: its reticle is drawn where it points.
  sky.DrawChart();
  int mx, my;
  ASSERT_TRUE(sky.Projection().ToPixel(p.program.Telescope().ra * kRadianPerArcsec,
                                       p.program.Telescope().dec * kRadianPerArcsec, mx, my));
  const Bgr ring = chart.Pixel(mx - 12, my);
  EXPECT_EQ(ring.r, 255) << "the mount's reticle";
  p.program.Simulator().StopCamera();
}

}  // namespace
}  // namespace orniva
