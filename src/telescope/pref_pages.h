#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "ui/controls.h"
#include "ui/night_mode.h"

namespace orniva {

// The "Repertoires" page: where images, icons, scripts, sounds and curve
// files are kept (each ends with a path separator).
struct PrefDirectoriesPage {
  explicit PrefDirectoriesPage(PageControl& pages);
  TabSheet TBS_Repertoires;
  Label LBL_BitmapDir;
  Edit EDT_Repertoire_Bitmaps;
  Label LBL_IconDir;
  Edit EDT_Repertoire_Icones;
  Label LBL_ScriptDir;
  Edit EDT_Repertoire_Scripts;
  Label LBL_SoundDir;
  Edit EDT_Repertoire_Sons;
  Label LBL_FilterDir;
  Edit EDT_Repertoire_Filtres;
  // The port-I/O driver's sub-folder of the system folder (read from the
  // settings, never written).
  Label LBL_WinDriver;
  Edit EDT_Repertoire_drivers;
};

// The "Espace disque" page: what the sequencer does when the disk fills up
// and how large an AVI recording may grow.
struct PrefDiskPage {
  explicit PrefDiskPage(PageControl& pages);
  // The AVI size limit in KB: 0 (none) unless "limit" is checked.
  int64_t MaxAviKb() const {
    return CKB_TailleMaxAVI.Checked() ? static_cast<int64_t>(SPED_Taille_Max_AVI.Value()) : 0;
  }
  TabSheet TBS_Espace_Disque;
  GroupBox GRB_DiskSpaceAlert;
  Label LBL_MinFreeDiskSpace;
  SpinEdit SPED_MinFreeDiskSpace;  // MB
  CheckBox CKB_Arreter_Sauvegarde;
  CheckBox CKB_Jouer_un_Son;
  Edit EDT_Son_a_jouer;
  GroupBox GRB_Fichiers_AVI;
  CheckBox CKB_TailleMaxAVI;
  Label LBL_TailleMaxAVI;
  SpinEdit SPED_Taille_Max_AVI;  // KB; 0: no limit
};

// The "Langue" page: the language files found beside the program.
// The "Réseau/DDE" page: the role of this program on the network link
// ("Monoposte" means no link) and the server's numeric address and port.
struct PrefNetworkPage {
  explicit PrefNetworkPage(PageControl& pages);
  TabSheet TBS_Network;
  GroupBox GRB_Mode;
  RadioButton RDB_Monoposte;
  RadioButton RDB_Client;
  RadioButton RDB_Serveur;
  Edit EDT_Adresse_Serveur;
  NumEdit TNI_Port;
};

struct PrefLanguagePage {
  explicit PrefLanguagePage(PageControl& pages);
  TabSheet TBS_Langue;
  ComboBox CBX_Langue;
};

// The "Optique" page of the preferences: the telescope's focal length with
// its Barlow and reducer, each factor field usable only while its box is
// ticked, and the resulting total focal length (read only).
struct PrefOpticsPage {
  explicit PrefOpticsPage(PageControl& pages);
  // A factor was changed or ticked: what depends on the focal length is
  // recomputed.
  std::function<void()> OpticsChanged;
  TabSheet TBS_Optique;
  // The optics profiles: the sections "Optique." + name of the settings.
  ComboBox CBX_Optique;
  Button BTN_Nouveau_Optique;
  Button BTN_Sup_Optique;
  Button BTN_Enregistrer_Optique;
  Label LBL_Focale;
  NumEdit TNI_Focale;
  CheckBox CKB_Barlow;
  NumEdit TNI_Barlow;
  CheckBox CKB_Reducteur;
  NumEdit TNI_Reducteur;
  Label LBL_Focale_Reelle;
  NumEdit TNI_Focale_Reelle;
  // A star diagonal mirrors the image (the polar alignment turns its
  // directions round).
  CheckBox CKB_RenvoiCoude{TBS_Optique, "CKB_RenvoiCoude", "Renvoi coudé"};
};

// The "Camera" page: the pixel size and the frame size at which it holds,
// the long-exposure modification of the camera, and the raw colour mode with
// its Bayer pattern (1..4).
struct PrefCameraPage {
  explicit PrefCameraPage(PageControl& pages);
  // The pixel size or its reference resolution changed.
  std::function<void()> CameraChanged;
  // "Calculer automatiquement": the guided pixel-size determination.
  std::function<void()> ComputePixelSize;
  // The chosen Bayer pattern, 1..4 (0 when none is checked).
  int RawPattern() const;

  TabSheet TBS_Camera;
  // The camera profiles: the sections "Camera." + name of the settings.
  ComboBox CBX_Camera;
  Button BTN_Nouveau_Camera;
  Button BTN_Sup_Camera;
  Button BTN_Enregistrer_Camera;
  Label LBL_TaillePixel;
  NumEdit TNI_Larg_Pix;
  NumEdit TNI_Haut_Pix;
  Label LBL_Determine_resolution;
  Label LBL_Largeur_Pix;
  NumEdit TNI_NbPix_X;
  Label LBL_Hauteur_Pix;
  NumEdit TNI_NbPix_Y;
  Button BTN_Calculer_TaillePix;
  CheckBox CKB_VestaMod;
  CheckBox CKB_Raw;
  GroupBox GRB_RawMode;
  RadioButton RDB_RAWMode_1;
  RadioButton RDB_RAWMode_2;
  RadioButton RDB_RAWMode_3;
  RadioButton RDB_RAWMode_4;
};

// The "Selection" page: how finely automatic selection tells frames apart,
// the JPEG compression of its measure (quality 101 - position).
struct PrefSelectionPage {
  explicit PrefSelectionPage(PageControl& pages);
  int JpegQuality() const { return 101 - TRKB_Finesse_Selection.Position(); }
  TabSheet TBS_Selection;
  Label LBL_Finesse_Selection;
  TrackBar TRKB_Finesse_Selection;  // 1..100
};

// The "Mise au point" page: the depth of the focus and selection averages,
// the precision and sensitivity of the focus lamps and trend sounds, and
// "Debug actif", which writes capture formats and tracking details to
// Debug.log.
struct PrefFocusPage {
  explicit PrefFocusPage(PageControl& pages);
  // (1000 - slider) / 1000: how close to the best counts as the best, and
  // the share of the best-to-worst spread a change must exceed.
  double PrecisionFactor() const { return (1000 - TRKB_Precision_MAP.Position()) / 1000.0; }
  double SensitivityFactor() const { return (1000 - TRKB_Sensibilite_MAP.Position()) / 1000.0; }
  TabSheet TBS_MAP;
  Label LBL_Nb_Mesures;
  SpinEdit SPED_Nb_Mesures;
  Label LBL_Mesures;
  Label LBL_Sensibilite_MAP;
  TrackBar TRKB_Sensibilite_MAP;  // 900..1000
  Label LBL_Precision_MAP;
  TrackBar TRKB_Precision_MAP;  // 900..1000
  CheckBox CKB_Debug;
};

// The "Mire" page: what is written beside the detection zone, the marker
// drawn at its centre (square or circle, cross or point) and the time text
// on the pages.
struct PrefMirePage {
  explicit PrefMirePage(PageControl& pages);
  TabSheet TBS_Mire;
  Label LBL_Informations_Mire;
  CheckBox CKB_Intensite_Max;
  CheckBox CKB_Intensite_Min;
  CheckBox CKB_FWHM;
  CheckBox CKB_IPS;
  GroupBox GRB_Aspect_Mire;
  RadioButton RDB_Carre;
  RadioButton RDB_Cercle;
  GroupBox GRB_Centre_Mire;
  RadioButton RDB_Croix;
  RadioButton RDB_Point;
  CheckBox CKB_DateHeure;
};

// The "Pose longue" page: the lines of a camera modified for long exposures
// on a parallel port's data register (pin 2..9 and active value of each),
// the time between exposures, how early the amplifier is powered before a
// read-out, the self-guiding field and whether the long-exposure line stays
// engaged between series.
struct PrefLongExposurePage {
  explicit PrefLongExposurePage(PageControl& pages);
  TabSheet TBS_Poselongue;
  Label LBL_Port;
  ComboBox CBX_Vesta_Port;
  Label LBL_Interpose;
  SpinEdit SPED_Vesta_Interpose;  // ms
  Label LBL_Active;
  Label LBL_Oddlines;
  NumEdit TNI_Bit_Active_Odd;
  NumEdit TNI_Vesta_ActiveValue_Odd;
  Label LBL_EvenLines;
  NumEdit TNI_Bit_Active_Even;
  NumEdit TNI_Vesta_ActiveValue_Even;
  Label LBL_Amp;
  NumEdit TNI_Bit_Amp_Active;
  NumEdit TNI_Amp_ActiveValue;
  Label LBL_Avance;
  SpinEdit SPED_Avance;  // ms
  Label LBL_LongExpMode;
  NumEdit TNI_Bit_Longexp_Active;
  NumEdit TNI_Longexp_ActiveValue;
  Label LBL_GuideUsing;
  ComboBox CBX_Ligne_guidage;  // "Alterner", "Lignes impaires", "Lignes paires"
  CheckBox CKB_LongueposePermanent;
  // Tests of the wiring: every line engaged as for an exposure, every line
  // released, and the released lines written and read back.
  Button BTN_Start_Pose;
  Button BTN_TestWrite;
  Button BTN_Stop_Pose;
};

// The "Couleurs de nuit" page: the night-colour schemes (files "Nite_" +
// name + ".ini" beside the program) and, for the chosen one, a swatch with
// its label per colour element.
struct PrefNightColoursPage {
  explicit PrefNightColoursPage(PageControl& pages);
  // The swatches' colours over the program's own night colours.
  ColourScheme Scheme() const;
  void ShowScheme(const ColourScheme& scheme);
  TabSheet TBS_NiteColors;
  ComboBox CBX_Couleur_Nuit;
  Button BTN_Nouveau_Couleur_Nuit;
  Button BTN_Sup_Couleur_Nuit;
  Button BTN_Enregistrer_Couleur_Nuit;
  // Both in the order of NightColourElements.
  std::vector<std::unique_ptr<Label>> labels;
  std::vector<std::unique_ptr<Panel>> swatches;
  Label LBL_Button_Text;
};

}  // namespace orniva
