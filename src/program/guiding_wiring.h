#pragma once

#include "acquisition/camera_commands.h"
#include "acquisition/tfrm_alv.h"
#include "acquisition/tfrm_tool_affichage.h"
#include "automation/tfrm_message.h"
#include "processing/tfrm_tool_mesures.h"
#include "telescope/autoguider.h"
#include "telescope/guided_operations.h"

namespace orniva {

// The windows autoguiding and its calibration read or act on.
struct GuidingWindows {
  TFRM_Alv& alv;
  TFRM_Tool_Suivi& suivi;
  TFRM_Tool_Affichage& display;
  TFRM_Tool_Mesures& mesures;
  TFRM_Pref& pref;
  TFRM_Message& message;
  CameraCommands& cameras;
  Autoguider& guider;
  GuidedOperations& operations;
};

// Connects autoguiding: the tracking pass's error to the correction, the
// mode switch and the lock-point shift of the tracking window, the
// orientation and image scale it reads, and the guided operations to the
// main window's pipeline and start-up.
void ConnectGuiding(const GuidingWindows& w);

}  // namespace orniva
