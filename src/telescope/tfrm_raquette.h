#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "telescope/autofocus_search.h"
#include "telescope/hand_pad_kernels.h"
#include "telescope/hand_pad_voice.h"
#include "telescope/mount_links.h"
#include "ui/controls.h"

namespace orniva {

class Mount;
class TFRM_Pref;
class TFRM_ObjectAction;
class TFRM_Tool_Suivi;
class TFRM_Prg_Suivi;

// Key codes the hand pad handles (virtual-key codes).
struct HandPadKeys {
  static constexpr int kEnter = 13;
  static constexpr int kPageUp = 33;
  static constexpr int kPageDown = 34;
  static constexpr int kLeft = 37;
  static constexpr int kUp = 38;
  static constexpr int kRight = 39;
  static constexpr int kDown = 40;
  static constexpr int kInsert = 45;
  static constexpr int kDelete = 46;
  static constexpr int kPadMultiply = 106;
  static constexpr int kPadDivide = 111;
};

// What the hand pad needs of windows beyond the telescope's.
struct HandPadHooks {
  // The message window: a line, on a cleared page when clear.
  std::function<void(bool clear, const std::string& text)> ShowMessageLine;
  // Plays a sound file without waiting.
  std::function<void(const std::string& path)> PlaySound;
  // The folder the program started in (the voice files are there).
  std::function<std::string()> StartDirectory;
  // Checks or unchecks the focus aid's "Active" (its click runs), so that
  // the tracking pass measures the FWHM.
  std::function<void(bool active)> SetFocusAid;
  // The object search: a name in, right ascension and declination in
  // radians out, both 99 when the object is not found.
  std::function<void(const std::string& name, double& ra, double& dec)> SearchObject;
};

// When each axis's direction was pressed (loop ms): the time it is held
// goes to the object actions, whose speed calibration ("Calibrer") sums it.
struct HandPadPressTimes {
  int64_t raPressMs = 0;
  int64_t decPressMs = 0;
};

// The hand pad: moves the mount while a direction is held, chooses the
// LX200 rate, shows the position, sends the mount to a catalogue object or
// synchronises it on one, moves the focuser and runs the autofocus; it can
// be driven from the keyboard and confirms choices with a recorded voice.
class TFRM_Raquette : public Window {
 public:
  explicit TFRM_Raquette(Application& app);
  ~TFRM_Raquette() override;

  Button BTN_N{*this, "BTN_N", "N"};
  Button BTN_S{*this, "BTN_S", "S"};
  Button BTN_E{*this, "BTN_E", "E"};
  Button BTN_W{*this, "BTN_W", "W"};
  Button BTN_NE{*this, "BTN_NE", "NE"};
  Button BTN_NW{*this, "BTN_NW", "NW"};
  Button BTN_SE{*this, "BTN_SE", "SE"};
  Button BTN_SW{*this, "BTN_SW", "SW"};
  Button BTN_Stop{*this, "BTN_Stop", "Stop"};
  GroupBox GRB_Mode_LX200{*this, "GRB_Mode_LX200", "Mode"};
  RadioButton RDB_Slew{GRB_Mode_LX200, "RDB_Slew", "Slew"};
  RadioButton RDB_Find{GRB_Mode_LX200, "RDB_Find", "Find"};
  RadioButton RDB_Cntr{GRB_Mode_LX200, "RDB_Cntr", "Cntr"};
  RadioButton RDB_Guide{GRB_Mode_LX200, "RDB_Guide", "Guide", true};
  Button BTN_Position_Actuelle{*this, "BTN_Position_Actuelle", "Position"};
  Edit EDT_Position_Actuelle_AD{*this, "EDT_Position_Actuelle_AD"};
  Edit EDT_Position_Actuelle_Dec{*this, "EDT_Position_Actuelle_Dec"};
  Button BTN_Sync{*this, "BTN_Sync", "Sync"};
  GroupBox GRB_Goto{*this, "GRB_Goto", "Aller à"};
  RadioButton RDB_Messier{GRB_Goto, "RDB_Messier", "Messier"};
  RadioButton RDB_NGC{GRB_Goto, "RDB_NGC", "NGC"};
  RadioButton RDB_IC{GRB_Goto, "RDB_IC", "IC"};
  RadioButton RDB_UGC{GRB_Goto, "RDB_UGC", "UGC"};
  RadioButton RDB_Etoile_SAO{GRB_Goto, "RDB_Etoile_SAO", "Etoile (SAO)"};
  RadioButton RDB_Etoile{GRB_Goto, "RDB_Etoile", "Etoile (LX200)"};
  RadioButton RDB_Planete{GRB_Goto, "RDB_Planete", "Planete", true};
  Label LBL_Numero{GRB_Goto, "LBL_Numero", "n°"};
  // Up to 10 digits.
  Edit EDT_Numero{GRB_Goto, "EDT_Numero"};
  ComboBox CBX_Etoile{GRB_Goto, "CBX_Etoile", HandPadStarItems()};
  ComboBox CBX_Planete{GRB_Goto, "CBX_Planete", HandPadPlanetItems()};
  Button BTN_GOTO{GRB_Goto, "BTN_GOTO", "GOTO"};
  Button BTN_Abort{GRB_Goto, "BTN_Abort", "Abort"};
  Edit EDT_Resultat{GRB_Goto, "EDT_Resultat"};
  GroupBox GRB_Mode{*this, "GRB_Mode", "Mode"};
  RadioButton RDB_Absolu{GRB_Mode, "RDB_Absolu", "Absolu", true};
  RadioButton RDB_Relatif{GRB_Mode, "RDB_Relatif", "Relatif"};
  GroupBox GRB_Focus{*this, "GRB_Focus", "Focus"};
  Button BTN_Focus_In{GRB_Focus, "BTN_Focus_In", "IN"};
  Button BTN_Focus_Out{GRB_Focus, "BTN_Focus_Out", "OUT"};
  GroupBox GRB_Autofocus{*this, "GRB_Autofocus", "Autofocus"};
  Button BTN_Demarrer_Autofocus{GRB_Autofocus, "BTN_Demarrer_Autofocus", "Demarrer"};
  Button BTN_Arreter_Autofocus{GRB_Autofocus, "BTN_Arreter_Autofocus", "Arrêter"};
  // The progress of the search, 0..100.
  TrackBar GAUGE_Autofocus{GRB_Autofocus, "GAUGE_Autofocus", 0, 100, 0};
  RadioButton RDB_AF_Fin{GRB_Autofocus, "RDB_AF_Fin", "Fin", true};
  RadioButton RDB_AF_Rapide{GRB_Autofocus, "RDB_AF_Rapide", "Rapide"};
  Timer TMR_Autofocus{*this, "TMR_Autofocus", 1000};
  Label LBL_Vitesse_Choisie{*this, "LBL_Vitesse_Choisie", "Vitesse raquette :"};
  ComboBox CBX_Vitesse_Moteur{*this, "CBX_Vitesse_Moteur"};
  Button BTN_Config_Vitesse{*this, "BTN_Config_Vitesse", "Conf."};
  Button BTN_Inversions{*this, "BTN_Inversions", "Inversions"};
  Panel PNL_Inversion{*this, "PNL_Inversion"};
  GroupBox GRB_Inv_GOTO{PNL_Inversion, "GRB_Inv_GOTO", "Moteurs (GOTO)"};
  CheckBox CKB_GOTO_InverseDEC{GRB_Inv_GOTO, "CKB_GOTO_InverseDEC", "Inverser en Dec."};
  CheckBox CKB_GOTO_InverseAD{GRB_Inv_GOTO, "CKB_GOTO_InverseAD", "Inverser en A/D"};
  GroupBox GRB_Inv_Guide{PNL_Inversion, "GRB_Inv_Guide", "Moteurs (Guide/Raquette)"};
  CheckBox CKB_GUIDE_InverseDEC{GRB_Inv_Guide, "CKB_GUIDE_InverseDEC", "Inverser en Dec."};
  CheckBox CKB_GUIDE_InverseAD{GRB_Inv_Guide, "CKB_GUIDE_InverseAD", "Inverser en A/D"};
  GroupBox GRB_Inv_Carte{PNL_Inversion, "GRB_Inv_Carte", "Carte"};
  CheckBox CKB_InverseDEC_Carte{GRB_Inv_Carte, "CKB_InverseDEC_Carte", "Inverser en Dec."};
  CheckBox CKB_InverseAD_Carte{GRB_Inv_Carte, "CKB_InverseAD_Carte", "Inverser en A/D"};
  Button BTN_Inversion_Ok{PNL_Inversion, "BTN_Inversion_Ok", "Ok"};
  CheckBox CKB_Assist_Vocal{*this, "CKB_Assist_Vocal", "Assistance vocale"};

  HandPadHooks Hooks;
  HandPadPressTimes PressTimes;

  // The windows the pad drives.
  void Connect(Mount& mount, TFRM_Pref& pref, TFRM_ObjectAction& objectAction,
               TFRM_Tool_Suivi& tracking, TFRM_Prg_Suivi& timers);

  // The mount interface chosen in the preferences: what can be used with
  // it. atStart is the choice restored from the settings.
  void InterfaceChosen(MountInterface chosen, bool atStart);
  // A focuser interface (true) or "Aucune" was chosen.
  void FocuserChosen(bool chosen);
  // The LX200 rate the pad shows, 0 guide .. 3 slew.
  int Rate() const;
  // The LX200 position replies of the mount's polling.
  void ShowPositionText(const std::string& ra, const std::string& dec);

  // Handlers.
  void DirectionDown(int direction);
  void DirectionUp(int direction);
  void BTN_Position_ActuelleClick();
  void BTN_GOTOClick();
  void BTN_SyncClick();
  void BTN_AbortClick();
  void CatalogueClick(HandPadCatalogue choice);
  void BTN_Demarrer_AutofocusClick();
  void BTN_Arreter_AutofocusClick();
  void TMR_AutofocusTimer();
  // One FWHM of the tracking pass's focus measure, once its average ring is
  // full: counted while the autofocus measures; every SPED_Nb_Mesures
  // values the autofocus takes one step.
  void AutofocusFwhm(double fwhm);
  void AutofocusStep(double fwhm);
  bool AutofocusMeasuring() const { return measuring_; }
  const AutofocusSearch& Autofocus() const { return search_; }

  // The keyboard: the form sees every key before the focused control.
  void KeyDown(int key);
  void KeyUp(int key);
  // A character typed into the focused control (the number field).
  void KeyPress(char c);
  Control* Focused() const { return focus_; }
  void SetFocus(Control* control) { focus_ = control; }
  bool KeyboardMode() const { return keyboardMode_; }

  HandPadCatalogue Choice() const;
  // The voice; callers check "Assistance vocale" first unless said.
  void SpeakWord(const std::string& key, int pauseMs);

  // Message texts (replaced by the language file).
  std::string MSG_Object_not_found = "Objet non trouvé";
  std::string MSG_Position_Unknown =
      "La position du télescope n'est pas connue : lisez-la avec \"Position\" ou "
      "synchronisez le télescope sur un objet avec \"Sync\".";

 private:
  RadioButton& ChoiceButton(HandPadCatalogue choice);
  Control& ChoiceInput(HandPadCatalogue choice);
  bool InInputField() const;
  void ClearAutoguiding();
  void SetDirectionsEnabled(bool enabled);
  void CatalogueCycle(bool wasKeyboardMode);
  void RateCycle();
  bool Speaking() const { return CKB_Assist_Vocal.Checked(); }
  void ObjectNotFound();
  // The search of the other interfaces: the object in arcseconds, false
  // when not found (reported).
  bool SearchChosenObject(double& ra, double& dec);
  void FocusMove(int direction, int64_t ms);
  void SyncSpeedList();
  void RedrawChart();

  Mount* mount_ = nullptr;
  TFRM_Pref* pref_ = nullptr;
  TFRM_ObjectAction* objectAction_ = nullptr;
  TFRM_Tool_Suivi* tracking_ = nullptr;
  TFRM_Prg_Suivi* timers_ = nullptr;
  std::unique_ptr<HandPadVoice> voice_;
  Control* focus_ = nullptr;
  bool keyboardMode_ = false;
  int lastKeyDown_ = 0;
  int64_t enterPressMs_ = -1;
  int catalogueIndex_ = 0;
  int rateIndex_ = 0;
  std::string savedNumber_;
  // The autofocus.
  AutofocusSearch search_;
  bool measuring_ = false;
  bool returning_ = false;  // the last move goes back to the best place
  int count_ = 0;
  int focusDirection_ = 0;
};

}  // namespace orniva
