/*
 * Builds the drift-alignment window. Every result field is made read-only, so only computed values
 * appear there. The King pause button starts disabled, and both axis radio buttons share one
 * handler that retitles the radius field.
 */
#include "telescope/tfrm_mise_en_station.h"

namespace orniva {

TFRM_MiseEnStation::TFRM_MiseEnStation(Application& app)
    : Window(app, "TFRM_MiseEnStation", "Mise en station") {
  for (Edit* e :
       {&EDT_AngleTraineeNS, &EDT_AngleTraineeEO, &EDT_Erreur_polaire, &EDT_Angle_Axe, &EDT_Correct,
        &EDT_Deplacement, &EDT_Tours, &EDT_CorrectKingEO, &EDT_DistanceX_DMS,
        &EDT_Deplacement_EstOuest, &EDT_Deplacement_EstOuest_Tours, &EDT_CorrectKingNS,
        &EDT_DistanceY_DMS, &EDT_Deplacement_NordSud, &EDT_Deplacement_NordSud_Tours})
    e->SetReadOnly(true);
  TNI_Erreur_Vitesse.SetReadOnly(true);
  TNI_Nouveau_Rayon.SetReadOnly(true);
  TNI_Duree_Pose_King.SetReadOnly(true);
  BTN_Pause.SetEnabled(false);
  RDB_Correct_Azimuth.OnClick = [this] { RDB_Correct_AxeClick(); };
  RDB_Correct_Altitude.OnClick = [this] { RDB_Correct_AxeClick(); };
  BTN_Quitter.OnClick = [this] { Close(); };
}

void TFRM_MiseEnStation::RDB_Correct_AxeClick() {
  // The caption names whichever axis is checked, so the recomputed radius is read as the azimuth
  // or the altitude adjuster's.
  LBL_NouveauRayon.SetCaption(std::string("Nouveau rayon du dispositif de reglage en ") +
                              (RDB_Correct_Azimuth.Checked() ? "azimuth (mm):" : "altitude (mm):"));
}

}  // namespace orniva
