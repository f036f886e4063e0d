/*
 * Switches the application's texts to a language read from one section of a language file. The
 * first Apply records the default caption and hint of every window and control, along with
 * combo-box items and chart texts. Each Apply restores those defaults, then routes every key of
 * the section through SetTarget, which picks the window, control, list or chart the key sets from
 * the key's shape. Message keys and kept words are stored for Text instead, and keys that set
 * nothing are listed as unmatched.
 */
#include "settings/language_texts.h"

#include <algorithm>
#include <filesystem>
#include <string_view>
#include <utility>

#include "settings/companion_files.h"
#include "ui/controls.h"

namespace orniva {
namespace {

// Keys whose control is not the one the key names, by window.
struct Alias {
  const char* key;
  const char* window;
  std::vector<const char*> controls;
};

const std::vector<Alias>& Aliases() {
  static const std::vector<Alias> aliases = {
      {"mnu_cam1_flux.caption", "TFRM_Alv", {"MNU_Cam1_Stream"}},
      {"mnu_cam2_flux.caption", "TFRM_Alv", {"MNU_Cam2_Stream"}},
      {"mnu_binning.caption", "TFRM_Alv", {"MNU_Cam1_Binning", "MNU_Cam2_Binning"}},
      {"mnu_images_merlans.caption", "TFRM_Alv", {"MNU_Images_Oreilles"}},
      {"mnu_affichage_minisource.caption", "TFRM_Alv", {"MNU_Mini_Source"}},
      {"mnu_pleinecran.caption", "TFRM_Alv", {"MNU_Plein_Ecran"}},
      {"mnu_erreur_mes.caption", "TFRM_Alv", {"MNU_MiseEnStation"}},
      {"mnu_erreur_periodique.caption", "TFRM_Alv", {"MNU_ErrPeriod"}},
      {"mnu_apropos.caption", "TFRM_Alv", {"MNU_A_Propos"}},
      {"spdb_enregistrement.hint", "TFRM_Alv", {"SPDB_Sequenceur"}},
      {"spdb_merlans.hint", "TFRM_Alv", {"SPDB_Oreilles"}},
      {"spdb_histo.hint", "TFRM_Alv", {"SPDB_Histogramme"}},
      {"spdb_select.hint", "TFRM_Alv", {"SPDB_Selection"}},
      {"spdb_minisource.hint", "TFRM_Alv", {"SPDB_Mini_Source"}},
      {"spdb_pleinecran.hint", "TFRM_Alv", {"SPDB_Plein_Ecran"}},
      {"spdb_focus.hint", "TFRM_Alv", {"SPDB_MAP"}},
      {"spdb_autoguidage.hint", "TFRM_Alv", {"SPDB_Suivi"}},
      {"spdb_detect_mvt.hint", "TFRM_Alv", {"SPDB_DetectMvt"}},
      {"spdb_planif.hint", "TFRM_Alv", {"SPDB_Planificateur"}},
      {"lbl_secarcpix.caption", "TFRM_Tool_Mesures", {"LBL_Echantillonnage"}},
      {"lbl_distance_terre_objet.caption", "TFRM_Tool_Mesures", {"LBL_DistObjet"}},
      {"lbl_vitesse.caption", "TFRM_Tool_Mesures", {"LBL_Vitesse_Etoile"}},
      {"lbl_decl_approx.caption", "TFRM_Tool_Mesures", {"LBL_Decl_Etoile"}},
      {"mnu_executerdudebut.caption", "TFRM_Script", {"MNU_Du_Debut"}},
      {"stb_ciel.panels_0.text", "TFRM_Sky", {"PNL_Ciel_Souris"}},
      {"stb_ciel.panels_3.text", "TFRM_Sky", {"PNL_Ciel_Centre"}},
      {"mnu_executerducurseur.caption", "TFRM_Script", {"MNU_Depuis_Curseur"}},
      {"tbs_select_image.caption", "TFRM_Tool_Images", {"TBS_Select_Images"}},
      {"tbs_select_image.hint", "TFRM_Tool_Images", {"TBS_Select_Images"}},
      {"lbl_seuilmap.caption", "TFRM_Tool_Affichage", {"GRB_SeuilMAP"}},
      {"edt_fps.hint", "TFRM_Tool_Affichage", {"EDT_Cam1_FPS", "EDT_Cam2_FPS"}},
      {"scb_tps_rafraichissement.hint",
       "TFRM_Tool_Affichage",
       {"SCB_Cam1_Tps_Rafraichissement", "SCB_Cam2_Tps_Rafraichissement"}},
      {"ckb_inversedec.caption", "TFRM_Pref", {"CKB_InverseDEC_Carte"}},
      {"ckb_inversead.caption", "TFRM_Pref", {"CKB_InverseAD_Carte"}},
      {"grb_vitesse_moteurs.caption", "TFRM_Pref", {"TBS_Vitesse_Moteurs"}},
      {"lbl_temps_inertie.caption", "TFRM_Pref", {"LBL_Tps_Inertie"}},
      {"lbl_temps_jeu.caption", "TFRM_Pref", {"LBL_Tps_Jeu"}},
      {"bl_window_frame.caption", "TFRM_Pref", {"LBL_window_frame"}},
      {"lbl_chronometre.caption",
       "TFRM_MiseEnStation",
       {"LBL_Chronometre", "LBL_Chronometre_King"}},
      {"lbl_orienter_vers.caption",
       "TFRM_MiseEnStation",
       {"LBL_Orienter_vers", "LBL_Orienter_vers_King"}},
      {"lbl_toursdevis.caption",
       "TFRM_MiseEnStation",
       {"LBL_Toursdevis", "LBL_Toursdevis_King_EO", "LBL_Toursdevis_King_NS"}},
      {"btn_demar_mes.caption", "TFRM_MiseEnStation", {"BTN_Demar_MES", "BTN_Demarre_King"}},
      {"cbx_selfguide_active.caption", "TFRM_Longuepose", {"CKB_Selfguide_Active"}},
      {"ckb_autoguidage.hint", "TFRM_Tool_Suivi", {"RDB_Autoguidage"}},
      {"tni_diff_actuel.hint", "TFRM_Detect_Mvt", {"TNI_Diff_actuel"}},
      {"tni_seuil_detect_nbre.hint",
       "TFRM_Detect_Mvt",
       {"TNI_Seuil_Detection_Nbre", "SCB_Seuil_Detection_Nbre"}},
      {"tni_seuil_detect_niveau.hint",
       "TFRM_Detect_Mvt",
       {"TNI_Seuil_Detection_Niveau", "SCB_Seuil_Detection_Niveau"}},
  };
  return aliases;
}

// Kept words and their French defaults (messages are kept under any
// "MSG_" name).
const std::map<std::string, std::string>& KeptWords() {
  // Text returns these defaults only when the caller's fallback is empty, so an entry with an
  // empty default yields "".
  static const std::map<std::string, std::string> words = {
      {"nord", "Nord"},        {"sud", "Sud"},
      {"est", "Est"},          {"ouest", "Ouest"},
      {"lebas", "le bas"},     {"lehaut", "le haut"},
      {"top", "TOP"},          {"oui", "OUI"},
      {"non", "NON"},          {"popup_sky_cursor.caption", ""},
      {"btnpref_caption", ""}, {"frm_pilote.caption", "Pilote de capture"}};
  return words;
}

// The texts of a chart, in the order kept as defaults.
constexpr std::string_view kChartParts[] = {"Title.Text", "LeftAxis.Title.Caption",
                                            "BottomAxis.Title.Caption"};

bool EndsWith(std::string_view s, std::string_view tail) {
  return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

}  // namespace

// Checks whether the text is valid UTF-8 by its lead-byte and continuation-byte patterns, and
// re-encodes it from Latin-1 when it is not.
std::string TextAsUtf8(std::string_view text) {
  bool valid = true;
  for (size_t i = 0; i < text.size() && valid;) {
    const unsigned char c = text[i];
    const int follow = c < 0x80         ? 0
                       : (c >> 5) == 6  ? 1
                       : (c >> 4) == 14 ? 2
                       : (c >> 3) == 30 ? 3
                                        : -1;
    valid = follow >= 0 && i + follow < text.size();
    for (int k = 1; valid && k <= follow; ++k) {
      valid = (static_cast<unsigned char>(text[i + k]) >> 6) == 2;
    }
    i += follow + 1;
  }
  // Valid text is returned untouched; otherwise every byte is taken as Latin-1, so one stray byte
  // converts the whole text, including bytes that belonged to valid sequences.
  if (valid) return std::string(text);
  std::string out;
  for (const char ch : text) {
    const unsigned char c = ch;
    if (c < 0x80) {
      out += ch;
    } else {
      // A byte of 0x80 or above becomes two bytes: "caf\xE9" fails the check because 0xE9
      // announces two more bytes, and 0xE9 is then written as 0xC3 0xA9.
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// Records the texts every window and control shows at this moment, keyed by pointer; a second call
// overwrites the records with whatever is shown then.
void LanguageTexts::TakeDefaults(Application& app) {
  for (Window* w : app.Windows()) {
    titles_[w] = w->Caption();
    for (Control* c : w->Controls()) {
      controls_[c] = {c->Caption(), c->Hint()};
      if (auto* list = dynamic_cast<ComboBox*>(c)) lists_[list] = list->Items();
      if (auto* chart = dynamic_cast<Chart*>(c))
        charts_[chart] = {chart->Title(), chart->LeftAxisTitle(), chart->BottomAxisTitle()};
    }
  }
  haveDefaults_ = true;
}

void LanguageTexts::Apply(Application& app, const IniFile& file, const std::string& language) {
  // Defaults are taken on the first call only, before any language text has replaced them.
  if (!haveDefaults_) TakeDefaults(app);
  // Resetting first means a key missing from the new language shows the default rather than the
  // previous language's text; only windows and controls present when the defaults were taken are
  // reset.
  for (Window* w : app.Windows()) {
    if (auto t = titles_.find(w); t != titles_.end()) w->SetCaption(t->second);
    for (Control* c : w->Controls()) {
      auto d = controls_.find(c);
      if (d == controls_.end()) continue;
      c->SetCaption(d->second.caption);
      c->SetHint(d->second.hint);
    }
  }
  for (auto& [list, items] : lists_) {
    // The selection index is read before SetItems and given back after, so switching language
    // keeps the chosen entry.
    const int index = list->ItemIndex();
    list->SetItems(items);
    list->SetItemIndex(index);
  }
  for (auto& [chart, texts] : charts_) {
    // texts holds the title, left-axis and bottom-axis captions in kChartParts order, as
    // TakeDefaults stored them.
    for (size_t i = 0; i < texts.size(); ++i) chart->SetText(kChartParts[i], texts[i]);
  }
  kept_.clear();
  unmatched_.clear();
  std::vector<std::string> keys = file.Keys(language);
  // A key that sets the same control as an earlier one replaces its text:
  // the keys naming their control go first, then those of the table.
  std::stable_partition(keys.begin(), keys.end(), [](const std::string& k) {
    const std::string lower = LowerAscii(k);
    return std::none_of(Aliases().begin(), Aliases().end(),
                        [&lower](const Alias& a) { return lower == a.key; });
  });
  for (const std::string& key : keys) {
    const std::string value = TextAsUtf8(file.ReadString(language, key, ""));
    if (!SetTarget(app, key, value)) unmatched_.push_back(key);
  }
}

// Tries kept texts, parity lists, the alias table, chart texts, window.control keys, the planner
// and command prefixes, window titles and finally controls by name, in that order; returns whether
// anything was set.
bool LanguageTexts::SetTarget(Application& app, const std::string& key, const std::string& value) {
  const std::string lower = LowerAscii(key);
  if (lower.rfind("msg_", 0) == 0 || KeptWords().count(lower)) {
    kept_[lower] = value;
    return true;
  }
  // The parity lists: each list gets the text at its place, keeping its
  // selection.
  if (lower.size() == 7 && lower.rfind("parite", 0) == 0 && lower[6] >= '0' && lower[6] <= '3') {
    const int at = lower[6] - '0';
    bool any = false;
    for (auto& [list, items] : lists_) {
      if (LowerAscii(list->Name()) != "cbx_ag_parite" &&
          LowerAscii(list->Name()) != "cbx_ag_focus_parite")
        continue;
      ComboBox* box = list;
      std::vector<std::string> now = box->Items();
      // A list too short for that index is left alone, and if no such list takes the text the key
      // counts as unmatched.
      if (at >= static_cast<int>(now.size())) continue;
      now[at] = value;
      const int index = box->ItemIndex();
      box->SetItems(now);
      box->SetItemIndex(index);
      any = true;
    }
    return any;
  }
  // A ".text" key is treated like a caption; a key with neither suffix, such as a bare "Titre",
  // matches nothing.
  const bool caption = EndsWith(lower, ".caption") || EndsWith(lower, ".text");
  const bool hint = EndsWith(lower, ".hint");
  if (!caption && !hint) return false;
  // The stem keeps the key's own case and ends at the last dot: "FRM_BTNPref.LBL_Script.Caption"
  // gives "FRM_BTNPref.LBL_Script".
  std::string stem = key.substr(0, key.rfind('.'));
  auto set = [&](Control& c) {
    if (caption) c.SetCaption(value);
    if (hint) c.SetHint(value);
  };
  // The first table entry equal to the key decides alone: if its window or controls are missing,
  // the key is unmatched and no later rule is tried.
  for (const Alias& a : Aliases()) {
    if (lower != a.key) continue;
    bool any = false;
    if (Window* w = app.FindWindow(a.window)) {
      for (const char* name : a.controls) {
        if (Control* c = w->Find(name)) {
          set(*c);
          any = true;
        }
      }
    }
    return any;
  }
  // "CHRT_Erreur_Periodique.Title.Text": a text of a chart.
  if (const size_t dot = stem.find('.'); dot != std::string::npos) {
    const std::string chartName = stem.substr(0, dot);
    bool any = false;
    for (auto& [chart, texts] : charts_) {
      if (LowerAscii(chart->Name()) == LowerAscii(chartName))
        any = chart->SetText(std::string_view(key).substr(dot + 1), value) || any;
    }
    if (any) return true;
  }
  // "FRM_BTNPref.LBL_Script": a control of that window.
  if (const size_t dot = stem.find('.'); dot != std::string::npos) {
    // Any dotted stem that reaches this point stops here: the window is "T" plus the part before
    // the dot, and the control is the rest.
    Window* w = app.FindWindow("T" + stem.substr(0, dot));
    Control* c = w ? w->Find(stem.substr(dot + 1)) : nullptr;
    if (c) set(*c);
    return c != nullptr;
  }
  // "Planif_BTN_Ajouter", "ScrCmd_BTN_Inserer": a control of the planner or
  // of the command assistant.
  for (const auto& [prefix, window] :
       {std::pair<std::string_view, const char*>{"planif_", "TFRM_Planificateur"},
        {"scrcmd_", "TFRM_ScrCmd"}}) {
    if (lower.rfind(prefix, 0) != 0) continue;
    Window* w = app.FindWindow(window);
    // The prefix has the same length in the lowered key and in the stem, so
    // "Planif_BTN_Ajouter.Caption" looks for "BTN_Ajouter"; a matching prefix decides alone,
    // whether the control is found or not.
    Control* c = w ? w->Find(stem.substr(prefix.size())) : nullptr;
    if (c) set(*c);
    return c != nullptr;
  }
  bool any = false;
  // A window's title: its name without the leading T.
  for (Window* w : app.Windows()) {
    // Only caption and text keys set titles: "FRM_Sky.Caption" sets every window whose lowered
    // name equals "tfrm_sky"; a hint key always falls through to the controls below.
    if (caption && LowerAscii(w->Name()) == "t" + LowerAscii(stem)) {
      w->SetCaption(value);
      any = true;
    }
  }
  if (any) return true;
  // Every control of that name, in any window (shared keys set them all).
  for (Window* w : app.Windows()) {
    if (Control* c = w->Find(stem)) {
      set(*c);
      any = true;
    }
  }
  return any;
}

// The language's text wins even when it is empty; otherwise a kept word gives its default only if
// fallback is empty, so Text("Nord", "") gives "Nord" when the language has no such key.
std::string LanguageTexts::Text(std::string_view key, std::string_view fallback) const {
  const auto it = kept_.find(LowerAscii(key));
  if (it != kept_.end()) return it->second;
  const auto word = KeptWords().find(LowerAscii(key));
  if (word != KeptWords().end() && fallback.empty()) return word->second;
  return std::string(fallback);
}

std::vector<std::string> LanguageTexts::Available(const std::string& directory) {
  return CompanionNames(directory, "Lang_");
}

std::string LanguageTexts::FilePath(const std::string& directory, const std::string& language) {
  return CompanionPath(directory, "Lang_", language);
}

}  // namespace orniva
