/*
 * Binds each profile list of the preference window to its add, erase and save buttons. Choosing a
 * name reads that profile into its page, adding or saving writes the page under the typed name,
 * and erasing drops the profile's section or its own file. Each kind of profile is a ProfileKind
 * holding the list, the section prefix and the read and write callbacks, and Connect shares one
 * instance among all of that kind's handlers through a shared_ptr. Every operation opens the file
 * afresh, loads it, runs one step and saves only when that step asks to, reporting any load or
 * save error in the message window.
 */
#include "program/profile_wiring.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <vector>

#include "program/mount_settings.h"
#include "program/night_colour_settings.h"
#include "program/preference_settings.h"
#include "settings/companion_files.h"
#include "settings/ini_file.h"
#include "settings/night_colours.h"

namespace orniva {
namespace {

// One kind of profile; the handlers own it through shared_ptr, so it outlives ConnectProfiles.
struct ProfileKind {
  ComboBox& list;
  std::string prefix;
  std::function<void(const IniFile&, const std::string&)> read;
  std::function<void(IniFile&, const std::string&)> write;
  std::function<void()> loaded;  // what follows a choice in the list
  // "Suppr." then chooses and loads the entry that took the erased one's
  // place (the motor-speed sets); otherwise the erased name stays typed.
  bool chooseFollowing = false;
  // Profiles kept each in a file of their own (the night-colour schemes):
  // the file of a name, its section being fileSection.
  std::function<std::string(const std::string&)> ownFile;
  // Used for every name of an own-file kind, since the name picks the file instead of the section.
  std::string fileSection;

  // For example, prefix "Optique." and name "C8" give section "Optique.C8"; an own-file kind
  // always gets fileSection.
  std::string Section(const std::string& name) const {
    return ownFile ? fileSection : prefix + name;
  }
};

// Refuses characters that would end a section header, split a key from its value or break the
// line, so "a=b" is refused while "a b" passes.
bool UsableName(const std::string& name) {
  return !name.empty() && name.find_first_of("]=\r\n") == std::string::npos;
}

// message is captured by reference in every handler, so it must live as long as these buttons and
// the list.
void Connect(Button& add, Button& erase, Button& save, std::shared_ptr<ProfileKind> kind,
             TFRM_Message& message, std::function<std::string()> settingsPath) {
  // Runs op on the file of the profile name (the settings file, or the
  // profile's own), then writes it back when asked.
  auto withFile = [&message, settingsPath, kind](const std::string& name,
                                                 const std::function<bool(IniFile&)>& op) {
    // An empty path (no settings file, or no own file for the name) makes the operation do
    // nothing, with no message.
    const std::string path = kind->ownFile ? kind->ownFile(name) : settingsPath();
    if (path.empty()) return;
    IniFile file(path);
    std::string error = file.Load();
    // A failed load skips the step, and only a step returning true is saved, so reading a profile
    // never rewrites the file.
    if (error.empty() && op(file)) error = file.Save();
    if (!error.empty()) message.ShowMessageLine(false, error);
  };
  // On refusal the message is shown and an empty name is returned, which every caller treats as
  // stop.
  auto checkedName = [kind, &message]() -> std::string {
    const std::string name = kind->list.Text();
    if (!UsableName(name)) {
      message.ShowMessageLine(false, "Nom de profil refusé : \"" + name + "\"");
      return {};
    }
    return name;
  };
  // loaded still runs when the path was empty or the load failed, with the page left as it was.
  kind->list.OnChange = [kind, withFile] {
    const std::string name = kind->list.Text();
    withFile(name, [kind, name](IniFile& file) {
      kind->read(file, kind->Section(name));
      return false;
    });
    if (kind->loaded) kind->loaded();
  };
  add.OnClick = [kind, withFile, checkedName] {
    const std::string name = checkedName();
    if (name.empty()) return;
    // A name already listed is saved again rather than listed twice.
    if (kind->list.IndexOf(name) < 0) {
      std::vector<std::string> items = kind->list.Items();
      items.push_back(name);
      std::sort(items.begin(), items.end());
      kind->list.SetItems(items);
    }
    kind->list.SetItemIndex(kind->list.IndexOf(name));
    withFile(name, [kind, name](IniFile& file) {
      kind->write(file, kind->Section(name));
      return true;
    });
  };
  erase.OnClick = [kind, withFile, &message] {
    const std::string name = kind->list.Text();
    const int index = kind->list.IndexOf(name);
    // A typed name that is not listed erases nothing, neither in the list nor in the file.
    if (index < 0) return;
    std::vector<std::string> items = kind->list.Items();
    items.erase(items.begin() + index);
    kind->list.SetItems(items);
    kind->list.SetItemIndex(-1);
    // Keeping the name typed lets "Enregistrer" save the page straight back under it.
    kind->list.SetText(kind->chooseFollowing ? "" : name);
    if (kind->ownFile) {
      std::error_code ec;
      // With an error_code, removing a file that does not exist reports no error.
      std::filesystem::remove(kind->ownFile(name), ec);
      if (ec)
        message.ShowMessageLine(
            false, "Impossible d'effacer " + kind->ownFile(name) + " (" + ec.message() + ")");
    } else {
      withFile(name, [kind, name](IniFile& file) {
        file.EraseSection(kind->prefix + name);
        return true;
      });
    }
    // For example, erasing "B" at index 1 of [A, B, C] leaves [A, C] and selects "C"; erasing the
    // last item selects nothing.
    if (kind->chooseFollowing && index < static_cast<int>(items.size()))
      kind->list.SelectFromUser(index);
  };
  // Unlike "Ajouter", saving does not add the name to the list.
  save.OnClick = [kind, withFile, checkedName] {
    const std::string name = checkedName();
    if (name.empty()) return;
    withFile(name, [kind, name](IniFile& file) {
      kind->write(file, kind->Section(name));
      return true;
    });
  };
}

}  // namespace

// The pages, pref and mesures are captured by reference, so they must outlive the profile
// controls.
void ConnectProfiles(TFRM_Pref& pref, TFRM_Tool_Mesures& mesures, TFRM_Message& message,
                     std::function<std::string()> settingsPath) {
  PrefOpticsPage& optics = pref.Optique;
  auto opticsKind = std::make_shared<ProfileKind>(ProfileKind{
      optics.CBX_Optique, "Optique.",
      [&optics](const IniFile& f, const std::string& s) { ReadOpticsProfile(f, s, optics); },
      [&optics](IniFile& f, const std::string& s) { WriteOpticsProfile(f, s, optics); },
      [&mesures] { mesures.OpticsChanged(); }});
  Connect(optics.BTN_Nouveau_Optique, optics.BTN_Sup_Optique, optics.BTN_Enregistrer_Optique,
          opticsKind, message, settingsPath);
  PrefMountPage& mount = pref.Monture;
  PrefAlignmentPage& turns = pref.MiseEnStation;
  // No loaded callback: choosing a mount profile only fills the two pages.
  auto mountKind = std::make_shared<ProfileKind>(ProfileKind{
      mount.CBX_Monture,
      "Monture.",
      [&mount, &turns](const IniFile& f, const std::string& s) {
        ReadMountProfile(f, s, mount, turns);
      },
      [&mount, &turns](IniFile& f, const std::string& s) { WriteMountProfile(f, s, mount, turns); },
      {}});
  Connect(mount.BTN_Nouveau_Monture, mount.BTN_Sup_Monture, mount.BTN_Enregistrer_Monture,
          mountKind, message, settingsPath);
  PrefCameraPage& camera = pref.Camera;
  auto cameraKind = std::make_shared<ProfileKind>(ProfileKind{
      camera.CBX_Camera, "Camera.",
      [&camera](const IniFile& f, const std::string& s) { ReadCameraProfile(f, s, camera); },
      [&camera](IniFile& f, const std::string& s) { WriteCameraProfile(f, s, camera); },
      [&mesures] { mesures.CameraSettingsChanged(true); }});
  Connect(camera.BTN_Nouveau_Camera, camera.BTN_Sup_Camera, camera.BTN_Enregistrer_Camera,
          cameraKind, message, settingsPath);
  // The trailing true sets chooseFollowing for the motor-speed sets.
  auto speedKind = std::make_shared<ProfileKind>(
      ProfileKind{pref.CBX_Vitesse_Moteur,
                  "Vitesse_Moteur.",
                  [&pref](const IniFile& f, const std::string& s) { ReadSpeedSet(f, s, pref); },
                  [&pref](IniFile& f, const std::string& s) { WriteSpeedSet(f, s, pref); },
                  {},
                  true});
  Connect(pref.BTN_Nouveau_Vitesse, pref.BTN_Sup_Vitesse, pref.BTN_Enregistrer_Vitesse, speedKind,
          message, settingsPath);
  // The night-colour schemes, each in its file "Nite_" + name + ".ini"
  // beside the settings file (only runs that keep one keep them).
  PrefNightColoursPage& night = pref.NiteColors;
  // The empty prefix and the ignored section argument follow from each scheme having its own file.
  auto nightKind = std::make_shared<ProfileKind>(ProfileKind{
      night.CBX_Couleur_Nuit, "",
      [&night](const IniFile& f, const std::string&) { night.ShowScheme(ReadNightColours(f)); },
      [&night](IniFile& f, const std::string&) { WriteNightColours(f, night.Scheme()); }});
  nightKind->ownFile = [settingsPath](const std::string& name) -> std::string {
    const std::string settings = settingsPath();
    // No settings file means no scheme file either, so every scheme operation does nothing.
    if (settings.empty()) return {};
    return CompanionPath(std::filesystem::path(settings).parent_path().string(), "Nite_", name);
  };
  nightKind->fileSection = kNightColourSection;
  Connect(night.BTN_Nouveau_Couleur_Nuit, night.BTN_Sup_Couleur_Nuit,
          night.BTN_Enregistrer_Couleur_Nuit, nightKind, message, settingsPath);
}

}  // namespace orniva
