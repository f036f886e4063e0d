/*
 * Keeps the sound choice of the detection-action window in line with the file system. The box
 * loses its check when it is clicked, or its path is edited, while the path names no regular file.
 * The browse helper fills the edit from the file dialog.
 */
#include "processing/tfrm_prg_action.h"

#include <filesystem>

namespace orniva {
namespace {

bool FileExists(const std::string& path) {
  std::error_code error;
  // An empty path counts as missing without asking the file system; the error_code overload turns
  // a failing check into false.
  return !path.empty() && std::filesystem::is_regular_file(path, error);
}

}  // namespace

void KeepSoundIfFileExists(CheckBox& play, const Edit& file) {
  if (play.Checked() && !FileExists(file.Text())) play.SetChecked(false);
}

void BrowseSound(Dialogs& dialogs, CheckBox& play, Edit& file, const std::string& startDirectory) {
  const std::string start = file.Text().empty() ? startDirectory : file.Text();
  const std::optional<std::string> chosen = dialogs.OpenFile("", "Son (*.wav)|*.wav", start);
  if (chosen) {
    file.SetText(*chosen);
  } else if (!FileExists(file.Text())) {
    play.SetChecked(false);
  }
}

TFRM_Prg_Action::TFRM_Prg_Action(Application& app)
    : Window(app, "TFRM_Prg_Action", "Action à effectuer lors d'une detection") {
  SetStayOnTop(true);
  CKB_Jouer_un_son.OnClick = [this] { KeepSoundIfFileExists(CKB_Jouer_un_son, EDT_Son_a_jouer); };
  // Editing the path reruns the same check, so a typed path that stops naming a file unchecks the
  // box.
  EDT_Son_a_jouer.OnChange = CKB_Jouer_un_son.OnClick;
  BTN_ChargeSon.OnClick = [this] {
    BrowseSound(App().Dlg(), CKB_Jouer_un_son, EDT_Son_a_jouer, "");
  };
  BTN_Ok.OnClick = [this] { Hide(); };
}

}  // namespace orniva
