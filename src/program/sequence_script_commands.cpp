/*
 * Registers the image.sequence commands, which drive the sequencer window's controls: its buttons
 * are clicked only when enabled, and its fields, lists, boxes and radio buttons are set as a user
 * would set them. A command that succeeds ends with ContinueScript(50). One that fails reports
 * ScriptError, or returns once an argument reader gives nothing, and does not continue. Only
 * startwait holds the script, through the interpreter's sequence wait, until the sequence ends.
 */
#include <algorithm>

#include "automation/script_text.h"
#include "program/script_command_args.h"
#include "program/script_command_wiring.h"

namespace orniva {

namespace {

// n and a unit among the list's items; false (the unit reported) when the
// unit is not one of them.
bool CountAndUnit(ScriptInterpreter& s, std::string_view args, SpinEdit& count, ComboBox& unit,
                  int fallback) {
  // When the count cannot be read, false is returned and neither control is touched.
  const auto n = s.ReadIntArgument(Field(args, 1), fallback);
  if (!n) return false;
  const std::string_view word = Field(args, 2);
  const auto& items = unit.Items();
  // Units are matched exactly, with case, against the list's items.
  const auto it = std::find(items.begin(), items.end(), word);
  if (it == items.end()) {
    s.ScriptError(std::string(word));
    return false;
  }
  // Both controls are set only after both arguments are valid, so a bad unit leaves the count as
  // it was.
  count.SetValue(*n);
  unit.SetItemIndex(static_cast<int>(it - items.begin()));
  return true;
}

}  // namespace

void RegisterSequenceCommands(const ScriptCommandWindows& w) {
  ScriptInterpreter& s = w.script.Interpreter();
  ImageSequencer& q = w.tools.Sequenceur;

  s.Register("image.sequence", [&s, &q](std::string_view args) {
    const std::string_view word = Field(args, 1);
    if (word == "save") {
      if (q.BTN_Enregistrer_Image.Enabled()) q.BTN_Enregistrer_Image.Click();
    } else if (word == "start") {
      if (q.BTN_Demarrer_Sauv.Enabled()) q.BTN_Demarrer_Sauv.Click();
      // Unlike startwait, start marks the current script's wait state and then continues.
      s.Current().WaitState = 1;
    } else if (word == "startwait") {
      // The wait begins before the click, so a sequence that ends during the click can already
      // release it.
      s.BeginWait(s.Waits().WaitSequence);
      if (q.BTN_Demarrer_Sauv.Enabled()) q.BTN_Demarrer_Sauv.Click();
      // A sequence that is not running would never end (one that ended at
      // once has released the script already).
      if (!q.Recording() && s.Waits().WaitSequence)
        s.FailWait(s.Waits().WaitSequence, "image.sequence : le sequenceur n'a pas demarre");
      // No ContinueScript here: the script goes on when the wait is released or failed.
      return;
    } else if (word == "stop") {
      if (q.BTN_Arreter_Sauv.Enabled()) q.BTN_Arreter_Sauv.Click();
    } else {
      // An unknown word reports itself as the error and does not continue.
      return s.ScriptError(std::string(word));
    }
    s.ContinueScript(50);
  });
  s.Register("image.sequence.prefix", [&s, &q](std::string_view args) {
    const auto text = s.ReadTextArgument(Field(args, 1));
    if (!text) return;
    q.EDT_Nom_Image.SetText(*text);
    s.ContinueScript(50);
  });
  s.Register("image.sequence.prefixdialog", [&s, &q, &pref = w.pref](std::string_view args) {
    const std::string path(args);
    // Without an argument the bitmaps folder is used whole; with one, only the part up to the last
    // slash is kept, so "D:/img/pre" gives "D:/img/" and a name without a slash gives an empty
    // folder.
    std::string dir = path.empty() ? pref.Repertoires.EDT_Repertoire_Bitmaps.Text() : path;
    const size_t slash = dir.rfind('/');
    if (!path.empty()) dir = slash == std::string::npos ? "" : dir.substr(0, slash + 1);
    const auto chosen = q.LBL_Prefixe.Owner().App().Dlg().SaveFile(
        "Prefixe", "Bitmaps (*.bmp)|*.bmp|JPEG (*.jpg,*.jpeg)|*.jpg;*.jpeg|AVI (*.avi)|*.avi", dir,
        "");
    // A cancelled dialog stops the script.
    if (!chosen) return s.StopScript();
    q.EDT_Nom_Image.SetText(*chosen);
    // The field's exit handler runs as if the user had left the field.
    q.EDT_Nom_ImageExit();
    s.ContinueScript(50);
  });
  s.Register("image.sequence.currentnumber", [&s, &q](std::string_view args) {
    const auto n = s.ReadIntArgument(Field(args, 1), 1);
    if (!n) return;
    q.TNI_Num_Suffixe.SetValue(*n);
    s.ContinueScript(50);
  });
  s.Register("image.sequence.filetype", [&s, &q](std::string_view args) {
    const std::string_view word = Field(args, 1);
    // The type is matched without case, and the change handler is then called.
    if (!SelectItemNoCase(q.CBX_TypeFichier, word)) return s.ScriptError(std::string(word));
    q.CBX_TypeFichierChange();
    s.ContinueScript(50);
  });
  s.Register("image.sequence.for", [&s, &q](std::string_view args) {
    if (!CountAndUnit(s, args, q.SPED_Pendant, q.CBX_Pendant, 1)) return;
    // The count and unit set, the duration mode is chosen.
    q.RDB_Pendant.SetChecked(true);
    s.ContinueScript(50);
  });
  s.Register("image.sequence.untilstopped", [&s, &q](std::string_view) {
    q.RDB_Arret.SetChecked(true);
    s.ContinueScript(50);
  });
  s.Register("image.sequence.once", [&s, &q](std::string_view) {
    q.RDB_Une_Fois.SetChecked(true);
    s.ContinueScript(50);
  });
  s.Register("image.sequence.start.every", [&s, &q](std::string_view args) {
    if (!CountAndUnit(s, args, q.SPED_Toutes_les, q.CBX_Toutes_les, 1)) return;
    q.RDB_Toutes_Les.SetChecked(true);
    s.ContinueScript(50);
  });
  s.Register("image.sequence.every", [&s, &q](std::string_view args) {
    // Only count and unit are set here; no mode radio is checked.
    if (!CountAndUnit(s, args, q.SPED_Freq_Sauve, q.CBX_Unite, 1)) return;
    s.ContinueScript(50);
  });
  auto box = [&s](CheckBox& b) {
    return [&s, &b](std::string_view args) {
      // A word other than on or off leaves the box unchanged and still continues.
      if (const auto on = OnOff(Field(args, 1))) b.SetChecked(*on);
      s.ContinueScript(50);
    };
  };
  s.Register("image.sequence.onefile", box(q.CKB_Un_seul_fichier));
  s.Register("image.sequence.saveimageinfo", box(q.CKB_Enreg_Params));
  // Numbers padded with zeros to n digits (1 to 5), or not padded.
  s.Register("image.sequence.fixedlength", [&s, &q](std::string_view args) {
    const std::string_view word = Field(args, 1);
    const auto on = OnOff(word);
    if (!on) return s.ScriptError(std::string(word));
    // Without a second field the current length is kept.
    const auto n =
        s.ReadIntArgument(Field(args, 2), static_cast<int>(q.TNI_Longueur_Sequence.Value()));
    if (!n) return;
    q.CKB_Longueur_Fixe.SetChecked(*on);
    // The length is clamped to 1 to 5, so 8 gives 5 and 0 gives 1.
    q.TNI_Longueur_Sequence.SetValue(std::clamp(*n, 1, 5));
    s.ContinueScript(50);
  });
}

}  // namespace orniva
