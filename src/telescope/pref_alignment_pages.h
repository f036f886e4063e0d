#pragma once

#include "ui/controls.h"

namespace orniva {

// The "Monture" page of the preferences: the radius and the screw pitch of
// the mount's azimuth and altitude adjusters, with which the polar
// alignment turns an angle into millimetres and turns of the screw, kept in
// named mount profiles.
struct PrefMountPage {
  explicit PrefMountPage(PageControl& pages);
  TabSheet TBS_Monture;
  // The mount profiles: the sections "Monture." + name of the settings.
  ComboBox CBX_Monture;
  Button BTN_Nouveau_Monture;
  Button BTN_Sup_Monture;
  Button BTN_Enregistrer_Monture;
  Label LBL_Rayon_Az;
  NumEdit TNI_Rayon_Az;  // whole mm, as the mount profiles keep it
  Label LBL_Fil_Az;
  NumEdit TNI_Fil_Az;  // mm between two threads
  Label LBL_Rayon_Alt;
  NumEdit TNI_Rayon_Alt;
  Label LBL_Fil_Alt;
  NumEdit TNI_Fil_Alt;
};

// The "Mise en Station" page: which way the mount's adjusters turn.
struct PrefAlignmentPage {
  explicit PrefAlignmentPage(PageControl& pages);
  TabSheet TBS_MES;
  CheckBox CKB_Inverse_Az;
  CheckBox CKB_Inverse_Alt;
};

}  // namespace orniva
