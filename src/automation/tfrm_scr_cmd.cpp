/*
 * Lets the operator build one script command from a template. Choosing a template sets up to three
 * argument rows, each shown as a word list or an edit field, or hidden. Inserer joins the word and
 * the row texts into a line inserted in the script window. rows_ ties each argument index to its
 * label, list, edit field and Charger button, and placeholders_ keeps the template's arguments so
 * Charger and Inserer know what each row holds.
 */
#include "automation/tfrm_scr_cmd.h"

#include <cstdio>
#include <filesystem>

#include "automation/assistant_templates.h"
#include "automation/tfrm_script.h"

namespace orniva {
namespace {

bool IsWordList(const std::string& argument) {
  // An argument with slashes lists the accepted words, unless it is a <placeholder>.
  return argument.find('/') != std::string::npos && argument.front() != '<';
}

std::vector<std::string> Words(const std::string& argument) {
  std::vector<std::string> words;
  size_t start = 0;
  for (;;) {
    const size_t slash = argument.find('/', start);
    // Splits on every slash and keeps empty words: "on/off" gives "on" and "off", and "a//b" gives
    // "a", "" and "b".
    words.push_back(argument.substr(start, slash - start));
    if (slash == std::string::npos) return words;
    start = slash + 1;
  }
}

// Arcseconds as goto.origin and goto.destination take them: "#" and a plain
// number.
std::string Arcseconds(double value) {
  char text[48];
  std::snprintf(text, sizeof text, "#%.2f", value);
  std::string s = text;
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  return s;
}

}  // namespace

TFRM_ScrCmd::TFRM_ScrCmd(Application& app)
    : Window(app, "TFRM_ScrCmd", "Assistant"),
      rows_{{{&LBL_Parametre1, &CBX_Param1, &EDT_Param1, &BTN_Charger1},
             {&LBL_Parametre2, &CBX_Param2, &EDT_Param2, &BTN_Charger2},
             {&LBL_Parametre3, &CBX_Param3, &EDT_Param3, &BTN_Charger3}}} {
  SetStayOnTop(true);
  SetBounds({300, 200, 420, 220});
  CBX_Command.SetItems(AssistantTemplates());
  CBX_Command.OnChange = [this] { CBX_CommandChange(); };
  for (int i = 0; i < kParams; ++i) {
    rows_[i].load->OnClick = [this, i] { BTN_ChargerClick(i); };
  }
  BTN_Inserer.OnClick = [this] { BTN_InsererClick(); };
  BTN_Annuler.OnClick = [this] { Close(); };
  CBX_CommandChange();
}

void TFRM_ScrCmd::CBX_CommandChange() {
  const AssistantTemplate t =
      CBX_Command.ItemIndex() >= 0 ? ParseTemplate(CBX_Command.Text()) : AssistantTemplate{};
  word_ = t.word;
  placeholders_ = t.arguments;
  // Arguments beyond the third get no row and are left out of the command.
  if (placeholders_.size() > kParams) placeholders_.resize(kParams);
  for (int i = 0; i < kParams; ++i) {
    const Row& row = rows_[i];
    const bool shown = i < static_cast<int>(placeholders_.size());
    const std::string argument = shown ? placeholders_[i] : std::string();
    const bool list = shown && IsWordList(argument);
    row.label->SetVisible(shown);
    row.words->SetVisible(list);
    row.edit->SetVisible(shown && !list);
    row.words->SetItems(list ? Words(argument) : std::vector<std::string>{});
    row.words->SetItemIndex(list ? 0 : -1);
    row.edit->SetText(shown && !list ? argument : std::string());
    const bool loadable = argument == "<ADSec>" || argument == "<DECSec>" ||
                          argument == "<filename>" || (argument == "<prefixname>" && i == 0);
    row.load->SetVisible(loadable);
  }
  BTN_Inserer.SetEnabled(!word_.empty());
}

void TFRM_ScrCmd::BTN_ChargerClick(int param) {
  if (param < 0 || param >= static_cast<int>(placeholders_.size())) return;
  const std::string& argument = placeholders_[param];
  Edit& field = *rows_[param].edit;
  if (argument == "<ADSec>" || argument == "<DECSec>") {
    const auto coordinates =
        MemorisedCoordinates ? MemorisedCoordinates() : std::optional<std::pair<double, double>>();
    // Without memorised coordinates, or without the callback, the field is left as it is.
    if (!coordinates) return;
    field.SetText(Arcseconds(argument == "<ADSec>" ? coordinates->first : coordinates->second));
    return;
  }
  const std::optional<std::string> file = App().Dlg().SaveFile("Fichier", "*.*|*.*", {}, {});
  if (!file) return;
  if (argument == "<prefixname>") {
    // The prefix drops the extension: "/img/m31.bmp" gives "/img/m31".
    field.SetText(std::filesystem::path(*file).replace_extension().string());
  } else {
    field.SetText(*file);
  }
}

std::string TFRM_ScrCmd::Argument(int n) const {
  const Row& row = rows_[n];
  // A visible word list wins over the edit field, since CBX_CommandChange shows one or the other.
  return row.words->Visible() ? row.words->Text() : row.edit->Text();
}

void TFRM_ScrCmd::BTN_InsererClick() {
  if (!script_ || word_.empty()) return;
  std::vector<std::string> arguments;
  for (int i = 0; i < static_cast<int>(placeholders_.size()); ++i) arguments.push_back(Argument(i));
  script_->InsertLine(BuildCommand(word_, arguments));
}

}  // namespace orniva
