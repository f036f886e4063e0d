/*
 * Builds a mosaic plan in the STG_Actions grid and turns it into a script for the script window.
 * Ajouter expands the grid size, overlap and visiting order into one row per field, worked out
 * from the layout the Hooks supply. Supprimer removes the selected rows. Generer reads the filled
 * rows back with the motion mode, speed profile and damping delay and hands the generated text to
 * TFRM_Script. The grid keeps a header row and an empty last row, and Connect supplies the
 * preferences and the script window.
 */
#include "automation/tfrm_planificateur.h"

#include <algorithm>
#include <filesystem>

#include "automation/tfrm_script.h"
#include "telescope/tfrm_pref.h"
#include "ui/dialogs.h"

namespace orniva {

TFRM_Planificateur::TFRM_Planificateur(Application& app)
    : Window(app, "TFRM_Planificateur", "Programmateur de Mosaïques") {
  SetStayOnTop(true);
  // The exposure duration applies only to long exposures, so it starts disabled with Standard
  // checked; the two radio handlers toggle it.
  SPED_Duree_Poses.SetEnabled(false);
  // Only visiting orders 1 and 2 can be chosen.
  RDB_Mosa3.SetEnabled(false);
  RDB_Mosa4.SetEnabled(false);
  BTN_Generer.SetEnabled(false);
  RDB_Std.OnClick = [this] { SPED_Duree_Poses.SetEnabled(false); };
  RDB_Longuepose.OnClick = [this] { SPED_Duree_Poses.SetEnabled(true); };
  BTN_Ajouter.OnClick = [this] { BTN_AjouterClick(); };
  BTN_Supprimer.OnClick = [this] { BTN_SupprimerClick(); };
  BTN_Parcourir.OnClick = [this] { BTN_ParcourirClick(); };
  BTN_Generer.OnClick = [this] { BTN_GenererClick(); };
  BTN_Script.OnClick = [this] {
    if (script_) script_->Show();
  };
  CBX_Vitesse_Moteur.OnChange = [this] { CBX_Vitesse_MoteurChange(); };
  OnShow = [this] { FormActivate(); };
  FormCreate();
}

void TFRM_Planificateur::Connect(TFRM_Pref& pref, TFRM_Script& script) {
  pref_ = &pref;
  script_ = &script;
}

int TFRM_Planificateur::ColumnWidth(int column) {
  if (column < 3) return 35;
  if (column < 9) return 35;
  if (column < 12) return 45;
  if (column == 12) return 120;
  return 0;
}

void TFRM_Planificateur::FormCreate() {
  const std::string* headers[] = {&MSG_Planif_PNumero, &MSG_Planif_PCommand, &MSG_Planif_PCoord,
                                  &MSG_Planif_PADh,    &MSG_Planif_PADm,     &MSG_Planif_PADs,
                                  &MSG_Planif_PDEd,    &MSG_Planif_PDEm,     &MSG_Planif_PDEs,
                                  &MSG_Planif_PType,   &MSG_Planif_PDuree,   &MSG_Planif_PNombre,
                                  &MSG_Planif_PPrefixe};
  for (int c = 0; c < 13; ++c) STG_Actions.SetCell(c, 0, *headers[c]);
}

// The header texts follow the language; the speed list is the preferences'
// with their current profile.
void TFRM_Planificateur::FormActivate() {
  FormCreate();
  if (!pref_) return;
  CBX_Vitesse_Moteur.SetItems(pref_->CBX_Vitesse_Moteur.Items());
  CBX_Vitesse_Moteur.SetText(pref_->CBX_Vitesse_Moteur.Text());
}

void TFRM_Planificateur::CBX_Vitesse_MoteurChange() {
  if (!pref_) return;
  ComboBox& list = pref_->CBX_Vitesse_Moteur;
  // The text is looked up in the preferences' list; a speed not found there changes nothing.
  const int index = list.IndexOf(CBX_Vitesse_Moteur.Text());
  if (index >= 0) list.SelectFromUser(index);
}

MosaicLayout TFRM_Planificateur::CurrentLayout() const {
  // Without a Layout hook, the centre, frame size and orientation take MosaicLayout's defaults;
  // only the grid and the overlap come from this window.
  MosaicLayout layout = Hooks.Layout ? Hooks.Layout() : MosaicLayout{};
  layout.across = SPED_Nb_Cliches_X.Value();
  layout.down = SPED_NB_Cliches_Y.Value();
  layout.overlapX = SPED_Recouvrement_X.Value();
  layout.overlapY = SPED_Recouvrement_Y.Value();
  return layout;
}

void TFRM_Planificateur::BTN_AjouterClick() {
  if (EDT_Nom_Pose.Text().empty()) {
    App().Dlg().MessageBox(MSG_Planif_Nom, Caption(), MessageKind::Information, MessageButtons::Ok);
    return;
  }
  // The checked order radio gives 1 to 4; with none of the first three checked it is 4.
  const int order = RDB_Mosa1.Checked() ? 1 : RDB_Mosa2.Checked() ? 2 : RDB_Mosa3.Checked() ? 3 : 4;
  const MosaicLayout layout = CurrentLayout();
  PlanRowValues values;
  values.type = RDB_Std.Checked() ? "Standard" : "Pose longue";
  values.durationMs = SPED_Duree_Poses.Value();
  values.count = SPED_Nombre_Poses.Value();
  values.name = EDT_Nom_Pose.Text();
  for (const auto& [x, y] : MosaicOrder(order, layout.across, layout.down)) {
    // Each field fills the empty last row and then grows the grid by one. A fresh grid of 2 rows
    // takes the first field in row 1 and becomes 3 rows. The row index is also the field's number.
    const int row = STG_Actions.RowCount() - 1;
    values.number = row;
    values.label = MosaicLabel(x, y);
    const PlanRow cells = MakePlanRow(values, ComputeMosaicField(layout, x, y));
    for (int c = 0; c < kPlanColumns; ++c) STG_Actions.SetCell(c, row, cells[c]);
    STG_Actions.SetSize(kPlanColumns, row + 2);
  }
  UpdateGenerate();
}

void TFRM_Planificateur::SelectRows(int top, int bottom) {
  selectionTop_ = std::min(top, bottom);
  selectionBottom_ = std::max(top, bottom);
}

void TFRM_Planificateur::STG_ActionsKeyUp(int key) {
  if (key == 46) BTN_SupprimerClick();
}

// The selected rows go, the rows under them move up; the header row and the
// empty last row stay.
void TFRM_Planificateur::BTN_SupprimerClick() {
  const int rows = STG_Actions.RowCount();
  // The selection is clamped so the header row is never removed and rows past the end are ignored.
  const int top = std::max(1, selectionTop_);
  const int bottom = std::min(selectionBottom_, rows - 1);
  if (top <= bottom) {
    const int count = bottom - top + 1;
    // Every row from top down is shifted up by count, with blanks past the end. With 5 rows
    // (header, three fields, empty) and rows 2 to 3 selected, count is 2, row 2 takes row 4, and
    // the grid shrinks to 3 rows.
    for (int r = top; r < rows; ++r)
      for (int c = 0; c < kPlanColumns; ++c)
        STG_Actions.SetCell(c, r, r + count < rows ? STG_Actions.Cell(c, r + count) : "");
    // At least the header and one empty row remain.
    STG_Actions.SetSize(kPlanColumns, std::max(2, rows - count));
  }
  UpdateGenerate();
}

void TFRM_Planificateur::UpdateGenerate() {
  // Generer needs a number in the first data row.
  BTN_Generer.SetEnabled(STG_Actions.RowCount() >= 2 && !STG_Actions.Cell(0, 1).empty());
}

void TFRM_Planificateur::BTN_ParcourirClick() {
  const std::string& name = EDT_Nom_Pose.Text();
  // Browsing starts in the folder of the current name, or in the preferences' bitmap folder when
  // the name is empty.
  std::string folder = name.empty()
                           ? (pref_ ? pref_->Repertoires.EDT_Repertoire_Bitmaps.Text() : "")
                           : std::filesystem::path(name).parent_path().string();
  if (auto chosen = App().Dlg().SaveFile("", "Bitmap (*.bmp)|*.bmp", folder, ""))
    EDT_Nom_Pose.SetText(*chosen);
}

std::vector<PlanRow> TFRM_Planificateur::PlannedRows() const {
  std::vector<PlanRow> rows;
  // Reads rows 1 to RowCount - 2, leaving out the header and the empty last row.
  for (int r = 1; r + 1 < STG_Actions.RowCount(); ++r) {
    PlanRow row;
    for (int c = 0; c < kPlanColumns; ++c) row[c] = STG_Actions.Cell(c, r);
    rows.push_back(row);
  }
  return rows;
}

void TFRM_Planificateur::BTN_GenererClick() {
  if (!script_) return;
  script_->Show();
  MosaicScriptInput in;
  const MosaicLayout layout = CurrentLayout();
  in.speedProfile = pref_ ? pref_->CBX_Vitesse_Moteur.Text() : "";
  in.move = RDB_Mode_Relatif.Checked()               ? MosaicMove::RelativeGoto
            : RDB_Mode_Deplacement_Relatif.Checked() ? MosaicMove::RelativeMove
                                                     : MosaicMove::AbsoluteGoto;
  in.centreRa = layout.centreRa;
  in.centreDec = layout.centreDec;
  // Without preferences the damping delay is 2000 ms.
  in.dampingMs = pref_ ? pref_->SPED_Amort_delay.Value() : 2000;
  in.name = EDT_Nom_Pose.Text();
  in.rows = PlannedRows();
  script_->ReplaceScript(GenerateMosaicScript(in));
}

}  // namespace orniva
