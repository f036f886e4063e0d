#pragma once

#include <functional>
#include <string>
#include <vector>

#include "automation/mosaic_plan.h"
#include "ui/controls.h"

namespace orniva {

class TFRM_Pref;
class TFRM_Script;

// What the planner reads from the rest of the program.
struct PlannerHooks {
  // The mosaic centre (the sky chart centre), the camera frame size, the
  // sampling and the camera orientation, as the planner's own grid size and
  // overlap are to be applied to them.
  std::function<MosaicLayout()> Layout;
};

// The mosaic planner "Programmateur de Mosaïques": a grid of overlapping
// camera fields around the chart centre, listed one row per field in
// STG_Actions, and a script that visits each field and takes its images.
class TFRM_Planificateur : public Window {
 public:
  explicit TFRM_Planificateur(Application& app);

  Label LBL_Nom{*this, "LBL_Nom", "Nom :"};
  Edit EDT_Nom_Pose{*this, "EDT_Nom_Pose"};
  Button BTN_Parcourir{*this, "BTN_Parcourir", "Parcourir"};
  Label LBL_Nombre{*this, "LBL_Nombre", "Nombre : "};
  SpinEdit SPED_Nombre_Poses{*this, "SPED_Nombre_Poses", 1, 1, 9999};
  GroupBox GRB_Type_Pose{*this, "GRB_Type_Pose", "Type"};
  RadioButton RDB_Std{GRB_Type_Pose, "RDB_Std", "Standard", true};
  RadioButton RDB_Longuepose{GRB_Type_Pose, "RDB_Longuepose", "Pose longue"};
  Label LBL_Duree{*this, "LBL_Duree", "Durée (MSec)"};
  SpinEdit SPED_Duree_Poses{*this, "SPED_Duree_Poses", 0};
  GroupBox GRB_Mosaique{*this, "GRB_Mosaique", "Mosaïque"};
  Label LBL_Taille{GRB_Mosaique, "LBL_Taille", "Taille :"};
  SpinEdit SPED_Nb_Cliches_X{GRB_Mosaique, "SPED_Nb_Cliches_X", 1, 1, kMosaicMaxFields};
  SpinEdit SPED_NB_Cliches_Y{GRB_Mosaique, "SPED_NB_Cliches_Y", 1, 1, kMosaicMaxFields};
  Label LBL_Cliches{GRB_Mosaique, "LBL_Cliches", "Clichés"};
  Label LBL_Recouvrement{GRB_Mosaique, "LBL_Recouvrement", "Recouvrement (Pixels) "};
  SpinEdit SPED_Recouvrement_X{GRB_Mosaique, "SPED_Recouvrement_X", 0, 0, 150};
  SpinEdit SPED_Recouvrement_Y{GRB_Mosaique, "SPED_Recouvrement_Y", 0, 0, 150};
  Label LBL_Sequence{GRB_Mosaique, "LBL_Sequence", "Séquence"};
  RadioButton RDB_Mosa1{GRB_Mosaique, "RDB_Mosa1", "1"};
  RadioButton RDB_Mosa2{GRB_Mosaique, "RDB_Mosa2", "2", true};
  RadioButton RDB_Mosa3{GRB_Mosaique, "RDB_Mosa3", "3"};
  RadioButton RDB_Mosa4{GRB_Mosaique, "RDB_Mosa4", "4"};
  GroupBox GRB_Mode_GOTO{*this, "GRB_Mode_GOTO", "Mode de deplacement"};
  RadioButton RDB_Mode_Absolu{GRB_Mode_GOTO, "RDB_Mode_Absolu", "GOTO Absolu (LX200)", true};
  RadioButton RDB_Mode_Relatif{GRB_Mode_GOTO, "RDB_Mode_Relatif", "GOTO Relatif"};
  RadioButton RDB_Mode_Deplacement_Relatif{GRB_Mode_GOTO, "RDB_Mode_Deplacement_Relatif",
                                           "Deplacement Relatif (Move)"};
  Label LBL_Vitesse{*this, "LBL_Vitesse", "Vitesse choisie :"};
  ComboBox CBX_Vitesse_Moteur{*this, "CBX_Vitesse_Moteur", {}, -1, false};
  Button BTN_Ajouter{*this, "BTN_Ajouter", "Ajouter"};
  Button BTN_Supprimer{*this, "BTN_Supprimer", "Supprimer"};
  Button BTN_Generer{*this, "BTN_Generer", "Generer"};
  Button BTN_Script{*this, "BTN_Script", "Script"};
  StringGrid STG_Actions{*this, "STG_Actions", kPlanColumns, 2};

  PlannerHooks Hooks;

  // The preferences (speed profiles, damping delay, image folder) and the
  // script window the generated script goes to.
  void Connect(TFRM_Pref& pref, TFRM_Script& script);

  void FormCreate();
  void FormActivate();
  void BTN_AjouterClick();
  void BTN_SupprimerClick();
  void BTN_ParcourirClick();
  void BTN_GenererClick();
  void CBX_Vitesse_MoteurChange();
  // The table's selection (rows top .. bottom), as the operator drags it.
  void SelectRows(int top, int bottom);
  // A key released in the table: Delete (46) removes the selected rows.
  void STG_ActionsKeyUp(int key);

  // The planned fields (the filled rows of the table).
  std::vector<PlanRow> PlannedRows() const;
  // The grid as worked out for the current settings (what "Ajouter" adds).
  MosaicLayout CurrentLayout() const;

  std::string MSG_Planif_PNumero = "N°";
  std::string MSG_Planif_PCommand = "Commande";
  std::string MSG_Planif_PCoord = "Coord.";
  std::string MSG_Planif_PADh = "A.D.h";
  std::string MSG_Planif_PADm = "A.D.m";
  std::string MSG_Planif_PADs = "A.D.s";
  std::string MSG_Planif_PDEd = "Dec.d";
  std::string MSG_Planif_PDEm = "Dec.m";
  std::string MSG_Planif_PDEs = "Dec.s";
  std::string MSG_Planif_PType = "Type";
  std::string MSG_Planif_PDuree = "Durée";
  std::string MSG_Planif_PNombre = "Nombre";
  std::string MSG_Planif_PPrefixe = "Préfixe";
  std::string MSG_Planif_Nom = "Vous devez donner un nom à la pose";

  // Column widths of the table (the corner and centre columns are hidden).
  static int ColumnWidth(int column);

 private:
  void UpdateGenerate();
  TFRM_Pref* pref_ = nullptr;
  TFRM_Script* script_ = nullptr;
  int selectionTop_ = 1, selectionBottom_ = 1;
};

}  // namespace orniva
