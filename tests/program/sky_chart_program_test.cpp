// The sky chart and the object search in the whole program: opened from the
// menu, drawn from the catalogue files beside the program, searched, picked,
// zoomed and kept in the settings file.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "automation/tfrm_planificateur.h"
#include "sky/object_search.h"
#include "sky/pref_chart_page.h"
#include "sky/shell_windows.h"
#include "sky/sky_angles.h"
#include "start_directory.h"
#include "telescope/tfrm_object_action.h"
#include "telescope/tfrm_pref.h"

namespace orniva {
namespace {

constexpr double kDeg = kRadianPerDegree;

struct SkyChartProgram : StartDirectoryFixture {
  // The catalogue files lie beside the program.
  void LinkCatalogues() {
    for (const char* name : {kStarCatalogueFile, kDeepSkyCatalogueFile, kConstellationLinesFile})
      std::filesystem::create_symlink(std::string(ORNIVA_SHARED_DATA_DIR) + "/catalogs/" + name,
                                      dir / name);
  }
  std::unique_ptr<Program> Open() {
    LinkCatalogues();
    auto p = Start();
    p->Main().MNU_Sky.Click();
    return p;
  }
  static int Lit(const Image& image) {
    int n = 0;
    for (int y = 0; y < image.Height(); ++y)
      for (int x = 0; x < image.Width(); ++x) n += image.Pixel(x, y) != kBlack;
    return n;
  }
  // The deep-sky search of the chart's menu, answered with text.
  void SearchDeepSky(TFRM_Sky& sky, const std::string& text) {
    dialogs.QueueText(text);
    sky.Sky_MNU_Rechercher_Ciel_Profond.Click();
  }
};

TEST_F(SkyChartProgram, MenuOpensTheChartDrawnFromTheCataloguesBesideTheProgram) {
  auto p = Open();
  TFRM_Sky& sky = p->Get<TFRM_Sky>();
  ASSERT_TRUE(sky.Visible());
  ASSERT_TRUE(sky.Drawn());
  EXPECT_EQ(sky.Caption(), "Carte Celeste");
  EXPECT_EQ(sky.SkyCatalogues().StarCount(), 9096);
  const Image& chart = sky.IMG_Ciel.Bitmap();
  EXPECT_GT(Lit(chart), 5000);
  EXPECT_EQ(sky.PNL_Ciel_Centre_Dec.Caption(), "Dec.:" + FormatDec(0.795 * kArcsecPerRadian));
  // Without the grid, constellations and labels fewer pixels are lit.
  PrefChartPage& prefs = p->Get<TFRM_Pref>().Carte;
  const int all = Lit(chart);
  prefs.CKB_Carte_Grille.SetChecked(false);
  prefs.CKB_Carte_Constell.SetChecked(false);
  for (ChartGroupPrefs* g : prefs.AllGroups()) g->Legend.SetChecked(false);
  sky.DrawChart();
  EXPECT_LT(Lit(chart), all / 2);
  // A new window size draws at that size.
  Bounds b = sky.GetBounds();
  b.width += 100;
  sky.SetBounds(b);
  EXPECT_EQ(chart.Width(), sky.Projection().Width());
  EXPECT_EQ(sky.Projection().Width(), 780 + 100);
}

TEST_F(SkyChartProgram, WithoutCataloguesTheMessageWindowNamesTheFile) {
  auto p = Start();
  p->Main().MNU_Sky.Click();
  EXPECT_FALSE(p->Get<TFRM_Sky>().Drawn());
  ASSERT_FALSE(lines.empty());
  EXPECT_NE(lines.front().find("Catalog.dat"), std::string::npos) << lines.front();
}

TEST_F(SkyChartProgram, SearchRecentresTheChartOrSaysNotFound) {
  auto p = Open();
  TFRM_Sky& sky = p->Get<TFRM_Sky>();
  const Catalogues& c = sky.SkyCatalogues();
  SearchDeepSky(sky, "M57");
  const auto m57 = FindDeepSkyObject(c, "M57");
  ASSERT_TRUE(m57);
  EXPECT_DOUBLE_EQ(sky.ChartCentreRa(), m57->RaRadians());
  EXPECT_DOUBLE_EQ(sky.ChartCentreDec(), m57->DecRadians());
  EXPECT_EQ(dialogs.History().back().caption, "Recherche Ciel Profond");
  EXPECT_FALSE(p->Get<TFRM_Recherche>().Visible());
  // The list offers every deep-sky name.
  EXPECT_EQ(p->Get<TFRM_Recherche>().CBX_Recherche.Items().size(),
            static_cast<size_t>(c.DeepSkyCount()));
  SearchDeepSky(sky, "NGC 224");
  EXPECT_NEAR(sky.ChartCentreDec() / kDeg, 41.27, 0.01);
  // Unknown names, and "SAO" without a number, leave the chart where it is.
  lines.clear();
  SearchDeepSky(sky, "M3100");
  dialogs.QueueText("SAO");
  sky.Sky_MNU_Rechercher_Etoile_SAO.Click();
  EXPECT_EQ(dialogs.History().back().caption, "Recherche SAO");
  EXPECT_NEAR(sky.ChartCentreDec() / kDeg, 41.27, 0.01);
  EXPECT_EQ(lines, (std::vector<std::string>{"Objet non trouvé", "Objet non trouvé"}));
  // Enter in the list searches; Escape closes without searching.
  dialogs.QueueModal([](Window& w) {
    auto& search = dynamic_cast<TFRM_Recherche&>(w);
    search.CBX_Recherche.SetText("M57");
    search.CBX_Recherche.PressEnter();
  });
  sky.Sky_MNU_Rechercher_Ciel_Profond.Click();
  EXPECT_DOUBLE_EQ(sky.ChartCentreDec(), m57->DecRadians());
  SearchDeepSky(sky, "NGC 224");
  dialogs.QueueModal([](Window& w) {
    auto& search = dynamic_cast<TFRM_Recherche&>(w);
    search.CBX_Recherche.SetText("M57");
    search.FormKeyDown(kKeyEscape);
  });
  sky.Sky_MNU_Rechercher_Ciel_Profond.Click();
  EXPECT_NEAR(sky.ChartCentreDec() / kDeg, 41.27, 0.01);
}

// Polaris at a 10° field centred on it: a right click on it lists it, and
// choosing it opens the object actions on its position.
TEST_F(SkyChartProgram, RightClickListsWhatIsUnderTheCursorAndHandsItToTheObjectActions) {
  auto p = Open();
  TFRM_Sky& sky = p->Get<TFRM_Sky>();
  const auto polaris = FindPopularStar(sky.SkyCatalogues(), "Alp UMi");
  ASSERT_TRUE(polaris);
  sky.SetChartCentre(polaris->RaRadians(), polaris->DecRadians());
  sky.SetChartFieldWidth(10 * kDeg);
  sky.DrawChart();
  const Image& chart = sky.IMG_Ciel.Bitmap();
  sky.IMG_Ciel.OnMouseUp(MouseButton::Right, 0, chart.Width() / 2, chart.Height() / 2);
  const std::vector<MenuItem*>& items = sky.POPUP_SKY_Objet.Items();
  ASSERT_GE(items.size(), 4u);
  EXPECT_EQ(items[0]->Caption(), "Curseur");
  EXPECT_FALSE(items[1]->Enabled());
  EXPECT_EQ(items[2]->Caption(), " *    1Alp UMi / SAO   308 (Mag.2.02)");
  EXPECT_FALSE(items.back()->Enabled()) << "no deep-sky object there";
  items[2]->Click();
  TFRM_ObjectAction& action = p->Get<TFRM_ObjectAction>();
  EXPECT_TRUE(action.Visible());
  EXPECT_EQ(action.Caption(), items[2]->Caption());
  EXPECT_EQ(action.ObjectRa(), polaris->RightAscension);
  EXPECT_EQ(action.ObjectDec(), polaris->Declination);
  EXPECT_EQ(action.TNI_RaH.Value(), 2);  // the entry fields show it
  EXPECT_EQ(action.TNI_DecD.Value(), 89);
  // "Centrer la carte" brings the chart back to the object.
  sky.SetChartCentre(0, 0);
  action.BTN_Centrer_Carte.Click();
  EXPECT_NEAR(sky.ChartCentreRa(), polaris->RaRadians(), 1e-12);
  EXPECT_NEAR(sky.ChartCentreDec(), polaris->DecRadians(), 1e-12);
  // M57 at a 2° field: listed as a deep-sky object with its sizes.
  sky.SetChartCentre(FindDeepSkyObject(sky.SkyCatalogues(), "M57")->RaRadians(),
                     FindDeepSkyObject(sky.SkyCatalogues(), "M57")->DecRadians());
  sky.SetChartFieldWidth(2 * kDeg);
  sky.DrawChart();
  sky.IMG_Ciel.OnMouseUp(MouseButton::Right, 0, chart.Width() / 2 + 3, chart.Height() / 2 - 2);
  EXPECT_EQ(sky.POPUP_SKY_Objet.Items().back()->Caption(),
            "plnnb M57 / NGC6720 (Mag.8.8) (1.3') ()");
}

TEST_F(SkyChartProgram, ZoomAndLeftClickRecentring) {
  auto p = Open();
  TFRM_Sky& sky = p->Get<TFRM_Sky>();
  // The first field: 1570796 millionths of a radian (90°).
  EXPECT_DOUBLE_EQ(sky.ChartFieldWidth(), 1.570796);
  for (int i = 0; i < 10; ++i) sky.FormKeyDown(107);
  EXPECT_NEAR(sky.ChartFieldWidth(), 1.570796 * std::pow(0.75, 10), 1e-12);
  while (sky.ChartFieldWidth() >= TFRM_Sky::kMinField) sky.POPUP_SKY_Zoom_Plus.Click();
  EXPECT_GT(sky.ChartFieldWidth(), 1.5 * kRadianPerArcmin);
  sky.SetChartFieldWidth(100 * kDeg);
  sky.FormKeyDown(109);
  EXPECT_NEAR(sky.ChartFieldWidth() / kDeg, 120, 1e-9);
  sky.POPUP_SKY_Zoom_Moins.Click();
  EXPECT_NEAR(sky.ChartFieldWidth() / kDeg, 120, 1e-9);
  // A click on the centre leaves the chart there; one to the right moves
  // it west (to a smaller right ascension).
  const Image& chart = sky.IMG_Ciel.Bitmap();
  sky.SetChartCentre(1.0, 0.2);
  sky.IMG_Ciel.OnMouseUp(MouseButton::Left, 0, chart.Width() / 2, chart.Height() / 2);
  EXPECT_NEAR(sky.ChartCentreRa(), 1.0, 2e-8);
  EXPECT_NEAR(sky.ChartCentreDec(), 0.2, 2e-8);
  sky.IMG_Ciel.OnMouseUp(MouseButton::Left, 0, chart.Width() / 2 + 100, chart.Height() / 2);
  EXPECT_LT(sky.ChartCentreRa(), 1.0);
  sky.IMG_Ciel.OnMouseMove(0, 10, 10);
  EXPECT_EQ(sky.PNL_Ciel_Souris_Ra.Caption().substr(0, 5), "A.D.:");
}

// The origin and destination of the object actions are red crosses.
TEST_F(SkyChartProgram, OriginAndDestinationAreMarked) {
  auto p = Open();
  TFRM_Sky& sky = p->Get<TFRM_Sky>();
  TFRM_ObjectAction& action = p->Get<TFRM_ObjectAction>();
  sky.SetChartCentre(0.5, 0.5);
  sky.SetChartFieldWidth(20 * kDeg);
  const auto red = [&sky](double ra, double dec) {
    int x, y, n = 0;
    EXPECT_TRUE(sky.Projection().ToPixel(ra * kRadianPerArcsec, dec * kRadianPerArcsec, x, y));
    for (int d = -8; d <= 8; ++d) n += sky.IMG_Ciel.Bitmap().Pixel(x + d, y + d).r == 255;
    return n;
  };
  const double ra = 0.52 * kArcsecPerRadian, dec = 0.47 * kArcsecPerRadian;
  sky.DrawChart();
  EXPECT_LT(red(ra, dec), 4);
  action.SetObjectCoordinates(ra, dec);
  action.SPDB_Devient_Destination.Click();
  EXPECT_GT(red(ra, dec), 12);
}

// The planner lays its fields around the chart centre; the chart shows its
// grid as the operator sizes it, and the fields it has listed.
TEST_F(SkyChartProgram, ThePlannersGridAndListedFieldsAreDrawnAroundTheChartCentre) {
  auto p = Open();
  TFRM_Sky& sky = p->Get<TFRM_Sky>();
  TFRM_Planificateur& planner = p->Get<TFRM_Planificateur>();
  const auto count = [&sky](Bgr colour) {
    const Image& image = sky.IMG_Ciel.Bitmap();
    int n = 0;
    for (int y = 0; y < image.Height(); ++y)
      for (int x = 0; x < image.Width(); ++x) n += image.Pixel(x, y) == colour;
    return n;
  };
  const Bgr cyan = Rgb(0, 255, 255), blue = Rgb(0, 0, 255);
  // A left click recentres the chart: the planner's grid follows.
  sky.SetChartFieldWidth(3 * kDeg);
  sky.DrawChart();
  const Image& image = sky.IMG_Ciel.Bitmap();
  sky.IMG_Ciel.OnMouseUp(MouseButton::Left, 0, image.Width() / 3, image.Height() / 3);
  const MosaicLayout layout = planner.CurrentLayout();
  EXPECT_NEAR(layout.centreRa, sky.ChartCentreRa() * kArcsecPerRadian, 1e-6);
  EXPECT_NEAR(layout.centreDec, sky.ChartCentreDec() * kArcsecPerRadian, 1e-6);
  ASSERT_GT(layout.sampling, 0);

  // One field, then three by three: the outlines grow with the grid.
  const int one = count(cyan);
  EXPECT_GT(one, 20);
  planner.SPED_Nb_Cliches_X.SetValue(3);
  planner.SPED_NB_Cliches_Y.SetValue(3);
  const int nine = count(cyan);
  EXPECT_GT(nine, 5 * one);

  // The listed fields are drawn in blue, each centre red at its position.
  EXPECT_EQ(count(blue), 0);
  planner.EDT_Nom_Pose.SetText("M42");
  planner.BTN_Ajouter.Click();
  ASSERT_EQ(planner.PlannedRows().size(), 9u);
  EXPECT_GT(count(blue), 100);
  for (const PlanRow& row : planner.PlannedRows()) {
    int x, y;
    ASSERT_TRUE(sky.Projection().ToPixel(std::stod(row[21]), std::stod(row[22]), x, y));
    EXPECT_EQ(image.Pixel(x, y).r, 255) << row[2];
  }
  // Deleting them takes them off the chart.
  planner.SelectRows(1, 9);
  planner.BTN_Supprimer.Click();
  EXPECT_EQ(count(blue), 0);
}

TEST_F(SkyChartProgram, SettingsKeepTheCentreToTheArcsecondAndTheDrawing) {
  {
    auto p = Open();
    TFRM_Sky& sky = p->Get<TFRM_Sky>();
    sky.SetChartCentre(HmsToArcsec(18, 53, 35.1) * kRadianPerArcsec,
                       DmsToArcsec(33, 1, 45) * kRadianPerArcsec);
    sky.SetChartFieldWidth(7 * kDeg);
    PrefChartPage& prefs = p->Get<TFRM_Pref>().Carte;
    prefs.Gx.Colour->SetColor(Rgb(1, 2, 3));
    prefs.TNI_Ecart_Ra.SetValue(15);
    prefs.CKB_Gx_SB.SetChecked(false);
    prefs.Etoiles.MagMin.SetValue(6.5);
    ASSERT_TRUE(p->Shutdown());
  }
  EXPECT_NE(Ini().find("CentreDec=118905"), std::string::npos) << Ini();
  auto p = Start();
  TFRM_Sky& sky = p->Get<TFRM_Sky>();
  EXPECT_NEAR(sky.ChartCentreRa() * kArcsecPerRadian, HmsToArcsec(18, 53, 35.1), 0.5);
  EXPECT_NEAR(sky.ChartCentreDec() * kArcsecPerRadian, DmsToArcsec(33, 1, 45), 0.5);
  EXPECT_NEAR(sky.ChartFieldWidth(), 7 * kDeg, 1e-6);
  PrefChartPage& prefs = p->Get<TFRM_Pref>().Carte;
  EXPECT_EQ(prefs.Gx.Colour->Color(), Rgb(1, 2, 3));
  EXPECT_EQ(prefs.TNI_Ecart_Ra.Value(), 15);
  EXPECT_FALSE(prefs.CKB_Gx_SB.Checked());
  EXPECT_EQ(prefs.Etoiles.MagMin.Value(), 6.5);
}

TEST_F(SkyChartProgram, AnOlderSettingsFileGivesTheCentreInThousandthsOfARadian) {
  std::ofstream(dir / "Orniva.ini") << "[Carte]\nPointRa=1234\nPointDec=-456\nLargeur=500000\n";
  auto p = Start();
  TFRM_Sky& sky = p->Get<TFRM_Sky>();
  EXPECT_DOUBLE_EQ(sky.ChartCentreRa(), 1.234);
  EXPECT_DOUBLE_EQ(sky.ChartCentreDec(), -0.456);
  EXPECT_DOUBLE_EQ(sky.ChartFieldWidth(), 0.5);
}

}  // namespace
}  // namespace orniva
