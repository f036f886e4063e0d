// Automatic selection and the focus aid in the whole program: the simulated
// camera started from its menu, frames through the pipeline, the pages'
// controls clicked as an operator does, on the virtual loop.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "acquisition/jpeg_file.h"
#include "acquisition/tfrm_tool_affichage.h"
#include "core/rounding.h"
#include "core/virtual_event_loop.h"
#include "processing/tfrm_fwhm.h"
#include "processing/tfrm_tool_images.h"
#include "program/program.h"
#include "program/sequencer_wiring.h"
#include "program/simulated_run.h"
#include "telescope/tfrm_pref.h"
#include "telescope/tfrm_tool_suivi.h"

namespace orniva {
namespace {

// A planet alone in the field (no stars), with constant read noise.
SkyParameters PlanetSky() {
  SkyParameters p;
  p.limitingMagnitude = -30;
  p.deepSky = false;
  p.hotPixels = 0;
  p.dustShadows = 0;
  p.vignetting = 0;
  p.photonNoise = false;
  p.readNoise = 3;
  p.darkCurrent = 0;
  p.skyBackground = 100;
  p.seeingFwhm = 1.0;
  p.seeingJitter = 0.3;
  p.planet.visible = true;
  p.planet.radius = 70;
  p.planet.brightness = 2000;
  return p;
}

struct Rig {
  explicit Rig(const SkyParameters& sky) {
    SimulatorSettings s;
    s.sky = sky;
    s.mount.periodicAmplitude = s.mount.harmonicAmplitude = 0;
    program.Simulator(std::string(ORNIVA_SHARED_DATA_DIR) + "/catalogs/", s);
    program.Activate();
    started = StartSimulatedCamera(program, dialogs, 1, true);
    alv.Hooks.Trace = [this](std::string_view stage) {
      if (stage == "accepted") verdicts.push_back(true);
      if (stage == "refused") verdicts.push_back(false);
    };
  }
  ~Rig() { program.Shutdown(); }
  // Runs until `frames` more image-camera frames went through the pipeline.
  bool Frames(int frames) {
    const size_t target = verdicts.size() + frames;
    return loop.RunUntil([&] { return verdicts.size() >= target; }, 60000);
  }

  VirtualEventLoop loop;
  HeadlessDialogs dialogs;
  Program program{loop, dialogs};
  TFRM_Alv& alv = program.Main();
  TFRM_Tool_Images& tools = program.Get<TFRM_Tool_Images>();
  ImageSelection& sel = tools.Selection;
  TFRM_Tool_Affichage& display = program.Get<TFRM_Tool_Affichage>();
  TFRM_Pref& pref = program.Get<TFRM_Pref>();
  bool started = false;
  std::vector<bool> verdicts;
};

TEST(AutomaticSelection, AcceptsExactlyTheFramesOfGoodSeeing) {
  // Seeing alternates between good and bad frames; the noise stays the same.
  std::vector<bool> good;
  SkyParameters sky = PlanetSky();
  sky.planet.seeingAt = [&good](int64_t) {
    good.push_back(good.size() % 2 == 0);
    return good.back() ? 0.8 : 3.5;
  };
  Rig rig(sky);
  ASSERT_TRUE(rig.started);
  ASSERT_TRUE(rig.sel.CKB_Selection.Enabled());
  rig.sel.CKB_Selection.Toggle();  // the operator's click
  ASSERT_TRUE(rig.Frames(24));
  const double best = rig.sel.TNI_Meilleure_Qualite.Value();
  const double worst = rig.sel.TNI_Pire_Qualite.Value();
  ASSERT_GT(best, worst);
  ASSERT_GT(worst, 0);
  // The threshold half-way between the best and worst averages.
  rig.sel.SCB_Selection.SetPosition(static_cast<int>(Round((best + worst) / 2)));
  EXPECT_EQ(rig.sel.TNI_Seuil_Selection.Value(), rig.sel.SCB_Selection.Position());
  good.clear();
  rig.verdicts.clear();
  rig.sel.BTN_Reset_SelectionClick();
  rig.sel.SCB_Selection.SetPosition(static_cast<int>(Round((best + worst) / 2)));
  ASSERT_TRUE(rig.Frames(100));
  ASSERT_GE(good.size(), rig.verdicts.size());
  int agree = 0;
  for (size_t i = 0; i < rig.verdicts.size(); ++i) agree += rig.verdicts[i] == good[i];
  EXPECT_GE(agree, 95) << "of " << rig.verdicts.size();
  RecordProperty("agreeing_verdicts", agree);
  // About half the frames kept, as the page says.
  const int64_t kept = rig.sel.FramesAccepted();
  EXPECT_EQ(rig.sel.FramesMeasured(), 100);
  EXPECT_NEAR(kept, 50, 5);
  EXPECT_EQ(rig.sel.EDT_Select_Acceptees.Text(),
            std::to_string(kept) + " % (" + std::to_string(kept) + "/100)");
  // The image information of a saved frame gives the kept qualities.
  const std::string info = ImageInfoText(
      {rig.alv, rig.program.Cameras(), rig.tools, rig.display, rig.program.Get<TFRM_Tool_Suivi>(),
       rig.pref, rig.program.Message(), rig.program.Script(),
       [&]() -> SoundPlayer& { return rig.program.RecordingSound(); }});
  const int threshold = rig.sel.SCB_Selection.Position();
  EXPECT_NE(info.find("Seuil de selection              : " + std::to_string(threshold)),
            std::string::npos)
      << info;
  EXPECT_NE(info.find("Meilleure image                 : " +
                      std::to_string(static_cast<int64_t>(rig.sel.Kept().best)).substr(0, 3)),
            std::string::npos)
      << info;
  // The quality graph: the last frames alternate between kept (green) and
  // refused (red) bars.
  const Image& graph = rig.sel.IMG_Qualite.Bitmap();
  const int bottom = graph.Height() - 1;
  const Bgr newest = graph.Pixel(graph.Width() - 1, bottom);
  const Bgr before = graph.Pixel(graph.Width() - 2, bottom);
  EXPECT_TRUE(newest == kLampGreen || newest == kLampRed);
  EXPECT_TRUE(before == kLampGreen || before == kLampRed);
  EXPECT_NE(newest, before);
}

TEST(AutomaticSelection, PageStatisticsThresholdAndReruns) {
  Rig rig(PlanetSky());
  ASSERT_TRUE(rig.started);
  ImageSelection& sel = rig.sel;
  sel.CKB_Selection.Toggle();
  // Selection and the focus aid exclude each other.
  EXPECT_FALSE(rig.display.CKB_MAP.Enabled());
  // A threshold above every size: nothing reaches the result page, and the
  // ring filling (which narrows the slider to the averages seen) never
  // moves the operator's threshold.
  sel.SCB_Selection.SetPosition(5000000);
  Image& page = rig.alv.Image3.Bitmap();
  page.Fill(Rgb(1, 2, 3));
  ASSERT_TRUE(rig.Frames(9));
  EXPECT_EQ(sel.TNI_Meilleure_Qualite.Value(), 0);  // the ring is not full yet
  EXPECT_EQ(sel.TNI_Pire_Qualite.Value(), 9999999);
  EXPECT_GT(sel.TNI_Qualite_Actuelle.Value(), 0);
  ASSERT_TRUE(rig.Frames(1));
  EXPECT_GT(sel.TNI_Meilleure_Qualite.Value(), 0);  // the 10th frame fills it
  EXPECT_LT(sel.TNI_Pire_Qualite.Value(), 9999999);
  ASSERT_TRUE(rig.Frames(10));
  EXPECT_EQ(sel.SCB_Selection.Position(), 5000000);
  EXPECT_EQ(sel.TNI_Seuil_Selection.Value(), 5000000);
  EXPECT_EQ(sel.SCB_Selection.Min(), static_cast<int>(Round(sel.TNI_Pire_Qualite.Value())));
  EXPECT_TRUE(std::none_of(rig.verdicts.begin(), rig.verdicts.end(), [](bool v) { return v; }));
  EXPECT_EQ(page.Pixel(10, 10), Rgb(1, 2, 3));
  EXPECT_EQ(sel.PNL_Image_Selected.Color(), Rgb(255, 0, 0));

  // "Reset": the threshold back to 0, every frame passes; the measure is
  // the JPEG size of the display zone as the result page shows it.
  sel.BTN_Reset_Selection.Click();
  EXPECT_EQ(sel.TNI_Meilleure_Qualite.Value(), 0);
  EXPECT_EQ(sel.TNI_Pire_Qualite.Value(), 9999999);
  EXPECT_EQ(sel.TNI_Seuil_Selection.Value(), 0);
  EXPECT_EQ(sel.Ring().Head(), 0);
  ASSERT_TRUE(rig.Frames(3));
  EXPECT_TRUE(rig.verdicts.back());
  EXPECT_EQ(sel.PNL_Image_Selected.Color(), Rgb(0, 255, 0));
  std::vector<uint8_t> jpeg;
  ASSERT_TRUE(EncodeJpeg(page, rig.pref.Selection.JpegQuality(), jpeg));
  EXPECT_EQ(sel.LastFrameSize(), static_cast<double>(jpeg.size()));

  // A handler that runs the same frame through the pipeline again (the
  // detection-zone size) does not measure it twice; the verdict is taken
  // again against the threshold of now, a size exactly at it passing.
  const int64_t measured = sel.FramesMeasured();
  const int head = sel.Ring().Head();
  const size_t runs = rig.verdicts.size();
  ScrollBar& zoneSize = rig.display.SCB_Taille_ZDetect;
  const int size = static_cast<int>(sel.LastFrameSize());
  sel.SCB_Selection.SetPosition(size + 1);
  zoneSize.SetPosition(zoneSize.Position() + 4);
  EXPECT_EQ(rig.verdicts.size(), runs + 1);  // it did run
  EXPECT_FALSE(rig.verdicts.back());
  sel.SCB_Selection.SetPosition(size);
  zoneSize.SetPosition(zoneSize.Position() - 4);
  EXPECT_TRUE(rig.verdicts.back());
  EXPECT_EQ(sel.FramesMeasured(), measured);
  EXPECT_EQ(sel.Ring().Head(), head);
  sel.SCB_Selection.SetPosition(0);

  // A new ring depth starts the ring afresh.
  rig.pref.MiseAuPoint.SPED_Nb_Mesures.SetValue(5);
  EXPECT_EQ(sel.Ring().Head(), 0);
  ASSERT_TRUE(rig.Frames(5));
  EXPECT_TRUE(sel.Ring().Full());
  EXPECT_EQ(sel.Ring().Size(), 5);

  // The trend clips, by their language names.
  sel.CKB_Select_Son.Toggle();
  rig.program.RecordingSound().Clear();
  ASSERT_TRUE(rig.Frames(10));
  for (const std::string& s : rig.program.RecordingSound().Played())
    EXPECT_TRUE(s == "clip TOP" || s == "clip OUI" || s == "clip NON") << s;

  sel.CKB_Selection.Toggle();
  EXPECT_TRUE(rig.display.CKB_MAP.Enabled());
}

TEST(FocusAid, ContrastMethodMeasuresEveryFrameAndLetsItThrough) {
  Rig rig(PlanetSky());
  ASSERT_TRUE(rig.started);
  TFRM_Tool_Affichage& d = rig.display;
  d.RDB_Methode_DCT.Click();
  d.CKB_MAP.Toggle();
  EXPECT_FALSE(rig.sel.CKB_Selection.Enabled());
  EXPECT_EQ(d.TNI_Meilleur_FWHM.Value(), 0);
  EXPECT_EQ(d.TNI_Pire_FWHM.Value(), 99999);
  ASSERT_TRUE(rig.Frames(12));
  EXPECT_TRUE(std::all_of(rig.verdicts.begin(), rig.verdicts.end(), [](bool v) { return v; }));
  // The value is the mean of the last n sizes, shown on the page and in
  // the large window; the selection page's average stays as it was.
  EXPECT_NEAR(d.TNI_FWHM.Value(), rig.sel.Ring().Mean(10), 1e-9);
  EXPECT_GT(d.TNI_FWHM.Value(), 1000);
  EXPECT_EQ(rig.program.Get<TFRM_FWHM>().TNI_GROS_FWHM.Value(), d.TNI_FWHM.Value());
  EXPECT_EQ(rig.sel.TNI_Qualite_Actuelle.Value(), 0);
  EXPECT_GE(d.TNI_Meilleur_FWHM.Value(), d.TNI_Pire_FWHM.Value());
  // The selection slider takes in the best and worst.
  EXPECT_GE(rig.sel.SCB_Selection.Max(), static_cast<int>(Round(d.TNI_Meilleur_FWHM.Value())));
  // "Reset" starts afresh.
  d.BTN_Reset_MAP.Click();
  EXPECT_EQ(d.TNI_FWHM.Value(), 0);
  EXPECT_EQ(rig.sel.Ring().Head(), 0);
  d.CKB_MAP.Toggle();
  EXPECT_TRUE(rig.sel.CKB_Selection.Enabled());
}

TEST(FocusAid, FwhmOfTheTrackedStarWithLampsGraphSoundsAndLargeWindow) {
  SkyParameters sky;  // the field of Vega
  sky.seeingJitter = 0;
  Rig rig(sky);
  ASSERT_TRUE(rig.started);
  TFRM_Tool_Affichage& d = rig.display;
  TFRM_FWHM& window = rig.program.Get<TFRM_FWHM>();
  std::vector<double> forFocuser;
  window.Aid().Hooks.FwhmForFocuser = [&](double v) { forFocuser.push_back(v); };
  d.CKB_Son_MAP.Toggle();
  d.CKB_GROS_FWHM.Toggle();
  EXPECT_TRUE(window.Visible());
  EXPECT_EQ(window.PNL_Vert.Color(), kLampGrey);
  d.CKB_MAP.Toggle();  // FWHM is the default method: tracking starts
  EXPECT_TRUE(rig.program.Get<TFRM_Tool_Suivi>().CKB_Suivi.Checked());
  EXPECT_EQ(d.TNI_Meilleur_FWHM.Value(), 99999);
  rig.program.RecordingSound().Clear();
  ASSERT_TRUE(rig.Frames(9));
  EXPECT_GT(d.TNI_FWHM.Value(), 0);
  EXPECT_EQ(d.TNI_Meilleur_FWHM.Value(), 99999);  // not before the ring fills
  EXPECT_TRUE(forFocuser.empty());
  ASSERT_TRUE(rig.Frames(11));
  EXPECT_LT(d.TNI_Meilleur_FWHM.Value(), 99999);
  EXPECT_LE(d.TNI_Meilleur_FWHM.Value(), d.TNI_FWHM.Value());
  EXPECT_GE(d.TNI_Pire_FWHM.Value(), d.TNI_FWHM.Value());
  EXPECT_GE(forFocuser.size(), 10u);
  EXPECT_DOUBLE_EQ(forFocuser.back(), d.TNI_FWHM.Value());
  EXPECT_EQ(window.TNI_GROS_FWHM.Value(), d.TNI_FWHM.Value());
  // A steady star sits at its best: green lamps on the page and the window,
  // green bars in the graph, "TOP".
  EXPECT_EQ(d.PNL_Vert.Color(), kLampGreen);
  EXPECT_EQ(window.PNL_Vert.Color(), kLampGreen);
  EXPECT_EQ(window.IMG_HistFWHM.Bitmap().Pixel(127, 127), kLampGreen);
  const auto& played = rig.program.RecordingSound().Played();
  EXPECT_NE(std::find(played.begin(), played.end(), "clip TOP"), played.end());
  // Closing the large window unchecks its box.
  window.Close();
  EXPECT_FALSE(d.CKB_GROS_FWHM.Checked());
  d.BTN_Reset_MAP.Click();
  EXPECT_EQ(d.TNI_FWHM.Value(), 0);
  EXPECT_EQ(d.TNI_Meilleur_FWHM.Value(), 99999);
}

}  // namespace
}  // namespace orniva
