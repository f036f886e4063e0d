#pragma once

#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "sky/catalogues.h"
#include "sky/chart_drawing.h"
#include "sky/chart_projection.h"
#include "ui/controls.h"

namespace orniva {

struct PrefChartPage;
class TFRM_Recherche;

// An entry of the chart's pick list: what a right click found under the
// cursor. Angles in arcseconds.
struct ChartPickItem {
  std::string Caption;
  std::string ObjectType;
  double Magnitude = 99;
  double SizeMajor = 0, SizeMinor = 0;
  std::string ObjectClass;
  double RightAscension = 0, Declination = 0;
};

// What the chart asks of the rest of the program.
struct SkyHooks {
  // The folder of the catalogue files (the program's directory).
  std::function<std::string()> CatalogueDirectory;
  // The operator chose an object of the pick list: the object actions take
  // its caption and position and show themselves.
  std::function<void(const ChartPickItem&)> ObjectPicked;
  // The GOTO origin and destination, the mount's position when a mount is
  // connected, the camera fields and planned frames.
  std::function<ChartMarks()> Marks;
  // A status line in the message window.
  std::function<void(bool clear, const std::string&)> ShowMessageLine;
  // "&Parametres": the preferences on their page "Carte".
  std::function<void()> OpenPreferences;
};

// The sky chart window "Carte Celeste": the catalogues around a centre in
// an azimuthal equidistant projection, north up and east left. A left click
// recentres it, a right click lists the objects under the cursor, the keys
// +/- and the pop-up zoom. Angles of the chart state are radians.
class TFRM_Sky : public Window {
 public:
  static constexpr double kMaxField = 2 * std::numbers::pi / 3;      // 120°
  static constexpr double kMinField = std::numbers::pi / 10800 * 2;  // 2'
  static constexpr int kMaxPickItems = 100;

  explicit TFRM_Sky(Application& app);

  MenuItem Sky_MNU_Affichage{*this, "Sky_MNU_Affichage", "&Parametres"};
  MenuItem Sky_MNU_Rechercher{*this, "Sky_MNU_Rechercher", "&Rechercher"};
  MenuItem Sky_MNU_Rechercher_Etoile{Sky_MNU_Rechercher, "Sky_MNU_Rechercher_Etoile", "&Etoile"};
  MenuItem Sky_MNU_Rechercher_Etoile_SAO{Sky_MNU_Rechercher_Etoile, "Sky_MNU_Rechercher_Etoile_SAO",
                                         "SAO"};
  MenuItem Sky_MNU_Rechercher_Etoile_HR{Sky_MNU_Rechercher_Etoile, "Sky_MNU_Rechercher_Etoile_HR",
                                        "HR"};
  MenuItem Sky_MNU_Rechercher_Etoile_Pop{Sky_MNU_Rechercher_Etoile, "Sky_MNU_Rechercher_Etoile_Pop",
                                         "Nom Populaire"};
  MenuItem Sky_MNU_Rechercher_Ciel_Profond{Sky_MNU_Rechercher, "Sky_MNU_Rechercher_Ciel_Profond",
                                           "Ciel &Profond"};
  MenuItem Sky_MNU_Rechercher_Constellation{Sky_MNU_Rechercher, "Sky_MNU_Rechercher_Constellation",
                                            "&Constellation..."};
  Picture IMG_Ciel{*this, "IMG_Ciel", 780, 540};
  // The pop-up of a right click: zoom, and the objects under the cursor.
  MenuItem POPUP_SKY{*this, "POPUP_SKY"};
  MenuItem POPUP_SKY_Zoom_Plus{POPUP_SKY, "POPUP_SKY_Zoom_Plus", "Zoom +"};
  MenuItem POPUP_SKY_Zoom_Moins{POPUP_SKY, "POPUP_SKY_Zoom_Moins", "Zoom -"};
  MenuItem POPUP_SKY_Objet{POPUP_SKY, "POPUP_SKY_Objet", "Objet"};
  // The status bar: the cursor's and the centre's coordinates.
  Panel STB_Ciel{*this, "STB_Ciel"};
  Panel PNL_Ciel_Souris{STB_Ciel, "PNL_Ciel_Souris", "Souris :"};
  Panel PNL_Ciel_Souris_Ra{STB_Ciel, "PNL_Ciel_Souris_Ra"};
  Panel PNL_Ciel_Souris_Dec{STB_Ciel, "PNL_Ciel_Souris_Dec"};
  Panel PNL_Ciel_Centre{STB_Ciel, "PNL_Ciel_Centre", "Centre de l'ecran :"};
  Panel PNL_Ciel_Centre_Ra{STB_Ciel, "PNL_Ciel_Centre_Ra"};
  Panel PNL_Ciel_Centre_Dec{STB_Ciel, "PNL_Ciel_Centre_Dec"};

  SkyHooks Hooks;

  // The preferences page it draws by and the search window it opens.
  void Connect(PrefChartPage& prefs, TFRM_Recherche& search);

  // The chart state, radians.
  double ChartCentreRa() const { return centreRa_; }
  double ChartCentreDec() const { return centreDec_; }
  double ChartFieldWidth() const { return field_; }
  // A new centre (right ascension brought into [0, 2π)); no redraw.
  void SetChartCentre(double ra, double dec);
  // A new field width, kept within 2' … 120°; no redraw.
  void SetChartFieldWidth(double field);

  // The catalogues, read at the first draw (empty before).
  const Catalogues& SkyCatalogues() const { return catalogues_; }
  // Reads the catalogues if they are not read yet; false when one could
  // not be read (the message window says which).
  bool LoadCatalogues();

  // Draws the whole chart into IMG_Ciel at its size. Nothing is drawn while
  // the catalogues cannot be read.
  void DrawChart();
  // Redraws when the window is shown (the chart follows the mount, the
  // object actions and the planner).
  void RefreshIfShown();
  bool Drawn() const { return drawn_; }
  // The projection of the last draw.
  ChartProjection Projection() const;
  const ChartRenderer& Renderer() const { return renderer_; }

  // Zoom out by 1.5 up to 120°, in by 0.75 from any field of at least 2'.
  void ZoomIn();
  void ZoomOut();

  // Mouse and keys of the chart picture.
  void ImageMouseMove(int x, int y);
  void ImageMouseUp(MouseButton button, int x, int y);
  void FormKeyDown(int key);
  // The objects found under the cursor by the last right click, as listed
  // in POPUP_SKY_Objet ("Curseur" first, then stars, then deep-sky).
  const std::vector<ChartPickItem>& ChartPickList() const { return pickList_; }
  // Hands an entry of the pick list to the object actions.
  void PickItemClick(int index);

  // Opens the search window as a modal box on a kind (the window's Tag).
  void Search(int kind);
  // The program is closing: no more redraws on resize.
  void SetClosing() { closing_ = true; }

  // Message texts (replaced by the language file).
  std::string MSG_AD = "A.D.";
  std::string MSG_Dec = "Dec.";
  std::string MSG_Recherche_SAO = "Recherche SAO";
  std::string MSG_Recherche_CielProfond = "Recherche Ciel Profond";
  std::string MSG_Recherche_Etoile_Pop = "Recherche Etoile Nom Populaire";
  std::string MSG_Recherche_Constellation = "Recherche Constellation";
  std::string MSG_Recherche_NGCIC = "Recherche NGC/IC";
  std::string MSG_Recherche_Messier = "Recherche Messier";
  std::string CursorCaption = "Curseur";

 private:
  ChartStyle Style() const;
  void BuildPickList(int x, int y);
  void ShowCentre();

  PrefChartPage* prefs_ = nullptr;
  TFRM_Recherche* search_ = nullptr;
  Catalogues catalogues_;
  ChartRenderer renderer_;
  double centreRa_ = 0;
  double centreDec_ = 0.795;
  double field_ = std::numbers::pi / 2;
  int drawnWidth_ = 0, drawnHeight_ = 0;
  bool drawn_ = false;
  bool closing_ = false;
  std::vector<ChartPickItem> pickList_;
};

// "0.##": at most two decimals, without trailing zeros.
std::string FormatHundredths(double value);

}  // namespace orniva
