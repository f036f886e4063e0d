#pragma once

#include "ui/controls.h"

namespace orniva {

// "Mise en station": the drift polar alignment by Bigourdan's method. The
// first page chooses where the guide star stands (near the meridian in the
// south for the azimuth, low in the east or west for the altitude), its
// declination and the site's latitude; the second shows the measured drift
// and the correction (the polar error on the sky, the angle to give the
// adjusted axis, the millimetres and turns of its screw); the third
// recomputes an adjuster's radius from a correction that worked. The
// guided operations run the measurement; this window holds its controls.
class TFRM_MiseEnStation : public Window {
 public:
  explicit TFRM_MiseEnStation(Application& app);

  PageControl PGC_MES{*this, "PGC_MES"};

  TabSheet TBS_Parametres{PGC_MES, "TBS_Parametres", "Parametrage"};
  Label LBL_Avezvouspense{TBS_Parametres, "LBL_Avezvouspense",
                          "Avez-vous pensé à determiner l'orientation de la camera ?"};
  Button BTN_Orientation{TBS_Parametres, "BTN_Orientation",
                         "Determiner l'orientation de la camera"};
  GroupBox GRB_Etp_Bigourdan{TBS_Parametres, "GRB_Etp_Bigourdan", "Position de l'etoile guide"};
  RadioButton RDB_Sud{GRB_Etp_Bigourdan, "RDB_Sud", "Sud", true};
  RadioButton RDB_Est{GRB_Etp_Bigourdan, "RDB_Est", "Est"};
  RadioButton RDB_Ouest{GRB_Etp_Bigourdan, "RDB_Ouest", "Ouest"};
  Label LBL_Decl_Etoile{TBS_Parametres, "LBL_Decl_Etoile",
                        "Declinaison de l'etoile guide (en degrés) :"};
  NumEdit TNI_Decl_Etoile{TBS_Parametres, "TNI_Decl_Etoile", 0, 2, -90, 90};
  // The latitude turns the error seen on the sky into the angle the
  // azimuth adjuster must turn (the sky offset over the cosine of the
  // pole's altitude).
  Label LBL_Latitude{TBS_Parametres, "LBL_Latitude", "Latitude du lieu (en degrés) :"};
  NumEdit TNI_Latitude{TBS_Parametres, "TNI_Latitude", 45, 2, -89, 89};
  Button BTN_Demar_MES{TBS_Parametres, "BTN_Demar_MES", "Demarrer la procedure"};

  TabSheet TBS_Correct{PGC_MES, "TBS_Correct", "Corrections à apporter"};
  Label LBL_Chronometre{TBS_Correct, "LBL_Chronometre", "Chronometre (Secondes ecoulées) :"};
  NumEdit TNI_Duree_Pose{TBS_Correct, "TNI_Duree_Pose", 1, 1, 1, 1e9};
  Label LBL_Long_Trainee_X{TBS_Correct, "LBL_Long_Trainee_X",
                           "Longueur trainée axe X (en pixels) :"};
  NumEdit TNI_Long_Trainee_X{TBS_Correct, "TNI_Long_Trainee_X", 1, 0, 1, 1e6};
  Label LBL_Long_Trainee_Y{TBS_Correct, "LBL_Long_Trainee_Y",
                           "Longueur trainée axe Y (en pixels) :"};
  NumEdit TNI_Long_Trainee_Y{TBS_Correct, "TNI_Long_Trainee_Y", 1, 0, 1, 1e6};
  Label LBL_ErrNordSud{TBS_Correct, "LBL_ErrNordSud", "Angle de la derive Nord/Sud: "};
  Edit EDT_AngleTraineeNS{TBS_Correct, "EDT_AngleTraineeNS"};
  Label LBL_AngleEstOuest{TBS_Correct, "LBL_AngleEstOuest", "Angle de la derive Est/Ouest :"};
  Edit EDT_AngleTraineeEO{TBS_Correct, "EDT_AngleTraineeEO"};
  Label LBL_Erreur_Polaire{TBS_Correct, "LBL_Erreur_Polaire", "Erreur d'angle sur la polaire :"};
  Edit EDT_Erreur_polaire{TBS_Correct, "EDT_Erreur_polaire"};
  Label LBL_Angle_Axe{TBS_Correct, "LBL_Angle_Axe", "Angle à donner à l'axe :"};
  Edit EDT_Angle_Axe{TBS_Correct, "EDT_Angle_Axe"};
  Label LBL_Orienter_vers{TBS_Correct, "LBL_Orienter_vers",
                          "Orienter l'Axe Polaire de la monture vers"};
  Edit EDT_Correct{TBS_Correct, "EDT_Correct"};
  Label LBL_Sur{TBS_Correct, "LBL_Sur", "de"};
  Label LBL_Soit{TBS_Correct, "LBL_Soit", "Soit"};
  Edit EDT_Deplacement{TBS_Correct, "EDT_Deplacement"};
  Label LBL_mm{TBS_Correct, "LBL_mm", "mm"};
  Edit EDT_Tours{TBS_Correct, "EDT_Tours"};
  Label LBL_Toursdevis{TBS_Correct, "LBL_Toursdevis", "tours de vis"};
  Button BTN_Premiere_Correction{TBS_Correct, "BTN_Premiere_Correction", "Premiere correction"};
  Label LBL_Err_VitesseSuivi{TBS_Correct, "LBL_Err_VitesseSuivi",
                             "Erreur vitesse de suivi (Sec.arc/Seconde):"};
  NumEdit TNI_Erreur_Vitesse{TBS_Correct, "TNI_Erreur_Vitesse", 0, 4};

  TabSheet TBS_Rectif{PGC_MES, "TBS_Rectif", "Rectification parametres monture"};
  Label LBL_AxeACorriger{TBS_Rectif, "LBL_AxeACorriger", "Axe à corriger :"};
  RadioButton RDB_Correct_Azimuth{TBS_Rectif, "RDB_Correct_Azimuth", "Azimuth", true};
  RadioButton RDB_Correct_Altitude{TBS_Rectif, "RDB_Correct_Altitude", "Altitude"};
  Label LBL_Premiere_Correction{TBS_Rectif, "LBL_Premiere_Correction",
                                "Premiere correction proposée par Orniva (en mm) :"};
  NumEdit TNI_Premiere_Correction{TBS_Rectif, "TNI_Premiere_Correction", 0, 4};
  Label LBL_Correction_Totale{TBS_Rectif, "LBL_Correction_Totale",
                              "Correction totale nécéssaire appliquée (en mm) :"};
  NumEdit TNI_Correction_Effective{TBS_Rectif, "TNI_Correction_Effective", 0, 4};
  Button BTN_Calculer{TBS_Rectif, "BTN_Calculer", "Calculer"};
  Label LBL_NouveauRayon{TBS_Rectif, "LBL_NouveauRayon",
                         "Nouveau rayon du dispositif de reglage en azimuth (mm):"};
  NumEdit TNI_Nouveau_Rayon{TBS_Rectif, "TNI_Nouveau_Rayon", 0, 4};
  Button BTN_Applique_Modif{TBS_Rectif, "BTN_Applique_Modif", "Appliquer la modification"};

  // King's method: a star near the pole drifts across the line joining the
  // true pole and the mount's; the program marks where the polar axis
  // must bring it.
  TabSheet TBS_King{PGC_MES, "TBS_King", "Methode de King"};
  CheckBox CKB_King_Dessus{TBS_King, "CKB_King_Dessus", "Etoile au-dessus du pole"};
  Button BTN_Demarre_King{TBS_King, "BTN_Demarre_King", "Demarrer la procedure"};
  Button BTN_Pause{TBS_King, "BTN_Pause", "Pause pour corriger l'orientation de la monture"};
  Label LBL_Chronometre_King{TBS_King, "LBL_Chronometre_King", "Chronometre (Secondes ecoulées) :"};
  NumEdit TNI_Duree_Pose_King{TBS_King, "TNI_Duree_Pose_King", 0, 1};
  Label LBL_Orienter_vers_King{TBS_King, "LBL_Orienter_vers_King",
                               "Orienter l'Axe Polaire de la monture vers :"};
  Edit EDT_CorrectKingEO{TBS_King, "EDT_CorrectKingEO"};
  Edit EDT_DistanceX_DMS{TBS_King, "EDT_DistanceX_DMS"};
  Edit EDT_Deplacement_EstOuest{TBS_King, "EDT_Deplacement_EstOuest"};
  Edit EDT_Deplacement_EstOuest_Tours{TBS_King, "EDT_Deplacement_EstOuest_Tours"};
  Label LBL_Toursdevis_King_EO{TBS_King, "LBL_Toursdevis_King_EO", "tours de vis"};
  Edit EDT_CorrectKingNS{TBS_King, "EDT_CorrectKingNS"};
  Edit EDT_DistanceY_DMS{TBS_King, "EDT_DistanceY_DMS"};
  Edit EDT_Deplacement_NordSud{TBS_King, "EDT_Deplacement_NordSud"};
  Edit EDT_Deplacement_NordSud_Tours{TBS_King, "EDT_Deplacement_NordSud_Tours"};
  Label LBL_Toursdevis_King_NS{TBS_King, "LBL_Toursdevis_King_NS", "tours de vis"};

  Button BTN_Quitter{*this, "BTN_Quitter", "Quitter"};

  // The axis angle of the last measurement (drift direction less the
  // camera orientation), kept for the computation.
  double sinTheta = 0, cosTheta = 1;

  void RDB_Correct_AxeClick();
};

}  // namespace orniva
