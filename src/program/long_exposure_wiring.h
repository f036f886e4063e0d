#pragma once

#include "acquisition/camera_commands.h"
#include "acquisition/tfrm_alv.h"
#include "automation/tfrm_message.h"
#include "automation/tfrm_script.h"
#include "processing/tfrm_tool_images.h"
#include "settings/ini_file.h"
#include "telescope/autoguider.h"
#include "telescope/mount.h"
#include "telescope/tfrm_longuepose.h"
#include "telescope/tfrm_pref.h"
#include "telescope/tfrm_tool_suivi.h"

namespace orniva {

// The windows the long exposures read or act on.
struct LongExposureWindows {
  TFRM_Alv& alv;
  TFRM_Longuepose& longExposure;
  TFRM_Pref& pref;
  CameraCommands& cameras;
  TFRM_Tool_Images& tools;
  TFRM_Tool_Suivi& suivi;
  Autoguider& guider;
  Mount& mount;
  TFRM_Script& script;
  TFRM_Message& message;
};

// Connects the long-exposure window: the main window's switch and timers,
// the port lines through the mount layer, the cameras' grabs and the
// pipeline, the integration tool, the lock-point shift, the refresh tick's
// countdown, Lumistay's cut from tracking, the idle lines at start-up, and
// the script commands longexposure(…), .length, .count and .type.
void ConnectLongExposure(const LongExposureWindows& w);

// The settings of section [Exposure]: the lines, times and choices of the
// preferences' "Pose longue" page and the window's lengths.
void ReadLongExposureSettings(const IniFile& file, PrefLongExposurePage& page,
                              TFRM_Longuepose& window);
void WriteLongExposureSettings(IniFile& file, const PrefLongExposurePage& page,
                               const TFRM_Longuepose& window);

}  // namespace orniva
