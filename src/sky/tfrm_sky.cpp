/*
 * The sky chart window keeps its centre and field in radians, reads its catalogues once on the
 * first draw, and renders them with the styles read from the preferences page given to Connect.
 * DrawChart sizes the picture to the window, builds a projection from the centre, the field and
 * the picture size, and hands everything to the renderer. Mouse and key handlers change the centre
 * or field and then redraw. A right click builds pickList_ and mirrors it into the pop-up menu,
 * and PickItemClick later indexes that same list, so both must be built together. Searches go
 * through the connected search window, which recentres this chart.
 */
#include "sky/tfrm_sky.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "sky/object_search.h"
#include "sky/pref_chart_page.h"
#include "sky/sky_angles.h"
#include "sky/tfrm_recherche.h"

namespace orniva {
namespace {

constexpr double kTurn = 2 * std::numbers::pi;
// The picture fills the window but for its menu and status bar.
constexpr int kFrameWidth = 16, kFrameHeight = 84;
constexpr int kPickRadiusPixels = 10;

// Stars have no colour panel, so a null Colour gives white.
ChartGroupStyle GroupStyle(const ChartGroupPrefs& g) {
  ChartGroupStyle s;
  s.show = g.Show.Checked();
  s.faint = g.MagMin.Value();
  s.bright = g.MagMax.Value();
  s.colour = g.Colour ? g.Colour->Color() : kWhite;
  s.legend = g.Legend.Checked();
  s.legendFaint = g.MagMinLeg.Value();
  s.legendBright = g.MagMaxLeg.Value();
  return s;
}

// Only spaces are trimmed, and an all-space string gives an empty one.
std::string Trimmed(const std::string& s) {
  const size_t a = s.find_first_not_of(' ');
  if (a == std::string::npos) return {};
  return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

}  // namespace

std::string FormatHundredths(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.2f", value);
  std::string s = text;
  while (!s.empty() && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
  if (s == "-0") s = "0";
  return s;
}

TFRM_Sky::TFRM_Sky(Application& app) : Window(app, "TFRM_Sky", "Carte Celeste") {
  SetStayOnTop(true);
  // The window is the 780 × 540 picture plus the frame, so the first resize check finds no change.
  SetBounds({120, 80, 780 + kFrameWidth, 540 + kFrameHeight});
  STB_Ciel.SetStatusBar(true);
  POPUP_SKY.SetPopup(true);
  IMG_Ciel.PopupMenu = &POPUP_SKY;
  Sky_MNU_Rechercher.SetShortCut("Ctrl+F");
  Sky_MNU_Rechercher_Etoile_HR.SetEnabled(false);
  Sky_MNU_Rechercher_Etoile_Pop.SetVisible(false);
  Sky_MNU_Rechercher_Constellation.SetVisible(false);
  Sky_MNU_Affichage.OnClick = [this] {
    if (Hooks.OpenPreferences) Hooks.OpenPreferences();
  };
  Sky_MNU_Rechercher_Etoile_SAO.OnClick = [this] { Search(static_cast<int>(SearchKind::Sao)); };
  Sky_MNU_Rechercher_Etoile_Pop.OnClick = [this] {
    Search(static_cast<int>(SearchKind::PopularStar));
  };
  Sky_MNU_Rechercher_Ciel_Profond.OnClick = [this] {
    Search(static_cast<int>(SearchKind::DeepSky));
  };
  Sky_MNU_Rechercher_Constellation.OnClick = [this] {
    Search(static_cast<int>(SearchKind::Constellation));
  };
  POPUP_SKY_Zoom_Plus.OnClick = [this] { ZoomIn(); };
  POPUP_SKY_Zoom_Moins.OnClick = [this] { ZoomOut(); };
  POPUP_SKY_Objet.SetListMenu(true);
  IMG_Ciel.OnMouseMove = [this](unsigned, int x, int y) { ImageMouseMove(x, y); };
  // The pick list is built as the button goes down too, for views that open
  // the pop-up before the button comes up.
  IMG_Ciel.OnMouseDown = [this](MouseButton b, unsigned, int x, int y) {
    // Other buttons build the pick list again in ImageMouseUp; the list is rebuilt, not appended
    // to.
    if (b != MouseButton::Left) BuildPickList(x, y);
  };
  IMG_Ciel.OnMouseUp = [this](MouseButton b, unsigned, int x, int y) { ImageMouseUp(b, x, y); };
  // The wheel turned away zooms in, towards the user out.
  IMG_Ciel.OnMouseWheel = [this](int delta) {
    if (delta > 0) ZoomIn();
    if (delta < 0) ZoomOut();
  };
  OnKeyDown = [this](int key, unsigned) { FormKeyDown(key); };
  OnShow = [this] { DrawChart(); };
  // A new size redraws the chart at that size.
  Subscribe([this] {
    const Bounds& b = GetBounds();
    if (!Visible() || closing_ || !drawn_) return;
    if (b.width - kFrameWidth != drawnWidth_ || b.height - kFrameHeight != drawnHeight_)
      DrawChart();
  });
}

void TFRM_Sky::Connect(PrefChartPage& prefs, TFRM_Recherche& search) {
  prefs_ = &prefs;
  search_ = &search;
  // The search window gets this chart back, so one Connect wires both directions.
  search.Connect(*this);
}

void TFRM_Sky::SetChartCentre(double ra, double dec) {
  // fmod keeps the sign, so -0.5 becomes 2π - 0.5; the declination is held at the poles.
  ra = std::fmod(ra, kTurn);
  if (ra < 0) ra += kTurn;
  centreRa_ = ra;
  centreDec_ = std::clamp(dec, -std::numbers::pi / 2, std::numbers::pi / 2);
}

void TFRM_Sky::SetChartFieldWidth(double field) {
  // The lower bound is 0.75 × 2', the smallest field ZoomIn can reach from a field just at or
  // above 2'.
  field_ = std::clamp(field, kMinField * 0.75, kMaxField);
}

bool TFRM_Sky::LoadCatalogues() {
  // Once loaded, the files are never read again.
  if (catalogues_.CataloguesLoaded()) return true;
  const std::string dir = Hooks.CatalogueDirectory ? Hooks.CatalogueDirectory() : std::string();
  // An empty or missing directory falls back to ".".
  const std::vector<CatalogueError> errors = catalogues_.EnsureLoaded(dir.empty() ? "." : dir);
  for (const CatalogueError& e : errors)
    if (Hooks.ShowMessageLine) Hooks.ShowMessageLine(false, e.Text());
  // Any error makes DrawChart return without drawing; the next DrawChart tries again.
  return errors.empty();
}

ChartStyle TFRM_Sky::Style() const {
  ChartStyle s;
  // Without a preferences page, the default ChartStyle is used.
  if (!prefs_) return s;
  PrefChartPage& p = *prefs_;
  s.stars = GroupStyle(p.Etoiles);
  const auto groups = p.DeepSkyGroups();
  // The index into s.groups follows the DeepSkyGroups order, so both must keep the same group
  // order.
  for (size_t i = 0; i < groups.size(); ++i) s.groups[i] = GroupStyle(*groups[i]);
  s.constellations = p.CKB_Carte_Constell.Checked();
  s.constellationColour = p.PNL_Carte_Couleur_Constell.Color();
  s.grid = p.CKB_Carte_Grille.Checked();
  s.gridColour = p.PNL_Carte_Couleur_Grille.Color();
  s.gridRaStep = p.TNI_Ecart_Ra.Value();
  s.gridDecStep = p.TNI_Ecart_Dec.Value();
  s.galaxyE = p.CKB_Gx_E.Checked();
  s.galaxyS = p.CKB_Gx_S.Checked();
  s.galaxySB = p.CKB_Gx_SB.Checked();
  s.galaxyIr = p.CKB_Gx_Ir.Checked();
  const auto pn = p.PlanetaryFilters();
  for (size_t i = 0; i < pn.size(); ++i) s.planetaryClasses[i] = pn[i]->Checked();
  s.objectFont.name = p.LBL_Font_Objects.Caption();
  s.starFont.name = p.LBL_Font_Stars.Caption();
  return s;
}

ChartProjection TFRM_Sky::Projection() const {
  // The size is the bitmap's current size, which equals the last draw until a DrawChart resizes
  // it.
  return ChartProjection(centreRa_, centreDec_, field_, IMG_Ciel.Bitmap().Width(),
                         IMG_Ciel.Bitmap().Height());
}

void TFRM_Sky::ShowCentre() {
  PNL_Ciel_Centre_Ra.SetCaption(MSG_AD + ":" + FormatRa(centreRa_ * kArcsecPerRadian));
  PNL_Ciel_Centre_Dec.SetCaption(MSG_Dec + ":" + FormatDec(centreDec_ * kArcsecPerRadian));
}

void TFRM_Sky::DrawChart() {
  // The centre text, the picture size, the marks and then the render are done in this order, and
  // drawn_ is set only after a complete draw.
  if (!LoadCatalogues()) return;
  ShowCentre();
  const Bounds& b = GetBounds();
  // The picture is never smaller than 64 × 64 pixels, however small the window.
  drawnWidth_ = std::max(64, b.width - kFrameWidth);
  drawnHeight_ = std::max(64, b.height - kFrameHeight);
  Image& image = IMG_Ciel.Bitmap();
  image.Resize(drawnWidth_, drawnHeight_);
  const ChartMarks marks = Hooks.Marks ? Hooks.Marks() : ChartMarks{};
  renderer_.Draw(image, Projection(), catalogues_, Style(), marks);
  drawn_ = true;
  IMG_Ciel.Invalidate();
}

// Catalogues that could not be read are tried again when the operator shows
// the chart, not at every move of the mount.
void TFRM_Sky::RefreshIfShown() {
  // Unloaded catalogues skip the redraw here, so a read that failed is retried only through
  // DrawChart.
  if (Visible() && !closing_ && catalogues_.CataloguesLoaded()) DrawChart();
}

void TFRM_Sky::ZoomIn() {
  // Any field of 2' or more shrinks by 0.75: 2.4' becomes 1.8', and then zooming in stops.
  if (field_ < kMinField) return;
  field_ *= 0.75;
  DrawChart();
}

void TFRM_Sky::ZoomOut() {
  // The tolerance absorbs rounding at 120°. From 90°, 135° is capped to 120°; at 120° the next
  // value equals the field and nothing is redrawn.
  if (field_ > kMaxField * (1 + 1e-12)) return;
  const double next = std::min(kMaxField, field_ * 1.5);
  if (next == field_) return;
  field_ = next;
  DrawChart();
}

void TFRM_Sky::ImageMouseMove(int x, int y) {
  double ra, dec;
  Projection().ToSky(x, y, ra, dec);
  PNL_Ciel_Souris_Ra.SetCaption(MSG_AD + ":" + FormatRa(ra * kArcsecPerRadian));
  PNL_Ciel_Souris_Dec.SetCaption(MSG_Dec + ":" + FormatDec(dec * kArcsecPerRadian));
}

void TFRM_Sky::ImageMouseUp(MouseButton button, int x, int y) {
  // A left click makes the sky point under the cursor the new centre.
  if (button == MouseButton::Left) {
    double ra, dec;
    Projection().ToSky(x, y, ra, dec);
    SetChartCentre(ra, dec);
    DrawChart();
    return;
  }
  BuildPickList(x, y);
}

void TFRM_Sky::FormKeyDown(int key) {
  if (key == 109 || key == 54 || key == 189) ZoomOut();
  if (key == 107 || key == 187) ZoomIn();
}

// The objects within 10 pixels of the cursor, by their angular distance from
// the sky position under it (so that a pole or right ascension 0 inside the
// circle changes nothing).
void TFRM_Sky::BuildPickList(int x, int y) {
  // The list and the menu are cleared together so that menu index i always names pickList_[i].
  pickList_.clear();
  POPUP_SKY_Objet.ClearItems();
  const ChartProjection p = Projection();
  double ra, dec;
  p.ToSky(x, y, ra, dec);
  const double raArcsec = ra * kArcsecPerRadian, decArcsec = dec * kArcsecPerRadian;
  // Ten pixels convert to radians through the projection scale, then to arcseconds, matching the
  // catalogue units.
  const double radius = kPickRadiusPixels / p.PixelsPerRadian() * kArcsecPerRadian;
  ChartPickItem cursor;
  cursor.Caption = CursorCaption;
  cursor.RightAscension = raArcsec;
  cursor.Declination = decArcsec;
  // The cursor entry carries the clicked position and the default magnitude of 99.
  pickList_.push_back(cursor);
  const auto header = [this](const char* text) {
    ChartPickItem h;
    h.Caption = text;
    pickList_.push_back(h);
  };
  // Headers have no position; their "-----" prefix disables their menu items and makes
  // PickItemClick ignore them.
  header("----------------------Etoiles-------------------------------");
  const auto near = [&](double r, double d) {
    // The cheap declination test rejects most objects before the great-circle distance is
    // computed.
    return std::fabs(d - decArcsec) <= radius &&
           AngularDistance(raArcsec, decArcsec, r, d) <= radius;
  };
  for (const StarRecord& s : catalogues_.Stars()) {
    // The cap of 50 counts the cursor and header entries, so at most 48 stars are listed.
    if (pickList_.size() >= 50) break;
    if (!near(s.RightAscension, s.Declination)) continue;
    ChartPickItem item;
    item.Caption = " *  ";
    // A blank star name is left out, so the caption shows only the SAO number.
    if (s.StarName.find_first_not_of(' ') != std::string::npos) item.Caption += s.StarName + " / ";
    item.Caption += "SAO" + s.SaoNumber + " (Mag." + FormatHundredths(s.Magnitude) + ")";
    item.Magnitude = s.Magnitude;
    item.RightAscension = s.RightAscension;
    item.Declination = s.Declination;
    pickList_.push_back(std::move(item));
  }
  header("--------------------Ciel Profond----------------------------");
  for (const DeepSkyRecord& o : catalogues_.DeepSkyObjects()) {
    // The deep-sky cap of 100 counts every entry before it, stars included.
    if (static_cast<int>(pickList_.size()) >= kMaxPickItems) break;
    if (!near(o.RightAscension, o.Declination)) continue;
    ChartPickItem item;
    item.Caption = o.ObjectType + " ";
    if (!o.OtherName.empty()) item.Caption += o.OtherName + " / ";
    item.Caption += o.Name;
    // A magnitude of 99 or more is left out of the caption.
    if (o.Magnitude < 99) item.Caption += " (Mag." + FormatHundredths(o.Magnitude) + ")";
    item.Caption += " (" + FormatHundredths(o.SizeMajor) + "'";
    // The minor axis is shown only when it differs: 10 and 5 give "(10'x5')", 8 and 8 give "(8')".
    if (o.SizeMinor != o.SizeMajor) item.Caption += "x" + FormatHundredths(o.SizeMinor) + "'";
    item.Caption += ") (" + Trimmed(o.ObjectClass) + ")";
    item.ObjectType = o.ObjectType;
    item.Magnitude = o.Magnitude;
    item.SizeMajor = o.SizeMajor;
    item.SizeMinor = o.SizeMinor;
    item.ObjectClass = o.ObjectClass;
    item.RightAscension = o.RightAscension;
    item.Declination = o.Declination;
    pickList_.push_back(std::move(item));
  }
  for (size_t i = 0; i < pickList_.size(); ++i) {
    MenuItem& m = POPUP_SKY_Objet.AddItem("POPUP_SKY_Objet_" + std::to_string(i),
                                          pickList_[i].Caption.substr(0, 71));
    if (pickList_[i].Caption.rfind("-----", 0) == 0) {
      m.SetEnabled(false);
    } else {
      // Each item captures its own index into pickList_.
      m.OnClick = [this, i] { PickItemClick(static_cast<int>(i)); };
    }
  }
}

void TFRM_Sky::PickItemClick(int index) {
  // Out-of-range indices and header entries are ignored, and nothing happens without an
  // ObjectPicked hook.
  if (index < 0 || index >= static_cast<int>(pickList_.size())) return;
  const ChartPickItem& item = pickList_[index];
  if (item.Caption.rfind("-----", 0) == 0) return;
  if (Hooks.ObjectPicked) Hooks.ObjectPicked(item);
}

void TFRM_Sky::Search(int kind) {
  if (!search_) return;
  // Drawing first makes sure the catalogues are loaded before the search window fills its list
  // from them.
  DrawChart();  // reads the catalogues the first time
  std::string title;
  // A kind outside these six leaves the title empty.
  switch (static_cast<SearchKind>(kind)) {
    case SearchKind::Sao:
      title = MSG_Recherche_SAO;
      break;
    case SearchKind::DeepSky:
      title = MSG_Recherche_CielProfond;
      break;
    case SearchKind::PopularStar:
      title = MSG_Recherche_Etoile_Pop;
      break;
    case SearchKind::Constellation:
      title = MSG_Recherche_Constellation;
      break;
    case SearchKind::NgcIc:
      title = MSG_Recherche_NGCIC;
      break;
    case SearchKind::Messier:
      title = MSG_Recherche_Messier;
      break;
  }
  search_->ShowSearch(kind, title);
}

}  // namespace orniva
