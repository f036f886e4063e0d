#pragma once

#include "acquisition/camera_commands.h"
#include "acquisition/tfrm_alv.h"
#include "acquisition/tfrm_tool_affichage.h"
#include "automation/tfrm_message.h"
#include "automation/tfrm_script.h"
#include "core/sound_player.h"
#include "processing/tfrm_tool_images.h"
#include "telescope/tfrm_pref.h"
#include "telescope/tfrm_tool_suivi.h"

namespace orniva {

// The windows the sequencer reads and tells.
struct SequencerWindows {
  TFRM_Alv& alv;
  CameraCommands& cameras;
  TFRM_Tool_Images& tools;
  TFRM_Tool_Affichage& display;
  TFRM_Tool_Suivi& suivi;
  TFRM_Pref& pref;
  TFRM_Message& message;
  TFRM_Script& script;
  std::function<SoundPlayer&()> sound;
};

// The sequencer saves the result page, counts the image camera's accepted
// frames, reads the disk preferences and writes the acquisition parameters
// into its info files; its end lets a waiting script go on, and a stopped
// script stops it.
void ConnectSequencer(const SequencerWindows& w);

// The header lines of an info file after its date: the frame and picture
// sizes, integration, levels, dark and flat, colours, tracking.
std::string ImageInfoText(const SequencerWindows& w);

// What a FITS file of the result page holds: the header of the observation
// (the frame's time or the composite's start, the frames' exposures, the
// camera, the focal length, the dark and flat applied) and, when sums is
// given and integration is on, the composite's 16-bit sums.
void FitsContentOf(const SequencerWindows& w, FitsInfo& info, FitsPlanes* sums);

}  // namespace orniva
