/*
 * Moves the preference window, the display tools, the image tools and the tracking tools to and
 * from the settings file. Optics, camera and mount profiles live in sections named "Optique.",
 * "Camera." or "Monture." plus the profile name. The current name of each is kept in [Prefs].
 * Reading fills each profile list, then loads the profile the list shows. Writing saves a profile
 * only when the list text names one of its items. Radio choices are stored as one boolean per
 * button.
 */
#include "program/preference_settings.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>

#include "core/paths.h"

#include "core/rounding.h"

namespace orniva {
namespace {

constexpr const char* kPrefs = "Prefs";
constexpr const char* kSpace = "SpaceManagement";
constexpr const char* kMire = "Mire";
constexpr const char* kAutoguide = "Autoguide";

}  // namespace

// The names are sorted before they fill the list. A current name found in the list is selected;
// any other name, including one from an empty list, is only shown as text.
void FillProfileList(ComboBox& list, const IniFile& file, std::string_view prefix,
                     const std::string& current) {
  std::vector<std::string> names = ProfileNames(file, prefix);
  std::sort(names.begin(), names.end());
  list.SetItems(names);
  const int index = list.IndexOf(current);
  if (index >= 0) {
    list.SetItemIndex(index);
  } else {
    list.SetText(current);
  }
}

void ReadOpticsProfile(const IniFile& file, const std::string& optics, PrefOpticsPage& o) {
  // Focale uses the factor 10000 when read and when written, while the other scaled keys use the
  // default factor; the two sides must stay equal.
  o.TNI_Focale.SetValue(file.ReadScaled(optics, "Focale", 20000000, 10000));
  o.CKB_Barlow.SetChecked(file.ReadBool(optics, "BarlowChecked", false));
  // Barlow is floored at 1.0 and Reducteur at 0.01 when read, so a stored zero or negative value
  // never reaches the controls. Writing does not clamp.
  o.TNI_Barlow.SetValue(std::max(1.0, file.ReadScaled(optics, "Barlow", 2000)));
  o.CKB_Reducteur.SetChecked(file.ReadBool(optics, "ReducteurChecked", false));
  o.TNI_Reducteur.SetValue(std::max(0.01, file.ReadScaled(optics, "Reducteur", 630)));
}

void WriteOpticsProfile(IniFile& file, const std::string& optics, const PrefOpticsPage& o) {
  file.WriteScaled(optics, "Focale", o.TNI_Focale.Value(), 10000);
  file.WriteBool(optics, "BarlowChecked", o.CKB_Barlow.Checked());
  file.WriteScaled(optics, "Barlow", o.TNI_Barlow.Value());
  file.WriteBool(optics, "ReducteurChecked", o.CKB_Reducteur.Checked());
  file.WriteScaled(optics, "Reducteur", o.TNI_Reducteur.Value());
}

void ReadMountProfile(const IniFile& file, const std::string& section, PrefMountPage& m,
                      PrefAlignmentPage& turns) {
  // The radii are read as integers and written through Round, so a fractional control value is
  // rounded on save.
  m.TNI_Rayon_Az.SetValue(file.ReadInteger(section, "Rayon_Az", 15));
  m.TNI_Rayon_Alt.SetValue(file.ReadInteger(section, "Rayon_Alt", 15));
  m.TNI_Fil_Az.SetValue(file.ReadScaled(section, "Fil_Az", 1000));
  m.TNI_Fil_Alt.SetValue(file.ReadScaled(section, "Fil_Alt", 1000));
  // The inversion boxes sit on the alignment page but belong to the mount profile, so changing
  // mount changes them too.
  turns.CKB_Inverse_Az.SetChecked(file.ReadBool(section, "Inverse_Az", false));
  turns.CKB_Inverse_Alt.SetChecked(file.ReadBool(section, "Inverse_Alt", false));
}

void WriteMountProfile(IniFile& file, const std::string& section, const PrefMountPage& m,
                       const PrefAlignmentPage& turns) {
  file.WriteInteger(section, "Rayon_Az", Round(m.TNI_Rayon_Az.Value()));
  file.WriteInteger(section, "Rayon_Alt", Round(m.TNI_Rayon_Alt.Value()));
  file.WriteScaled(section, "Fil_Az", m.TNI_Fil_Az.Value());
  file.WriteScaled(section, "Fil_Alt", m.TNI_Fil_Alt.Value());
  file.WriteBool(section, "Inverse_Az", turns.CKB_Inverse_Az.Checked());
  file.WriteBool(section, "Inverse_Alt", turns.CKB_Inverse_Alt.Checked());
}

void ReadCameraProfile(const IniFile& file, const std::string& camera, PrefCameraPage& c) {
  c.TNI_Larg_Pix.SetValue(file.ReadScaled(camera, "Larg_Pix", 5600));
  c.TNI_Haut_Pix.SetValue(file.ReadScaled(camera, "Haut_Pix", 5600));
  c.TNI_NbPix_X.SetValue(file.ReadInteger(camera, "NbPix_X", 640));
  c.TNI_NbPix_Y.SetValue(file.ReadInteger(camera, "NbPix_Y", 480));
  c.CKB_VestaMod.SetChecked(file.ReadBool(camera, "VestaModChecked", false));
  c.CKB_Raw.SetChecked(file.ReadBool(camera, "CKB_RAW.Checked", false));
  // Same order as the key numbers, so index i matches key "RDB_RAWMode_" + (i + 1).
  RadioButton* patterns[] = {&c.RDB_RAWMode_1, &c.RDB_RAWMode_2, &c.RDB_RAWMode_3,
                             &c.RDB_RAWMode_4};
  // The walk goes from 4 down to 1, so among stored true keys the lowest-numbered one is checked
  // last. With no keys at all, only mode 1 defaults to true.
  for (int i = 3; i >= 0; --i) {
    const std::string key = "RDB_RAWMode_" + std::to_string(i + 1) + ".Checked";
    if (file.ReadBool(camera, key, i == 0)) patterns[i]->SetChecked(true);
  }
}

void WriteCameraProfile(IniFile& file, const std::string& camera, const PrefCameraPage& c) {
  file.WriteScaled(camera, "Larg_Pix", c.TNI_Larg_Pix.Value());
  file.WriteScaled(camera, "Haut_Pix", c.TNI_Haut_Pix.Value());
  // The pixel counts are truncated, not rounded, on save: 640.9 is stored as 640.
  file.WriteInteger(camera, "NbPix_X", Trunc(c.TNI_NbPix_X.Value()));
  file.WriteInteger(camera, "NbPix_Y", Trunc(c.TNI_NbPix_Y.Value()));
  file.WriteBool(camera, "VestaModChecked", c.CKB_VestaMod.Checked());
  file.WriteBool(camera, "CKB_RAW.Checked", c.CKB_Raw.Checked());
  const RadioButton* patterns[] = {&c.RDB_RAWMode_1, &c.RDB_RAWMode_2, &c.RDB_RAWMode_3,
                                   &c.RDB_RAWMode_4};
  // All four buttons are written, so a later read finds an explicit value for each one.
  for (int i = 0; i < 4; ++i) {
    file.WriteBool(camera, "RDB_RAWMode_" + std::to_string(i + 1) + ".Checked",
                   patterns[i]->Checked());
  }
}

void ReadPreferenceSettings(const IniFile& file, const std::string& startDirectory, TFRM_Pref& pref,
                            TFRM_Tool_Affichage& display, TFRM_Tool_Images& tools) {
  PrefDirectoriesPage& dirs = pref.Repertoires;
  const std::pair<Edit*, const char*> folders[] = {{&dirs.EDT_Repertoire_Bitmaps, "Bitmaps"},
                                                   {&dirs.EDT_Repertoire_Icones, "Icones"},
                                                   {&dirs.EDT_Repertoire_Scripts, "Scripts"},
                                                   {&dirs.EDT_Repertoire_Sons, "Sons"},
                                                   {&dirs.EDT_Repertoire_Filtres, "Filtres"}};
  const char* defaults[] = {"Bitmaps/", "Icons/", "Scripts/", "Sounds/", "Filters/"};
  // Each folder defaults to the start directory joined with its default name. A trailing '/' is
  // added, so ".../Bitmaps" becomes ".../Bitmaps/". The folder is then created. A creation error
  // goes to ec and is ignored, and the text is shown anyway.
  for (int i = 0; i < 5; ++i) {
    std::string folder = file.ReadString(kPrefs, std::string("Repertoire_") + folders[i].second,
                                         JoinPath(startDirectory, defaults[i]));
    if (!folder.empty() && folder.back() != '/') folder += '/';
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    folders[i].first->SetText(folder);
  }
  // Copied after the loop, so the filter folder carries its trailing '/'.
  tools.filtersDirectory = dirs.EDT_Repertoire_Filtres.Text();
  // The drivers folder is read as stored: it gets no slash added and is not created.
  dirs.EDT_Repertoire_drivers.SetText(
      file.ReadString(kPrefs, "EDT_Repertoire_drivers", "\\drivers"));

  pref.MiseAuPoint.CKB_Debug.SetChecked(file.ReadBool(kPrefs, "CKB_Debug.Checked", false));
  pref.MiseAuPoint.SPED_Nb_Mesures.SetValue(file.ReadInteger(kPrefs, "SPED_Nb_Mesures.Value", 10));
  // These two preference controls are stored in [Autoguide], not [Prefs].
  pref.SPED_Neutre.SetValue(file.ReadInteger(kAutoguide, "AG_Neutre", 2));
  pref.EDT_Fichier_Decalage.SetText(
      file.ReadString(kAutoguide, "AG_Fichier_Decalage", "Decalage.txt"));

  PrefMirePage& mire = pref.Mire;
  mire.CKB_Intensite_Max.SetChecked(file.ReadBool(kMire, "CKB_Intensite_Max", false));
  mire.CKB_Intensite_Min.SetChecked(file.ReadBool(kMire, "CKB_Intensite_Min", false));
  mire.CKB_FWHM.SetChecked(file.ReadBool(kMire, "FWHM", false));
  mire.CKB_IPS.SetChecked(file.ReadBool(kMire, "IPS", false));
  // A radio group keeps one boolean per button; the checked one wins.
  if (file.ReadBool(kMire, "RDB_Cercle", false)) mire.RDB_Cercle.SetChecked(true);
  // When the keys are missing, Carre and Croix are the buttons that default to checked.
  if (file.ReadBool(kMire, "RDB_Carre", true)) mire.RDB_Carre.SetChecked(true);
  if (file.ReadBool(kMire, "RDB_Point", false)) mire.RDB_Point.SetChecked(true);
  if (file.ReadBool(kMire, "RDB_Croix", true)) mire.RDB_Croix.SetChecked(true);
  mire.CKB_DateHeure.SetChecked(file.ReadBool(kMire, "CKB_DateHeure.Checked", false));

  // The profile lists, with the current profiles.
  FillProfileList(pref.Optique.CBX_Optique, file, "Optique.",
                  file.ReadString(kPrefs, "Optique_Courante", "Defaut"));
  // The profile is read from whatever name the list shows, even one with no section. In that case
  // each control takes the default given in the read call.
  ReadOpticsProfile(file, "Optique." + pref.Optique.CBX_Optique.Text(), pref.Optique);
  FillProfileList(pref.Camera.CBX_Camera, file, "Camera.",
                  file.ReadString(kPrefs, "Camera_Courante", "Defaut"));
  ReadCameraProfile(file, "Camera." + pref.Camera.CBX_Camera.Text(), pref.Camera);
  // A mount name without its section selects nothing and loads nothing.
  FillProfileList(pref.Monture.CBX_Monture, file, "Monture.",
                  file.ReadString(kPrefs, "Monture_Courante", "Defaut"));
  // A mount is loaded only when it is selected and its section exists. Otherwise the mount
  // controls keep the values they already had.
  if (pref.Monture.CBX_Monture.ItemIndex() >= 0 &&
      file.HasSection("Monture." + pref.Monture.CBX_Monture.Text()))
    ReadMountProfile(file, "Monture." + pref.Monture.CBX_Monture.Text(), pref.Monture,
                     pref.MiseEnStation);

  RefreshControls& refresh = display.Rafraichissement;
  refresh.CBX_Cam1_IPS.SetText(file.ReadString(kPrefs, "IPS_Cam1", "5"));
  refresh.CBX_Cam2_IPS.SetText(file.ReadString(kPrefs, "IPS_Cam2", "5"));
  refresh.TNI_Cam1_Tps_Rafraichissement.SetValue(
      file.ReadInteger(kPrefs, "Tps_Rafraichissement_Cam1", 50));
  refresh.TNI_Cam2_Tps_Rafraichissement.SetValue(
      file.ReadInteger(kPrefs, "Tps_Rafraichissement_Cam2", 50));
  display.CKB_Zones_Liees.SetChecked(file.ReadBool(kPrefs, "CKB_Zones_Liees", false));
  display.SCB_Taille_ZAffich.SetPosition(file.ReadInteger(kPrefs, "Taille_Zaffich", 640));
  // Both camera roles default to 1 when the file has no value.
  display.SetImageCamera(file.ReadInteger(kPrefs, "SrcImage", 1));
  display.SetGuideCamera(file.ReadInteger(kPrefs, "SrcAutoguidage", 1));
  tools.SPED_Qualite_Jpeg.SetValue(file.ReadInteger(kPrefs, "Qualité_Compression_Jpeg", 80));
  ImageSequencer& seq = tools.Sequenceur;
  // The prefix goes through RestorePrefix rather than straight into EDT_Nom_Image. Writing reads
  // that edit box back.
  seq.RestorePrefix(file.ReadString(kPrefs, "Nom_Image", ""));
  seq.TNI_Num_Suffixe.SetValue(file.ReadInteger(kPrefs, "Num_Suffixe", 1));
  const std::string type = file.ReadString(kPrefs, "Type_Fichier", "BMP");
  // A stored empty type also becomes "BMP", since ReadString's default only covers a missing key.
  // The change handler runs after SetText, so it sees the new type.
  seq.CBX_TypeFichier.SetText(type.empty() ? "BMP" : type);
  seq.CBX_TypeFichierChange();
  seq.CKB_Longueur_Fixe.SetChecked(file.ReadBool(kPrefs, "Longueur_Fixe", false));
  seq.TNI_Longueur_Sequence.SetValue(file.ReadInteger(kPrefs, "Longueur_Sequence", 4));
  seq.CKB_Enreg_Params.SetChecked(file.ReadBool(kPrefs, "Enreg_Params_Image", false));
  seq.CKB_Un_seul_fichier.SetChecked(file.ReadBool(kPrefs, "Un_seul_fichier", false));
  seq.CKB_Duree_Exposition.SetChecked(file.ReadBool(kPrefs, "Duree_Exposition", false));
  PrefDiskPage& disk = pref.EspaceDisque;
  disk.SPED_MinFreeDiskSpace.SetValue(file.ReadInteger(kSpace, "SPED_MinFreeDiskSpace.Value", 150));
  disk.CKB_Arreter_Sauvegarde.SetChecked(
      file.ReadBool(kSpace, "CKB_Arreter_Sauvegarde.Checked", false));
  disk.EDT_Son_a_jouer.SetText(file.ReadString(kSpace, "EDT_Son_a_jouer", ""));
  disk.CKB_Jouer_un_Son.SetChecked(file.ReadBool(kSpace, "CKB_Jouer_un_Son.Checked", false));
  // The size is read before the box, because the box's default depends on it.
  disk.SPED_Taille_Max_AVI.SetValue(file.ReadInteger(kSpace, "SPED_Taille_Max_AVI.Value", 0));
  // A file kept before the limit had its box: a size above 0 limits.
  disk.CKB_TailleMaxAVI.SetChecked(
      file.ReadBool(kSpace, "CKB_TailleMaxAVI.Checked", disk.SPED_Taille_Max_AVI.Value() > 0));
  disk.SPED_Taille_Max_AVI.SetEnabled(disk.CKB_TailleMaxAVI.Checked());
  PrefNetworkPage& net = pref.Reseau;
  // Single-user mode comes from its key with a default of true. Client and server are checked only
  // when their keys are true.
  net.RDB_Monoposte.SetChecked(file.ReadBool("Network", "Mode_Monoposte", true));
  if (file.ReadBool("Network", "Mode_Client", false)) net.RDB_Client.SetChecked(true);
  if (file.ReadBool("Network", "Mode_Serveur", false)) net.RDB_Serveur.SetChecked(true);
  net.EDT_Adresse_Serveur.SetText(file.ReadString("Network", "Adresse_Serveur", "127.0.0.1"));
  // The control's current port is the default, so a missing key leaves it unchanged.
  net.TNI_Port.SetValue(
      file.ReadInteger("Network", "Port", static_cast<int>(net.TNI_Port.Value())));
}

// Writes the keys that ReadPreferenceSettings reads, in the same sections.
void WritePreferenceSettings(IniFile& file, const TFRM_Pref& pref,
                             const TFRM_Tool_Affichage& display, const TFRM_Tool_Images& tools) {
  const PrefDirectoriesPage& dirs = pref.Repertoires;
  // The folders are written with the trailing '/' that reading added.
  file.WriteString(kPrefs, "Repertoire_Bitmaps", dirs.EDT_Repertoire_Bitmaps.Text());
  file.WriteString(kPrefs, "Repertoire_Icones", dirs.EDT_Repertoire_Icones.Text());
  file.WriteString(kPrefs, "Repertoire_Scripts", dirs.EDT_Repertoire_Scripts.Text());
  file.WriteString(kPrefs, "Repertoire_Sons", dirs.EDT_Repertoire_Sons.Text());
  file.WriteString(kPrefs, "Repertoire_Filtres", dirs.EDT_Repertoire_Filtres.Text());
  // Not changed here: what was read goes back.
  file.WriteString(kPrefs, "EDT_Repertoire_drivers", dirs.EDT_Repertoire_drivers.Text());
  file.WriteBool(kPrefs, "CKB_Debug.Checked", pref.MiseAuPoint.CKB_Debug.Checked());
  file.WriteInteger(kPrefs, "SPED_Nb_Mesures.Value", pref.MiseAuPoint.SPED_Nb_Mesures.Value());
  file.WriteInteger(kAutoguide, "AG_Neutre", pref.SPED_Neutre.Value());
  file.WriteString(kAutoguide, "AG_Fichier_Decalage", pref.EDT_Fichier_Decalage.Text());

  const PrefMirePage& mire = pref.Mire;
  file.WriteBool(kMire, "CKB_Intensite_Max", mire.CKB_Intensite_Max.Checked());
  file.WriteBool(kMire, "CKB_Intensite_Min", mire.CKB_Intensite_Min.Checked());
  file.WriteBool(kMire, "FWHM", mire.CKB_FWHM.Checked());
  file.WriteBool(kMire, "IPS", mire.CKB_IPS.Checked());
  // The order here does not matter: each button has its own key.
  file.WriteBool(kMire, "RDB_Carre", mire.RDB_Carre.Checked());
  file.WriteBool(kMire, "RDB_Cercle", mire.RDB_Cercle.Checked());
  file.WriteBool(kMire, "RDB_Croix", mire.RDB_Croix.Checked());
  file.WriteBool(kMire, "RDB_Point", mire.RDB_Point.Checked());
  file.WriteBool(kMire, "CKB_DateHeure.Checked", mire.CKB_DateHeure.Checked());

  const std::string optics = pref.Optique.CBX_Optique.Text();
  // A typed profile name that is not in the list is not saved. The current-profile key then keeps
  // the name it had before.
  if (pref.Optique.CBX_Optique.IndexOf(optics) >= 0) {
    file.WriteString(kPrefs, "Optique_Courante", optics);
    WriteOpticsProfile(file, "Optique." + optics, pref.Optique);
  }
  const std::string mount = pref.Monture.CBX_Monture.Text();
  if (pref.Monture.CBX_Monture.IndexOf(mount) >= 0) {
    file.WriteString(kPrefs, "Monture_Courante", mount);
    WriteMountProfile(file, "Monture." + mount, pref.Monture, pref.MiseEnStation);
  }
  const std::string camera = pref.Camera.CBX_Camera.Text();
  if (pref.Camera.CBX_Camera.IndexOf(camera) >= 0) {
    file.WriteString(kPrefs, "Camera_Courante", camera);
    WriteCameraProfile(file, "Camera." + camera, pref.Camera);
  }

  const RefreshControls& refresh = display.Rafraichissement;
  // The refresh times are truncated, like the pixel counts.
  file.WriteInteger(kPrefs, "Tps_Rafraichissement_Cam1",
                    Trunc(refresh.TNI_Cam1_Tps_Rafraichissement.Value()));
  file.WriteInteger(kPrefs, "Tps_Rafraichissement_Cam2",
                    Trunc(refresh.TNI_Cam2_Tps_Rafraichissement.Value()));
  file.WriteBool(kPrefs, "CKB_Zones_Liees", display.CKB_Zones_Liees.Checked());
  file.WriteInteger(kPrefs, "Taille_Zaffich", display.SCB_Taille_ZAffich.Position());
  // The camera roles, so that they survive a restart.
  file.WriteInteger(kPrefs, "SrcImage", display.ImageCamera());
  file.WriteInteger(kPrefs, "SrcAutoguidage", display.GuideCamera());
  file.WriteString(kPrefs, "IPS_Cam1", refresh.CBX_Cam1_IPS.Text());
  file.WriteString(kPrefs, "IPS_Cam2", refresh.CBX_Cam2_IPS.Text());
  file.WriteInteger(kPrefs, "Qualité_Compression_Jpeg", tools.SPED_Qualite_Jpeg.Value());
  const ImageSequencer& seq = tools.Sequenceur;
  // The name comes from the edit box, while reading goes through RestorePrefix.
  file.WriteString(kPrefs, "Nom_Image", seq.EDT_Nom_Image.Text());
  file.WriteInteger(kPrefs, "Num_Suffixe", static_cast<int>(seq.TNI_Num_Suffixe.Value()));
  // The file type is written as shown, and reading turns an empty value into "BMP".
  file.WriteString(kPrefs, "Type_Fichier", seq.CBX_TypeFichier.Text());
  file.WriteBool(kPrefs, "Longueur_Fixe", seq.CKB_Longueur_Fixe.Checked());
  file.WriteInteger(kPrefs, "Longueur_Sequence",
                    static_cast<int>(seq.TNI_Longueur_Sequence.Value()));
  file.WriteBool(kPrefs, "Enreg_Params_Image", seq.CKB_Enreg_Params.Checked());
  file.WriteBool(kPrefs, "Un_seul_fichier", seq.CKB_Un_seul_fichier.Checked());
  file.WriteBool(kPrefs, "Duree_Exposition", seq.CKB_Duree_Exposition.Checked());
  const PrefDiskPage& disk = pref.EspaceDisque;
  file.WriteInteger(kSpace, "SPED_MinFreeDiskSpace.Value", disk.SPED_MinFreeDiskSpace.Value());
  file.WriteBool(kSpace, "CKB_Arreter_Sauvegarde.Checked", disk.CKB_Arreter_Sauvegarde.Checked());
  file.WriteString(kSpace, "EDT_Son_a_jouer", disk.EDT_Son_a_jouer.Text());
  file.WriteBool(kSpace, "CKB_Jouer_un_Son.Checked", disk.CKB_Jouer_un_Son.Checked());
  // The size and its box are both kept, so reading does not need the size > 0 default.
  file.WriteInteger(kSpace, "SPED_Taille_Max_AVI.Value", disk.SPED_Taille_Max_AVI.Value());
  file.WriteBool(kSpace, "CKB_TailleMaxAVI.Checked", disk.CKB_TailleMaxAVI.Checked());
  const PrefNetworkPage& net = pref.Reseau;
  file.WriteBool("Network", "Mode_Monoposte", net.RDB_Monoposte.Checked());
  file.WriteBool("Network", "Mode_Client", net.RDB_Client.Checked());
  file.WriteBool("Network", "Mode_Serveur", net.RDB_Serveur.Checked());
  file.WriteString("Network", "Adresse_Serveur", net.EDT_Adresse_Serveur.Text());
  // The port is cast to int before it is written.
  file.WriteInteger("Network", "Port", static_cast<int>(net.TNI_Port.Value()));
}

// Restores the guiding method, its interval and threshold, the lost-star switch, and the last
// video width and sampling from the measurement window.
void ReadTrackingSettings(const IniFile& file, TFRM_Tool_Suivi& suivi, TFRM_Tool_Mesures& mesures) {
  const std::pair<RadioButton*, const char*> methods[] = {
      {&suivi.RDB_Colimacon, "AG_RDB_Colimacon"},
      {&suivi.RDB_Somax, "AG_RDB_Somax"},
      {&suivi.RDB_Cadres, "AG_RDB_Cadres"},
      {&suivi.RDB_Correlation, "AG_RDB_Correlation"},
      {&suivi.RDB_Derive, "AG_RDB_Derive"}};
  for (const auto& [button, key] : methods) {
    // Only RDB_Cadres defaults to true, so with no keys Cadres is the method chosen. Buttons whose
    // keys are false are left untouched.
    if (file.ReadBool(kAutoguide, key, button == &suivi.RDB_Cadres)) button->SetChecked(true);
  }
  suivi.SPED_Intervalle_Guidage.SetValue(file.ReadInteger(kAutoguide, "AG_Intervalle_Guidage", 10));
  suivi.SPED_Seuil_Detect_Min.SetValue(
      file.ReadInteger(kAutoguide, "AG_SPED_Seuil_Detect_Min", 50));
  // The lost-star alarm's switch comes back as it was left.
  suivi.CKB_Lost_Star_Alert.SetChecked(
      file.ReadBool(kAutoguide, "CKB_Lost_Star_Alert.Checked", false));
  // The width, 640 by default, feeds the planner's 4:3 frame when no frame size is set.
  mesures.SetLastVideoWidth(file.ReadInteger("Exposure", "LastVideoWidth", 640));
  // Sampling is stored as thousandths: the default 630 reads back as 0.63.
  mesures.SetSavedSampling(file.ReadInteger("Exposure", "LastEchantillonage", 630) / 1000.0);
}

void WriteTrackingSettings(IniFile& file, const TFRM_Tool_Suivi& suivi,
                           const TFRM_Tool_Mesures& mesures) {
  file.WriteBool(kAutoguide, "AG_RDB_Colimacon", suivi.RDB_Colimacon.Checked());
  file.WriteBool(kAutoguide, "AG_RDB_Somax", suivi.RDB_Somax.Checked());
  file.WriteBool(kAutoguide, "AG_RDB_Cadres", suivi.RDB_Cadres.Checked());
  file.WriteBool(kAutoguide, "AG_RDB_Correlation", suivi.RDB_Correlation.Checked());
  file.WriteBool(kAutoguide, "AG_RDB_Derive", suivi.RDB_Derive.Checked());
  file.WriteInteger(kAutoguide, "AG_Intervalle_Guidage", suivi.SPED_Intervalle_Guidage.Value());
  file.WriteInteger(kAutoguide, "AG_SPED_Seuil_Detect_Min", suivi.SPED_Seuil_Detect_Min.Value());
  file.WriteBool(kAutoguide, "CKB_Lost_Star_Alert.Checked", suivi.CKB_Lost_Star_Alert.Checked());
  file.WriteInteger("Exposure", "LastVideoWidth", mesures.LastVideoWidth());
  // Sampling is truncated to thousandths, so 0.6305 is stored as 630 and the rest is lost.
  file.WriteInteger("Exposure", "LastEchantillonage", Trunc(mesures.Sampling() * 1000));
}

}  // namespace orniva
