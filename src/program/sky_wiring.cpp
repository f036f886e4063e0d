/*
 * Wires the sky chart to the windows around it and stores its settings. ConnectSkyChart installs
 * the hooks the chart calls: catalogue directory, messages, picked object, preferences and marks.
 * It also chains chart redraws onto the controls that change the marks. ReadSkySettings and
 * WriteSkySettings mirror each other over the Carte section of the settings file. They store
 * magnitudes in thousandths, colours as packed integers, and the centre in two forms.
 */
#include "program/sky_wiring.h"

#include <cmath>
#include <functional>
#include <optional>
#include <string>

#include "acquisition/tfrm_alv.h"
#include "acquisition/tfrm_tool_affichage.h"
#include "automation/tfrm_message.h"
#include "automation/tfrm_planificateur.h"
#include "processing/tfrm_tool_mesures.h"
#include "settings/ini_file.h"
#include "sky/pref_chart_page.h"
#include "sky/sky_angles.h"
#include "sky/tfrm_recherche.h"
#include "sky/tfrm_sky.h"
#include "telescope/mount.h"
#include "telescope/tfrm_object_action.h"
#include "telescope/tfrm_pref.h"

namespace orniva {
namespace {

// The settings file section both readers and writers use.
constexpr const char* kCarte = "Carte";

// A mark with either coordinate unset becomes empty, so it is not drawn.
std::optional<SkyPoint> SetPoint(double ra, double dec) {
  if (!IsSetCoordinate(ra) || !IsSetCoordinate(dec)) return std::nullopt;
  return SkyPoint{ra, dec};
}

// A colour as the settings file keeps it: red + green × 256 + blue × 65536.
long long ColourValue(Bgr c) {
  // For example, r 10, g 20, b 30 gives 10 + 5120 + 1966080 = 1971210.
  return c.r + c.g * 256LL + c.b * 65536LL;
}

// The inverse of ColourValue: the low three bytes give red, green and blue, so 1971210 gives back
// 10, 20, 30.
Bgr ColourOf(int v) {
  return Rgb(static_cast<uint8_t>(v & 255), static_cast<uint8_t>((v >> 8) & 255),
             static_cast<uint8_t>((v >> 16) & 255));
}

}  // namespace

void ConnectSkyChart(const SkyWindows& w) {
  TFRM_Sky& sky = w.sky;
  sky.Connect(w.pref.Carte, w.search);
  SkyHooks& hooks = sky.Hooks;
  hooks.CatalogueDirectory = [&alv = w.alv] { return alv.ProgramDirectory(); };
  hooks.ShowMessageLine = [&message = w.message](bool clear, const std::string& text) {
    message.ShowMessageLine(clear, text);
  };
  // A pick fills the object action window with the item's caption and coordinates, then shows it.
  hooks.ObjectPicked = [&action = w.action](const ChartPickItem& item) {
    action.SetCaption(item.Caption);
    action.SetObjectCoordinates(item.RightAscension, item.Declination);
    action.ShowObjectCoordinates();
    action.ShowOnScreen();
  };
  hooks.OpenPreferences = [&pref = w.pref] {
    pref.PGC_Pref.SetActivePage(pref.Carte.TBS_Carte);
    pref.ShowOnScreen();
  };
  // The marks are built anew on each call from live state: origin and destination only when set,
  // the mount only while connected.
  hooks.Marks = [&action = w.action, &mount = w.mount, &planner = w.planner] {
    ChartMarks marks;
    marks.origin = SetPoint(action.OriginRa(), action.OriginDec());
    marks.destination = SetPoint(action.DestinationRa(), action.DestinationDec());
    marks.originCaption = action.GRB_Origine.Caption();
    marks.destinationCaption = action.GRB_Destination.Caption();
    if (mount.Connected()) marks.mount = SkyPoint{mount.ra, mount.dec};
    // The planner's grid of camera fields around the chart centre, turned
    // like the reticle, and the fields it has listed.
    const MosaicLayout layout = planner.CurrentLayout();
    ChartMosaicLayout& field = marks.mosaic;
    field.columns = layout.across;
    field.rows = layout.down;
    field.overlapX = layout.overlapX;
    field.overlapY = layout.overlapY;
    field.frameWidth = layout.frameWidth;
    field.frameHeight = layout.frameHeight;
    field.sampling = layout.sampling;
    field.orientation = layout.orientation;
    // A row whose positions are not numbers is not drawn.
    for (const PlanRow& row : planner.PlannedRows()) {
      // The row's third column is passed along with the field's centre and corner coordinates.
      if (const std::optional<MosaicField> f = PlanRowField(row))
        marks.planned.push_back({f->ra, f->dec, f->cornerRa, f->cornerDec, row[2]});
    }
    return marks;
  };
  // What moves the marks redraws the chart while it is shown: a change of
  // the planner's grid or of its listed fields, an origin or destination.
  const auto redrawAfter = [&sky](std::function<void()>& handler) {
    // Wraps the existing handler: the previous one runs first, then the chart redraws, and an
    // empty previous handler is skipped. Each call adds one layer, so wiring a control twice
    // redraws twice.
    handler = [&sky, then = handler] {
      if (then) then();
      sky.RefreshIfShown();
    };
  };
  for (SpinEdit* e : {&w.planner.SPED_Nb_Cliches_X, &w.planner.SPED_NB_Cliches_Y,
                      &w.planner.SPED_Recouvrement_X, &w.planner.SPED_Recouvrement_Y})
    redrawAfter(e->OnChange);
  for (Button* b : {&w.planner.BTN_Ajouter, &w.planner.BTN_Supprimer}) redrawAfter(b->OnClick);
  for (SpeedButton* b : {&w.action.SPDB_Devient_Origine, &w.action.SPDB_Devient_Destination})
    redrawAfter(b->OnClick);
  // "Centrer la carte" recentres the chart on the object (and so the
  // planner's fields).
  w.action.Hooks.CentreChart = [&sky](double ra, double dec) {
    // The action window gives arcseconds; the chart centre takes radians.
    sky.SetChartCentre(ra * kRadianPerArcsec, dec * kRadianPerArcsec);
    sky.RefreshIfShown();
  };
  // The mount's position and the camera field move the marks too.
  w.mount.Hooks.PositionChanged = [&sky] { sky.RefreshIfShown(); };
  w.mesures.Hooks.OnRedrawChart = [&sky] { sky.RefreshIfShown(); };
  // The main window's lifecycle marks the chart as closing and hides it through these two hooks.
  w.alv.Lifecycle.SetChartClosing = [&sky] { sky.SetClosing(); };
  w.alv.Lifecycle.DestroySkyChart = [&sky] { sky.Hide(); };
}

// Each read uses the control's current value as its default, so a missing key leaves the control
// unchanged.
void ReadSkySettings(const IniFile& file, TFRM_Sky& sky, TFRM_Pref& pref) {
  PrefChartPage& page = pref.Carte;
  // Magnitudes are stored as integers in thousandths: 6.5 is stored as 6500 and read back as 6.5.
  const auto magnitude = [&file](NumEdit& field, const std::string& key) {
    const int v =
        file.ReadInteger(kCarte, key, static_cast<int>(std::lround(field.Value() * 1000)));
    field.SetValue(v / 1000.0);
  };
  const auto box = [&file](CheckBox& b) {
    b.SetChecked(file.ReadBool(kCarte, b.Name() + ".Checked", b.Checked()));
  };
  const auto colour = [&file](Panel& p) {
    p.SetColor(ColourOf(
        file.ReadInteger(kCarte, p.Name() + ".Color", static_cast<int>(ColourValue(p.Color())))));
  };
  for (ChartGroupPrefs* g : page.AllGroups()) {
    magnitude(g->MagMin, g->MagMin.Name() + ".Value");
    magnitude(g->MagMax, g->MagMax.Name() + ".Value");
    magnitude(g->MagMinLeg, g->MagMinLeg.Name() + ".Value");
    magnitude(g->MagMaxLeg, g->MagMaxLeg.Name() + ".Value");
    box(g->Show);
    box(g->Legend);
    if (g->Colour) colour(*g->Colour);
  }
  box(page.CKB_Carte_Constell);
  box(page.CKB_Carte_Grille);
  colour(page.PNL_Carte_Couleur_Constell);
  colour(page.PNL_Carte_Couleur_Grille);
  // The spacing values are whole numbers in the file; the default cast drops any fraction.
  for (NumEdit* n : {&page.TNI_Ecart_Ra, &page.TNI_Ecart_Dec})
    n->SetValue(file.ReadInteger(kCarte, n->Name() + ".Value", static_cast<int>(n->Value())));
  for (CheckBox* b : {&page.CKB_Gx_E, &page.CKB_Gx_S, &page.CKB_Gx_SB, &page.CKB_Gx_Ir}) box(*b);
  for (CheckBox* b : page.PlanetaryFilters()) box(*b);
  // The centre in arcseconds; files that only have the older keys give it
  // in thousandths of a radian.
  double ra = file.ReadInteger(kCarte, "PointRa",
                               static_cast<int>(std::lround(sky.ChartCentreRa() * 1000))) /
              1000.0;
  // A value of 1745 under PointDec is read as 1.745.
  double dec = file.ReadInteger(kCarte, "PointDec",
                                static_cast<int>(std::lround(sky.ChartCentreDec() * 1000))) /
               1000.0;
  // The arcsecond keys win when present. For example, CentreRa 3600 is one degree, about 0.01745
  // radian.
  if (file.HasKey(kCarte, "CentreRa"))
    ra = file.ReadInteger(kCarte, "CentreRa", 0) * kRadianPerArcsec;
  if (file.HasKey(kCarte, "CentreDec"))
    dec = file.ReadInteger(kCarte, "CentreDec", 0) * kRadianPerArcsec;
  sky.SetChartCentre(ra, dec);
  // The field width is stored in millionths, so 0.05 is stored as 50000.
  sky.SetChartFieldWidth(
      file.ReadInteger(kCarte, "Largeur", static_cast<int>(sky.ChartFieldWidth() * 1000000)) /
      1000000.0);
}

// Writes the same keys that ReadSkySettings reads, taken from the current controls and chart.
void WriteSkySettings(IniFile& file, const TFRM_Sky& sky, TFRM_Pref& pref) {
  PrefChartPage& page = pref.Carte;
  const auto magnitude = [&file](const NumEdit& field) {
    file.WriteInteger(kCarte, field.Name() + ".Value", std::llround(field.Value() * 1000));
  };
  const auto box = [&file](const CheckBox& b) {
    file.WriteBool(kCarte, b.Name() + ".Checked", b.Checked());
  };
  const auto colour = [&file](const Panel& p) {
    file.WriteInteger(kCarte, p.Name() + ".Color", ColourValue(p.Color()));
  };
  for (ChartGroupPrefs* g : page.AllGroups()) {
    magnitude(g->MagMin);
    magnitude(g->MagMax);
    magnitude(g->MagMinLeg);
    magnitude(g->MagMaxLeg);
    box(g->Show);
    box(g->Legend);
    if (g->Colour) colour(*g->Colour);
  }
  box(page.CKB_Carte_Constell);
  box(page.CKB_Carte_Grille);
  colour(page.PNL_Carte_Couleur_Constell);
  colour(page.PNL_Carte_Couleur_Grille);
  for (const NumEdit* n : {&page.TNI_Ecart_Ra, &page.TNI_Ecart_Dec})
    file.WriteInteger(kCarte, n->Name() + ".Value", std::llround(n->Value()));
  for (const CheckBox* b : {&page.CKB_Gx_E, &page.CKB_Gx_S, &page.CKB_Gx_SB, &page.CKB_Gx_Ir})
    box(*b);
  for (const CheckBox* b : page.PlanetaryFilters()) box(*b);
  // Both the thousandths keys and the arcsecond keys are written, so a reader of either form finds
  // the centre.
  file.WriteInteger(kCarte, "PointRa", std::llround(sky.ChartCentreRa() * 1000));
  file.WriteInteger(kCarte, "PointDec", std::llround(sky.ChartCentreDec() * 1000));
  file.WriteInteger(kCarte, "CentreRa", std::llround(sky.ChartCentreRa() * kArcsecPerRadian));
  file.WriteInteger(kCarte, "CentreDec", std::llround(sky.ChartCentreDec() * kArcsecPerRadian));
  file.WriteInteger(kCarte, "Largeur", std::llround(sky.ChartFieldWidth() * 1000000));
}

}  // namespace orniva
