/*
 * Drives the hand-pad window. Direction buttons and arrow keys start and stop mount motion, and
 * the catalogue choice feeds GOTO and sync. The rate buttons set the LX200 rate, and a timed
 * autofocus loop moves the focuser between FWHM measurements. Connect sets the pointers to the
 * mount, preferences, object-action window, tracking tool and timer window; most handlers return
 * early while mount_ is null. LX200 mounts are given library commands and object texts. Other
 * interfaces resolve coordinates through Hooks.SearchObject and pass them to the object-action
 * window. Keyboard mode is entered with Enter and left with the pad divide key.
 */
#include "telescope/tfrm_raquette.h"

#include <cctype>

#include "sky/sky_angles.h"
#include "telescope/mount.h"
#include "telescope/tfrm_object_action.h"
#include "telescope/tfrm_pref.h"
#include "telescope/tfrm_prg_suivi.h"
#include "telescope/tfrm_tool_suivi.h"

namespace orniva {

namespace {
// Preloaded into both search results: if SearchObject is not set or leaves either value untouched,
// the object counts as not found.
constexpr double kNotFound = 99;
// Order of the catalogue choices: Choice scans it for the checked button, and CatalogueCycle
// compares catalogueIndex_ with each entry's integer value.
constexpr HandPadCatalogue kChoices[] = {HandPadCatalogue::Messier, HandPadCatalogue::Ngc,
                                         HandPadCatalogue::Ic,      HandPadCatalogue::Ugc,
                                         HandPadCatalogue::SaoStar, HandPadCatalogue::Lx200Star,
                                         HandPadCatalogue::Planet};
}  // namespace

TFRM_Raquette::TFRM_Raquette(Application& app) : Window(app, "TFRM_Raquette", "Telescope") {
  SetStayOnTop(true);
  // Keyboard mode: the window's keys drive the pad.
  OnKeyDown = [this](int key, unsigned) { KeyDown(key); };
  OnKeyUp = [this](int key, unsigned) { KeyUp(key); };
  for (Button* b : {&BTN_NE, &BTN_NW, &BTN_SE, &BTN_SW}) b->SetVisible(false);
  EDT_Position_Actuelle_AD.SetReadOnly(true);
  EDT_Position_Actuelle_Dec.SetReadOnly(true);
  EDT_Resultat.SetReadOnly(true);
  BTN_Arreter_Autofocus.SetEnabled(false);
  RDB_AF_Fin.SetVisible(false);
  RDB_AF_Rapide.SetVisible(false);
  PNL_Inversion.SetVisible(false);
  // "Planete" is the choice at start: its list and the number field.
  CBX_Etoile.SetEnabled(false);

  const std::pair<Button*, int> directions[] = {
      {&BTN_E, kEast}, {&BTN_W, kWest}, {&BTN_N, kNorth}, {&BTN_S, kSouth}};
  for (auto [button, direction] : directions) {
    // The direction is copied into each lambda, so every button keeps its own value.
    button->OnMouseDown = [this, d = direction] { DirectionDown(d); };
    button->OnMouseUp = [this, d = direction] { DirectionUp(d); };
  }
  // The rate buttons send 0..3 to the mount, the same numbering Rate() returns.
  RDB_Guide.OnClick = [this] {
    if (mount_) mount_->SetMountRate(0);
  };
  RDB_Cntr.OnClick = [this] {
    if (mount_) mount_->SetMountRate(1);
  };
  // Find and Slew first switch autoguiding back to software tracking; Guide and Cntr leave it as
  // it is.
  RDB_Find.OnClick = [this] {
    ClearAutoguiding();
    if (mount_) mount_->SetMountRate(2);
  };
  RDB_Slew.OnClick = [this] {
    ClearAutoguiding();
    if (mount_) mount_->SetMountRate(3);
  };
  BTN_Position_Actuelle.OnClick = [this] { BTN_Position_ActuelleClick(); };
  BTN_Sync.OnClick = [this] { BTN_SyncClick(); };
  BTN_GOTO.OnClick = [this] { BTN_GOTOClick(); };
  BTN_Abort.OnClick = [this] { BTN_AbortClick(); };
  // Each catalogue radio button routes its click to CatalogueClick with its own choice.
  for (HandPadCatalogue c : kChoices) ChoiceButton(c).OnClick = [this, c] { CatalogueClick(c); };
  CBX_Etoile.OnChange = [this] {
    // A star picked from the list fills the number field only while the LX200 star choice is
    // checked.
    if (RDB_Etoile.Checked()) EDT_Numero.SetText(StarItemNumber(CBX_Etoile.Text()));
  };
  CBX_Planete.OnChange = [this] { SpeakWord(HandPadPlanetWord(CBX_Planete.ItemIndex()), 900); };
  // Focus direction 0 is in and 1 is out, used the same way by the autofocus code below.
  BTN_Focus_In.OnMouseDown = [this] {
    if (mount_) mount_->FocusStart(0);
  };
  BTN_Focus_In.OnMouseUp = [this] {
    if (mount_) mount_->FocusStop(0);
  };
  BTN_Focus_Out.OnMouseDown = [this] {
    if (mount_) mount_->FocusStart(1);
  };
  BTN_Focus_Out.OnMouseUp = [this] {
    if (mount_) mount_->FocusStop(1);
  };
  BTN_Demarrer_Autofocus.OnClick = [this] { BTN_Demarrer_AutofocusClick(); };
  BTN_Arreter_Autofocus.OnClick = [this] { BTN_Arreter_AutofocusClick(); };
  TMR_Autofocus.OnTimer = [this] { TMR_AutofocusTimer(); };
  BTN_Inversions.OnClick = [this] { PNL_Inversion.SetVisible(true); };
  BTN_Inversion_Ok.OnClick = [this] { PNL_Inversion.SetVisible(false); };
  // The speed list is refreshed on every show, since sets can be added or removed in the
  // preferences meanwhile.
  OnShow = [this] { SyncSpeedList(); };
  // The voice gets two callbacks. The first reads where its sounds are from the hooks and
  // preferences each time it is called, falling back to defaults before Connect. The second hands
  // each path to Hooks.PlaySound when that hook is set.
  voice_ = std::make_unique<HandPadVoice>(
      Loop(),
      [this] {
        HandPadVoice::Place p;
        if (Hooks.StartDirectory) p.startDirectory = Hooks.StartDirectory();
        if (pref_) {
          p.language = pref_->Langue.CBX_Langue.Text();
          p.soundsDirectory = pref_->Repertoires.EDT_Repertoire_Sons.Text();
        }
        return p;
      },
      [this](const std::string& path) {
        if (Hooks.PlaySound) Hooks.PlaySound(path);
      });
}

TFRM_Raquette::~TFRM_Raquette() = default;

void TFRM_Raquette::Connect(Mount& mount, TFRM_Pref& pref, TFRM_ObjectAction& objectAction,
                            TFRM_Tool_Suivi& tracking, TFRM_Prg_Suivi& timers) {
  // Must run before the pad is used: the handlers installed below reach pref_ and objectAction_
  // without checking them.
  mount_ = &mount;
  pref_ = &pref;
  objectAction_ = &objectAction;
  tracking_ = &tracking;
  timers_ = &timers;
  // The inversions here set the preferences' boxes, whose own handlers
  // apply them (and set these back, which changes nothing).
  const std::pair<CheckBox*, CheckBox*> mirrors[] = {
      {&CKB_GOTO_InverseDEC, &pref.CKB_GOTO_InverseDEC},
      {&CKB_GOTO_InverseAD, &pref.CKB_GOTO_InverseAD},
      {&CKB_GUIDE_InverseDEC, &pref.CKB_GUIDE_InverseDEC},
      {&CKB_GUIDE_InverseAD, &pref.CKB_GUIDE_InverseAD},
      {&CKB_InverseDEC_Carte, &pref.CKB_InverseDEC_Carte},
      {&CKB_InverseAD_Carte, &pref.CKB_InverseAD_Carte}};
  // Each pair is first aligned with the preferences, then clicks on either box update the other.
  for (auto [here, there] : mirrors) {
    here->SetChecked(there->Checked());
    here->OnClick = [here, there] { there->SetChecked(here->Checked()); };
    // The preferences box's previous handler is captured and run first. A second Connect would
    // wrap the already wrapped handler again, so this is meant to run once.
    there->OnClick = [here, there, previous = there->OnClick] {
      if (previous) previous();
      here->SetChecked(there->Checked());
    };
  }
  // The pad's absolute/relative choice is forwarded by clicking the object-action window's
  // buttons, so their handlers run.
  RDB_Absolu.OnClick = [this] { objectAction_->RDB_Absolu.Click(); };
  RDB_Relatif.OnClick = [this] { objectAction_->RDB_Relatif.Click(); };
  CBX_Vitesse_Moteur.OnChange = [this] {
    ComboBox& list = pref_->CBX_Vitesse_Moteur;
    const int index = list.IndexOf(CBX_Vitesse_Moteur.Text());
    // A set is selected in the preferences only when its name is found there and is not already
    // selected.
    if (index >= 0 && index != list.ItemIndex()) list.SelectFromUser(index);
    // Clearing focus_ means the keyboard drives the pad again rather than an input field.
    focus_ = nullptr;
  };
  CBX_Vitesse_Moteur.OnDropDown = [this] { SyncSpeedList(); };
  BTN_Config_Vitesse.OnClick = [this] {
    // Opens the preferences directly at the motor-speed page.
    pref_->ShowTelescopePage(pref_->TBS_Vitesse_Moteurs);
    pref_->ShowOnScreen();
  };
  SyncSpeedList();
}

void TFRM_Raquette::SyncSpeedList() {
  // Does nothing before Connect.
  if (!pref_) return;
  CBX_Vitesse_Moteur.SetItems(pref_->CBX_Vitesse_Moteur.Items());
  // The list is copied from the preferences each time, so the preferences stay the source of the
  // speed sets.
  CBX_Vitesse_Moteur.SetItemIndex(pref_->CBX_Vitesse_Moteur.ItemIndex());
}

int TFRM_Raquette::Rate() const {
  // Checked in order from fastest to slowest; with none checked the rate is 0 (Guide).
  if (RDB_Slew.Checked()) return 3;
  if (RDB_Find.Checked()) return 2;
  if (RDB_Cntr.Checked()) return 1;
  return 0;
}

void TFRM_Raquette::ShowPositionText(const std::string& ra, const std::string& dec) {
  EDT_Position_Actuelle_AD.SetText(ra);
  EDT_Position_Actuelle_Dec.SetText(dec);
}

void TFRM_Raquette::ClearAutoguiding() {
  // Autoguiding is left by clicking the tracking tool's software-tracking button, so that window's
  // own handler runs.
  if (tracking_ && tracking_->RDB_Autoguidage.Checked()) tracking_->RDB_Suivi_logiciel.Click();
}

// The chart follows the mount's position.
void TFRM_Raquette::RedrawChart() {
  if (mount_ && mount_->Hooks.PositionChanged) mount_->Hooks.PositionChanged();
}

void TFRM_Raquette::SpeakWord(const std::string& key, int pauseMs) {
  // Empty keys are skipped rather than sent to the voice.
  if (!key.empty()) voice_->Speak(key, pauseMs);
}

// ---- directions ----

void TFRM_Raquette::DirectionDown(int direction) {
  if (!mount_) return;
  // A manual move cancels autoguiding and leaves guide mode before the continuous motion starts.
  ClearAutoguiding();
  mount_->guideMode = false;
  mount_->StartMotion(direction, false, true, kContinuous);
  // The position is read once right away, then polled every 200 ms while the direction is held.
  // The press time is stored per axis, so RA and Dec can be held at once.
  mount_->TMR_ScopePositionTimer();
  timers_->TMR_ScopePosition.SetInterval(200);
  timers_->TMR_ScopePosition.Start();
  (IsRaAxis(direction) ? PressTimes.raPressMs : PressTimes.decPressMs) = Loop().NowMs();
}

void TFRM_Raquette::DirectionUp(int direction) {
  if (!mount_) return;
  // One last position read, then polling stops and the motion ends.
  mount_->TMR_ScopePositionTimer();
  timers_->TMR_ScopePosition.Stop();
  mount_->StopMotion(direction);
  const bool ra = IsRaAxis(direction);
  // For example, pressed at 1000 ms and released at 1750 ms gives held = 750, which the
  // object-action window receives with the direction.
  const int64_t held = Loop().NowMs() - (ra ? PressTimes.raPressMs : PressTimes.decPressMs);
  if (objectAction_) objectAction_->HandPadPress(direction, held);
}

// ---- position, GOTO, sync ----

void TFRM_Raquette::BTN_Position_ActuelleClick() {
  if (!mount_) return;
  // The interface is captured at click time, so the callback formats the reply for that interface
  // even if the choice changes meanwhile.
  const MountInterface chosen = mount_->Chosen();
  mount_->ReadPosition([this, chosen] {
    // LX200 shows the mount's own reply texts; the others format the mount's ra and dec fields.
    if (chosen == MountInterface::Lx200) {
      ShowPositionText(mount_->LastRaReply(), mount_->LastDecReply());
    } else {
      EDT_Position_Actuelle_AD.SetText(FormatRa(mount_->ra));
      EDT_Position_Actuelle_Dec.SetText(FormatDec(mount_->dec));
    }
    // The object actions' base coordinates follow a position read from the
    // mount.
    if (chosen == MountInterface::Lx200 || chosen == MountInterface::Ascom)
      objectAction_->SetObjectCoordinates(mount_->ra, mount_->dec);
    RedrawChart();
  });
}

HandPadCatalogue TFRM_Raquette::Choice() const {
  for (HandPadCatalogue c : kChoices)
    if (const_cast<TFRM_Raquette*>(this)->ChoiceButton(c).Checked()) return c;
  // Falls back to Planet when no catalogue button is checked.
  return HandPadCatalogue::Planet;
}

void TFRM_Raquette::ObjectNotFound() {
  if (Hooks.ShowMessageLine) Hooks.ShowMessageLine(true, MSG_Object_not_found);
  if (Speaking()) SpeakWord("S_Objet_non_trouve", 900);
}

bool TFRM_Raquette::SearchChosenObject(double& ra, double& dec) {
  const std::string name = HandPadSearchName(Choice(), EDT_Numero.Text());
  // No name for this choice and number fails quietly, without the not-found message.
  if (name.empty()) return false;
  double r = kNotFound, d = kNotFound;
  if (Hooks.SearchObject) Hooks.SearchObject(name, r, d);
  if (r == kNotFound || d == kNotFound) {
    ObjectNotFound();
    return false;
  }
  // The search returns radians; callers get arcseconds.
  ra = r * kArcsecPerRadian;
  dec = d * kArcsecPerRadian;
  return true;
}

void TFRM_Raquette::BTN_GOTOClick() {
  if (!mount_) return;
  // LX200 mounts look the object up in their own library; the mount's reply is shown in the result
  // field.
  if (mount_->Chosen() == MountInterface::Lx200) {
    const std::string text = HandPadObjectText(Choice(), EDT_Numero.Text(), CBX_Planete.Text());
    ClearAutoguiding();
    EDT_Resultat.SetText("");
    mount_->GotoLibraryObject(text,
                              [this](const std::string& reply) { EDT_Resultat.SetText(reply); });
    return;
  }
  // Other interfaces find the coordinates, make them the destination and slew only when the origin
  // is known. Otherwise the chart is redrawn and a position-unknown message is shown.
  double ra = 0, dec = 0;
  if (!HandPadSearchName(Choice(), EDT_Numero.Text()).empty() && SearchChosenObject(ra, dec)) {
    objectAction_->SetObjectCoordinates(ra, dec);
    objectAction_->BTN_Devient_DestinationClick();
    if (IsSetCoordinate(objectAction_->OriginRa()) && IsSetCoordinate(objectAction_->OriginDec())) {
      objectAction_->BTN_GotoClick();
    } else {
      RedrawChart();
      if (Hooks.ShowMessageLine) {
        Hooks.ShowMessageLine(true, "GOTO : " + HandPadSearchName(Choice(), EDT_Numero.Text()));
        Hooks.ShowMessageLine(false, MSG_Position_Unknown);
      }
    }
  }
  // Autoguiding is cleared after every attempt, found or not.
  ClearAutoguiding();
}

void TFRM_Raquette::BTN_SyncClick() {
  if (!mount_) return;
  if (mount_->Chosen() == MountInterface::Lx200) {
    const std::string text = HandPadObjectText(Choice(), EDT_Numero.Text(), CBX_Planete.Text());
    ClearAutoguiding();
    // After the LX200 sync the position is read back to refresh the fields.
    mount_->SyncLibraryObject(text, [this](const std::string&) { BTN_Position_ActuelleClick(); });
    return;
  }
  double ra = 0, dec = 0;
  if (HandPadSearchName(Choice(), EDT_Numero.Text()).empty() || !SearchChosenObject(ra, dec))
    return;
  // The found coordinates become first the destination, then the origin, which declares the mount
  // to be pointing there.
  objectAction_->SetObjectCoordinates(ra, dec);
  objectAction_->BTN_Devient_DestinationClick();
  objectAction_->BTN_Devient_OrigineClick();
  // The origin is the mount's position.
  mount_->ra = ra;
  mount_->dec = dec;
  // Only a telescope driver is told the new coordinates; for the other interfaces just mount_'s
  // fields change.
  if (mount_->Chosen() == MountInterface::Ascom) mount_->SyncCoordinates(ra, dec);
  // Reading back refreshes the fields and, for LX200 or a driver, the object coordinates and
  // chart.
  BTN_Position_ActuelleClick();
}

void TFRM_Raquette::BTN_AbortClick() {
  if (objectAction_) objectAction_->BTN_AbortClick();
}

// ---- catalogue choices ----

RadioButton& TFRM_Raquette::ChoiceButton(HandPadCatalogue choice) {
  // Planet and any value not listed fall through to the planet button.
  switch (choice) {
    case HandPadCatalogue::Messier:
      return RDB_Messier;
    case HandPadCatalogue::Ngc:
      return RDB_NGC;
    case HandPadCatalogue::Ic:
      return RDB_IC;
    case HandPadCatalogue::Ugc:
      return RDB_UGC;
    case HandPadCatalogue::SaoStar:
      return RDB_Etoile_SAO;
    case HandPadCatalogue::Lx200Star:
      return RDB_Etoile;
    case HandPadCatalogue::Planet:
      break;
  }
  return RDB_Planete;
}

Control& TFRM_Raquette::ChoiceInput(HandPadCatalogue choice) {
  // Which control takes input for a choice: the star list, the planet list, or the number field
  // for the rest.
  if (choice == HandPadCatalogue::Lx200Star) return CBX_Etoile;
  if (choice == HandPadCatalogue::Planet) return CBX_Planete;
  return EDT_Numero;
}

void TFRM_Raquette::CatalogueClick(HandPadCatalogue choice) {
  const bool star = choice == HandPadCatalogue::Lx200Star;
  const bool planet = choice == HandPadCatalogue::Planet;
  // The number field is disabled only for LX200 stars, which come from the star list.
  CBX_Etoile.SetEnabled(star);
  CBX_Planete.SetEnabled(planet);
  EDT_Numero.SetEnabled(!star);
  if (mount_) {
    const std::string command = HandPadLibraryCommand(choice);
    // A choice with no library command sends nothing.
    if (!command.empty()) mount_->SendLibraryCommand(command);
  }
  // IC gets a shorter pause after its word than the other choices.
  if (Speaking()) SpeakWord(HandPadChoiceWord(choice), choice == HandPadCatalogue::Ic ? 300 : 600);
}

// ---- keyboard ----

bool TFRM_Raquette::InInputField() const {
  return focus_ == &EDT_Numero || focus_ == &CBX_Etoile || focus_ == &CBX_Planete;
}

void TFRM_Raquette::SetDirectionsEnabled(bool enabled) {
  for (Button* b : {&BTN_N, &BTN_W, &BTN_S, &BTN_E}) b->SetEnabled(enabled);
}

void TFRM_Raquette::KeyDown(int key) {
  // Repeats of a held key are dropped: lastKeyDown_ keeps the key until KeyUp resets it. Nothing
  // happens outside keyboard mode or while an input field has focus.
  if (!keyboardMode_ || InInputField() || key == lastKeyDown_) return;
  lastKeyDown_ = key;
  switch (key) {
    case HandPadKeys::kEnter:
      // Enter only records its press time here; KeyUp syncs when it has been held for more than a
      // second.
      if (BTN_Sync.Enabled()) enterPressMs_ = Loop().NowMs();
      break;
    case HandPadKeys::kUp:
      DirectionDown(kNorth);
      break;
    case HandPadKeys::kDown:
      DirectionDown(kSouth);
      break;
    case HandPadKeys::kLeft:
      DirectionDown(kEast);
      break;
    case HandPadKeys::kRight:
      DirectionDown(kWest);
      break;
    case HandPadKeys::kPageUp:
      // PageUp and PageDown press the focus buttons through MouseDown, so the buttons' own
      // handlers move the focuser.
      if (BTN_Focus_In.Enabled()) BTN_Focus_In.MouseDown();
      break;
    case HandPadKeys::kPageDown:
      if (BTN_Focus_Out.Enabled()) BTN_Focus_Out.MouseDown();
      break;
    default:
      break;
  }
}

void TFRM_Raquette::KeyUp(int key) {
  // Unlike KeyDown, KeyUp runs in every mode: Enter and the pad divide key are how keyboard mode
  // is entered and left.
  const bool inField = InInputField();
  // What the focused control does with the key.
  if (focus_ == &EDT_Numero) {
    if (key == HandPadKeys::kDelete) EDT_Numero.SetText("");
    // Restores the number that KeyPress saved on '/'.
    if (key == HandPadKeys::kPadDivide) EDT_Numero.SetText(savedNumber_);
    if (key == HandPadKeys::kEnter && Speaking()) {
      SpeakWord(HandPadChoiceWord(Choice()), 600);
      // With the number 31 the choice word is spoken first, then "S_3" and "S_1".
      for (char c : TrimBlanks(EDT_Numero.Text())) SpeakWord(std::string("S_") + c, 300);
    }
  } else if (focus_ == &CBX_Planete && key == HandPadKeys::kEnter && Speaking()) {
    SpeakWord(HandPadPlanetWord(CBX_Planete.ItemIndex()), 900);
  }
  switch (key) {
    case HandPadKeys::kEnter: {
      // held is 0 when no press was recorded, that is when Sync was disabled or the pad was not in
      // keyboard mode. Pressed at 5000 ms and released at 6200 ms gives 1200, which is over 1000,
      // so the mount syncs.
      const int64_t held = enterPressMs_ < 0 ? 0 : Loop().NowMs() - enterPressMs_;
      enterPressMs_ = -1;
      if (keyboardMode_ && held > 1000 && BTN_Sync.Enabled()) {
        BTN_SyncClick();
        if (Speaking()) SpeakWord("S_Synchro", 900);
      }
      // Enter always ends in keyboard mode with focus cleared and the direction buttons enabled.
      focus_ = nullptr;
      keyboardMode_ = true;
      SetDirectionsEnabled(true);
      break;
    }
    case HandPadKeys::kPadDivide: {
      // The first divide press from keyboard mode reselects the current catalogue; each further
      // press, already out of keyboard mode, moves to the next one.
      const bool was = keyboardMode_;
      keyboardMode_ = false;
      SetDirectionsEnabled(false);
      CatalogueCycle(was);
      break;
    }
    case HandPadKeys::kInsert:
      if (keyboardMode_) RateCycle();
      break;
    case HandPadKeys::kPadMultiply:
      // The key toggles: a running GOTO is aborted, first through the object-action window, then
      // directly if it is still running; otherwise a GOTO starts.
      if (!keyboardMode_ || !BTN_GOTO.Enabled() || !mount_) break;
      if (mount_->GotoInProgress()) {
        if (Speaking()) SpeakWord("S_Abort", 600);
        BTN_AbortClick();
        if (mount_->GotoInProgress()) mount_->AbortGoto();
      } else {
        if (Speaking()) SpeakWord("S_GOTO", 600);
        BTN_GOTOClick();
      }
      break;
    case HandPadKeys::kUp:
    case HandPadKeys::kDown:
    case HandPadKeys::kLeft:
    case HandPadKeys::kRight: {
      if (!keyboardMode_ || inField) break;
      // Up is North, down South, left East and right West, as in KeyDown.
      const int direction = key == HandPadKeys::kUp     ? kNorth
                            : key == HandPadKeys::kDown ? kSouth
                            : key == HandPadKeys::kLeft ? kEast
                                                        : kWest;
      DirectionUp(direction);
      break;
    }
    case HandPadKeys::kPageUp:
      if (keyboardMode_ && !inField && BTN_Focus_In.Enabled()) BTN_Focus_In.MouseUp();
      break;
    case HandPadKeys::kPageDown:
      if (keyboardMode_ && !inField && BTN_Focus_Out.Enabled()) BTN_Focus_Out.MouseUp();
      break;
    default:
      break;
  }
  // Reset so the next press of any key, even the same one, is accepted.
  lastKeyDown_ = 0;
}

void TFRM_Raquette::KeyPress(char c) {
  // Typed characters only edit the number field; elsewhere they are ignored.
  if (focus_ != &EDT_Numero) return;
  if (c == '.') {
    EDT_Numero.SetText("");
    if (Speaking()) SpeakWord("S_Deleted", 600);
  } else if (c == '/') {
    savedNumber_ = EDT_Numero.Text();
  } else if (std::isdigit(static_cast<unsigned char>(c))) {
    // At most 10 characters after trimming; further digits are dropped. Characters other than '.',
    // '/' and digits are ignored.
    if (TrimBlanks(EDT_Numero.Text()).size() >= 10) return;
    EDT_Numero.SetText(TrimBlanks(EDT_Numero.Text()) + c);
    if (Speaking()) SpeakWord(std::string("S_") + c, 300);
  }
}

void TFRM_Raquette::CatalogueCycle(bool wasKeyboardMode) {
  // LX200 cycles through all 7 choices, other interfaces through 5. Indices run 1..count and wrap:
  // with count 5, index 5 gives 5 % 5 + 1 = 1.
  const int count = mount_ && mount_->Chosen() == MountInterface::Lx200 ? 7 : 5;
  if (!wasKeyboardMode) catalogueIndex_ = catalogueIndex_ % count + 1;
  // When the matching button is disabled the index advances and the scan continues with the
  // remaining entries. If none matches, nothing is selected this time.
  for (HandPadCatalogue c : kChoices) {
    if (catalogueIndex_ != static_cast<int>(c)) continue;
    RadioButton& button = ChoiceButton(c);
    if (button.Enabled()) {
      // An already checked choice runs CatalogueClick directly, so its command and word are sent
      // again.
      if (button.Checked())
        CatalogueClick(c);
      else
        button.Click();
      // Focus moves to the choice's input, so the following keys edit it instead of moving the
      // mount.
      focus_ = &ChoiceInput(c);
      return;
    }
    catalogueIndex_ = catalogueIndex_ % count + 1;
  }
}

void TFRM_Raquette::RateCycle() {
  // Rates are cycled only for LX200 mounts.
  if (!mount_ || mount_->Chosen() != MountInterface::Lx200) return;
  // rateIndex_ runs 1..4 and wraps: 4 % 4 + 1 = 1 selects Slew.
  rateIndex_ = rateIndex_ % 4 + 1;
  RadioButton* const rates[] = {&RDB_Slew, &RDB_Find, &RDB_Cntr, &RDB_Guide};
  static const char* const kWords[] = {"S_Slew", "S_Find", "S_Cntr", "S_Guide"};
  RadioButton& r = *rates[rateIndex_ - 1];
  // Selected again, it sends its rate again.
  if (r.Checked())
    r.OnClick();
  else
    r.Click();
  SpeakWord(kWords[rateIndex_ - 1], 600);
}

// ---- autofocus ----

void TFRM_Raquette::FocusMove(int direction, int64_t ms) {
  // Measurements are ignored while the focuser moves; TMR_AutofocusTimer stops it after ms and
  // turns measuring back on.
  focusDirection_ = direction;
  if (mount_) mount_->FocusStart(direction);
  TMR_Autofocus.SetInterval(static_cast<int>(ms));
  TMR_Autofocus.Start();
  measuring_ = false;
}

void TFRM_Raquette::BTN_Demarrer_AutofocusClick() {
  if (Hooks.SetFocusAid) Hooks.SetFocusAid(true);
  BTN_Demarrer_Autofocus.SetEnabled(false);
  BTN_Arreter_Autofocus.SetEnabled(true);
  // Without preferences the run uses a 10000 ms base time and a stop FWHM of 0.
  search_.Start(pref_ ? pref_->SPED_Tps_Base_Autofocus.Value() : 10000, RDB_AF_Fin.Checked(),
                pref_ ? pref_->TNI_FWHM_Stop.Value() : 0);
  GAUGE_Autofocus.SetPosition(0);
  // Direction 0 is what a stop addresses before the first move.
  focusDirection_ = 0;
  returning_ = false;
  // Values counted before this run describe another focus.
  count_ = 0;
  measuring_ = true;
}

void TFRM_Raquette::AutofocusFwhm(double fwhm) {
  if (!measuring_) return;
  ++count_;
  // Only the Nth measurement since the last move is used: with N = 3 the first two are counted and
  // dropped, and the third drives a step. Without preferences every measurement counts.
  const int needed = pref_ ? pref_->MiseAuPoint.SPED_Nb_Mesures.Value() : 1;
  if (count_ >= needed) AutofocusStep(fwhm);
}

void TFRM_Raquette::AutofocusStep(double fwhm) {
  const AutofocusSearch::Decision d = search_.Measure(fwhm);
  GAUGE_Autofocus.SetPosition(search_.Gauge());
  // Not finished: move as the search says and wait for the timer. Finished with no return move:
  // the run ends here.
  if (!d.done) return FocusMove(d.move.direction, d.move.ms);
  if (d.move.ms <= 0) return BTN_Arreter_AutofocusClick();
  // Back to where the FWHM was best; the run ends when it is there.
  returning_ = true;
  FocusMove(d.move.direction, d.move.ms);
}

void TFRM_Raquette::TMR_AutofocusTimer() {
  // The move's time is up: the focuser stops. After the return move the run ends; otherwise
  // measuring resumes with a fresh count.
  if (mount_) mount_->FocusStop(focusDirection_);
  TMR_Autofocus.Stop();
  if (returning_) return BTN_Arreter_AutofocusClick();
  count_ = 0;
  measuring_ = true;
}

void TFRM_Raquette::BTN_Arreter_AutofocusClick() {
  BTN_Demarrer_Autofocus.SetEnabled(true);
  BTN_Arreter_Autofocus.SetEnabled(false);
  measuring_ = false;
  returning_ = false;
  // Stops the last direction moved and the timer, so stopping mid-move halts the focuser.
  if (mount_) mount_->FocusStop(focusDirection_);
  TMR_Autofocus.Stop();
  if (Hooks.SetFocusAid) Hooks.SetFocusAid(false);
}

// ---- interface enabling ----

void TFRM_Raquette::InterfaceChosen(MountInterface chosen, bool atStart) {
  const bool lx200 = chosen == MountInterface::Lx200;
  const bool ascom = chosen == MountInterface::Ascom;
  // Rates are available only for LX200.
  for (RadioButton* r : {&RDB_Slew, &RDB_Find, &RDB_Cntr, &RDB_Guide}) r->SetEnabled(lx200);
  BTN_Position_Actuelle.SetEnabled(true);
  BTN_Sync.SetEnabled(true);
  // The numbered catalogues work for LX200 and for a telescope driver.
  for (RadioButton* r : {&RDB_Messier, &RDB_NGC, &RDB_IC, &RDB_UGC, &RDB_Etoile_SAO})
    r->SetEnabled(lx200 || ascom);
  RDB_Etoile.SetEnabled(lx200);
  RDB_Planete.SetEnabled(lx200);
  // Outside LX200 the number field is always usable and the planet list disabled, since the star
  // and planet choices are disabled too.
  if (!lx200) {
    EDT_Numero.SetEnabled(true);
    CBX_Planete.SetEnabled(false);
  }
  // A telescope driver restored at start has not been asked yet whether it
  // slews: its GOTO waits until it is chosen again.
  const bool gotoUsable = lx200 || (ascom && !atStart);
  // Position and Sync stay enabled for every interface; GOTO follows the rule above.
  BTN_GOTO.SetEnabled(gotoUsable);
  if (lx200 || ascom) {
    RDB_Absolu.SetEnabled(gotoUsable);
    if (objectAction_) objectAction_->RDB_Absolu.SetEnabled(gotoUsable);
  } else if (chosen == MountInterface::Ruvena || chosen == MountInterface::Marvane) {
    RDB_Absolu.SetEnabled(false);
    RDB_Relatif.Click();
    if (objectAction_) {
      objectAction_->RDB_Absolu.SetEnabled(false);
      objectAction_->RDB_Relatif.Click();
    }
  }
}

void TFRM_Raquette::FocuserChosen(bool chosen) {
  // One flag enables or disables the focuser group and both focus buttons together.
  for (Control* c : std::initializer_list<Control*>{&GRB_Focus, &BTN_Focus_In, &BTN_Focus_Out})
    c->SetEnabled(chosen);
}

}  // namespace orniva
