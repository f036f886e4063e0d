/*
 * Builds the table a language file is applied through: each entry pairs a text key with a pointer
 * to the string member that a window or command layer shows. The windows are fetched from the
 * program once at the top, and the pointers stay valid only while those objects live. The fixed
 * entries come first. The numbered instructions of the guided operations are appended after them
 * in a loop. The key "MSG_Object_not_found" appears twice and names two different strings, one in
 * the hand pad and one in the search window.
 */
#include "program/message_texts.h"

#include "acquisition/camera_commands.h"
#include "acquisition/tfrm_alv.h"
#include "automation/script_functions.h"
#include "automation/tfrm_planificateur.h"
#include "automation/tfrm_script.h"
#include "processing/tfrm_detect_mvt.h"
#include "processing/tfrm_tool_images.h"
#include "program/program.h"
#include "sky/shell_windows.h"
#include "telescope/tfrm_longuepose.h"
#include "telescope/tfrm_object_action.h"
#include "telescope/tfrm_raquette.h"

namespace orniva {

// Every returned pointer points into an object reached through program, so the table must not be
// used after those windows are destroyed.
std::vector<MessageText> MessageTexts(Program& program) {
  TFRM_ObjectAction& action = program.Get<TFRM_ObjectAction>();
  ImageSequencer& sequencer = program.Get<TFRM_Tool_Images>().Sequenceur;
  TFRM_Script& script = program.Script();
  ScriptFunctions& functions = program.Functions();
  CameraCommands& cameras = program.Cameras();
  TFRM_Longuepose& longExposure = program.Get<TFRM_Longuepose>();
  TFRM_Planificateur& planner = program.Get<TFRM_Planificateur>();
  TFRM_Sky& sky = program.Get<TFRM_Sky>();
  GuidedOperations& operations = program.Operations();
  // Most keys are "MSG_" names; "POPUP_SKY_Cursor.Caption" is a control caption handled the same
  // way, by pointer to its string.
  std::vector<MessageText> texts = {
      {"MSG_Cannot_Set_Format", &program.Main().MSG_Cannot_Set_Format},
      {"MSG_Cannot_Start_Cam1", &cameras.MSG_Cannot_Start_Cam1},
      {"MSG_Cannot_Start_Cam2", &cameras.MSG_Cannot_Start_Cam2},
      {"MSG_Ecrasement1", &sequencer.MSG_Ecrasement1},
      {"MSG_Ecrasement2", &sequencer.MSG_Ecrasement2},
      {"MSG_Ecrasement3", &sequencer.MSG_Ecrasement3},
      {"MSG_Disque_Plein", &sequencer.MSG_Disque_Plein},
      {"MSG_Creer_Repertoire", &sequencer.MSG_Creer_Repertoire},
      {"MSG_No_Interface", &action.MSG_No_Interface},
      {"MSG_Not_Connected", &action.MSG_Not_Connected},
      {"MSG_No_Goto", &action.MSG_No_Goto},
      {"MSG_No_Destination", &action.MSG_No_Destination},
      {"MSG_No_Offset", &action.MSG_No_Offset},
      {"MSG_Object_not_found", &program.Get<TFRM_Raquette>().MSG_Object_not_found},
      {"MSG_Position_Unknown", &program.Get<TFRM_Raquette>().MSG_Position_Unknown},
      {"MSG_Script_not_found", &script.MSG_Script_not_found},
      {"MSG_NotFound", &script.MSG_NotFound},
      {"MSG_Remplacer_Fichier", &script.MSG_Remplacer_Fichier},
      {"MSG_Nom_Refuse", &functions.MSG_Nom_Refuse},
      {"MSG_No_Guide_Frame", &longExposure.MSG_No_Guide_Frame},
      {"MSG_Not_Modified", &longExposure.MSG_Not_Modified},
      {"MSG_Port_Relu", &longExposure.MSG_Port_Relu},
      {"MSG_Port_Different", &longExposure.MSG_Port_Different},
      {"MSG_Port_Indisponible", &longExposure.MSG_Port_Indisponible},
      {"MSG_Mount_Busy", &longExposure.MSG_Mount_Busy},
      {"MSG_Planif_PNumero", &planner.MSG_Planif_PNumero},
      {"MSG_Planif_PCommand", &planner.MSG_Planif_PCommand},
      {"MSG_Planif_PCoord", &planner.MSG_Planif_PCoord},
      {"MSG_Planif_PADh", &planner.MSG_Planif_PADh},
      {"MSG_Planif_PADm", &planner.MSG_Planif_PADm},
      {"MSG_Planif_PADs", &planner.MSG_Planif_PADs},
      {"MSG_Planif_PDEd", &planner.MSG_Planif_PDEd},
      {"MSG_Planif_PDEm", &planner.MSG_Planif_PDEm},
      {"MSG_Planif_PDEs", &planner.MSG_Planif_PDEs},
      {"MSG_Planif_PType", &planner.MSG_Planif_PType},
      {"MSG_Planif_PDuree", &planner.MSG_Planif_PDuree},
      {"MSG_Planif_PNombre", &planner.MSG_Planif_PNombre},
      {"MSG_Planif_PPrefixe", &planner.MSG_Planif_PPrefixe},
      {"MSG_Planif_Nom", &planner.MSG_Planif_Nom},
      {"MSG_Reference_Taille", &program.Get<TFRM_Detect_Mvt>().MSG_Reference_Taille},
      {"MSG_Linearite_Refusee", &program.Get<TFRM_Tool_Images>().Merlans.MSG_Linearite_Refusee},
      {"MSG_AD", &sky.MSG_AD},
      {"MSG_Dec", &sky.MSG_Dec},
      {"MSG_Recherche_SAO", &sky.MSG_Recherche_SAO},
      {"MSG_Recherche_CielProfond", &sky.MSG_Recherche_CielProfond},
      {"MSG_Recherche_Etoile_Pop", &sky.MSG_Recherche_Etoile_Pop},
      {"MSG_Recherche_Constellation", &sky.MSG_Recherche_Constellation},
      {"MSG_Recherche_NGCIC", &sky.MSG_Recherche_NGCIC},
      {"MSG_Recherche_Messier", &sky.MSG_Recherche_Messier},
      {"POPUP_SKY_Cursor.Caption", &sky.CursorCaption},
      {"MSG_Object_not_found", &program.Get<TFRM_Recherche>().MSG_Object_not_found},
      {"MSG_ExecutionTerminee", &operations.MSG_ExecutionTerminee},
  };
  // The instructions of the guided operations, numbered from 1.
  static const char* const kOrient[] = {"MSG_TailleOrientCapt1", "MSG_TailleOrientCapt2",
                                        "MSG_TailleOrientCapt3", "MSG_TailleOrientCapt4",
                                        "MSG_TailleOrientCapt5"};
  // Only four drift instructions exist, against five in each of the other three groups.
  static const char* const kDrift[] = {"MSG_Setderive1", "MSG_Setderive2", "MSG_Setderive3",
                                       "MSG_Setderive4"};
  static const char* const kDecl[] = {"MSG_DeclEtoile1", "MSG_DeclEtoile2", "MSG_DeclEtoile3",
                                      "MSG_DeclEtoile4", "MSG_DeclEtoile5"};
  static const char* const kMes[] = {"MSG_MES1", "MSG_MES2", "MSG_MES3", "MSG_MES4", "MSG_MES5"};
  // One pass per index of the five-entry groups, so entries come out interleaved by number rather
  // than grouped by kind. At i = 4 the loop adds MSG_TailleOrientCapt5, MSG_DeclEtoile5 and
  // MSG_MES5 but no drift entry.
  for (int i = 0; i < 5; ++i) {
    // The keys count from 1 while the arrays count from 0, so "MSG_TailleOrientCapt1" is tied to
    // element 0.
    texts.push_back({kOrient[i], &operations.MSG_TailleOrientCapt[i]});
    texts.push_back({kDecl[i], &operations.MSG_DeclEtoile[i]});
    texts.push_back({kMes[i], &operations.MSG_MES[i]});
    // The guard keeps i inside kDrift and MSG_Setderive, which have four elements each; i = 4
    // would read past both.
    if (i < 4) texts.push_back({kDrift[i], &operations.MSG_Setderive[i]});
  }
  // The table holds 52 fixed entries plus 19 from the loop (3 × 5 + 4), 71 in all.
  return texts;
}

}  // namespace orniva
