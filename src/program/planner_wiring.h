#pragma once

#include "acquisition/tfrm_tool_affichage.h"
#include "automation/tfrm_planificateur.h"
#include "automation/tfrm_script.h"
#include "processing/tfrm_tool_mesures.h"
#include "settings/ini_file.h"
#include "sky/tfrm_sky.h"
#include "telescope/tfrm_object_action.h"
#include "telescope/tfrm_pref.h"

namespace orniva {

// The windows the planner and the object actions work with.
struct PlannerWindows {
  TFRM_Planificateur& planner;
  TFRM_ObjectAction& objectAction;
  TFRM_Pref& pref;
  TFRM_Script& script;
  TFRM_Tool_Mesures& mesures;
  TFRM_Tool_Affichage& display;
  TFRM_Sky& sky;
};

// The mosaic's fields lie around the sky chart's centre, with the
// measurement window's frame size and sampling and the reticle's
// orientation; both windows write to the script window.
void ConnectPlanner(const PlannerWindows& w);

// The object coordinates, the origin and the destination in section
// "Carte" (arcseconds x 1000; an unset position is written empty).
void ReadObjectActionSettings(const IniFile& file, TFRM_ObjectAction& action);
void WriteObjectActionSettings(IniFile& file, const TFRM_ObjectAction& action);

}  // namespace orniva
