/*
 * Builds the chart tab (TBS_Carte) of the preferences. It holds one row of controls per kind of
 * chart object, the constellation and grid switches with their colour panels, the grid spacing
 * fields, the object class check boxes and two hidden font labels. Every control is created on the
 * tab with its name and default value in the constructors' initialiser lists, so the defaults are
 * set only here. A ChartGroupPrefs bundles one row: a show box, two magnitude limits, a legend box
 * with its own two limits, and an optional colour panel.
 */
#include "sky/pref_chart_page.h"

namespace orniva {
namespace {

// These bounds are passed to all four magnitude fields of every group, chart and legend limits
// alike.
constexpr double kMagLowest = -26, kMagHighest = 21;

}  // namespace

// Control names come from the suffix: "Gx" gives TNI_Carte_MagMin_Gx and TNI_Carte_MagMin_Gx_Leg.
// The faint default goes to both MagMin fields. MagMax defaults to −3 for the suffix "Etoile" and
// to 0 for any other.
ChartGroupPrefs::ChartGroupPrefs(Control& page, const std::string& suffix,
                                 const std::string& showName, const std::string& legendName,
                                 const std::string& caption, bool shown, double faint, Bgr colour,
                                 bool hasColour)
    : Suffix(suffix),
      Show(page, showName, caption, shown),
      MagMin(page, "TNI_Carte_MagMin_" + suffix, faint, 1, kMagLowest, kMagHighest),
      MagMax(page, "TNI_Carte_MagMax_" + suffix, suffix == "Etoile" ? -3 : 0, 1, kMagLowest,
             kMagHighest),
      Legend(page, legendName, {}, true),
      MagMinLeg(page, "TNI_Carte_MagMin_" + suffix + "_Leg", faint, 1, kMagLowest, kMagHighest),
      MagMaxLeg(page, "TNI_Carte_MagMax_" + suffix + "_Leg", suffix == "Etoile" ? -3 : 0, 1,
                kMagLowest, kMagHighest) {
  // Without hasColour, Colour stays null. The star group is built that way, so code that reads a
  // group's Colour must test it first.
  if (hasColour) {
    Colour = std::make_unique<Panel>(page, "PNL_Carte_Couleur_" + suffix);
    Colour->SetColor(colour);
  }
}

// Stars start shown with a faint limit of 8 and no colour panel. Each deep-sky group starts with a
// faint limit of 11 and a colour panel, and only Autres starts unticked.
PrefChartPage::PrefChartPage(PageControl& pages)
    : TBS_Carte(pages, "TBS_Carte", "Carte"),
      LBL_MagMin(TBS_Carte, "LBL_MagMin", "Mag. Min"),
      LBL_MagMax(TBS_Carte, "LBL_MagMax", "Mag. Max"),
      LBL_Leg(TBS_Carte, "LBL_Leg", "Légende"),
      LBL_Couleur(TBS_Carte, "LBL_Couleur", "Couleur"),
      Etoiles(TBS_Carte, "Etoile", "CKB_Carte_Etoiles", "CKB_Carte_Etoiles_Leg", "Etoiles", true, 8,
              kWhite, false),
      Gx(TBS_Carte, "Gx", "CKB_Carte_Gx", "CKB_Carte_Gx_Leg", "Galaxies", true, 11, Rgb(0, 255, 0),
         true),
      Pl(TBS_Carte, "Pl", "CKB_Carte_Pl", "CKB_Carte_Pl_Leg", "Nébul.Planétaires", true, 11,
         Rgb(0, 255, 255), true),
      C_N(TBS_Carte, "C_N", "CKB_Carte_C_N", "CKB_Carte_C_N_Leg", "Amas+Nebulosités", true, 11,
          kWhite, true),
      Nb(TBS_Carte, "Nb", "CKB_Carte_Nb", "CKB_Carte_Nb_Leg", "Nébuleuses", true, 11,
         Rgb(255, 0, 0), true),
      OC(TBS_Carte, "OC", "CKB_Carte_OC", "CKB_Carte_OC_Leg", "Amas Ouverts", true, 11, kWhite,
         true),
      Galcl(TBS_Carte, "Galcl", "CKB_Carte_Galcl", "CKB_Carte_GalCl_Leg", "Amas de Galaxies", true,
            11, Rgb(0, 255, 0), true),
      Gb(TBS_Carte, "Gb", "CKB_Carte_Gb", "CKB_Carte_Gb_Leg", "Amas Globulaires", true, 11,
         Rgb(255, 255, 0), true),
      Autres(TBS_Carte, "Autres", "CKB_Carte_Autres", "CKB_Carte_Autres_Leg", "Autres objets",
             false, 11, kWhite, true),
      CKB_Carte_Constell(TBS_Carte, "CKB_Carte_Constell", "Constellations", true),
      PNL_Carte_Couleur_Constell(TBS_Carte, "PNL_Carte_Couleur_Constell"),
      CKB_Carte_Grille(TBS_Carte, "CKB_Carte_Grille", "Grille", true),
      PNL_Carte_Couleur_Grille(TBS_Carte, "PNL_Carte_Couleur_Grille"),
      LBL_Ecartement(TBS_Carte, "LBL_Ecartement", "Ecartement de la grille (degrés)"),
      LBL_Ecartement_AD(TBS_Carte, "LBL_Ecartement_AD", "A.D. :"),
      TNI_Ecart_Ra(TBS_Carte, "TNI_Ecart_Ra", 5, 0, 1, 30),
      LBL_Ecartement_Dec(TBS_Carte, "LBL_Ecartement_Dec", "Dec. :"),
      TNI_Ecart_Dec(TBS_Carte, "TNI_Ecart_Dec", 5, 0, 1, 30),
      LBL_Classe_Objet(TBS_Carte, "LBL_Classe_Objet", "Classes d'objets"),
      CKB_Gx_E(TBS_Carte, "CKB_Gx_E", "E", true),
      CKB_Gx_S(TBS_Carte, "CKB_Gx_S", "S", true),
      CKB_Gx_SB(TBS_Carte, "CKB_Gx_SB", "SB", true),
      CKB_Gx_Ir(TBS_Carte, "CKB_Gx_Ir", "Ir", true),
      CKB_Pn_1(TBS_Carte, "CKB_Pn_1", "1", true),
      CKB_Pn_2(TBS_Carte, "CKB_Pn_2", "2", true),
      CKB_Pn_3(TBS_Carte, "CKB_Pn_3", "3", true),
      CKB_Pn_4(TBS_Carte, "CKB_Pn_4", "4", true),
      CKB_Pn_5(TBS_Carte, "CKB_Pn_5", "5", true),
      CKB_Pn_6(TBS_Carte, "CKB_Pn_6", "6", true),
      LBL_Font_Objects(TBS_Carte, "LBL_Font_Objects", "Arial"),
      LBL_Font_Stars(TBS_Carte, "LBL_Font_Stars", "Arial") {
  // These panels are built without a colour, so their default colours are set here.
  PNL_Carte_Couleur_Constell.SetColor(Rgb(111, 0, 0));
  PNL_Carte_Couleur_Grille.SetColor(Rgb(0, 63, 0));
  // The font labels exist on the page but start hidden.
  LBL_Font_Objects.SetVisible(false);
  LBL_Font_Stars.SetVisible(false);
}

}  // namespace orniva
