/*
 * Lays out two preference pages, one for the mount's adjusters and one for polar alignment,
 * without wiring any handler. Each control is created on its page's tab sheet with a component
 * name and a caption or a starting value. The radius edits start at 80 and the screw pitch edits
 * at 1.0, whose range goes down to 0.001.
 */
#include "telescope/pref_alignment_pages.h"

namespace orniva {

// The tab sheet is built before any control because each control is placed on TBS_Monture, and
// members are built in declaration order, which the header keeps with the sheet first.
PrefMountPage::PrefMountPage(PageControl& pages)
    : TBS_Monture(pages, "TBS_Monture", "Monture"),
      CBX_Monture(TBS_Monture, "CBX_Monture", {"Defaut"}, 0, true),
      BTN_Nouveau_Monture(TBS_Monture, "BTN_Nouveau_Monture", "Ajouter"),
      BTN_Sup_Monture(TBS_Monture, "BTN_Sup_Monture", "Suppr."),
      BTN_Enregistrer_Monture(TBS_Monture, "BTN_Enregistrer_Monture", "Enregistrer"),
      LBL_Rayon_Az(TBS_Monture, "LBL_Rayon_Az", "Rayon du dispositif de reglage en azimuth (mm) :"),
      TNI_Rayon_Az(TBS_Monture, "TNI_Rayon_Az", 80, 0, 1, 10000),
      LBL_Fil_Az(TBS_Monture, "LBL_Fil_Az", "Pas de vis (mm entre 2 filetages) :"),
      TNI_Fil_Az(TBS_Monture, "TNI_Fil_Az", 1.0, 3, 0.001, 100),
      LBL_Rayon_Alt(TBS_Monture, "LBL_Rayon_Alt",
                    "Rayon du dispositif de reglage en altitude (mm) :"),
      TNI_Rayon_Alt(TBS_Monture, "TNI_Rayon_Alt", 80, 0, 1, 10000),
      LBL_Fil_Alt(TBS_Monture, "LBL_Fil_Alt", "Pas de vis (mm entre 2 filetages) :"),
      TNI_Fil_Alt(TBS_Monture, "TNI_Fil_Alt", 1.0, 3, 0.001, 100) {}

// Both inversion boxes sit on TBS_MES, so it must be declared before them in the header.
PrefAlignmentPage::PrefAlignmentPage(PageControl& pages)
    : TBS_MES(pages, "TBS_MES", "Mise en Station"),
      CKB_Inverse_Az(TBS_MES, "CKB_Inverse_Az", "Inverser les corrections en Azimuth"),
      CKB_Inverse_Alt(TBS_MES, "CKB_Inverse_Alt", "Inverser les corrections en Altitude") {}

}  // namespace orniva
