// Every setting of every window survives a close and a restart. The walk
// learns which controls and window places the settings file keeps from the
// program itself: it changes each control of each window, saves, and notes
// the keys that changed. A new key is thus covered as soon as it is written.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "settings/ini_file.h"
#include "start_directory.h"
#include "ui/controls.h"

namespace orniva {
namespace {

using Keys = std::map<std::string, std::string>;  // "section/key" (lower case) -> value

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// What a control shows that a settings file could keep, or nothing for the
// kinds that keep no state (buttons, labels, panels).
std::optional<std::string> State(const Control& c) {
  if (auto* box = dynamic_cast<const CheckBox*>(&c)) return box->Checked() ? "1" : "0";
  if (auto* radio = dynamic_cast<const RadioButton*>(&c)) return radio->Checked() ? "1" : "0";
  if (auto* edit = dynamic_cast<const Edit*>(&c)) return edit->Text();
  if (auto* num = dynamic_cast<const NumEdit*>(&c)) return num->Text();
  if (auto* spin = dynamic_cast<const SpinEdit*>(&c)) return std::to_string(spin->Value());
  if (auto* list = dynamic_cast<const ComboBox*>(&c))
    return std::to_string(list->ItemIndex()) + ":" + list->Text();
  if (auto* range = dynamic_cast<const RangeControl*>(&c)) return std::to_string(range->Position());
  return std::nullopt;
}

// A value of [min, max] other than current: about a third of the way up,
// or two thirds when that is where it already is; without a range, current
// moved by a few steps.
double OtherValue(double current, double min, double max, double step) {
  if (min < max) {
    double v = min + std::round((max - min) * 0.37 / step) * step;
    if (v == current) v = min + std::round((max - min) * 0.61 / step) * step;
    return v;
  }
  return current + 3 * step;
}

// Sets a control as the operator would to a value other than the one it
// has; false when the control cannot be changed that way.
bool Change(Control& c) {
  if (auto* box = dynamic_cast<CheckBox*>(&c)) {
    box->SetChecked(!box->Checked());
    return true;
  }
  if (auto* radio = dynamic_cast<RadioButton*>(&c)) {
    if (radio->Checked()) return false;
    radio->Click();
    return true;
  }
  if (auto* edit = dynamic_cast<Edit*>(&c)) {
    if (edit->ReadOnly()) return false;
    // A folder stays a folder.
    std::string text = edit->Text();
    if (!text.empty() && text.back() == '/')
      text.insert(text.size() - 1, "_b");
    else
      text += "_b";
    edit->SetText(text);
    if (edit->OnExit) edit->OnExit();
    return true;
  }
  if (auto* num = dynamic_cast<NumEdit*>(&c)) {
    if (num->ReadOnly()) return false;
    num->SetValueFromUser(
        OtherValue(num->Value(), num->Min(), num->Max(), std::pow(10.0, -num->Decimals())));
    return true;
  }
  if (auto* spin = dynamic_cast<SpinEdit*>(&c)) {
    spin->SetValue(static_cast<int>(OtherValue(spin->Value(), spin->MinValue(), spin->MaxValue(),
                                               std::max(1, spin->Increment()))));
    return true;
  }
  if (auto* list = dynamic_cast<ComboBox*>(&c)) {
    const int count = static_cast<int>(list->Items().size());
    if (count > 1) {
      list->SelectFromUser((list->ItemIndex() + 1) % count);
      return true;
    }
    return false;
  }
  if (auto* range = dynamic_cast<RangeControl*>(&c)) {
    range->SetPosition(
        static_cast<int>(OtherValue(range->Position(), range->Min(), range->Max(), 1)));
    if (range->OnChange) range->OnChange();
    return true;
  }
  return false;
}

std::string Describe(const std::set<std::string>& names) {
  std::ostringstream s;
  for (const auto& n : names) s << "\n  " << n;
  return s.str();
}

struct SettingsRoundTrip : StartDirectoryFixture {
  // The settings file as it stands.
  Keys Read() const {
    IniFile file((dir / "Orniva.ini").string());
    EXPECT_EQ(file.Load(), "");
    Keys keys;
    for (const std::string& section : file.Sections())
      for (const std::string& key : file.Keys(section))
        keys[Lower(section + "/" + key)] = file.ReadString(section, key, "");
    return keys;
  }
  // Writes the settings as the close does, and reads them back.
  Keys Save(Program& program) {
    program.Main().Lifecycle.SaveSettings();
    return Read();
  }
  static std::set<std::string> Changed(const Keys& before, const Keys& after) {
    std::set<std::string> changed;
    for (const auto& [key, value] : after) {
      auto it = before.find(key);
      if (it == before.end() || it->second != value) changed.insert(key);
    }
    for (const auto& [key, value] : before)
      if (!after.count(key)) changed.insert(key);
    return changed;
  }
};

// A kept control, by its window and name, with what it showed at the close.
struct Kept {
  std::string window, control, state;
  std::set<std::string> keys;
};

TEST_F(SettingsRoundTrip, EveryKeptControlAndWindowPlaceComesBackAfterARestart) {
  // Two languages and two night-colour schemes, so that their lists have a
  // choice to change.
  for (const char* name : {"Lang_Alpha.ini", "Lang_Beta.ini", "Nite_Alpha.ini", "nite_Beta.ini"})
    std::ofstream(dir / name) << "";
  auto program = Start();
  Keys keys = Save(*program);
  const Keys defaults = keys;

  std::vector<Kept> kept;
  std::map<std::string, Bounds> places;                  // window -> bounds at the close
  std::map<std::string, bool> shown;                     // window -> visible at the close
  std::map<std::string, std::set<std::string>> reached;  // key -> what changed it
  for (Window* w : program->App().Windows()) {
    for (Control* c : w->Controls()) {
      if (!State(*c) || !Change(*c)) continue;
      const Keys now = Save(*program);
      const std::set<std::string> changed = Changed(keys, now);
      keys = now;
      if (changed.empty()) continue;
      kept.push_back({w->Name(), c->Name(), "", changed});
      for (const auto& k : changed) reached[k].insert(w->Name() + "." + c->Name());
    }
    Bounds b = w->GetBounds();
    b.top += 7;
    b.left += 11;
    b.width += 13;
    b.height += 17;
    w->SetBounds(b);
    Keys now = Save(*program);
    std::set<std::string> changed = Changed(keys, now);
    keys = now;
    if (!changed.empty()) places[w->Name()] = w->GetBounds();
    for (const auto& k : changed) reached[k].insert(w->Name() + " place");
    if (w == &program->Main()) continue;
    // Closed or shown as the operator does it.
    if (w->Visible())
      w->Close();
    else
      w->ShowOnScreen();
    now = Save(*program);
    changed = Changed(keys, now);
    keys = now;
    if (!changed.empty()) shown[w->Name()] = w->Visible();
    for (const auto& k : changed) reached[k].insert(w->Name() + " shown");
  }
  ASSERT_FALSE(kept.empty());
  // What each kept thing shows at the close (a later step may have
  // changed it again).
  for (Kept& k : kept) k.state = *State(*program->App().FindWindow(k.window)->Find(k.control));
  for (auto& [name, b] : places) b = program->App().FindWindow(name)->GetBounds();
  for (auto& [name, visible] : shown) visible = program->App().FindWindow(name)->Visible();

  // Every key written is one the walk reached, or one that follows from
  // others or from the hardware found.
  const std::set<std::string> derived = {
      "autoguide/guide_temmapc",          // an interface not offered here: always 0
      "exposure/lastechantillonage",      // the sampling, from optics and camera
      "exposure/lastvideowidth",          // the last frame width a camera gave
      "prefs/dernier_repertoire_ouvert",  // the folder of the last image opened
      "prefs/edt_repertoire_drivers",     // the driver folder: shown, never edited
      "windows/frm_alv_windowstate",      // the main window's state
      // The GOTO origin and destination, set by buttons (their own test).
      "carte/origine_ra",
      "carte/origine_dec",
      "carte/destination_ra",
      "carte/destination_dec",
      "autoguide/guide_temmapc",      // an interface not offered here: always 0
      "exposure/lastechantillonage",  // the sampling, from optics and camera
      "exposure/lastvideowidth",      // the last frame width a camera gave
      "windows/frm_alv_windowstate",  // the main window's state
      // The lost-star sound and script stay unchecked without a file to
      // name (their own test chooses real files).
      "autoguide/ls_ckb_jouer_un_son",
      "autoguide/ls_ckb_executescript.checked",
  };
  std::set<std::string> unreached;
  for (const auto& [key, value] : keys) {
    // The simulated observatory keeps its settings without a window; the
    // current profile names change with the profile buttons (their own
    // tests).
    if (key.starts_with("simulateur/") || key.ends_with("_courante")) continue;
    // The chart's centre and field follow its clicks and zoom; its colours
    // are set from the settings file only (their own tests).
    if (key.starts_with("carte/pnl_carte_couleur_") || key == "carte/centrera" ||
        key == "carte/centredec" || key == "carte/pointra" || key == "carte/pointdec" ||
        key == "carte/largeur")
      continue;
    if (!reached.count(key) && !derived.count(key)) unreached.insert(key);
  }
  EXPECT_TRUE(unreached.empty()) << "keys written that no control changes:" << Describe(unreached);

  ASSERT_TRUE(program->Shutdown());
  const Keys closed = Read();
  program.reset();

  program = Start();
  std::set<std::string> lost;
  for (const Kept& k : kept) {
    const std::string now = *State(*program->App().FindWindow(k.window)->Find(k.control));
    if (now != k.state) {
      std::string keyNames;
      for (const auto& key : k.keys) keyNames += " " + key;
      lost.insert(k.window + "." + k.control + ": " + k.state + " -> " + now + " (" + keyNames +
                  " )");
    }
  }
  for (const auto& [name, b] : places) {
    const Bounds now = program->App().FindWindow(name)->GetBounds();
    if (now.top != b.top || now.left != b.left)
      lost.insert(name + " place: " + std::to_string(b.left) + "," + std::to_string(b.top) +
                  " -> " + std::to_string(now.left) + "," + std::to_string(now.top));
  }
  for (const auto& [name, visible] : shown)
    if (program->App().FindWindow(name)->Visible() != visible)
      lost.insert(name + (visible ? " shown" : " hidden") + " not restored");
  EXPECT_TRUE(lost.empty()) << "written but not read back:" << Describe(lost);

  std::set<std::string> neverWritten;
  for (const std::string& key : program->SettingsKeysAsked())
    if (!closed.count(key)) neverWritten.insert(key);
  EXPECT_TRUE(neverWritten.empty()) << "read but never written:" << Describe(neverWritten);

  // The second close writes what the first one did.
  ASSERT_TRUE(program->Shutdown());
  std::set<std::string> drift;
  const Keys again = Read();
  for (const auto& key : Changed(closed, again))
    drift.insert(key + ": " + (closed.count(key) ? closed.at(key) : "(none)") + " -> " +
                 (again.count(key) ? again.at(key) : "(none)"));
  EXPECT_TRUE(drift.empty()) << "changed by a restart:" << Describe(drift);
  EXPECT_NE(defaults, closed);
}

}  // namespace
}  // namespace orniva
