#pragma once

#include <utility>
#include <vector>

#include "ui/controls.h"

namespace orniva {

// "Erreur Periodique": records the east-west error of the mount's drive
// while it tracks a star without guiding. Each measured point goes to the
// chart "Evolution de l'erreur periodique" (seconds, arcseconds) and, with
// "Fichier sortant", to a text file of "seconds;arcseconds" lines. The
// guided operations run the measurement; this window holds its controls
// and draws the chart.
class TFRM_ErrPeriod : public Window {
 public:
  explicit TFRM_ErrPeriod(Application& app);

  Label LBL_EP_AvezVousPense{*this, "LBL_EP_AvezVousPense",
                             "Avez-vous pensé à determiner l'orientation de la camera ?"};
  Button BTN_Orientation{*this, "BTN_Orientation", "Determiner l'orientation de la camera"};
  CheckBox CKB_Fichier_EP{*this, "CKB_Fichier_EP", "Fichier sortant"};
  Edit EDT_Nom_FichierPE{*this, "EDT_Nom_FichierPE", "ErreurPeriodique.txt"};
  Button BTN_Fichier_EP{*this, "BTN_Fichier_EP", "..."};
  Button BTN_Demar_EP{*this, "BTN_Demar_EP", "Demarrer la procédure"};
  Label LBL_EP_Chrono{*this, "LBL_EP_Chrono", "Chronometre (Secondes ecoulées) :"};
  NumEdit TNI_Duree_Pose{*this, "TNI_Duree_Pose", 0, 1};
  Label LBL_EP_Angle_Derive{*this, "LBL_EP_Angle_Derive", "Direction de la derive (degrés) :"};
  Edit EDT_Senserreur{*this, "EDT_Senserreur"};
  Label LBL_EP_Erreur_Suivi{*this, "LBL_EP_Erreur_Suivi",
                            "Erreur vitesse de suivi (Sec.arc/Seconde):"};
  NumEdit TNI_Erreur_Vitesse{*this, "TNI_Erreur_Vitesse", 0, 4};
  Edit EDT_AngleTraineeEO{*this, "EDT_AngleTraineeEO"};
  Button BTN_Reinit_Graphe{*this, "BTN_Reinit_Graphe", "Reinitialiser le graphe"};
  Chart CHRT_Erreur_Periodique{*this,
                               "CHRT_Erreur_Periodique",
                               400,
                               200,
                               "Evolution de l'erreur periodique",
                               "Ecart (Secondes d'arc)",
                               "Temps (Secondes)"};

  // The chart's series "Erreur Periodique": (seconds, arcseconds).
  const std::vector<std::pair<double, double>>& Series1() const { return series_; }
  void AddPoint(double seconds, double arcsec);
  void BTN_Reinit_GrapheClick();
  void CKB_Fichier_EPClick();
  void BTN_Fichier_EPClick();
  // Draws the series on the chart: the title, the axes with their titles,
  // the zero line, the points in red.
  void DrawChart();

  // The axis angle of the last measurement, kept for the sample.
  double sinTheta = 0, cosTheta = 1;

 private:
  std::vector<std::pair<double, double>> series_;
};

}  // namespace orniva
