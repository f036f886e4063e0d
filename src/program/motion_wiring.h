#pragma once

#include <functional>

#include "acquisition/camera_commands.h"
#include "acquisition/tfrm_alv.h"
#include "automation/tfrm_message.h"
#include "automation/tfrm_script.h"
#include "core/sound_player.h"
#include "processing/tfrm_detect_mvt.h"
#include "processing/tfrm_img_ref.h"
#include "processing/tfrm_prg_action.h"
#include "processing/tfrm_prg_action_ls.h"
#include "processing/tfrm_tool_images.h"
#include "telescope/tfrm_longuepose.h"
#include "telescope/tfrm_pref.h"
#include "telescope/tfrm_tool_suivi.h"

namespace orniva {

// The windows motion detection, its actions, the lost-star action and the
// fish-eye attenuation read or act on.
struct MotionWindows {
  TFRM_Alv& alv;
  TFRM_Detect_Mvt& motion;
  TFRM_ImgRef& reference;
  TFRM_Prg_Action& actions;
  TFRM_PRG_Action_LS& lostStar;
  TFRM_Tool_Images& tools;
  TFRM_Tool_Suivi& suivi;
  TFRM_Longuepose& longExposure;
  TFRM_Pref& pref;
  CameraCommands& cameras;
  TFRM_Message& message;
  TFRM_Script& script;
  std::function<SoundPlayer&()> sound;
};

// Connects motion detection to the pipeline, the cameras, the sequencer and
// the long exposures; the lost-star action to tracking; the fish-eye page
// to the result page. After the sequencer, cameras and long exposures are
// connected (it adds to their hooks).
void ConnectMotionDetection(const MotionWindows& w);

}  // namespace orniva
