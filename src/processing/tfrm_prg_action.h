#pragma once

#include <string>

#include "ui/controls.h"

namespace orniva {

// The sound choice of the action windows: "Jouer un fichier son" stays
// checked only while its edit names an existing file.
void KeepSoundIfFileExists(CheckBox& play, const Edit& file);
// The browse button of a sound file: the dialog starts at the edit's file
// (or in startDirectory when the edit is empty and one is given); the chosen
// path goes into the edit, a cancel leaves a missing file unchosen.
void BrowseSound(Dialogs& dialogs, CheckBox& play, Edit& file, const std::string& startDirectory);

// The window of the actions run on a frame with motion, "Action à effectuer
// lors d'une detection": a long exposure, the sequencer, a sound.
class TFRM_Prg_Action : public Window {
 public:
  explicit TFRM_Prg_Action(Application& app);

  CheckBox CKB_Action_Pose_longue{*this, "CKB_Action_Pose_longue", "Lancer une pose longue"};
  CheckBox CKB_Action_Sauvegarder{*this, "CKB_Action_Sauvegarder",
                                  "Demarrer l'enregistrement automatique"};
  CheckBox CKB_Jouer_un_son{*this, "CKB_Jouer_un_son", "Jouer un fichier son"};
  Edit EDT_Son_a_jouer{*this, "EDT_Son_a_jouer"};
  Button BTN_ChargeSon{*this, "BTN_ChargeSon", "..."};
  Button BTN_Ok{*this, "BTN_Ok", "Ok"};
};

}  // namespace orniva
