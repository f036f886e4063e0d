#pragma once

#include <functional>

#include "sky/pref_chart_page.h"
#include "telescope/mount_kernels.h"
#include "telescope/mount_link_settings.h"
#include "telescope/pref_alignment_pages.h"
#include "telescope/pref_pages.h"
#include "ui/controls.h"

namespace orniva {

// The preferences window: the optics, camera, focus-aid and marker pages,
// and the mount pages: "Controle du
// Telescope" (interface, serial links, test buttons), "Autoguidage/GOTO"
// (pulses, backlash, inertia, inversions, pins, end-of-GOTO actions) and
// the motor speeds. The mount layer reads its settings here.
class TFRM_Pref : public Window {
 public:
  explicit TFRM_Pref(Application& app);

  PageControl PGC_Pref{*this, "PGC_Pref"};
  // "Controle du Telescope": the mount's pages, each a tab of its own page
  // control.
  TabSheet TBS_Telescope{PGC_Pref, "TBS_Telescope", "Controle du Telescope"};
  PageControl PGC_Telescope{TBS_Telescope, "PGC_Telescope"};
  TabSheet TBS_Interfaces{PGC_Telescope, "TBS_Interfaces", "Interfaces"};
  TabSheet TBS_Ctrl_Monture{PGC_Telescope, "TBS_Ctrl_Monture", "Controle monture"};
  TabSheet TBS_Ctrl_Map{PGC_Telescope, "TBS_Ctrl_Map", "Controle mise au point"};
  TabSheet TBS_Autoguidage_GOTO{PGC_Telescope, "TBS_Autoguidage_GOTO", "Autoguidage/GOTO"};
  TabSheet TBS_GOTO{PGC_Telescope, "TBS_GOTO", "GOTO"};
  TabSheet TBS_Inversions{PGC_Telescope, "TBS_Inversions", "Inversions"};
  TabSheet TBS_Vitesse_Moteurs{PGC_Telescope, "TBS_Vitesse_Moteurs",
                               "Vitesse des moteurs (Sec.Arc/seconde)"};
  // Shows the preferences at one of the mount's pages.
  void ShowTelescopePage(const TabSheet& page);

  // Interface of the mount.
  GroupBox GRB_Interface{TBS_Interfaces, "GRB_Interface", "Interface"};
  RadioButton RDB_Aucun{GRB_Interface, "RDB_Aucun", "Aucune", true};
  RadioButton RDB_LX200{GRB_Interface, "RDB_LX200", "LX200"};
  RadioButton RDB_ASCOM{GRB_Interface, "RDB_ASCOM", "ASCOM"};
  RadioButton RDB_Ruvena{GRB_Interface, "RDB_Ruvena", "Ruvena"};
  RadioButton RDB_Marvane{GRB_Interface, "RDB_Marvane", "Marvane(//)"};
  RadioButton RDB_Telkor{GRB_Interface, "RDB_Telkor", "Telkor"};
  // The telescope driver: the INDI device, optionally followed by
  // "@host:port" of its server (localhost:7624 when not given).
  GroupBox GRB_ASCOM{TBS_Interfaces, "GRB_ASCOM", "ASCOM"};
  Label LBL_ASCOM_Telescope{GRB_ASCOM, "LBL_ASCOM_Telescope", "Telescope :"};
  Edit EDT_ASCOM_Telescope{GRB_ASCOM, "EDT_ASCOM_Telescope", "Telescope Simulator"};
  Panel PNL_ASCOM_Etat{GRB_ASCOM, "PNL_ASCOM_Etat"};
  // Disabled: an INDI device has no setup dialog of its own (its server
  // holds its properties), so there is nothing for it to open.
  Button BTN_ASCOM_Configurer{GRB_ASCOM, "BTN_ASCOM_Configurer", "Configurer"};

  GroupBox GRB_InterfaceSerie{TBS_Interfaces, "GRB_InterfaceSerie", "Interface serie"};
  Label LBL_AG_Port{GRB_InterfaceSerie, "LBL_AG_Port", "Port :"};
  ComboBox CBX_AG_PortSerie{GRB_InterfaceSerie, "CBX_AG_PortSerie", SerialPortItems(), 0};
  Label LBL_AG_Vitesse{GRB_InterfaceSerie, "LBL_AG_Vitesse", "Vitesse :"};
  ComboBox CBX_AG_Vitesse{GRB_InterfaceSerie, "CBX_AG_Vitesse", BaudItems(), 6};
  Label LBL_AG_Parite{GRB_InterfaceSerie, "LBL_AG_Parite", "Parité :"};
  ComboBox CBX_AG_Parite{
      GRB_InterfaceSerie, "CBX_AG_Parite", {"Paire", "Impaire", "Marque", "Aucune"}, 3};
  Label LBL_AG_DataBits{GRB_InterfaceSerie, "LBL_AG_DataBits", "Bits de données :"};
  ComboBox CBX_AG_Databits{GRB_InterfaceSerie, "CBX_AG_Databits", {"7", "8"}, 1};
  Label LBL_AG_StopBits{GRB_InterfaceSerie, "LBL_AG_StopBits", "Bits de stop :"};
  ComboBox CBX_AG_StopBits{GRB_InterfaceSerie, "CBX_AG_StopBits", {"1", "1.5", "2"}, 0};
  CheckBox CKB_CR{GRB_InterfaceSerie, "CKB_CR", "CR"};
  CheckBox CKB_LF{GRB_InterfaceSerie, "CKB_LF", "LF"};
  GroupBox GRB_InterfaceParallele{TBS_Interfaces, "GRB_InterfaceParallele", "Interface parallele"};
  ComboBox CBX_AG_PortParallele{GRB_InterfaceParallele, "CBX_AG_PortParallele", ParallelPortItems(),
                                0};
  CheckBox CKB_Historique_Comm{TBS_Interfaces, "CKB_Historique_Comm",
                               "Historique de communication"};
  // Where COM1 … COM20 lead on this system, one "COMn=/dev/…" per line.
  Memo MEMO_Ports_Serie{TBS_Interfaces, "MEMO_Ports_Serie"};
  Button BTN_Connecter{TBS_Interfaces, "BTN_Connecter", "Connecter"};
  Button BTN_Deconnecter{TBS_Interfaces, "BTN_Deconnecter", "Deconnecter"};

  // The test buttons: the mount moves while one is held.
  GroupBox GRB_Test_Telescope{TBS_Ctrl_Monture, "GRB_Test_Telescope", "Test du telescope"};
  Button BTN_N{GRB_Test_Telescope, "BTN_N", "N"};
  Button BTN_S{GRB_Test_Telescope, "BTN_S", "S"};
  Button BTN_E{GRB_Test_Telescope, "BTN_E", "E"};
  Button BTN_O{GRB_Test_Telescope, "BTN_O", "O"};
  Button BTN_Stop{GRB_Test_Telescope, "BTN_Stop", "Stop"};
  Edit EDT_TestValue{GRB_Test_Telescope, "EDT_TestValue", "00000000"};

  // Focuser.
  GroupBox GRB_Focus{TBS_Ctrl_Map, "GRB_Focus", "Focuser"};
  RadioButton RDB_Focus_Aucun{GRB_Focus, "RDB_Focus_Aucun", "Aucune", true};
  RadioButton RDB_Focus_LX200{GRB_Focus, "RDB_Focus_LX200", "LX200"};
  RadioButton RDB_Focus_Marvane{GRB_Focus, "RDB_Focus_Marvane", "Marvane(//)"};
  RadioButton RDB_Focus_Telkor{GRB_Focus, "RDB_Focus_Telkor", "Telkor"};
  GroupBox GRB_Focus_InterfaceSerie{TBS_Ctrl_Map, "GRB_Focus_InterfaceSerie", "Interface serie"};
  Label LBL_AG_Focus_Port{GRB_Focus_InterfaceSerie, "LBL_AG_Focus_Port", "Port :"};
  ComboBox CBX_AG_Focus_PortSerie{GRB_Focus_InterfaceSerie, "CBX_AG_Focus_PortSerie",
                                  SerialPortItems(), 0};
  Label LBL_AG_Focus_Vitesse{GRB_Focus_InterfaceSerie, "LBL_AG_Focus_Vitesse", "Vitesse :"};
  ComboBox CBX_AG_Focus_Vitesse{GRB_Focus_InterfaceSerie, "CBX_AG_Focus_Vitesse", BaudItems(), 6};
  Label LBL_AG_Focus_Parite{GRB_Focus_InterfaceSerie, "LBL_AG_Focus_Parite", "Parité :"};
  ComboBox CBX_AG_Focus_Parite{
      GRB_Focus_InterfaceSerie, "CBX_AG_Focus_Parite", {"Paire", "Impaire", "Marque", "Aucune"}, 3};
  Label LBL_AG_Focus_DataBits{GRB_Focus_InterfaceSerie, "LBL_AG_Focus_DataBits",
                              "Bits de données :"};
  ComboBox CBX_AG_Focus_Databits{GRB_Focus_InterfaceSerie, "CBX_AG_Focus_Databits", {"7", "8"}, 1};
  Label LBL_AG_Focus_StopBits{GRB_Focus_InterfaceSerie, "LBL_AG_Focus_StopBits", "Bits de stop :"};
  ComboBox CBX_AG_Focus_StopBits{
      GRB_Focus_InterfaceSerie, "CBX_AG_Focus_StopBits", {"1", "1.5", "2"}, 0};
  GroupBox GRB_Focus_InterfaceParallele{TBS_Ctrl_Map, "GRB_Focus_InterfaceParallele",
                                        "Interface parallele"};
  ComboBox CBX_AG_Focus_PortParallele{GRB_Focus_InterfaceParallele, "CBX_AG_Focus_PortParallele",
                                      ParallelPortItems(), 0};
  // The focuser's serial link, opened and closed by hand (the moves open
  // it themselves when it is closed).
  Button BTN_Focus_Connecter{TBS_Ctrl_Map, "BTN_Focus_Connecter", "Connecter"};
  Button BTN_Focus_Deconnecter{TBS_Ctrl_Map, "BTN_Focus_Deconnecter", "Deconnecter"};
  Button BTN_Focus_In{TBS_Ctrl_Map, "BTN_Focus_In", "In"};
  Button BTN_Focus_Out{TBS_Ctrl_Map, "BTN_Focus_Out", "Out"};

  // The hand pad's autofocus: the length of its first steps and the FWHM at
  // which it stops.
  Label LBL_Tps_Base_Autofocus{TBS_Ctrl_Map, "LBL_Tps_Base_Autofocus",
                               "Temps de recherche de base (ms) :"};
  SpinEdit SPED_Tps_Base_Autofocus{TBS_Ctrl_Map, "SPED_Tps_Base_Autofocus", 10000, 0, 60000};
  Label LBL_FWHM_Stop{TBS_Ctrl_Map, "LBL_FWHM_Stop", "Valeur FWHM de stop (pixels) :"};
  NumEdit TNI_FWHM_Stop{TBS_Ctrl_Map, "TNI_FWHM_Stop", 4.0, 1};

  // Pulses, backlash, inertia.
  Label LBL_Taille_Impulsions{TBS_Autoguidage_GOTO, "LBL_Taille_Impulsions",
                              "Durée impulsions (Ruvena ou ASCOM) :"};
  SpinEdit SPED_Duree_impulsions{TBS_Autoguidage_GOTO, "SPED_Duree_impulsions", 195, 15, 945};
  Label LBL_Impulsions_Maxi{TBS_Autoguidage_GOTO, "LBL_Impulsions_Maxi",
                            "Durée maxi impulsions (Ruvena) :"};
  SpinEdit SPED_Impulsions_Maxi{TBS_Autoguidage_GOTO, "SPED_Impulsions_Maxi", 945, 15, 99000};
  // Dead band of tracking and guiding, in pixels.
  Label LBL_Zone_Neutre{TBS_Autoguidage_GOTO, "LBL_Zone_Neutre", "Zone neutre :"};
  SpinEdit SPED_Neutre{TBS_Autoguidage_GOTO, "SPED_Neutre", 2, 0, 200};
  Label LBL_Zone_Neutre_Pixels{TBS_Autoguidage_GOTO, "LBL_Zone_Neutre_Pixels", "pixels"};
  Label LBL_Tps_Jeu{TBS_Autoguidage_GOTO, "LBL_Tps_Jeu", "Jeu A/D et Dec (ms) :"};
  NumEdit TNI_Jeu_AD{TBS_Autoguidage_GOTO, "TNI_Jeu_AD", 0};
  NumEdit TNI_Jeu_Dec{TBS_Autoguidage_GOTO, "TNI_Jeu_Dec", 0};
  Label LBL_Tps_Inertie{TBS_Autoguidage_GOTO, "LBL_Tps_Inertie", "Temps d'inertie A/D et Dec :"};
  GroupBox GRB_Inertie_AD{TBS_Autoguidage_GOTO, "GRB_Inertie_AD", "Tps. Inertie"};
  RadioButton RDB_Temps_Inertie_AD{GRB_Inertie_AD, "RDB_Temps_Inertie_AD", "ms", true};
  RadioButton RDB_Pourcent_Inertie_AD{GRB_Inertie_AD, "RDB_Pourcent_Inertie_AD", "%"};
  NumEdit TNI_Tps_Inertie_AD{GRB_Inertie_AD, "TNI_Tps_Inertie_AD", 100};
  SpinEdit SPED_Pourcent_Inertie_AD{GRB_Inertie_AD, "SPED_Pourcent_Inertie_AD", 0, 0, 100};
  GroupBox GRB_Inertie_Dec{TBS_Autoguidage_GOTO, "GRB_Inertie_Dec", "Tps. Inertie"};
  RadioButton RDB_Temps_Inertie_Dec{GRB_Inertie_Dec, "RDB_Temps_Inertie_Dec", "ms", true};
  RadioButton RDB_Pourcent_Inertie_Dec{GRB_Inertie_Dec, "RDB_Pourcent_Inertie_Dec", "%"};
  NumEdit TNI_Tps_Inertie_Dec{GRB_Inertie_Dec, "TNI_Tps_Inertie_Dec", 100};
  SpinEdit SPED_Pourcent_Inertie_Dec{GRB_Inertie_Dec, "SPED_Pourcent_Inertie_Dec", 0, 0, 100};
  CheckBox CKB_Axes_Separes{TBS_Autoguidage_GOTO, "CKB_Axes_Separes", "2 axes separes"};
  // The wait after each move of a generated mosaic script (not kept).
  Label LBL_Amort_vib{TBS_Autoguidage_GOTO, "LBL_Amort_vib", "Amortissement vibrations (ms):"};
  SpinEdit SPED_Amort_delay{TBS_Autoguidage_GOTO, "SPED_Amort_delay", 2000, 0, 10000};
  Label LBL_Delai{TBS_Autoguidage_GOTO, "LBL_Delai", "Delai entre les axes (ms):"};
  SpinEdit SPED_Delai_Separes{TBS_Autoguidage_GOTO, "SPED_Delai_Separes", 25, 0, 400};
  // The directions guiding may correct.
  CheckBox CKB_Correct_Ouest{TBS_Autoguidage_GOTO, "CKB_Correct_Ouest", "+A.D.", true};
  CheckBox CKB_Correct_Est{TBS_Autoguidage_GOTO, "CKB_Correct_Est", "-A.D.", true};
  CheckBox CKB_Correct_Nord{TBS_Autoguidage_GOTO, "CKB_Correct_Nord", "+Dec", true};
  CheckBox CKB_Correct_Sud{TBS_Autoguidage_GOTO, "CKB_Correct_Sud", "-Dec", true};
  // The offsets of the lock-point shift.
  CheckBox CKB_Fichier_decalage{TBS_Autoguidage_GOTO, "CKB_Fichier_decalage",
                                "Utiliser un fichier de decalage"};
  Edit EDT_Fichier_Decalage{TBS_Autoguidage_GOTO, "EDT_Fichier_Decalage", "Decalage.txt"};
  Button BTN_Fichier_Decalage{TBS_Autoguidage_GOTO, "BTN_Fichier_Decalage", "..."};

  // Inversions.
  GroupBox GRB_Inverse_Moteurs_GOTO{TBS_Inversions, "GRB_Inverse_Moteurs_GOTO", "Moteurs (GOTO)"};
  CheckBox CKB_GOTO_InverseAD{GRB_Inverse_Moteurs_GOTO, "CKB_GOTO_InverseAD", "Inverser en A/D"};
  CheckBox CKB_GOTO_InverseDEC{GRB_Inverse_Moteurs_GOTO, "CKB_GOTO_InverseDEC", "Inverser en Dec."};
  GroupBox GRB_Inverse_Moteurs_GUIDE{TBS_Inversions, "GRB_Inverse_Moteurs_GUIDE",
                                     "Moteurs (Guide/Raquette)"};
  CheckBox CKB_GUIDE_InverseAD{GRB_Inverse_Moteurs_GUIDE, "CKB_GUIDE_InverseAD", "Inverser en A/D"};
  CheckBox CKB_GUIDE_InverseDEC{GRB_Inverse_Moteurs_GUIDE, "CKB_GUIDE_InverseDEC",
                                "Inverser en Dec."};
  GroupBox GRB_Inverse_Carte{TBS_Inversions, "GRB_Inverse_Carte", "Carte"};
  CheckBox CKB_InverseAD_Carte{GRB_Inverse_Carte, "CKB_InverseAD_Carte", "Inverser en A/D"};
  CheckBox CKB_InverseDEC_Carte{GRB_Inverse_Carte, "CKB_InverseDEC_Carte", "Inverser en Dec."};

  // Relay pins and active levels.
  NumEdit TNI_Bit_Est{TBS_Autoguidage_GOTO, "TNI_Bit_Est", 6, 0, 2, 9};
  NumEdit TNI_Bit_Ouest{TBS_Autoguidage_GOTO, "TNI_Bit_Ouest", 7, 0, 2, 9};
  NumEdit TNI_Bit_Nord{TBS_Autoguidage_GOTO, "TNI_Bit_Nord", 8, 0, 2, 9};
  NumEdit TNI_Bit_Sud{TBS_Autoguidage_GOTO, "TNI_Bit_Sud", 9, 0, 2, 9};
  NumEdit TNI_Est_ActiveValue{TBS_Autoguidage_GOTO, "TNI_Est_ActiveValue", 1, 0, 0, 1};
  NumEdit TNI_Ouest_ActiveValue{TBS_Autoguidage_GOTO, "TNI_Ouest_ActiveValue", 1, 0, 0, 1};
  NumEdit TNI_Nord_ActiveValue{TBS_Autoguidage_GOTO, "TNI_Nord_ActiveValue", 1, 0, 0, 1};
  NumEdit TNI_Sud_ActiveValue{TBS_Autoguidage_GOTO, "TNI_Sud_ActiveValue", 1, 0, 0, 1};
  NumEdit TNI_Focus_In_Activevalue{TBS_Autoguidage_GOTO, "TNI_Focus_In_Activevalue", 1, 0, 0, 1};
  NumEdit TNI_Focus_Out_Activevalue{TBS_Autoguidage_GOTO, "TNI_Focus_Out_Activevalue", 1, 0, 0, 1};

  // End of a GOTO.
  GroupBox GRB_Fin_GOTO{TBS_GOTO, "GRB_Fin_GOTO", "Fin du GOTO"};
  CheckBox CKB_Fin_GOTO_Afficher_Message{GRB_Fin_GOTO, "CKB_Fin_GOTO_Afficher_Message",
                                         "Afficher message"};
  CheckBox CKB_Fin_Goto_Jouer_un_son{GRB_Fin_GOTO, "CKB_Fin_Goto_Jouer_un_son",
                                     "Jouer un fichier son"};
  Edit EDT_Fin_GOTO_Son_a_jouer{GRB_Fin_GOTO, "EDT_Fin_GOTO_Son_a_jouer"};
  CheckBox CKB_Fin_GOTO_ExecuteScript{GRB_Fin_GOTO, "CKB_Fin_GOTO_ExecuteScript",
                                      "Executer un script"};
  Edit EDT_Fin_GOTO_Script{GRB_Fin_GOTO, "EDT_Fin_GOTO_Script"};

  // Motor speeds, kept in named speed sets: the current one's name (each set
  // is a section "Vitesse_Moteur." + name of the settings file).
  ComboBox CBX_Vitesse_Moteur{TBS_Vitesse_Moteurs, "CBX_Vitesse_Moteur", {"Defaut"}, 0, true};
  Button BTN_Nouveau_Vitesse{TBS_Vitesse_Moteurs, "BTN_Nouveau_Vitesse", "Ajouter"};
  Button BTN_Sup_Vitesse{TBS_Vitesse_Moteurs, "BTN_Sup_Vitesse", "Suppr."};
  Button BTN_Enregistrer_Vitesse{TBS_Vitesse_Moteurs, "BTN_Enregistrer_Vitesse", "Enregistrer"};
  Label LBL_Vitesse_Moteurs{TBS_Vitesse_Moteurs, "LBL_Vitesse_Moteurs",
                            "Vitesses Est, Ouest, Nord, Sud (Sec.Arc/seconde) :"};
  NumEdit TNI_Vitesse_Est{TBS_Vitesse_Moteurs, "TNI_Vitesse_Est", 15, 3};
  NumEdit TNI_Vitesse_Ouest{TBS_Vitesse_Moteurs, "TNI_Vitesse_Ouest", 15, 3};
  NumEdit TNI_Vitesse_Nord{TBS_Vitesse_Moteurs, "TNI_Vitesse_Nord", 15, 3};
  NumEdit TNI_Vitesse_Sud{TBS_Vitesse_Moteurs, "TNI_Vitesse_Sud", 15, 3};
  CheckBox CKB_Correct_Sid{TBS_Vitesse_Moteurs, "CKB_Correct_Sid",
                           "Correct. Vit Siderale (E=-15secarc/s,O=+15secarc/s)"};
  // The calibration of the speeds from a guide star ("Appr.Guidage").
  Button BTN_Apprendre{TBS_Vitesse_Moteurs, "BTN_Apprendre", "Apprendre"};
  // Sets the four speed fields so that the effective speeds become the
  // measured ones (arcsec/s, indexed by direction & 3): with the sidereal
  // correction checked the fields hold the speeds without sidereal drive.
  void SetMeasuredSpeeds(const double measured[4]);

  // The folders, optics, camera, focus-aid and marker pages.
  PrefDirectoriesPage Repertoires{PGC_Pref};
  PrefDiskPage EspaceDisque{PGC_Pref};
  PrefLanguagePage Langue{PGC_Pref};
  PrefOpticsPage Optique{PGC_Pref};
  PrefCameraPage Camera{PGC_Pref};
  PrefSelectionPage Selection{PGC_Pref};
  PrefMountPage Monture{PGC_Pref};
  PrefAlignmentPage MiseEnStation{PGC_Pref};
  PrefFocusPage MiseAuPoint{PGC_Pref};
  PrefMirePage Mire{PGC_Pref};
  PrefLongExposurePage Poselongue{PGC_Pref};
  PrefNightColoursPage NiteColors{PGC_Pref};
  PrefNetworkPage Reseau{PGC_Pref};
  PrefChartPage Carte{PGC_Pref};

  // The effective speed of a direction, arcsec/s (recomputed by
  // ComputeSpeeds when a speed field is left or the check box clicked).
  double EffectiveSpeed(int direction) const { return speeds_[direction & 3]; }
  void ComputeSpeeds();
  // The settings of the axis of a direction.
  MotionSettings AxisSettings(int direction) const;
  // What the mount links use of these pages, as plain values.
  MountLinkSettings LinkSettings() const;
  // The pin (2..9) and active value (0/1) of a direction.
  int Pin(int direction) const;
  int ActiveValue(int direction) const;

  // Mouse down and up on the test buttons, "In" and "Out" (the view calls
  // them; the mount layer installs the handlers).
  std::function<void(int direction, bool down)> OnTestButton;
  std::function<void(int focusDir, bool down)> OnFocusButton;
  void TestButtonMouse(int direction, bool down) {
    if (OnTestButton) OnTestButton(direction, down);
  }
  void FocusButtonMouse(int focusDir, bool down) {
    if (OnFocusButton) OnFocusButton(focusDir, down);
  }

 private:
  double speeds_[4] = {15, 15, 15, 15};  // indexed by direction & 3
};

}  // namespace orniva
