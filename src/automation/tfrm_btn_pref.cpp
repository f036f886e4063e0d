/*
 * Builds the function button's properties window, kept on top of others.
 */
#include "automation/tfrm_btn_pref.h"

namespace orniva {

TFRM_BTNPref::TFRM_BTNPref(Application& app) : Window(app, "TFRM_BTNPref", "Propriétés") {
  SetStayOnTop(true);
  SetBounds({320, 240, 380, 180});
}

}  // namespace orniva
