#pragma once

#include <array>
#include <memory>
#include <string>

#include "ui/controls.h"

namespace orniva {

// The settings of one kind of chart object: shown or not, the magnitudes
// drawn (bright limit ≤ m ≤ faint limit), the colour of its symbols (stars
// are grey and have none), and the same for its labels.
struct ChartGroupPrefs {
  ChartGroupPrefs(Control& page, const std::string& suffix, const std::string& showName,
                  const std::string& legendName, const std::string& caption, bool shown,
                  double faint, Bgr colour, bool hasColour);
  std::string Suffix;             // "Etoile", "Gx", "Pl"…: the key of its settings
  CheckBox Show;                  // CKB_Carte_<…>
  NumEdit MagMin;                 // TNI_Carte_MagMin_<…>: the faint limit
  NumEdit MagMax;                 // TNI_Carte_MagMax_<…>: the bright limit
  std::unique_ptr<Panel> Colour;  // PNL_Carte_Couleur_<…>
  CheckBox Legend;                // CKB_Carte_<…>_Leg
  NumEdit MagMinLeg;
  NumEdit MagMaxLeg;
};

// The preferences page "Carte": what the sky chart draws and in which
// colours, the grid spacing and the class filters of galaxies and planetary
// nebulae.
struct PrefChartPage {
  explicit PrefChartPage(PageControl& pages);
  TabSheet TBS_Carte;
  Label LBL_MagMin;
  Label LBL_MagMax;
  Label LBL_Leg;
  Label LBL_Couleur;
  // Stars first, then the deep-sky groups in the order of ObjectGroup.
  ChartGroupPrefs Etoiles, Gx, Pl, C_N, Nb, OC, Galcl, Gb, Autres;
  CheckBox CKB_Carte_Constell;
  Panel PNL_Carte_Couleur_Constell;
  CheckBox CKB_Carte_Grille;
  Panel PNL_Carte_Couleur_Grille;
  Label LBL_Ecartement;
  Label LBL_Ecartement_AD;
  NumEdit TNI_Ecart_Ra;  // degrees
  Label LBL_Ecartement_Dec;
  NumEdit TNI_Ecart_Dec;
  Label LBL_Classe_Objet;
  CheckBox CKB_Gx_E, CKB_Gx_S, CKB_Gx_SB, CKB_Gx_Ir;
  CheckBox CKB_Pn_1, CKB_Pn_2, CKB_Pn_3, CKB_Pn_4, CKB_Pn_5, CKB_Pn_6;
  // The fonts of object and star names (not shown).
  Label LBL_Font_Objects;
  Label LBL_Font_Stars;

  // The deep-sky groups in the order of ObjectGroup (Galaxies first).
  std::array<ChartGroupPrefs*, 8> DeepSkyGroups() {
    return {&Gx, &Pl, &C_N, &Nb, &OC, &Galcl, &Gb, &Autres};
  }
  std::array<ChartGroupPrefs*, 9> AllGroups() {
    return {&Etoiles, &Gx, &Pl, &C_N, &Nb, &OC, &Galcl, &Gb, &Autres};
  }
  std::array<CheckBox*, 6> PlanetaryFilters() {
    return {&CKB_Pn_1, &CKB_Pn_2, &CKB_Pn_3, &CKB_Pn_4, &CKB_Pn_5, &CKB_Pn_6};
  }
};

}  // namespace orniva
